// The desktop as AppKit sees it (screens flipped against the main display's height, the pointer,
// the system's appearance) and the application on it: its appearance, its Dock icon, hiding.

#include "appkit_backend.h"
#include "conversions.h"

#include <utility>

using namespace corvanta::native;
using corvanta::native::macos::AppKitBackend;

// The application's appearance as it is once changed. The system's notification of a new theme can
// come before NSApp's effectiveAppearance follows it; the property itself is observable.
@interface CVAppearanceObserver : NSObject {
  @public
    AppKitBackend* backend;
}
@end

@implementation CVAppearanceObserver
- (void)observeValueForKeyPath:(NSString*)path
                      ofObject:(id)object
                        change:(NSDictionary*)change
                       context:(void*)context {
    (void)path;
    (void)object;
    (void)change;
    (void)context;
    backend->report_theme_to_all();
}
@end

namespace corvanta::native::macos {

Desktop AppKitBackend::desktop() {
    Desktop out;
    NSArray* screens = [NSScreen screens];
    for (NSUInteger i = 0; i < [screens count]; ++i) {
        NSScreen* screen = [screens objectAtIndex:i];
        Monitor monitor;
        monitor.name = to_utf8([screen localizedName]);
        monitor.frame = to_logical([screen frame]);
        monitor.work_area = to_logical([screen visibleFrame]);
        monitor.scale_factor = [screen backingScaleFactor];
        monitor.primary = i == 0; // the screen with the menu bar
        out.monitors.push_back(std::move(monitor));
    }
    out.cursor = to_logical([NSEvent mouseLocation]);
    // The system's own setting, whatever appearance the application has taken.
    NSString* style = [[NSUserDefaults standardUserDefaults] stringForKey:@"AppleInterfaceStyle"];
    out.theme = [style isEqualToString:@"Dark"] ? Theme::Dark : Theme::Light;
    return out;
}

void AppKitBackend::watch_appearance() {
    m_theme = theme_of([NSApp effectiveAppearance]);
    CVAppearanceObserver* observer = [CVAppearanceObserver new];
    observer->backend = this;
    m_appearance_observer = observer;
    [NSApp addObserver:observer forKeyPath:@"effectiveAppearance" options:0 context:nullptr];
}

void AppKitBackend::unwatch_appearance() {
    if (m_appearance_observer)
        [NSApp removeObserver:m_appearance_observer forKeyPath:@"effectiveAppearance"];
    m_appearance_observer = nullptr;
}

void AppKitBackend::set_appearance(std::optional<Theme> appearance) {
    // None: follow the system's.
    if (!appearance)
        [NSApp setAppearance:nil];
    else
        [NSApp
            setAppearance:[NSAppearance appearanceNamed:*appearance == Theme::Dark ? NSAppearanceNameDarkAqua
                                                                                   : NSAppearanceNameAqua]];
    // Windows follow the application's appearance: they change with it.
    report_theme_to_all();
}

void AppKitBackend::app_action(AppAction action) {
    switch (action) {
    case AppAction::Hide:
        [NSApp hide:nil];
        break;
    case AppAction::Show:
        [NSApp unhide:nil];
        break;
    case AppAction::ShowDockIcon:
        [NSApp setActivationPolicy:NSApplicationActivationPolicyRegular];
        break;
    case AppAction::HideDockIcon:
        [NSApp setActivationPolicy:NSApplicationActivationPolicyAccessory];
        break;
    }
}

// Once per change, from whichever of the observer and set_appearance() sees it first.
void AppKitBackend::report_theme_to_all() {
    Theme theme = theme_of([NSApp effectiveAppearance]);
    if (std::exchange(m_theme, theme) != theme)
        BackendSkeleton::report_theme_to_all(theme);
}

void activate_app() {
    if (@available(macOS 14, *))
        [NSApp activate];
    else
        [NSApp activateIgnoringOtherApps:YES];
}

} // namespace corvanta::native::macos
