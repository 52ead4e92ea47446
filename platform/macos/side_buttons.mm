// The pointer's side buttons (AppKit's buttons 3 and 4) over a web view go to the core, which makes
// the page's mouse events and decides on a history move: WKWebView does not hand them to pages.

#include "appkit_backend.h"
#include "conversions.h"

#include "appkit_values.hpp"

using namespace corvanta::native;

@implementation CVWebView (SideButtons)
// False for any other button, which WebKit keeps handling.
- (bool)reportSideButton:(NSEvent*)event down:(bool)down {
    auto button = appkit::side_button_of(long([event buttonNumber]));
    if (!record || !button)
        return false;
    NSPoint at = [self convertPoint:[event locationInWindow] fromView:nil];
    SideButtonEvent side;
    side.button = *button;
    side.pressed = down;
    side.position = {at.x, [self isFlipped] ? at.y : [self bounds].size.height - at.y};
    side.held = appkit::buttons_held_after(std::uint64_t([NSEvent pressedMouseButtons]), *button, down);
    side.click_count = int([event clickCount]);
    side.modifiers = appkit::pointer_modifiers_of(std::uint64_t([event modifierFlags]));
    side.page_zoom = [self pageZoom];
    record->backend->report(fact::SideMouseButton{record->id, side});
    return true;
}
- (void)otherMouseDown:(NSEvent*)event {
    if (![self reportSideButton:event down:true])
        [super otherMouseDown:event];
}
- (void)otherMouseUp:(NSEvent*)event {
    if (![self reportSideButton:event down:false])
        [super otherMouseUp:event];
}
@end
