// schedule(): tasks run on the main thread once their delay has passed, through NSTimer.

#include "appkit_backend.h"

#include <algorithm>
#include <utility>

@interface CVTimerTask : NSObject {
  @public
    std::function<void()> task;
    NSMutableArray* pending; // the backend's list of timers not run yet
}
- (void)fire:(NSTimer*)timer;
@end

@implementation CVTimerTask
- (void)fire:(NSTimer*)timer {
    [pending removeObjectIdenticalTo:timer];
    auto run = std::move(task);
    if (run)
        run();
}
@end

namespace corvanta::native::macos {

void AppKitBackend::schedule(std::chrono::milliseconds delay, std::function<void()> task) {
    CVTimerTask* holder = [CVTimerTask new];
    holder->task = std::move(task);
    holder->pending = m_timers;
    double seconds = double(std::max<std::chrono::milliseconds::rep>(delay.count(), 0)) / 1000.0;
    NSTimer* timer = [NSTimer timerWithTimeInterval:seconds
                                             target:holder
                                           selector:@selector(fire:)
                                           userInfo:nil
                                            repeats:NO];
    // Common modes: tasks also run while a menu is open or a window is being resized.
    [[NSRunLoop mainRunLoop] addTimer:timer forMode:NSRunLoopCommonModes];
    [m_timers addObject:timer];
}

} // namespace corvanta::native::macos
