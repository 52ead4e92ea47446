// The About panel: AppKit's standard one, filled in with what the chosen About item carries.

#include "appkit_backend.h"
#include "conversions.h"

using namespace corvanta::native;

namespace corvanta::native::macos {

void AppKitBackend::show_about(MenuHandle handle) {
    auto it = m_items.find(handle);
    NSMutableDictionary* options = [NSMutableDictionary dictionary];
    if (it != m_items.end() && it->second.about) {
        const AboutPanel& about = *it->second.about;
        if (about.name)
            [options setObject:to_ns(*about.name) forKey:NSAboutPanelOptionApplicationName];
        // The panel shows "Version <application version> (<version>)".
        if (about.version)
            [options setObject:to_ns(*about.version) forKey:NSAboutPanelOptionApplicationVersion];
        if (about.short_version)
            [options setObject:to_ns(*about.short_version) forKey:NSAboutPanelOptionVersion];
        if (about.copyright)
            [options setObject:to_ns(*about.copyright) forKey:@"Copyright"];
        if (NSImage* icon = to_ns_image(about.icon))
            [options setObject:icon forKey:NSAboutPanelOptionApplicationIcon];
        // The panel's other facts (authors, comments, licence, website) have no place here.
        if (about.credits)
            [options setObject:[[NSAttributedString alloc] initWithString:to_ns(*about.credits)]
                        forKey:NSAboutPanelOptionCredits];
    }
    [NSApp orderFrontStandardAboutPanelWithOptions:options];
}

} // namespace corvanta::native::macos
