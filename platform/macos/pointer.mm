// The pointer: its shape, hiding it, holding it still, putting it somewhere, and the drags that
// move or resize a window while a button is held.

#include "appkit_backend.h"
#include "conversions.h"

#include <algorithm>

namespace corvanta::native::macos {

namespace {

// NSCursor's hide and unhide calls nest: keep one hide at most.
bool g_cursor_hidden = false;

CGFloat clamp_length(CGFloat length, CGFloat min, CGFloat max) {
    return std::min(std::max(length, min), std::max(min, max));
}

} // namespace

void set_cursor_visible(bool visible) {
    if (visible == !g_cursor_hidden)
        return;
    g_cursor_hidden = !visible;
    if (visible)
        [NSCursor unhide];
    else
        [NSCursor hide];
}

// Quartz can only hold the pointer still while moves keep arriving as deltas.
void grab_cursor(bool grabbed) {
    CGAssociateMouseAndMouseCursorPosition(!grabbed);
}

void set_cursor(CursorIcon icon) {
    [to_ns(icon) set];
}

// Quartz's global display coordinates already have the top-left origin.
void move_cursor(LogicalPoint to) {
    CGWarpMouseCursorPosition(CGPointMake(to.x, to.y));
}

void start_window_move(NSWindow* window) {
    if (NSEvent* event = [NSApp currentEvent])
        [window performWindowDragWithEvent:event];
}

// AppKit starts no resize from code: follow the held button ourselves until it is released. AppKit
// measures y upwards, so the north edge is the frame's top (origin.y + height).
void start_window_resize(NSWindow* window, ResizeEdge edge) {
    if (([NSEvent pressedMouseButtons] & 1) == 0)
        return;
    bool east = edge == ResizeEdge::East || edge == ResizeEdge::NorthEast || edge == ResizeEdge::SouthEast;
    bool west = edge == ResizeEdge::West || edge == ResizeEdge::NorthWest || edge == ResizeEdge::SouthWest;
    bool north = edge == ResizeEdge::North || edge == ResizeEdge::NorthEast || edge == ResizeEdge::NorthWest;
    bool south = edge == ResizeEdge::South || edge == ResizeEdge::SouthEast || edge == ResizeEdge::SouthWest;
    NSRect start = [window frame];
    NSPoint grabbed = [NSEvent mouseLocation];
    NSSize min = [window minSize], max = [window maxSize];
    for (;;) {
        NSEvent* event = [window nextEventMatchingMask:NSEventMaskLeftMouseDragged | NSEventMaskLeftMouseUp];
        if (!event || [event type] == NSEventTypeLeftMouseUp)
            return;
        NSPoint now = [NSEvent mouseLocation];
        CGFloat dx = now.x - grabbed.x, dy = now.y - grabbed.y;
        NSRect frame = start;
        if (east)
            frame.size.width = clamp_length(start.size.width + dx, min.width, max.width);
        if (west) {
            frame.size.width = clamp_length(start.size.width - dx, min.width, max.width);
            frame.origin.x = NSMaxX(start) - frame.size.width;
        }
        if (north)
            frame.size.height = clamp_length(start.size.height + dy, min.height, max.height);
        if (south) {
            frame.size.height = clamp_length(start.size.height - dy, min.height, max.height);
            frame.origin.y = NSMaxY(start) - frame.size.height;
        }
        [window setFrame:frame display:YES];
    }
}

} // namespace corvanta::native::macos
