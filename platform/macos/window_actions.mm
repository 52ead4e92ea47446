// What a window is asked to do: close, minimise, show, focus, attention, input, visual effects
// behind the content, and the Dock tile's progress and badge. The pointer's requests go to pointer.mm.

#import <QuartzCore/QuartzCore.h>

#include "appkit_backend.h"
#include "base/overloaded.hpp"
#include "conversions.h"

#include <algorithm>

using namespace corvanta::native;

namespace corvanta::native::macos {

namespace {

void apply_effects(WindowRecord& record, const window_action::Effects& effects) {
    if (effects.materials.empty()) {
        [record.effects removeFromSuperview];
        record.effects = nullptr;
        return;
    }
    NSView* content = [record.window contentView];
    if (!record.effects) {
        NSVisualEffectView* view = [[NSVisualEffectView alloc] initWithFrame:[content bounds]];
        [view setAutoresizingMask:NSViewWidthSizable | NSViewHeightSizable];
        [view setBlendingMode:NSVisualEffectBlendingModeBehindWindow];
        [content addSubview:view positioned:NSWindowBelow relativeTo:nil];
        record.effects = view;
    }
    // AppKit shows one material at a time: the last one listed wins, as a later one would paint over.
    [record.effects setMaterial:to_material(effects.materials.back())];
    [record.effects setState:to_effect_state(effects.state)];
    [record.effects setWantsLayer:YES];
    [[record.effects layer] setCornerRadius:effects.radius.value_or(0)];
    if (effects.colour)
        [[record.effects layer] setBackgroundColor:[to_ns(*effects.colour) CGColor]];
}

// The Dock tile draws the application's icon with a progress bar along its bottom edge.
void apply_progress(const window_action::Progress& progress) {
    static NSProgressIndicator* bar = nil;
    NSDockTile* tile = [NSApp dockTile];
    if (!bar) {
        NSImageView* icon = [NSImageView new];
        [icon setImage:[NSApp applicationIconImage]];
        bar = [[NSProgressIndicator alloc] initWithFrame:NSMakeRect(8, 4, [tile size].width - 16, 16)];
        [bar setStyle:NSProgressIndicatorStyleBar];
        [bar setMinValue:0];
        [bar setMaxValue:1];
        [icon addSubview:bar];
        [tile setContentView:icon];
    }
    if (progress.status) {
        bool shown = *progress.status != ProgressStatus::None;
        [bar setHidden:!shown];
        [bar setIndeterminate:*progress.status == ProgressStatus::Indeterminate];
        if (*progress.status == ProgressStatus::Indeterminate)
            [bar startAnimation:nil];
        else
            [bar stopAnimation:nil];
    }
    if (progress.fraction)
        [bar setDoubleValue:std::clamp(*progress.fraction, 0.0, 1.0)];
    [tile display];
}

} // namespace

void AppKitBackend::window_action(WindowId window_id, WindowAction action) {
    WindowRecord* found = window_by_id(window_id);
    if (!found)
        return;
    WindowRecord& record = *found;
    CVWindow* window = record.window;
    namespace a = window_action;
    std::visit(Overloaded{
                   // The delegate's windowWillClose: reports the closing and forgets the record.
                   [&](const a::Destroy&) { [window close]; },
                   [&](const a::Minimize& m) {
                       if (m.value)
                           [window miniaturize:nil];
                       else
                           [window deminiaturize:nil];
                   },
                   [&](const a::Show& s) {
                       if (s.value)
                           [window orderFront:nil];
                       else
                           [window orderOut:nil];
                   },
                   [&](const a::Focus&) {
                       activate_app();
                       [window makeKeyAndOrderFront:nil];
                   },
                   [&](const a::RequestAttention& r) {
                       if (record.attention_request)
                           [NSApp cancelUserAttentionRequest:record.attention_request];
                       record.attention_request = 0;
                       if (r.kind)
                           record.attention_request = [NSApp
                               requestUserAttention:*r.kind == Attention::Critical ? NSCriticalRequest
                                                                                   : NSInformationalRequest];
                   },
                   [&](const a::Enable& e) { window->enabled = e.value; },
                   [&](const a::CursorGrab& g) { grab_cursor(g.value); },
                   [&](const a::CursorVisible& v) { set_cursor_visible(v.value); },
                   [&](const a::IgnoreCursorEvents& i) { [window setIgnoresMouseEvents:i.value]; },
                   [&](const a::Cursor& c) { set_cursor(c.icon); },
                   [&](const a::MoveCursor& m) { move_cursor(m.to); },
                   [&](const a::StartMove&) { start_window_move(window); },
                   [&](const a::StartResize& r) { start_window_resize(window, r.edge); },
                   [&](const a::Effects& e) { apply_effects(record, e); },
                   [](const a::Progress& p) { apply_progress(p); },
                   [](const a::Badge& b) { [[NSApp dockTile] setBadgeLabel:b.text ? to_ns(*b.text) : nil]; },
               },
               action);
}

} // namespace corvanta::native::macos
