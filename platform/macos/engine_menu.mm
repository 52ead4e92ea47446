// WebKit's own context menu keeps only the items the web view's spec keeps: the rest are taken out
// just before AppKit shows it, with the separators tidied (engine_menu_kept decides).

#include "native/engine_menu.hpp"
#include "appkit_backend.h"

using corvanta::native::EngineMenuItem;

namespace {

// WebKit names its items by identifier; AppKit's editing items carry none and are known by their
// action.
EngineMenuItem item_of(NSMenuItem* item) {
    using enum EngineMenuItem;
    static NSDictionary* by_identifier = @{
        WKMenuItemIdentifierCopy : @(int(Copy)),
        WKMenuItemIdentifierCopyImage : @(int(CopyImage)),
        WKMenuItemIdentifierCopyLink : @(int(CopyLink)),
        WKMenuItemIdentifierCopyMediaLink : @(int(CopyMediaAddress)),
        WKMenuItemIdentifierDownloadImage : @(int(DownloadImage)),
        WKMenuItemIdentifierDownloadLinkedFile : @(int(DownloadLink)),
        WKMenuItemIdentifierDownloadMedia : @(int(DownloadMedia)),
        WKMenuItemIdentifierGoBack : @(int(Back)),
        WKMenuItemIdentifierGoForward : @(int(Forward)),
        WKMenuItemIdentifierInspectElement : @(int(Inspect)),
        WKMenuItemIdentifierOpenFrameInNewWindow : @(int(OpenInNewWindow)),
        WKMenuItemIdentifierOpenImageInNewWindow : @(int(OpenInNewWindow)),
        WKMenuItemIdentifierOpenLink : @(int(OpenLink)),
        WKMenuItemIdentifierOpenLinkInNewWindow : @(int(OpenInNewWindow)),
        WKMenuItemIdentifierOpenMediaInNewWindow : @(int(OpenInNewWindow)),
        WKMenuItemIdentifierPaste : @(int(Paste)),
        WKMenuItemIdentifierReload : @(int(Reload)),
        WKMenuItemIdentifierShowHideMediaControls : @(int(MediaControls)),
        WKMenuItemIdentifierToggleEnhancedFullScreen : @(int(MediaControls)),
        WKMenuItemIdentifierToggleFullScreen : @(int(MediaControls)),
    };
    static NSDictionary* by_action = @{
        @"cut:" : @(int(Cut)),
        @"copy:" : @(int(Copy)),
        @"paste:" : @(int(Paste)),
        @"delete:" : @(int(Delete)),
        @"selectAll:" : @(int(SelectAll)),
        @"stopLoading:" : @(int(Stop)),
        @"_changeSpellingFromMenu:" : @(int(Spelling)),
        @"_ignoreSpellingFromMenu:" : @(int(Spelling)),
        @"_learnSpellingFromMenu:" : @(int(Spelling)),
        @"ignoreSpelling:" : @(int(Spelling)),
    };
    NSNumber* known = [item identifier] ? [by_identifier objectForKey:[item identifier]] : nil;
    if (!known && [item action])
        known = [by_action objectForKey:NSStringFromSelector([item action])];
    return known ? EngineMenuItem([known intValue]) : Other;
}

} // namespace

@implementation CVWebView (EngineMenu)
- (void)willOpenMenu:(NSMenu*)menu withEvent:(NSEvent*)event {
    [super willOpenMenu:menu withEvent:event];
    if (!record)
        return;
    std::vector<std::optional<EngineMenuItem>> entries;
    for (NSMenuItem* item in [menu itemArray])
        entries.push_back([item isSeparatorItem] ? std::nullopt : std::optional(item_of(item)));
    std::vector<bool> keep = corvanta::native::engine_menu_kept(entries, record->engine_menu);
    for (NSInteger i = NSInteger(keep.size()) - 1; i >= 0; --i)
        if (!keep[std::size_t(i)])
            [menu removeItemAtIndex:i];
}
@end
