// An alert as a sheet on its window; a window without one shows nothing.

#include "appkit_backend.h"
#include "conversions.h"

namespace corvanta::native::macos {

void AppKitBackend::show_alert(WindowId id, const Alert& alert) {
    WindowRecord* record = window_by_id(id);
    if (!record || !record->window)
        return;
    NSAlert* sheet = [NSAlert new];
    [sheet setMessageText:to_ns(alert.text)];
    [sheet setInformativeText:to_ns(alert.detail)];
    [sheet beginSheetModalForWindow:record->window
                  completionHandler:^(NSModalResponse){
                  }];
}

} // namespace corvanta::native::macos
