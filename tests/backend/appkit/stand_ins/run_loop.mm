// What GNUstep's run loop does differently from the platform's, made to behave as the backend
// expects: common modes are a set of modes (here: default, modal panel, event tracking), and
// -[NSApplication stop:] takes effect at once rather than after the next input source fires.

#import <AppKit/AppKit.h>

#include <objc/runtime.h>

#include <fcntl.h>
#include <unistd.h>

#include "stand_in.hpp"
#include "stand_ins.hpp"

namespace {

NSArray* common_modes() {
    return @[ NSDefaultRunLoopMode, NSModalPanelRunLoopMode, NSEventTrackingRunLoopMode ];
}

int g_nudge[2] = {-1, -1};

} // namespace

// Reads the byte that wakes the loop.
@interface CVStandInNudge : NSObject <RunLoopEvents>
@end

@implementation CVStandInNudge
- (void)receivedEvent:(void*)data type:(RunLoopEventType)type extra:(void*)extra forMode:(NSString*)mode {
    (void)data;
    (void)type;
    (void)extra;
    (void)mode;
    char bytes[64];
    while (read(g_nudge[0], bytes, sizeof bytes) > 0) {
    }
}
@end

@interface NSRunLoop (CVStandInModes)
- (void)cv_addTimer:(NSTimer*)timer forMode:(NSString*)mode;
@end

@implementation NSRunLoop (CVStandInModes)
- (void)cv_addTimer:(NSTimer*)timer forMode:(NSString*)mode {
    if (![mode isEqualToString:NSRunLoopCommonModes])
        return [self cv_addTimer:timer forMode:mode]; // the original, after the exchange
    for (NSString* each in common_modes())
        [self cv_addTimer:timer forMode:each];
}
@end

@interface NSApplication (CVStandInStop)
- (void)cv_stop:(id)sender;
@end

@implementation NSApplication (CVStandInStop)
- (void)cv_stop:(id)sender {
    [self cv_stop:sender];
    stand_in::nudge_loop();
}
@end

namespace stand_in {

void nudge_loop() {
    char byte = 1;
    (void)!write(g_nudge[1], &byte, 1);
}

void install_run_loop() {
    if (pipe(g_nudge) != 0)
        rule_broken("cannot make the loop's wake-up pipe");
    fcntl(g_nudge[0], F_SETFL, O_NONBLOCK);
    fcntl(g_nudge[1], F_SETFL, O_NONBLOCK);
    CVStandInNudge* watcher = [CVStandInNudge new];
    for (NSString* mode in common_modes())
        [[NSRunLoop mainRunLoop] addEvent:(void*)(intptr_t)g_nudge[0]
                                     type:ET_RDESC
                                  watcher:watcher
                                  forMode:mode];
    method_exchangeImplementations(class_getInstanceMethod([NSRunLoop class], @selector(addTimer:forMode:)),
                                   class_getInstanceMethod([NSRunLoop class], @selector(cv_addTimer:
                                                                                            forMode:)));
    method_exchangeImplementations(class_getInstanceMethod([NSApplication class], @selector(stop:)),
                                   class_getInstanceMethod([NSApplication class], @selector(cv_stop:)));
}

} // namespace stand_in

@interface CVStandInLater : NSObject {
  @public
    std::function<void()> task;
}
- (void)fire:(NSTimer*)timer;
@end

@implementation CVStandInLater
- (void)fire:(NSTimer*)timer {
    (void)timer;
    auto run = std::move(task);
    if (run)
        run();
    [self release];
}
@end

namespace stand_in {

void later(std::function<void()> task, double seconds) {
    CVStandInLater* holder = [CVStandInLater new];
    holder->task = std::move(task);
    NSTimer* timer = [NSTimer timerWithTimeInterval:seconds
                                             target:holder
                                           selector:@selector(fire:)
                                           userInfo:nil
                                            repeats:NO];
    [[NSRunLoop mainRunLoop] addTimer:timer forMode:NSRunLoopCommonModes];
}

void rule_broken(const std::string& what) {
    std::fprintf(stderr, "\nWebKit/AppKit stand-in: a rule of the platform was broken: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace stand_in

namespace stand_in {

void install() {
    install_run_loop();
    install_appkit_gaps();
    install_blocks();
}

} // namespace stand_in
