// The AppKit, QuartzCore and CoreGraphics API the backend uses that GNUstep 0.29 lacks, with the
// platform's documented behaviour as far as a test can see it. Methods are added to GNUstep's
// classes only where GNUstep has none of its own.

#import <AppKit/AppKit.h>
#import <QuartzCore/QuartzCore.h>

#include <objc/runtime.h>

#include <X11/Xlib.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "appkit_modern.h"
#include "stand_in.hpp"
#include "stand_ins.hpp"

extern "C" {

CGPoint CGPointMake(CGFloat x, CGFloat y) {
    return NSMakePoint(x, y);
}
CGError CGWarpMouseCursorPosition(CGPoint) {
    return 0;
}
CGError CGAssociateMouseAndMouseCursorPosition(boolean_t) {
    return 0;
}
}

NSString* const NSPasteboardTypeFileURL = @"public.file-url";
NSString* const NSPasteboardURLReadingFileURLsOnlyKey = @"NSPasteboardURLReadingFileURLsOnlyKey";
NSString* const NSAboutPanelOptionCredits = @"Credits";
NSString* const NSAboutPanelOptionApplicationName = @"ApplicationName";
NSString* const NSAboutPanelOptionApplicationIcon = @"ApplicationIcon";
NSString* const NSAboutPanelOptionVersion = @"Version";
NSString* const NSAboutPanelOptionApplicationVersion = @"ApplicationVersion";

namespace {

struct ApplicationState {
    NSApplicationActivationPolicy policy = NSApplicationActivationPolicyRegular;
    NSAppearance* appearance = nil;
    NSMenu* help = nil;
    NSDockTile* tile = nil;
};
struct WindowState {
    NSWindowTitleVisibility title_visibility = NSWindowTitleVisible;
    BOOL transparent_title_bar = NO;
    NSWindowSharingType sharing = NSWindowSharingReadOnly;
    NSTitlebarSeparatorStyle separator = NSTitlebarSeparatorStyleAutomatic;
    NSRect frame_before_full_screen = NSZeroRect;
    bool zoomed = false;
    NSRect zoomed_frame = NSZeroRect, frame_before_zoom = NSZeroRect;
};
struct ViewState {
    BOOL wants_layer = NO;
    CALayer* layer = nil;
};
struct LayerState {
    CGFloat corner_radius = 0;
    CGColorRef background = nullptr;
};

// An alert or a save panel shown as a sheet. An alert with buttons of its own asks something; one
// without (AppKit gives it an OK button) tells something.
struct Sheet {
    enum Kind { Question, Notice, Panel };
    NSAlert* alert;
    NSWindow* parent;
    void (^done)(NSModalResponse);
    Kind kind = Question;
    NSSavePanel* panel = nil;
    NSWindow* window() const { return panel ? (NSWindow*)panel : [alert window]; }
};
std::vector<Sheet>& sheets() {
    static std::vector<Sheet> open;
    return open;
}
// The last sheet of a kind, if any.
Sheet* last_sheet(Sheet::Kind kind) {
    for (auto it = sheets().rbegin(); it != sheets().rend(); ++it)
        if (it->kind == kind)
            return &*it;
    return nullptr;
}
// A sheet goes without an answer when its window closes first, as AppKit may let it.
void drop_with_parent(NSWindow* parent, id shown) {
    [[NSNotificationCenter defaultCenter] addObserverForName:NSWindowWillCloseNotification
                                                      object:parent
                                                       queue:nil
                                                  usingBlock:^(NSNotification* note) {
                                                    (void)note;
                                                    auto& open = sheets();
                                                    for (auto it = open.begin(); it != open.end(); ++it)
                                                        if (it->alert == shown || it->panel == shown) {
                                                            [it->window() orderOut:nil];
                                                            open.erase(it);
                                                            break;
                                                        }
                                                  }];
}
struct PanelState {
    NSURL* directory = nil; // as the backend set it
    NSString* message = nil;
    NSURL* chosen = nil; // the user's answer
};

ApplicationState& app_state() {
    static ApplicationState state;
    return state;
}

// Sets GNUstep's own style mask; its decorations are drawn from it when the window is shown.
void store_style_mask(NSWindow* window, NSUInteger mask) {
    Ivar ivar = class_getInstanceVariable([NSWindow class], "_styleMask");
    if (!ivar)
        stand_in::rule_broken("GNUstep's NSWindow has no _styleMask");
    *reinterpret_cast<NSUInteger*>(reinterpret_cast<char*>(window) + ivar_getOffset(ivar)) = mask;
}

void tell_delegate(NSWindow* window, SEL selector, NSString* name) {
    NSNotification* note = [NSNotification notificationWithName:name object:window];
    id delegate = [window delegate];
    if ([delegate respondsToSelector:selector])
        [delegate performSelector:selector withObject:note];
}

} // namespace

