// SIGTERM and SIGINT mean quit, as the platform's own Quit does. The handler only writes a byte
// to a pipe (safe in a signal handler); the main thread reads it and reports.

#include "appkit_backend.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace corvanta::native::macos {

namespace {

int g_signal_pipe[2] = {-1, -1};

void on_signal(int) {
    char byte = 1;
    (void)!write(g_signal_pipe[1], &byte, 1);
}

} // namespace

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

} // namespace corvanta::native::macos
