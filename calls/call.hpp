#pragma once
// A call from a page, as the dispatcher sees it, whichever way it arrived (ipc scheme request or
// fallback envelope), and the one-shot resolver that carries its answer back.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "support/json.hpp"

#include "config/permission_table.hpp"
#include "native/webview.hpp"
#include "support/invariant.hpp"
#include "support/url.hpp"

namespace corvanta::calls {

// The program's one JSON value type (support/json.hpp), under the name the bridge has always used.
using Json = corvanta::Json;
using Bytes = std::vector<std::uint8_t>;
using CallBody = std::variant<Json, Bytes>;

// The largest call accepted, as a request body or a fallback envelope: well above anything the
// studio sends (bulk transfers of 10 MiB included, which the fallback's JSON numbers make ~4x
// larger), small enough that no frame can make the shell hold gigabytes.
inline constexpr std::size_t kMaxCallBytes = std::size_t(64) << 20;

struct CallRequest {
    std::string command;
    std::uint32_t callback = 0;
    std::uint32_t error = 0;
    Url url;
    CallBody body;
    std::vector<native::Header> headers;
    std::string invoke_key;
};

struct CallAnswer {
    enum class Kind { Json, Bytes, Error };
    Kind kind = Kind::Json;
    Json value; // result, or the error value
    Bytes bytes;
};

// Delivers the answer in the form matching the way the call came in. Called at most once.
using Responder = std::function<void(CallAnswer)>;

// One document of one web view: whatever the shell hands a page goes to a document, never to
// whatever its web view shows by then.
struct PageDocument {
    native::WebViewId webview = 0;
    native::DocumentId document = 0;
    bool operator==(const PageDocument&) const = default;
};

// Who is calling: the web view that owns the scheme handler or received the message.
struct Caller {
    native::WebViewId webview = 0;
    std::string webview_label;
    native::WindowId window = 0;
    std::string window_label;
    // The web view's main-frame document the call came from; its records go with it.
    native::DocumentId document = 0;
};

// Answers exactly once; safe to copy, and to keep for an answer on a later turn. A second answer
// breaks an invariant and is dropped.
class Resolver {
  public:
    explicit Resolver(Responder responder) : m_state(std::make_shared<State>()) {
        m_state->responder = std::move(responder);
    }

    void resolve(Json value) { answer({CallAnswer::Kind::Json, std::move(value), {}}); }
    void resolve_bytes(Bytes bytes) { answer({CallAnswer::Kind::Bytes, nullptr, std::move(bytes)}); }
    void reject(Json error) { answer({CallAnswer::Kind::Error, std::move(error), {}}); }
    void reject_message(const std::string& message) { reject(Json(message)); }

  private:
    struct State {
        Responder responder;
        std::atomic<bool> answered{false};
    };
    void answer(CallAnswer a) {
        if (m_state->answered.exchange(true)) {
            invariant_failed("a call was answered twice");
            return;
        }
        m_state->responder(std::move(a));
    }
    std::shared_ptr<State> m_state;
};

// A call handed to a family: the command part only (after "plugin:<family>|").
struct Call {
    Caller caller;
    std::string command;
    CallBody body;
    std::vector<native::Header> headers;
    std::vector<config::Grant> grants; // the matching permission entries
    Resolver resolver;
    bool local = false; // the call's origin was classified local
};

} // namespace corvanta::calls
