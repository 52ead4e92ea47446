#pragma once
// Every translation between the native interface's portable values and Cocoa's, in one place.
// AppKit measures the desktop from the main display's bottom-left corner with y growing upwards;
// the interface measures from its top-left corner with y growing downwards.

#import <AppKit/AppKit.h>

#include <string>

#include "appkit_values.hpp"
#include "native/desktop.hpp"
#include "native/menu.hpp"
#include "native/pointer.hpp"
#include "native/units.hpp"
#include "native/window.hpp"

@class WKSecurityOrigin;

namespace corvanta::native::macos {

NSString* to_ns(const std::string& text);
std::string to_utf8(NSString* text);

// The height of the display that carries the menu bar: the one both origins are measured from.
CGFloat main_display_height();
LogicalRect to_logical(NSRect rect);
NSRect to_ns_rect(const LogicalRect& rect);
// A point on the desktop, flipped in the same way.
LogicalPoint to_logical(NSPoint point);
NSPoint to_ns_point(const LogicalPoint& point);

NSColor* to_ns(const Rgba& colour);
// A copy of the pixels; nil for no icon.
NSImage* to_ns_image(const IconView& icon);

NSUInteger to_style_mask(WindowStyle style);
NSInteger to_level(WindowLevel level);
NSCursor* to_ns(CursorIcon icon);
NSVisualEffectMaterial to_material(const std::string& name);
NSVisualEffectState to_effect_state(const std::optional<std::string>& name);

// The menu item's key-equivalent characters and modifier mask for an accelerator; empty
// characters for a key without key equivalent.
NSString* key_equivalent(const Accelerator& accelerator);
NSUInteger key_equivalent_modifiers(const Accelerator& accelerator);

// The origin of the document at an address (a blob: address's is that of the address inside it),
// and a frame's as WebKit reports it, in terms that compare.
appkit::WebOrigin origin_of(NSURL* url);
appkit::WebOrigin origin_of(WKSecurityOrigin* origin);

// The system's appearance, as a light or dark theme.
Theme theme_of(NSAppearance* appearance);

} // namespace corvanta::native::macos