@interface CVGapsApplication : NSObject
@end
@implementation CVGapsApplication
- (void)activate {
    [(NSApplication*)self activateIgnoringOtherApps:YES];
}
- (BOOL)setActivationPolicy:(NSApplicationActivationPolicy)policy {
    app_state().policy = policy;
    return YES;
}
- (NSAppearance*)appearance {
    return app_state().appearance;
}
- (void)setAppearance:(NSAppearance*)appearance {
    [self willChangeValueForKey:@"effectiveAppearance"];
    [app_state().appearance release];
    app_state().appearance = [appearance retain];
    [self didChangeValueForKey:@"effectiveAppearance"];
}
- (NSAppearance*)effectiveAppearance {
    return app_state().appearance ? app_state().appearance
                                  : [NSAppearance appearanceNamed:NSAppearanceNameAqua];
}
- (NSDockTile*)dockTile {
    if (!app_state().tile)
        app_state().tile = [NSDockTile new];
    return app_state().tile;
}
- (NSMenu*)helpMenu {
    return app_state().help;
}
- (void)setHelpMenu:(NSMenu*)menu {
    [app_state().help release];
    app_state().help = [menu retain];
}
@end

@interface CVGapsWindow : NSObject
@end
@implementation CVGapsWindow
- (void)setStyleMask:(NSUInteger)mask {
    store_style_mask((NSWindow*)self, mask);
}
// Full screen as the platform does it, without the animation: the window covers its screen and
// its delegate hears of both ends.
- (void)toggleFullScreen:(id)sender {
    (void)sender;
    NSWindow* window = (NSWindow*)self;
    WindowState& state = stand_in::side<WindowState>(self);
    bool entering = ([window styleMask] & NSWindowStyleMaskFullScreen) == 0;
    if (entering) {
        tell_delegate(window, @selector(windowWillEnterFullScreen:),
                      @"NSWindowWillEnterFullScreenNotification");
        state.frame_before_full_screen = [window frame];
        store_style_mask(window, [window styleMask] | NSWindowStyleMaskFullScreen);
        NSScreen* screen = [window screen] ? [window screen] : [NSScreen mainScreen];
        [window setFrame:[screen frame] display:YES];
        tell_delegate(window, @selector(windowDidEnterFullScreen:),
                      @"NSWindowDidEnterFullScreenNotification");
    } else {
        tell_delegate(window, @selector(windowWillExitFullScreen:),
                      @"NSWindowWillExitFullScreenNotification");
        store_style_mask(window, [window styleMask] & ~NSUInteger(NSWindowStyleMaskFullScreen));
        [window setFrame:state.frame_before_full_screen display:YES];
        tell_delegate(window, @selector(windowDidExitFullScreen:), @"NSWindowDidExitFullScreenNotification");
    }
}
- (void)performWindowDragWithEvent:(NSEvent*)event {
    (void)event;
}
- (NSWindowTitleVisibility)titleVisibility {
    return stand_in::side<WindowState>(self).title_visibility;
}
- (void)setTitleVisibility:(NSWindowTitleVisibility)visibility {
    stand_in::side<WindowState>(self).title_visibility = visibility;
}
- (BOOL)titlebarAppearsTransparent {
    return stand_in::side<WindowState>(self).transparent_title_bar;
}
- (void)setTitlebarAppearsTransparent:(BOOL)transparent {
    stand_in::side<WindowState>(self).transparent_title_bar = transparent;
}
- (NSWindowSharingType)sharingType {
    return stand_in::side<WindowState>(self).sharing;
}
- (void)setSharingType:(NSWindowSharingType)sharing {
    stand_in::side<WindowState>(self).sharing = sharing;
}
- (NSTitlebarSeparatorStyle)titlebarSeparatorStyle {
    return stand_in::side<WindowState>(self).separator;
}
- (void)setTitlebarSeparatorStyle:(NSTitlebarSeparatorStyle)style {
    stand_in::side<WindowState>(self).separator = style;
}
- (NSWindow*)sheetParent {
    for (const Sheet& sheet : sheets())
        if (sheet.window() == (NSWindow*)self)
            return sheet.parent;
    return nil;
}
- (void)endSheet:(NSWindow*)sheet_window returnCode:(NSModalResponse)code {
    auto& open = sheets();
    for (auto it = open.begin(); it != open.end(); ++it)
        if (it->window() == sheet_window) {
            Sheet sheet = *it;
            open.erase(it);
            [sheet_window orderOut:nil];
            if (sheet.done)
                sheet.done(code);
            return;
        }
}
+ (void)setAllowsAutomaticWindowTabbing:(BOOL)allows {
    (void)allows;
}
@end

