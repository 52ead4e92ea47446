// Cocoa <-> portable values.

#include "conversions.h"

#import <WebKit/WebKit.h>

#include <cstring>
#include <utility>

#include "appkit_values.hpp"

namespace corvanta::native::macos {

NSString* to_ns(const std::string& text) {
    NSString* out = [[NSString alloc] initWithBytes:text.data()
                                             length:text.size()
                                           encoding:NSUTF8StringEncoding];
    return out ? out : @""; // invalid UTF-8 shows as nothing rather than crashing a setter
}

std::string to_utf8(NSString* text) {
    const char* bytes = text ? [text UTF8String] : nullptr;
    return bytes ? std::string(bytes) : std::string();
}

CGFloat main_display_height() {
    NSArray* screens = [NSScreen screens];
    // The first screen is the one with the menu bar, whose bottom-left corner is AppKit's origin.
    return [screens count] > 0 ? [[screens objectAtIndex:0] frame].size.height : 0;
}

LogicalRect to_logical(NSRect rect) {
    double top = main_display_height() - (rect.origin.y + rect.size.height);
    return {{rect.origin.x, top}, {rect.size.width, rect.size.height}};
}

NSRect to_ns_rect(const LogicalRect& rect) {
    CGFloat bottom = main_display_height() - (rect.origin.y + rect.size.height);
    return NSMakeRect(rect.origin.x, bottom, rect.size.width, rect.size.height);
}

LogicalPoint to_logical(NSPoint point) {
    return {point.x, main_display_height() - point.y};
}

NSPoint to_ns_point(const LogicalPoint& point) {
    return NSMakePoint(point.x, main_display_height() - point.y);
}

appkit::WebOrigin origin_of(NSURL* url) {
    if ([[url scheme] caseInsensitiveCompare:@"blob"] == NSOrderedSame)
        if (NSURL* inner = [NSURL URLWithString:[url resourceSpecifier]])
            url = inner;
    NSNumber* port = [url port];
    return appkit::web_origin(to_utf8([url scheme]), to_utf8([url host]),
                              port ? std::optional<long>([port longValue]) : std::nullopt);
}

appkit::WebOrigin origin_of(WKSecurityOrigin* origin) {
    NSInteger port = [origin port];
    return appkit::web_origin(to_utf8([origin protocol]), to_utf8([origin host]),
                              port ? std::optional<long>(port) : std::nullopt);
}

NSColor* to_ns(const Rgba& colour) {
    return [NSColor colorWithSRGBRed:colour.red / 255.0
                               green:colour.green / 255.0
                                blue:colour.blue / 255.0
                               alpha:colour.alpha / 255.0];
}

NSImage* to_ns_image(const IconView& icon) {
    if (!icon || icon->width() == 0 || icon->height() == 0)
        return nil;
    NSBitmapImageRep* rep =
        [[NSBitmapImageRep alloc] initWithBitmapDataPlanes:nullptr
                                                pixelsWide:NSInteger(icon->width())
                                                pixelsHigh:NSInteger(icon->height())
                                             bitsPerSample:8
                                           samplesPerPixel:4
                                                  hasAlpha:YES
                                                  isPlanar:NO
                                            colorSpaceName:NSDeviceRGBColorSpace
                                              bitmapFormat:NSAlphaNonpremultipliedBitmapFormat
                                               bytesPerRow:NSInteger(icon->width()) * 4
                                              bitsPerPixel:32];
    if (!rep)
        return nil;
    std::memcpy([rep bitmapData], icon -> data(), icon -> size()); // checked: 4 × width × height
    NSImage* image = [[NSImage alloc] initWithSize:NSMakeSize(icon->width(), icon->height())];
    [image addRepresentation:rep];
    return image;
}

NSUInteger to_style_mask(WindowStyle style) {
    return NSUInteger(appkit::style_mask_of(style));
}

NSInteger to_level(WindowLevel level) {
    return NSInteger(appkit::window_level_of(level));
}

NSCursor* to_ns(CursorIcon icon) {
    switch (icon) {
    case CursorIcon::Crosshair:
        return [NSCursor crosshairCursor];
    case CursorIcon::Hand:
        return [NSCursor pointingHandCursor];
    case CursorIcon::Grab:
        return [NSCursor openHandCursor];
    case CursorIcon::Grabbing:
    case CursorIcon::Move:
    case CursorIcon::AllScroll:
        return [NSCursor closedHandCursor];
    case CursorIcon::Text:
        return [NSCursor IBeamCursor];
    case CursorIcon::VerticalText:
        return [NSCursor IBeamCursorForVerticalLayout];
    case CursorIcon::NotAllowed:
    case CursorIcon::NoDrop:
        return [NSCursor operationNotAllowedCursor];
    case CursorIcon::ContextMenu:
        return [NSCursor contextualMenuCursor];
    case CursorIcon::Alias:
        return [NSCursor dragLinkCursor];
    case CursorIcon::Copy:
        return [NSCursor dragCopyCursor];
    case CursorIcon::EResize:
        return [NSCursor resizeRightCursor];
    case CursorIcon::WResize:
        return [NSCursor resizeLeftCursor];
    case CursorIcon::NResize:
        return [NSCursor resizeUpCursor];
    case CursorIcon::SResize:
        return [NSCursor resizeDownCursor];
    case CursorIcon::EwResize:
    case CursorIcon::ColResize:
        return [NSCursor resizeLeftRightCursor];
    case CursorIcon::NsResize:
    case CursorIcon::RowResize:
        return [NSCursor resizeUpDownCursor];
    // AppKit has no public diagonal, wait, help, cell or zoom cursors: the arrow stands in.
    case CursorIcon::NeResize:
    case CursorIcon::NwResize:
    case CursorIcon::SeResize:
    case CursorIcon::SwResize:
    case CursorIcon::NeswResize:
    case CursorIcon::NwseResize:
    case CursorIcon::Wait:
    case CursorIcon::Help:
    case CursorIcon::Progress:
    case CursorIcon::Cell:
    case CursorIcon::ZoomIn:
    case CursorIcon::ZoomOut:
    case CursorIcon::Default:
    case CursorIcon::Arrow:
        break;
    }
    return [NSCursor arrowCursor];
}

NSVisualEffectMaterial to_material(const std::string& name) {
    static const std::pair<const char*, NSVisualEffectMaterial> materials[] = {
        {"titlebar", NSVisualEffectMaterialTitlebar},
        {"selection", NSVisualEffectMaterialSelection},
        {"menu", NSVisualEffectMaterialMenu},
        {"popover", NSVisualEffectMaterialPopover},
        {"sidebar", NSVisualEffectMaterialSidebar},
        {"headerView", NSVisualEffectMaterialHeaderView},
        {"sheet", NSVisualEffectMaterialSheet},
        {"windowBackground", NSVisualEffectMaterialWindowBackground},
        {"hudWindow", NSVisualEffectMaterialHUDWindow},
        {"fullScreenUI", NSVisualEffectMaterialFullScreenUI},
        {"tooltip", NSVisualEffectMaterialToolTip},
        {"contentBackground", NSVisualEffectMaterialContentBackground},
        {"underWindowBackground", NSVisualEffectMaterialUnderWindowBackground},
        {"underPageBackground", NSVisualEffectMaterialUnderPageBackground},
    };
    for (const auto& [known, material] : materials)
        if (name == known)
            return material;
    return NSVisualEffectMaterialWindowBackground;
}

NSVisualEffectState to_effect_state(const std::optional<std::string>& name) {
    if (name == "active")
        return NSVisualEffectStateActive;
    if (name == "inactive")
        return NSVisualEffectStateInactive;
    return NSVisualEffectStateFollowsWindowActiveState;
}

NSString* key_equivalent(const Accelerator& accelerator) {
    auto character = appkit::key_equivalent_character(accelerator.key);
    if (!character)
        return @"";
    unichar c = *character;
    return [NSString stringWithCharacters:&c length:1];
}

NSUInteger key_equivalent_modifiers(const Accelerator& accelerator) {
    return NSUInteger(appkit::modifier_mask_of(accelerator.modifiers));
}

Theme theme_of(NSAppearance* appearance) {
    NSArray* names = @[ NSAppearanceNameAqua, NSAppearanceNameDarkAqua ];
    NSString* match = [appearance bestMatchFromAppearancesWithNames:names];
    return [match isEqualToString:NSAppearanceNameDarkAqua] ? Theme::Dark : Theme::Light;
}

} // namespace corvanta::native::macos
