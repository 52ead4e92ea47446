// What choosing a menu item does: items with a role get AppKit's own responder-chain action, Quit
// and About are handled here, and any other item reports its activation to the core.

#include "appkit_backend.h"

using namespace corvanta::native;

@implementation CVMenuTarget
- (void)activate:(id)sender {
    backend->menu_item_chosen(MenuHandle([[sender representedObject] unsignedLongLongValue]));
}
- (void)quit:(id)sender {
    (void)sender;
    backend->report_quit();
}
- (void)showAbout:(id)sender {
    backend->show_about(MenuHandle([[sender representedObject] unsignedLongLongValue]));
}
@end

namespace corvanta::native::macos {

SEL role_action(MenuRole role) {
    switch (role) {
    case MenuRole::Hide:
        return @selector(hide:);
    case MenuRole::HideOthers:
        return @selector(hideOtherApplications:);
    case MenuRole::ShowAll:
        return @selector(unhideAllApplications:);
    case MenuRole::CloseWindow:
        return @selector(performClose:); // asks windowShouldClose:, which asks the core
    case MenuRole::Minimize:
        return @selector(performMiniaturize:);
    case MenuRole::Maximize:
        return @selector(performZoom:);
    case MenuRole::Fullscreen:
        return @selector(toggleFullScreen:);
    case MenuRole::Undo:
        return @selector(undo:);
    case MenuRole::Redo:
        return @selector(redo:);
    case MenuRole::Cut:
        return @selector(cut:);
    case MenuRole::Copy:
        return @selector(copy:);
    case MenuRole::Paste:
        return @selector(paste:);
    case MenuRole::SelectAll:
        return @selector(selectAll:);
    case MenuRole::BringAllToFront:
        return @selector(arrangeInFront:);
    case MenuRole::None:
    case MenuRole::About:
    case MenuRole::Services:
    case MenuRole::Quit:
    case MenuRole::Separator:
        break;
    }
    return nullptr;
}

void AppKitBackend::menu_item_chosen(MenuHandle handle) {
    auto it = m_items.find(handle);
    if (it != m_items.end())
        report(fact::MenuActivated{handle});
}

} // namespace corvanta::native::macos
