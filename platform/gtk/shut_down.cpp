// The end of the run: WebKit is let go of and given a moment to write what pages stored.
//
// WebKit's network process commits local storage a moment after a page wrote it, and everything
// when it ends cleanly; ending cleanly is what it does once the last web view and the web context
// that holds the website data manager are released, provided the loop runs until it has. A program
// that ends first leaves that process behind, and a session bus that goes away with the program
// (a log-out, dbus-run-session) ends it through GDBus before it wrote.

#include <glib-unix.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gtk_backend.hpp"

namespace corvanta::native::gtk {

namespace {

struct ProcessEntry {
    pid_t pid = 0;
    pid_t parent = 0;
    char state = 0;
    std::string name;
};

// "pid (name) state ppid ...": the name may itself hold spaces and parentheses.
std::optional<ProcessEntry> read_stat(const std::filesystem::path& folder) {
    std::ifstream file(folder / "stat");
    std::string text;
    if (!std::getline(file, text))
        return std::nullopt;
    auto open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open || close + 4 > text.size())
        return std::nullopt;
    ProcessEntry entry;
    entry.name = text.substr(open + 1, close - open - 1);
    entry.state = text[close + 2];
    const char* first = text.data();
    if (std::from_chars(first, first + open, entry.pid).ec != std::errc())
        return std::nullopt;
    const char* parent = text.data() + close + 4;
    if (std::from_chars(parent, text.data() + text.size(), entry.parent).ec != std::errc())
        return std::nullopt;
    return entry;
}

// WebKit's processes started by this one and still running: the network, web content and GPU
// processes, whose names the kernel keeps as "WebKitNetworkPr", "WebKitWebProces" and so on.
std::vector<pid_t> webkit_children() {
    std::vector<pid_t> found;
    const pid_t self = getpid();
    std::error_code failed;
    std::filesystem::directory_iterator folder("/proc", failed), end;
    for (; !failed && folder != end; folder.increment(failed)) {
        const std::string name = folder->path().filename();
        if (name.empty() || name[0] < '0' || name[0] > '9')
            continue;
        auto entry = read_stat(folder->path());
        if (entry && entry->parent == self && entry->state != 'Z' && entry->name.starts_with("WebKit"))
            found.push_back(entry->pid);
    }
    return found;
}

// Through syscall(): glibc 2.36's <sys/pidfd.h> declares pidfd_open without C linkage.
int open_pidfd(pid_t pid) {
    return int(syscall(SYS_pidfd_open, pid, 0));
}

struct Waiting {
    int running = 0;
    bool late = false;
};

struct Watch {
    Waiting* waiting = nullptr;
    int pidfd = -1;
    guint source = 0;
};

gboolean on_process_ended(gint, GIOCondition, gpointer data) noexcept {
    auto* watch = static_cast<Watch*>(data);
    watch->source = 0;
    --watch->waiting->running;
    return G_SOURCE_REMOVE;
}

} // namespace

void wait_for_webkit_processes(std::chrono::milliseconds limit) {
    Waiting waiting;
    std::vector<std::unique_ptr<Watch>> watches;
    for (pid_t pid : webkit_children()) {
        int pidfd = open_pidfd(pid);
        if (pidfd < 0 && errno == ESRCH)
            continue; // it ended since the look
        ++waiting.running;
        if (pidfd < 0)
            continue; // nothing tells when it ends: only the limit ends the wait
        auto watch = std::make_unique<Watch>(Watch{&waiting, pidfd, 0});
        watch->source = g_unix_fd_add(pidfd, G_IO_IN, on_process_ended, watch.get());
        watches.push_back(std::move(watch));
    }
    if (waiting.running > 0) {
        guint timer = g_timeout_add_full(
            G_PRIORITY_DEFAULT, guint(std::max<std::chrono::milliseconds::rep>(limit.count(), 0)),
            +[](gpointer data) noexcept -> gboolean {
                static_cast<Waiting*>(data)->late = true;
                return G_SOURCE_REMOVE;
            },
            &waiting, nullptr);
        while (waiting.running > 0 && !waiting.late)
            g_main_context_iteration(nullptr, TRUE);
        if (!waiting.late)
            g_source_remove(timer);
    }
    for (auto& watch : watches) {
        if (watch->source)
            g_source_remove(watch->source);
        close(watch->pidfd);
    }
}

void GtkBackend::shut_down() {
    if (detached())
        return;
    detach();
    close_quietly();
    m_context = {};
    m_ephemeral_context = {};
    wait_for_webkit_processes(process_spec().shut_down_limit);
}

} // namespace corvanta::native::gtk
