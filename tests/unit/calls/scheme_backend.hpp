#pragma once
// For the scheme server's tests: a backend whose scheme answers, failures and body reads go to
// the test, and a window model with the one caller those tests use.

#include <functional>

#include "doubles/fake_backend.hpp"
#include "windows/window_model.hpp"

namespace corvanta::testing {

struct SchemeBackend : FakeBackend {
    std::function<void(native::RequestId, native::SchemeResponse)> on_finish = [](auto, auto) {};
    std::function<void(native::RequestId)> on_fail = [](auto) {};
    std::function<void(native::RequestId, std::size_t)> on_read = [](auto, auto) {};

    void finish_scheme_request(native::RequestId id, native::SchemeResponse response) override {
        on_finish(id, std::move(response));
    }
    void fail_scheme_request(native::RequestId id) override { on_fail(id); }
    void read_scheme_body(native::RequestId id, std::size_t cap) override { on_read(id, cap); }
};

// Window "main" (id 1) with its web view "main" (id 1), which shows document 0.
inline void add_main_caller(windows::WindowModel& windows) {
    windows::WindowRecord window;
    window.id = 1;
    window.label = "main";
    windows.add_window(std::move(window));
    windows.add_webview({1, "main", 1, "main", "", 0});
}

} // namespace corvanta::testing