@interface CVGapsView : NSObject
@end
@implementation CVGapsView
- (BOOL)wantsLayer {
    return stand_in::side<ViewState>(self).wants_layer;
}
- (void)setWantsLayer:(BOOL)wants {
    ViewState& state = stand_in::side<ViewState>(self);
    state.wants_layer = wants;
    if (wants && !state.layer)
        state.layer = [CALayer new];
}
- (CALayer*)layer {
    return stand_in::side<ViewState>(self).layer;
}
- (void)setLayer:(CALayer*)layer {
    stand_in::side<ViewState>(self).layer = [layer retain];
}
@end

@implementation CALayer
- (CGFloat)cornerRadius {
    return stand_in::side<LayerState>(self).corner_radius;
}
- (void)setCornerRadius:(CGFloat)radius {
    stand_in::side<LayerState>(self).corner_radius = radius;
}
- (CGColorRef)backgroundColor {
    return stand_in::side<LayerState>(self).background;
}
- (void)setBackgroundColor:(CGColorRef)colour {
    stand_in::side<LayerState>(self).background = colour;
}
@end

@interface CVGapsColor : NSObject
@end
@implementation CVGapsColor
// An opaque reference that stays valid as long as the colour: the colour itself.
- (CGColorRef)CGColor {
    return reinterpret_cast<CGColorRef>(self);
}
@end

@interface CVGapsScreen : NSObject
@end
@implementation CVGapsScreen
- (NSString*)localizedName {
    return @"Virtual screen";
}
@end

@interface CVGapsCursor : NSObject
@end
@implementation CVGapsCursor
+ (NSCursor*)IBeamCursorForVerticalLayout {
    return [NSCursor IBeamCursor];
}
@end

@interface CVGapsPasteboard : NSObject
@end
@implementation CVGapsPasteboard
- (NSArray*)readObjectsForClasses:(NSArray*)classes options:(NSDictionary*)options {
    (void)classes;
    (void)options;
    NSArray* files = [(NSPasteboard*)self propertyListForType:NSFilenamesPboardType];
    NSMutableArray* urls = [NSMutableArray array];
    for (NSString* path in files)
        [urls addObject:[NSURL fileURLWithPath:path]];
    return urls;
}
@end

