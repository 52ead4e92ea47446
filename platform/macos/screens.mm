// The desktop as AppKit sees it: screens (flipped against the main display's height), the
// pointer and the system's appearance.

#include "appkit_backend.h"
#include "conversions.h"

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

} // namespace corvanta::native::macos
