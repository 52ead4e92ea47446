// The run loop: start-up, the loop's turning and its wake-ups, tasks scheduled on it, the signals
// and the system requests that mean quit, and the end of the backend's objects.

#include "appkit_backend.h"
#include "conversions.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

using namespace corvanta::native;
using corvanta::native::macos::AppKitBackend;

@interface CVAppDelegate : NSObject <NSApplicationDelegate> {
  @public
    AppKitBackend* backend;
}
@end

@implementation CVAppDelegate
- (void)applicationDidFinishLaunching:(NSNotification*)notification {
    (void)notification;
    backend->report_launched();
}
// Log-out, restart, shut-down and the Dock's Quit come here. Cancelling would abort the user's
// log-out: the program ends instead, through the core's quit path.
- (NSApplicationTerminateReply)applicationShouldTerminate:(NSApplication*)sender {
    (void)sender;
    return backend->termination_asked();
}
// Reached when AppKit ends the application: after the backend agreed, or regardless of it (a forced
// log-out). AppKit ends the process when this returns: the loop never gets back to the core, so the
// backend shuts down here if it has not yet.
- (void)applicationWillTerminate:(NSNotification*)notification {
    (void)notification;
    backend->report_quit();
    backend->shut_down();
}
- (BOOL)applicationShouldTerminateAfterLastWindowClosed:(NSApplication*)sender {
    (void)sender;
    return NO; // the core decides when the last window means the end
}
@end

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

namespace {

int g_signal_pipe[2] = {-1, -1};

void on_signal(int) {
    char byte = 1;
    (void)!write(g_signal_pipe[1], &byte, 1);
}

} // namespace

Result<ProcessFacts> AppKitBackend::init(Listener& listener, const ProcessSpec& spec) {
    attach(listener, spec);
    NSApplication* app = [NSApplication sharedApplication];
    [app setActivationPolicy:NSApplicationActivationPolicyRegular];
    CVAppDelegate* delegate = [CVAppDelegate new];
    delegate->backend = this;
    m_app_delegate = delegate;
    [app setDelegate:delegate];
    m_message_handler = [CVScriptMessageHandler new];
    m_message_handler->backend = this;
    m_scheme_handler = [CVSchemeHandler new];
    m_scheme_handler->backend = this;
    m_menu_target = [CVMenuTarget new];
    m_menu_target->backend = this;
    m_timers = [NSMutableArray new];

    CFRunLoopSourceContext context = {};
    context.info = this;
    context.perform = [](void* info) { static_cast<AppKitBackend*>(info)->woken(); };
    m_wake_source = CFRunLoopSourceCreate(kCFAllocatorDefault, 0, &context);
    if (!m_wake_source)
        return Error::platform("cannot create the run loop source");
    CFRunLoopAddSource(CFRunLoopGetMain(), m_wake_source, kCFRunLoopCommonModes);

    watch_appearance();
    TRY_STATUS(watch_quit_signals());
    // The bundle's name, as the system shows it for the running application.
    return ProcessFacts{to_utf8([[NSRunningApplication currentApplication] localizedName])};
}

void AppKitBackend::run_loop() {
    [NSApp run];
}

void AppKitBackend::quit_loop() {
    [NSApp stop:nil];
    // -stop: takes effect after the next event: send one so the loop ends now.
    NSEvent* nudge = [NSEvent otherEventWithType:NSEventTypeApplicationDefined
                                        location:NSZeroPoint
                                   modifierFlags:0
                                       timestamp:0
                                    windowNumber:0
                                         context:nil
                                         subtype:0
                                           data1:0
                                           data2:0];
    [NSApp postEvent:nudge atStart:NO];
}

// CFRunLoopSourceSignal and CFRunLoopWakeUp may be called from any thread.
void AppKitBackend::queue_wake() {
    CFRunLoopSourceSignal(m_wake_source);
    CFRunLoopWakeUp(CFRunLoopGetMain());
}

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

// SIGTERM and SIGINT mean quit, as the platform's own Quit does. The handler only writes a byte to
// a pipe (safe in a signal handler); the main thread reads it and reports.
Status AppKitBackend::watch_quit_signals() {
    if (g_signal_pipe[0] < 0 && pipe(g_signal_pipe) != 0)
        return Error::platform("cannot watch for quit signals");
    fcntl(g_signal_pipe[1], F_SETFL, O_NONBLOCK);
    m_signal_reader = [[NSFileHandle alloc] initWithFileDescriptor:g_signal_pipe[0] closeOnDealloc:NO];
    m_signal_observer =
        [[NSNotificationCenter defaultCenter] addObserverForName:NSFileHandleDataAvailableNotification
                                                          object:m_signal_reader
                                                           queue:[NSOperationQueue mainQueue]
                                                      usingBlock:^(NSNotification* note) {
                                                        (void)note;
                                                        char bytes[64];
                                                        (void)!read(g_signal_pipe[0], bytes, sizeof bytes);
                                                        [m_signal_reader waitForDataInBackgroundAndNotify];
                                                        report_quit();
                                                      }];
    [m_signal_reader waitForDataInBackgroundAndNotify];
    std::signal(SIGTERM, on_signal);
    std::signal(SIGINT, on_signal);
    return {};
}

void AppKitBackend::unwatch_quit_signals() {
    if (!m_signal_observer)
        return;
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    [[NSNotificationCenter defaultCenter] removeObserver:m_signal_observer];
    m_signal_observer = nullptr;
    m_signal_reader = nullptr;
}

void AppKitBackend::report_launched() {
    if (std::exchange(m_launched, true))
        return;
    activate_app();
    report(fact::Launched{});
}

void AppKitBackend::report_quit() {
    report(fact::QuitAsked{});
}

NSApplicationTerminateReply AppKitBackend::termination_asked() {
    if (detached())
        return NSTerminateNow;
    report_quit();
    if (!stop_requested())
        return NSTerminateCancel; // the core goes on
    // The core has delivered its exit and stopped the loop. AppKit now turns the run loop in its
    // modal-panel mode until it has the reply, so -run cannot return to the core: the end comes
    // from a task of that loop (tasks run in the common modes), and shut_down() gives the reply.
    m_termination_pending = true;
    schedule(std::chrono::milliseconds(0), [this] { shut_down(); });
    return NSTerminateLater;
}

AppKitBackend::~AppKitBackend() {
    close_quietly();
    if (m_wake_source) {
        CFRunLoopSourceInvalidate(m_wake_source);
        CFRelease(m_wake_source);
    }
}

// Whatever is still open goes without reporting to a core that is shutting down. Safe to repeat.
void AppKitBackend::close_quietly() {
    unwatch_quit_signals();
    unwatch_appearance();
    // Before the timers go: a body reader's deferred release is one of them.
    drop_requests();
    for (NSTimer* timer in m_timers)
        [timer invalidate];
    [m_timers removeAllObjects];
    drop_downloads();
    for (auto& [key, record] : m_webviews) {
        record->view->record = nullptr;
        record->delegate->record = nullptr;
        withdraw_questions(*record);
        [record->view setNavigationDelegate:nil];
        [record->view setUIDelegate:nil];
    }
    for (auto& [key, record] : m_windows) {
        [record->window setDelegate:nil];
        [record->window close];
    }
    m_webviews.clear();
    m_windows.clear();
    if (NSApp && [NSApp delegate] == m_app_delegate)
        [NSApp setDelegate:nil];
}

} // namespace corvanta::native::macos