// A context menu at a point of a view, as AppKit pops one up: it tracks until an item is chosen
// or it is dismissed.
@interface CVGapsMenu : NSObject
@end
@implementation CVGapsMenu
- (BOOL)popUpMenuPositioningItem:(NSMenuItem*)item atLocation:(NSPoint)location inView:(NSView*)view {
    (void)item;
    NSWindow* window = [view window];
    NSPoint in_window = view ? [view convertPoint:location toView:nil] : location;
    NSEvent* event = [NSEvent mouseEventWithType:NSEventTypeRightMouseDown
                                        location:in_window
                                   modifierFlags:0
                                       timestamp:0
                                    windowNumber:[window windowNumber]
                                         context:nil
                                     eventNumber:0
                                      clickCount:1
                                        pressure:1];
    // GNUstep opens a context menu at the pointer, AppKit at the location asked for: the pointer
    // goes there first.
    NSPoint on_screen = window ? [window convertBaseToScreen:in_window] : in_window;
    if (Display* display = XOpenDisplay(nullptr)) {
        int height = DisplayHeight(display, DefaultScreen(display));
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, int(on_screen.x),
                     height - int(on_screen.y));
        XSync(display, False);
        XCloseDisplay(display);
    }
    [NSMenu popUpContextMenu:(NSMenu*)self withEvent:event forView:view];
    return YES;
}
@end

@interface CVGapsMenuItem : NSObject
@end
@implementation CVGapsMenuItem
- (NSString*)identifier {
    return stand_in::side<NSString*>(self);
}
- (void)setIdentifier:(NSString*)identifier {
    stand_in::side<NSString*>(self) = [identifier copy];
}
@end

// A sheet: shown beside its window without blocking the loop; the harness clicks its buttons.
// When its window closes first the sheet goes without an answer.
@interface CVGapsAlert : NSObject
@end
@implementation CVGapsAlert
- (void)beginSheetModalForWindow:(NSWindow*)parent completionHandler:(void (^)(NSModalResponse))done {
    NSAlert* alert = (NSAlert*)self;
    [alert retain];
    void (^kept)(NSModalResponse) = nil;
    if (done)
        kept = stand_in::keep(done);
    sheets().push_back({alert, parent, kept, [[alert buttons] count] ? Sheet::Question : Sheet::Notice});
    // GNUstep makes an alert's window when it is run; a sheet has one from the start.
    if (![alert window] && [alert respondsToSelector:@selector(_setupPanel)])
        [alert performSelector:@selector(_setupPanel)];
    [[alert window] orderFront:nil];
    drop_with_parent(parent, alert);
}
- (void)setAccessoryView:(NSView*)view {
    stand_in::side<NSView*>(self) = [view retain];
}
- (NSView*)accessoryView {
    return stand_in::side<NSView*>(self);
}
@end

// The save panel: a fresh one each time, as AppKit gives (GNUstep shares one), shown as a sheet
// that does not block the loop; the harness answers it with a path. The folder the backend set is
// kept as set (GNUstep moves to the nearest that exists), and so is the message (GNUstep's panel
// shows none).
@interface NSSavePanel (CVStandInSheet)
+ (NSSavePanel*)cv_savePanel;
- (void)cv_beginSheetModalForWindow:(NSWindow*)parent completionHandler:(void (^)(NSModalResponse))done;
- (void)cv_setDirectoryURL:(NSURL*)url;
- (NSURL*)cv_directoryURL;
- (NSURL*)cv_URL;
- (void)cv_setMessage:(NSString*)message;
- (NSString*)cv_message;
@end
@implementation NSSavePanel (CVStandInSheet)
+ (NSSavePanel*)cv_savePanel {
    return [[[NSSavePanel alloc] init] autorelease];
}
- (void)cv_beginSheetModalForWindow:(NSWindow*)parent completionHandler:(void (^)(NSModalResponse))done {
    [self retain];
    void (^kept)(NSModalResponse) = nil;
    if (done)
        kept = stand_in::keep(done);
    sheets().push_back({nil, parent, kept, Sheet::Panel, self});
    drop_with_parent(parent, self);
}
- (void)cv_setDirectoryURL:(NSURL*)url {
    stand_in::side<PanelState>(self).directory = [url retain];
    [self cv_setDirectoryURL:url]; // the original, after the exchange
}
- (NSURL*)cv_directoryURL {
    NSURL* set = stand_in::side<PanelState>(self).directory;
    return set ? set : [self cv_directoryURL];
}
- (void)cv_setMessage:(NSString*)message {
    stand_in::side<PanelState>(self).message = [message copy];
    [self cv_setMessage:message];
}
- (NSString*)cv_message {
    return stand_in::side<PanelState>(self).message;
}
- (NSURL*)cv_URL {
    NSURL* chosen = stand_in::side<PanelState>(self).chosen;
    return chosen ? chosen : [self cv_URL];
}
@end

