// Native windows: a CVWindow whose content view holds the web views. A new window takes its
// properties through the same code as a later change.

#include "appkit_backend.h"
#include "base/overloaded.hpp"
#include "conversions.h"

#include <algorithm>
#include <cfloat>
#include <utility>

using namespace corvanta::native;

@implementation CVWindow
- (BOOL)canBecomeKeyWindow {
    return focusable;
}
- (BOOL)canBecomeMainWindow {
    return focusable;
}
- (void)sendEvent:(NSEvent*)event {
    // A disabled window takes no input; everything else (redraws, moves by the system) goes on.
    if (!enabled) {
        switch ([event type]) {
        case NSEventTypeLeftMouseDown:
        case NSEventTypeRightMouseDown:
        case NSEventTypeOtherMouseDown:
        case NSEventTypeKeyDown:
        case NSEventTypeScrollWheel:
            return;
        default:
            break;
        }
    }
    [super sendEvent:event];
}
@end

namespace corvanta::native::macos {

namespace {

// "No limit" arrives as +-DBL_MAX; AppKit sizes are CGFloat.
NSSize to_limit(const std::optional<LogicalSize>& size, CGFloat none) {
    if (!size)
        return NSMakeSize(none, none);
    auto clamp = [](double v) { return CGFloat(std::min(std::max(v, 0.0), double(FLT_MAX))); };
    return NSMakeSize(clamp(size->width), clamp(size->height));
}

void enter_simple_fullscreen(WindowRecord& record) {
    if (record.simple_fullscreen)
        return;
    NSWindow* window = record.window;
    record.simple_fullscreen = true;
    record.frame_before_simple = [window frame];
    record.style_before_simple = [window styleMask];
    [window setStyleMask:NSWindowStyleMaskBorderless];
    NSScreen* screen = [window screen] ? [window screen] : [NSScreen mainScreen];
    [window setFrame:[screen frame] display:YES];
}

void leave_simple_fullscreen(WindowRecord& record) {
    if (!std::exchange(record.simple_fullscreen, false))
        return;
    [record.window setStyleMask:record.style_before_simple];
    [record.window setFrame:record.frame_before_simple display:YES];
}

void apply_fullscreen(WindowRecord& record, FullScreenMode mode) {
    bool native = ([record.window styleMask] & NSWindowStyleMaskFullScreen) != 0;
    if (mode != FullScreenMode::Native && native)
        [record.window toggleFullScreen:nil];
    if (mode != FullScreenMode::Simple)
        leave_simple_fullscreen(record);
    if (mode == FullScreenMode::Native && !native)
        [record.window toggleFullScreen:nil];
    if (mode == FullScreenMode::Simple)
        enter_simple_fullscreen(record);
}

void apply_collection(NSWindow* window, NSWindowCollectionBehavior flag, bool on) {
    NSWindowCollectionBehavior behavior = [window collectionBehavior];
    [window setCollectionBehavior:on ? (behavior | flag) : (behavior & ~flag)];
}

void apply_background(WindowRecord& record, const std::optional<Rgba>& colour) {
    if (colour)
        [record.window setBackgroundColor:to_ns(*colour)];
    else
        [record.window
            setBackgroundColor:record.transparent ? [NSColor clearColor] : [NSColor windowBackgroundColor]];
}

void apply_change(WindowRecord& record, const WindowChange& change) {
    namespace c = window_change;
    CVWindow* window = record.window;
    std::visit(
        Overloaded{
            [&](const c::Title& t) { [window setTitle:to_ns(t.text)]; },
            [&](const c::InnerSize& s) { [window setContentSize:NSMakeSize(s.size.width, s.size.height)]; },
            [&](const c::Position& p) {
                if (p.top_left)
                    [window setFrameTopLeftPoint:to_ns_point(*p.top_left)];
                else
                    [window center];
            },
            [&](const c::SizeLimits& l) {
                NSSize low = to_limit(l.min, 0), high = to_limit(l.max, FLT_MAX);
                [window setContentMinSize:low];
                [window setContentMaxSize:high];
                // AppKit holds only the user's resizing to the limits; the window takes them now, as
                // windows elsewhere do.
                NSSize now = [[window contentView] frame].size;
                NSSize held = NSMakeSize(std::min(std::max(now.width, low.width), high.width),
                                         std::min(std::max(now.height, low.height), high.height));
                if (!NSEqualSizes(now, held))
                    [window setContentSize:held];
            },
            [&](const c::Style& s) { [window setStyleMask:to_style_mask(s.style)]; },
            [&](const c::TitleBar& t) {
                [window setTitlebarAppearsTransparent:t.transparent];
                [window setTitleVisibility:t.title_hidden ? NSWindowTitleHidden : NSWindowTitleVisible];
            },
            [&](const c::Maximizable& m) {
                [[window standardWindowButton:NSWindowZoomButton] setEnabled:m.value];
            },
            [&](const c::Level& l) { [window setLevel:to_level(l.level)]; },
            [&](const c::AllWorkspaces& a) {
                apply_collection(window, NSWindowCollectionBehaviorCanJoinAllSpaces, a.value);
            },
            // A Mac has no taskbar: the window leaves the Windows menu and the window cycle.
            [&](const c::SkipTaskbar& s) {
                [window setExcludedFromWindowsMenu:s.value];
                apply_collection(window, NSWindowCollectionBehaviorIgnoresCycle, s.value);
            },
            [&](const c::Focusable& f) { window->focusable = f.value; },
            [&](const c::Shadow& s) { [window setHasShadow:s.value]; },
            [&](const c::ContentProtected& p) {
                [window setSharingType:p.value ? NSWindowSharingNone : NSWindowSharingReadOnly];
            },
            [&](const c::Background& b) { apply_background(record, b.colour); },
            // Mac windows carry no icon; the Dock shows the bundle's, which a window must not replace.
            [](const c::Icon&) {},
            [&](const c::Maximized& m) {
                if (bool([window isZoomed]) != m.value)
                    [window zoom:nil];
            },
            [&](const c::FullScreen& f) { apply_fullscreen(record, f.mode); },
        },
        change);
}

WindowState read_state(const WindowRecord& record) {
    WindowState state;
    state.minimized = [record.window isMiniaturized];
    state.fullscreen =
        ([record.window styleMask] & NSWindowStyleMaskFullScreen) != 0 || record.simple_fullscreen;
    state.maximized = !state.fullscreen && [record.window isZoomed];
    return state;
}

} // namespace

WindowGeometry measure_window(const WindowRecord& record) {
    NSWindow* window = record.window;
    NSRect content = record.webview
                         ? [window convertRectToScreen:[record.webview convertRect:[record.webview bounds]
                                                                            toView:nil]]
                         : [window contentRectForFrameRect:[window frame]];
    return WindowGeometry{to_logical([window frame]), to_logical(content),
                          double([window backingScaleFactor])};
}

Status AppKitBackend::create_window(const WindowSpec& spec) {
    if (m_windows.contains(spec.id))
        return Error::runtime("failed to create window");
    auto record = std::make_unique<WindowRecord>();
    record->backend = this;
    record->id = spec.id;
    record->transparent = spec.transparent;
    CVWindow* window =
        [[CVWindow alloc] initWithContentRect:NSMakeRect(0, 0, 800, 600)
                                    styleMask:NSWindowStyleMaskTitled | NSWindowStyleMaskClosable |
                                              NSWindowStyleMaskMiniaturizable | NSWindowStyleMaskResizable
                                      backing:NSBackingStoreBuffered
                                        defer:NO];
    if (!window)
        return Error::runtime("failed to create window");
    // The core owns the window's life: closing only hides it until the record lets go.
    [window setReleasedWhenClosed:NO];
    [window setAcceptsMouseMovedEvents:YES];
    // No window carries a tabbing identifier, so AppKit's automatic tabs stay off for all.
    [NSWindow setAllowsAutomaticWindowTabbing:NO];
    window->focusable = YES;
    window->enabled = YES;
    record->window = window;
    if (spec.transparent) {
        [window setOpaque:NO];
        [window setBackgroundColor:[NSColor clearColor]];
    }
    for (const WindowChange& change : spec.properties)
        apply_change(*record, change);
    if (spec.parent)
        if (WindowRecord* parent = window_by_id(*spec.parent))
            [parent->window addChildWindow:window ordered:NSWindowAbove];
    CVWindowDelegate* delegate = [CVWindowDelegate new];
    delegate->record = record.get();
    record->delegate = delegate;
    [window setDelegate:delegate];
    record->scale = [window backingScaleFactor];
    record->state = read_state(*record);
    WindowRecord& kept = *record;
    m_windows.emplace(spec.id, std::move(record));
    if (spec.menu_bar)
        set_menu_bar(spec.id, spec.menu_bar);
    if (spec.visible) {
        if (spec.focused && window->focusable)
            [window makeKeyAndOrderFront:nil];
        else
            [window orderFront:nil];
    }
    report_geometry(kept);
    return {};
}

void AppKitBackend::change_window(WindowId window_id, const WindowChange& change) {
    if (WindowRecord* record = window_by_id(window_id))
        apply_change(*record, change);
}

std::optional<WindowSnapshot> AppKitBackend::window_snapshot(WindowId window_id) {
    WindowRecord* record = window_by_id(window_id);
    if (!record)
        return std::nullopt;
    return WindowSnapshot{measure_window(*record), read_state(*record), bool([record->window isKeyWindow]),
                          bool([record->window isVisible])};
}

void AppKitBackend::report_state(WindowRecord& record) {
    WindowState state = read_state(record);
    if (state == record.state)
        return;
    record.state = state;
    report(fact::WindowStateChanged{record.id, state});
}

void AppKitBackend::forget_window(WindowRecord& record) {
    WindowId window_id = record.id;
    [record.window setDelegate:nil];
    // Called from inside the window's own close and its delegate: both live until this turn of
    // the loop is over.
    schedule(std::chrono::milliseconds(0), [window = record.window, delegate = record.delegate] {
        (void)window;
        (void)delegate;
    });
    report(fact::WindowClosing{window_id});
    for (WebViewRecord* webview : webviews_in(window_id))
        forget_webview(*webview);
    m_bars.erase(window_id);
    forget_unshown_items();
    m_windows.erase(window_id);
}

} // namespace corvanta::native::macos
