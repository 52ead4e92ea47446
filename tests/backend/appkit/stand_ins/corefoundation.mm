// The CoreFoundation run-loop source the backend wakes its loop with: a pipe the main run loop
// watches in every mode. Signal and wake-up may come from any thread.

#import <Foundation/Foundation.h>

#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <unistd.h>

#include "appkit_modern.h"
#include "stand_in.hpp"

struct __CFRunLoopSource {
    CFRunLoopSourceContext context;
    std::atomic<bool> signalled{false};
    std::atomic<bool> valid{true};
    int pipe_fds[2] = {-1, -1};
    id watcher = nil;
};
struct __CFRunLoop {};

@interface CVStandInSourceWatcher : NSObject <RunLoopEvents> {
  @public
    __CFRunLoopSource* source;
}
@end

@implementation CVStandInSourceWatcher
- (void)receivedEvent:(void*)data type:(RunLoopEventType)type extra:(void*)extra forMode:(NSString*)mode {
    (void)data;
    (void)type;
    (void)extra;
    (void)mode;
    char bytes[64];
    while (read(source->pipe_fds[0], bytes, sizeof bytes) > 0) {
    }
    if (source->valid.load() && source->signalled.exchange(false) && source->context.perform)
        source->context.perform(source->context.info);
}
@end

namespace {
__CFRunLoop g_main_loop;
std::mutex g_sources_lock;
std::set<__CFRunLoopSource*> g_sources;
__CFString* const g_common_modes = nullptr;
} // namespace

extern "C" {
const CFAllocatorRef kCFAllocatorDefault = nullptr;
const CFStringRef kCFRunLoopCommonModes = reinterpret_cast<CFStringRef>(&g_common_modes);

CFRunLoopRef CFRunLoopGetMain(void) {
    return &g_main_loop;
}

CFRunLoopSourceRef CFRunLoopSourceCreate(CFAllocatorRef, CFIndex, CFRunLoopSourceContext* context) {
    auto* source = new __CFRunLoopSource;
    source->context = *context;
    if (pipe(source->pipe_fds) != 0) {
        delete source;
        return nullptr;
    }
    fcntl(source->pipe_fds[0], F_SETFL, O_NONBLOCK);
    fcntl(source->pipe_fds[1], F_SETFL, O_NONBLOCK);
    std::lock_guard lock(g_sources_lock);
    g_sources.insert(source);
    return source;
}

void CFRunLoopAddSource(CFRunLoopRef loop, CFRunLoopSourceRef source, CFStringRef mode) {
    if (loop != &g_main_loop || mode != kCFRunLoopCommonModes)
        stand_in::rule_broken("the stand-in serves the main loop's common modes only");
    CVStandInSourceWatcher* watcher = [CVStandInSourceWatcher new];
    watcher->source = source;
    source->watcher = watcher;
    for (NSString* each in @[ NSDefaultRunLoopMode, NSModalPanelRunLoopMode, NSEventTrackingRunLoopMode ])
        [[NSRunLoop mainRunLoop] addEvent:(void*)(intptr_t)source->pipe_fds[0]
                                     type:ET_RDESC
                                  watcher:watcher
                                  forMode:each];
}

void CFRunLoopSourceSignal(CFRunLoopSourceRef source) {
    source->signalled.store(true);
}

void CFRunLoopSourceInvalidate(CFRunLoopSourceRef source) {
    source->valid.store(false);
    if (!source->watcher)
        return;
    for (NSString* each in @[ NSDefaultRunLoopMode, NSModalPanelRunLoopMode, NSEventTrackingRunLoopMode ])
        [[NSRunLoop mainRunLoop] removeEvent:(void*)(intptr_t)source->pipe_fds[0]
                                        type:ET_RDESC
                                     forMode:each
                                         all:YES];
}

// A signal alone wakes nothing: the loop hears of signalled sources once it is woken up, as on the
// platform. Each source is woken through its own pipe.
void CFRunLoopWakeUp(CFRunLoopRef) {
    std::lock_guard lock(g_sources_lock);
    for (__CFRunLoopSource* source : g_sources)
        if (source->signalled.load()) {
            char byte = 1;
            (void)!write(source->pipe_fds[1], &byte, 1);
        }
}

void CFRelease(CFTypeRef object) {
    auto* source = static_cast<__CFRunLoopSource*>(const_cast<void*>(object));
    {
        std::lock_guard lock(g_sources_lock);
        g_sources.erase(source);
    }
    close(source->pipe_fds[0]);
    close(source->pipe_fds[1]);
    delete source;
}
}