@interface NSApplication (CVStandInTermination)
- (void)cv_replyToApplicationShouldTerminate:(BOOL)reply;
@end
@interface NSMenu (CVStandInKeys)
- (BOOL)cv_performKeyEquivalent:(NSEvent*)event;
@end
@implementation NSMenu (CVStandInKeys)
// Key equivalents as AppKit matches them: the characters ignoring modifiers other than Shift, the
// exact set of modifiers (an upper-case key equivalent implies Shift); a disabled item or a
// disabled submenu takes no key. GNUstep fires disabled items and reads Shift differently.
- (BOOL)cv_performKeyEquivalent:(NSEvent*)event {
    if ([event type] != NSEventTypeKeyDown)
        return NO;
    const NSUInteger mask = NSCommandKeyMask | NSShiftKeyMask | NSAlternateKeyMask | NSControlKeyMask;
    NSUInteger pressed = [event modifierFlags] & mask;
    NSString* characters = [[event charactersIgnoringModifiers] lowercaseString];
    for (NSInteger i = 0; i < [self numberOfItems]; ++i) {
        NSMenuItem* item = [self itemAtIndex:i];
        if ([item hasSubmenu]) {
            if ([item isEnabled] && [[item submenu] performKeyEquivalent:event])
                return YES;
            continue;
        }
        NSString* key = [item keyEquivalent];
        if ([key length] == 0)
            continue;
        NSUInteger wanted = [item keyEquivalentModifierMask] & mask;
        if (![key isEqualToString:[key lowercaseString]])
            wanted |= NSShiftKeyMask;
        if (wanted != pressed || ![[key lowercaseString] isEqualToString:characters])
            continue;
        if (![item isEnabled])
            return NO;
        [self performActionForItemAtIndex:i];
        return YES;
    }
    return NO;
}
@end

@interface NSWindow (CVStandInZoom)
- (void)cv_zoom:(id)sender;
- (BOOL)cv_isZoomed;
@end
@implementation NSWindow (CVStandInZoom)
// Zooming as AppKit does it: between the frame the user gave the window and the largest the screen
// allows, and back. GNUstep zooms again instead of restoring when a window manager placed it.
- (BOOL)cv_isZoomed {
    const WindowState& state = stand_in::side<WindowState>(self);
    return state.zoomed && NSEqualRects([self frame], state.zoomed_frame);
}
- (void)cv_zoom:(id)sender {
    (void)sender;
    WindowState& state = stand_in::side<WindowState>(self);
    if ([self isZoomed]) { // the stand-in's, since the exchange
        state.zoomed = false;
        [self setFrame:state.frame_before_zoom display:YES];
    } else {
        state.frame_before_zoom = [self frame];
        NSScreen* screen = [self screen] ? [self screen] : [NSScreen mainScreen];
        [self setFrame:[screen visibleFrame] display:YES];
        state.zoomed = true;
        state.zoomed_frame = [self frame];
    }
    NSNotification* note = [NSNotification notificationWithName:NSWindowDidResizeNotification object:self];
    if ([[self delegate] respondsToSelector:@selector(windowDidResize:)])
        [[self delegate] windowDidResize:note];
}
@end

