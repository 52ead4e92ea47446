// What a window reports: the close button, its frame, focus, scale, state and full-screen
// transitions. The core decides what each means.

#include "appkit_backend.h"

using namespace corvanta::native;

@implementation CVWindowDelegate
// The close button asks the core and closes nothing: it answers with Destroy when it agrees.
- (BOOL)windowShouldClose:(NSWindow*)sender {
    (void)sender;
    record->backend->report(fact::CloseAsked{record->id});
    return NO;
}
- (void)windowWillClose:(NSNotification*)notification {
    (void)notification;
    record->backend->forget_window(*record);
}
- (void)windowDidResize:(NSNotification*)notification {
    (void)notification;
    record->backend->report_geometry(*record);
    record->backend->report_state(*record);
}
- (void)windowDidMove:(NSNotification*)notification {
    (void)notification;
    record->backend->report_geometry(*record);
}
- (void)windowDidBecomeKey:(NSNotification*)notification {
    (void)notification;
    record->backend->window_became_key(*record);
    record->backend->report(fact::FocusChanged{record->id, true});
}
- (void)windowDidResignKey:(NSNotification*)notification {
    (void)notification;
    record->backend->report(fact::FocusChanged{record->id, false});
}
- (void)windowDidChangeBackingProperties:(NSNotification*)notification {
    (void)notification;
    double scale = [record->window backingScaleFactor];
    if (scale == record->scale)
        return;
    record->scale = scale;
    record->backend->report(fact::ScaleChanged{record->id, scale});
    record->backend->report_geometry(*record);
}
- (void)windowDidMiniaturize:(NSNotification*)notification {
    (void)notification;
    record->backend->report_state(*record);
}
- (void)windowDidDeminiaturize:(NSNotification*)notification {
    (void)notification;
    record->backend->report_state(*record);
}
- (void)windowWillEnterFullScreen:(NSNotification*)notification {
    (void)notification;
    record->backend->report(fact::FullScreenTransition{record->id, true});
}
- (void)windowDidEnterFullScreen:(NSNotification*)notification {
    (void)notification;
    record->backend->report_state(*record);
    record->backend->report_geometry(*record);
    record->backend->report(fact::FullScreenTransition{record->id, false});
}
- (void)windowWillExitFullScreen:(NSNotification*)notification {
    (void)notification;
    record->backend->report(fact::FullScreenTransition{record->id, true});
}
- (void)windowDidExitFullScreen:(NSNotification*)notification {
    (void)notification;
    record->backend->report_state(*record);
    record->backend->report_geometry(*record);
    record->backend->report(fact::FullScreenTransition{record->id, false});
}
@end
