// Files dragged over a web view are reported to the core instead of being opened by the page's
// engine; other drags (text, links) stay the page's.

#include "appkit_backend.h"
#include "conversions.h"

using namespace corvanta::native;

namespace {

std::vector<std::string> file_paths(id<NSDraggingInfo> info) {
    std::vector<std::string> paths;
    NSArray* urls = [[info draggingPasteboard]
        readObjectsForClasses:@[ [NSURL class] ]
                      options:@{NSPasteboardURLReadingFileURLsOnlyKey : [NSNumber numberWithBool:YES]}];
    for (NSURL* url in urls)
        paths.push_back(corvanta::native::macos::to_utf8([url path]));
    return paths;
}

} // namespace

@implementation CVWebView
- (bool)takesFiles:(id<NSDraggingInfo>)info {
    return record && record->drag_drop_enabled && !file_paths(info).empty();
}
// Logical, from the view's top-left corner.
- (void)report:(id<NSDraggingInfo>)info phase:(DragPhase)phase {
    NSPoint at = [self convertPoint:[info draggingLocation] fromView:nil];
    double y = [self isFlipped] ? at.y : [self bounds].size.height - at.y;
    std::vector<std::string> paths;
    if (phase == DragPhase::Entered || phase == DragPhase::Dropped)
        paths = file_paths(info);
    record->backend->report(fact::FileDrag{record->window, phase, std::move(paths), LogicalPoint{at.x, y}});
}
- (NSDragOperation)draggingEntered:(id<NSDraggingInfo>)info {
    if (![self takesFiles:info])
        return [super draggingEntered:info];
    [self report:info phase:DragPhase::Entered];
    return NSDragOperationCopy;
}
- (NSDragOperation)draggingUpdated:(id<NSDraggingInfo>)info {
    if (![self takesFiles:info])
        return [super draggingUpdated:info];
    [self report:info phase:DragPhase::Over];
    return NSDragOperationCopy;
}
- (void)draggingExited:(id<NSDraggingInfo>)info {
    if (![self takesFiles:info])
        return [super draggingExited:info];
    [self report:info phase:DragPhase::Left];
}
- (BOOL)performDragOperation:(id<NSDraggingInfo>)info {
    if (![self takesFiles:info])
        return [super performDragOperation:info];
    [self report:info phase:DragPhase::Dropped];
    return YES;
}
@end