@interface CVGapsAppearance : NSObject
@end
@implementation CVGapsAppearance
// As AppKit matches: the appearance's own name if listed, else the listed one of its light or dark
// family. GNUstep matches nothing.
- (NSString*)bestMatchFromAppearancesWithNames:(NSArray*)names {
    NSString* own = [(NSAppearance*)self name];
    if ([names containsObject:own])
        return own;
    bool dark = [own rangeOfString:@"Dark"].location != NSNotFound;
    for (NSString* name in names)
        if (([name rangeOfString:@"Dark"].location != NSNotFound) == dark)
            return name;
    return nil;
}
@end

@interface NSApplication (CVStandInAbout)
- (void)cv_orderFrontStandardAboutPanelWithOptions:(NSDictionary*)options;
@end
@implementation NSApplication (CVStandInAbout)
// Recorded as text, option by option, instead of GNUstep's panel, which reads other keys.
- (void)cv_orderFrontStandardAboutPanelWithOptions:(NSDictionary*)options {
    std::map<std::string, std::string> shown;
    for (NSString* key in options) {
        id value = [options objectForKey:key];
        if ([value isKindOfClass:[NSAttributedString class]])
            value = [value string];
        else if ([value isKindOfClass:[NSImage class]])
            value = [NSString stringWithFormat:@"image %gx%g", [value size].width, [value size].height];
        shown[[key UTF8String]] = [[value description] UTF8String];
    }
    stand_in::about_panels().push_back(std::move(shown));
}
@end

@implementation NSApplication (CVStandInTermination)
// The reply is recorded, and GNUstep is told no: AppKit's wait for the reply ends, the process
// does not, so that the run can look at it.
- (void)cv_replyToApplicationShouldTerminate:(BOOL)reply {
    stand_in::termination_replies().push_back(reply);
    [self cv_replyToApplicationShouldTerminate:NO]; // the original, after the exchange
}
@end

