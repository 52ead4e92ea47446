// The application: start-up, the run loop, quitting, the application's appearance and its
// presence in the Dock.

#include "appkit_backend.h"
#include "conversions.h"

#include <utility>

using namespace corvanta::native;
using corvanta::native::macos::AppKitBackend;

@interface CVAppDelegate : NSObject <NSApplicationDelegate> {
  @public
    AppKitBackend* backend;
}
@end

// The application's appearance as it is once changed. The system's notification of a new theme can
// come before NSApp's effectiveAppearance follows it; the property itself is observable.
@interface CVAppearanceObserver : NSObject {
  @public
    AppKitBackend* backend;
}
@end

@implementation CVAppearanceObserver
- (void)observeValueForKeyPath:(NSString*)path
                      ofObject:(id)object
                        change:(NSDictionary*)change
                       context:(void*)context {
    (void)path;
    (void)object;
    (void)change;
    (void)context;
    backend->report_theme_to_all();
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

namespace corvanta::native::macos {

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

    m_theme = theme_of([app effectiveAppearance]);
    CVAppearanceObserver* observer = [CVAppearanceObserver new];
    observer->backend = this;
    m_appearance_observer = observer;
    [app addObserver:observer forKeyPath:@"effectiveAppearance" options:0 context:nullptr];
    TRY_STATUS(watch_quit_signals());
    // The bundle's name, as the system shows it for the running application.
    return ProcessFacts{to_utf8([[NSRunningApplication currentApplication] localizedName])};
}

void AppKitBackend::run_loop() {
    m_quitting_loop = false;
    [NSApp run];
    m_quitting_loop = false;
}

void AppKitBackend::quit_loop() {
    m_quitting_loop = true;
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

void AppKitBackend::report_launched() {
    if (std::exchange(m_launched, true))
        return;
    activate_app();
    report(fact::Launched{});
}

void activate_app() {
    if (@available(macOS 14, *))
        [NSApp activate];
    else
        [NSApp activateIgnoringOtherApps:YES];
}

void AppKitBackend::report_quit() {
    report(fact::QuitAsked{});
}

NSApplicationTerminateReply AppKitBackend::termination_asked() {
    if (detached())
        return NSTerminateNow;
    report_quit();
    if (!m_quitting_loop)
        return NSTerminateCancel; // the core goes on
    // The core has delivered its exit and stopped the loop. AppKit now turns the run loop in its
    // modal-panel mode until it has the reply, so -run cannot return to the core: the end comes
    // from a task of that loop (tasks run in the common modes), and shut_down() gives the reply.
    m_termination_pending = true;
    schedule(std::chrono::milliseconds(0), [this] { shut_down(); });
    return NSTerminateLater;
}

void AppKitBackend::set_appearance(std::optional<Theme> appearance) {
    // None: follow the system's.
    if (!appearance)
        [NSApp setAppearance:nil];
    else
        [NSApp
            setAppearance:[NSAppearance appearanceNamed:*appearance == Theme::Dark ? NSAppearanceNameDarkAqua
                                                                                   : NSAppearanceNameAqua]];
    // Windows follow the application's appearance: they change with it.
    report_theme_to_all();
}

void AppKitBackend::app_action(AppAction action) {
    switch (action) {
    case AppAction::Hide:
        [NSApp hide:nil];
        break;
    case AppAction::Show:
        [NSApp unhide:nil];
        break;
    case AppAction::ShowDockIcon:
        [NSApp setActivationPolicy:NSApplicationActivationPolicyRegular];
        break;
    case AppAction::HideDockIcon:
        [NSApp setActivationPolicy:NSApplicationActivationPolicyAccessory];
        break;
    }
}

// Once per change, from whichever of the observer and set_appearance() sees it first.
void AppKitBackend::report_theme_to_all() {
    Theme theme = theme_of([NSApp effectiveAppearance]);
    if (std::exchange(m_theme, theme) != theme)
        BackendSkeleton::report_theme_to_all(theme);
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
    if (m_appearance_observer)
        [NSApp removeObserver:m_appearance_observer forKeyPath:@"effectiveAppearance"];
    m_appearance_observer = nullptr;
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