namespace stand_in {

std::vector<std::map<std::string, std::string>>& about_panels() {
    static std::vector<std::map<std::string, std::string>> panels;
    return panels;
}

std::vector<bool>& termination_replies() {
    static std::vector<bool> replies;
    return replies;
}

namespace {

// Adds every method of `from` that `to` lacks; class methods too.
void fill(Class to, Class from) {
    for (int meta = 0; meta < 2; ++meta) {
        Class source = meta ? object_getClass(from) : from;
        Class target = meta ? object_getClass(to) : to;
        unsigned count = 0;
        Method* methods = class_copyMethodList(source, &count);
        for (unsigned i = 0; i < count; ++i) {
            SEL selector = method_getName(methods[i]);
            if (!class_getInstanceMethod(target, selector))
                class_addMethod(target, selector, method_getImplementation(methods[i]),
                                method_getTypeEncoding(methods[i]));
        }
        free(methods);
    }
}

} // namespace

void install_appkit_gaps() {
    fill([NSApplication class], [CVGapsApplication class]);
    fill([NSWindow class], [CVGapsWindow class]);
    Method match =
        class_getInstanceMethod([CVGapsAppearance class], @selector(bestMatchFromAppearancesWithNames:));
    class_replaceMethod([NSAppearance class], @selector(bestMatchFromAppearancesWithNames:),
                        method_getImplementation(match), method_getTypeEncoding(match));
    // GNUstep has a sheet parent of its own, which knows nothing of the stand-in's sheets.
    class_replaceMethod(
        [NSWindow class], @selector(sheetParent),
        method_getImplementation(class_getInstanceMethod([CVGapsWindow class], @selector(sheetParent))),
        method_getTypeEncoding(class_getInstanceMethod([CVGapsWindow class], @selector(sheetParent))));
    fill([NSView class], [CVGapsView class]);
    fill([NSColor class], [CVGapsColor class]);
    fill([NSScreen class], [CVGapsScreen class]);
    fill([NSCursor class], [CVGapsCursor class]);
    fill([NSPasteboard class], [CVGapsPasteboard class]);
    fill([NSMenu class], [CVGapsMenu class]);
    fill([NSAlert class], [CVGapsAlert class]);
    fill([NSMenuItem class], [CVGapsMenuItem class]);
    method_exchangeImplementations(class_getClassMethod([NSSavePanel class], @selector(savePanel)),
                                   class_getClassMethod([NSSavePanel class], @selector(cv_savePanel)));
    for (const char* name : {"beginSheetModalForWindow:completionHandler:", "setDirectoryURL:",
                             "directoryURL", "URL", "setMessage:", "message"})
        method_exchangeImplementations(
            class_getInstanceMethod([NSSavePanel class], sel_registerName(name)),
            class_getInstanceMethod([NSSavePanel class],
                                    sel_registerName((std::string("cv_") + name).c_str())));
    method_exchangeImplementations(class_getInstanceMethod([NSWindow class], @selector(zoom:)),
                                   class_getInstanceMethod([NSWindow class], @selector(cv_zoom:)));
    method_exchangeImplementations(class_getInstanceMethod([NSWindow class], @selector(isZoomed)),
                                   class_getInstanceMethod([NSWindow class], @selector(cv_isZoomed)));
    method_exchangeImplementations(
        class_getInstanceMethod([NSMenu class], @selector(performKeyEquivalent:)),
        class_getInstanceMethod([NSMenu class], @selector(cv_performKeyEquivalent:)));
    method_exchangeImplementations(
        class_getInstanceMethod([NSApplication class], @selector(orderFrontStandardAboutPanelWithOptions:)),
        class_getInstanceMethod([NSApplication class],
                                @selector(cv_orderFrontStandardAboutPanelWithOptions:)));
    method_exchangeImplementations(
        class_getInstanceMethod([NSApplication class], @selector(replyToApplicationShouldTerminate:)),
        class_getInstanceMethod([NSApplication class], @selector(cv_replyToApplicationShouldTerminate:)));
}

namespace {

// Takes a sheet off the list before its handler runs (which may show the next one).
void close_sheet(Sheet* shown, NSModalResponse response) {
    Sheet sheet = *shown;
    sheets().erase(sheets().begin() + (shown - sheets().data()));
    [sheet.window() orderOut:nil];
    if (sheet.done)
        sheet.done(response);
}

std::string text(NSString* value) {
    return value ? std::string([value UTF8String]) : std::string();
}

} // namespace

bool sheet_shown() {
    return last_sheet(Sheet::Question) != nullptr;
}

void answer_sheet(bool first_button) {
    if (Sheet* sheet = last_sheet(Sheet::Question))
        close_sheet(sheet, first_button ? NSAlertFirstButtonReturn : NSAlertSecondButtonReturn);
}

std::optional<std::string> notice_text() {
    Sheet* sheet = last_sheet(Sheet::Notice);
    if (!sheet)
        return std::nullopt;
    return text([sheet->alert messageText]) + "\n" + text([sheet->alert informativeText]);
}

void dismiss_notice() {
    if (Sheet* sheet = last_sheet(Sheet::Notice))
        close_sheet(sheet, NSAlertFirstButtonReturn);
}

std::optional<SavePanel> save_panel_shown() {
    Sheet* sheet = last_sheet(Sheet::Panel);
    if (!sheet)
        return std::nullopt;
    NSSavePanel* panel = sheet->panel;
    return SavePanel{text([panel title]), text([[panel directoryURL] path]),
                     text([panel nameFieldStringValue]), text([panel message])};
}

void answer_save_panel(const std::optional<std::string>& path) {
    Sheet* sheet = last_sheet(Sheet::Panel);
    if (!sheet)
        return;
    if (path)
        stand_in::side<PanelState>(sheet->panel).chosen =
            [[NSURL fileURLWithPath:[NSString stringWithUTF8String:path->c_str()]] retain];
    close_sheet(sheet, path ? NSModalResponseOK : NSModalResponseCancel);
}

} // namespace stand_in
