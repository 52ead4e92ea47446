#pragma once
// Errors as values. A Result carries either a value or an Error whose message is the exact text
// the system shows (to the page, on standard error); the kind lets callers branch without parsing.

#include <string>
#include <utility>
#include <variant>

namespace corvanta {

enum class ErrorKind {
    InvalidInput, // bad data from outside: page arguments, window options, headers
    NotFound,
    NotAllowed,
    Runtime,  // window and web-view layer failures ("runtime error: " texts)
    Platform, // a native call failed
    Internal,
};

struct Error {
    ErrorKind kind = ErrorKind::Internal;
    std::string message;

    static Error invalid(std::string m) { return {ErrorKind::InvalidInput, std::move(m)}; }
    static Error not_found(std::string m) { return {ErrorKind::NotFound, std::move(m)}; }
    static Error runtime(std::string m) { return {ErrorKind::Runtime, std::move(m)}; }
    static Error platform(std::string m) { return {ErrorKind::Platform, std::move(m)}; }
    static Error internal(std::string m) { return {ErrorKind::Internal, std::move(m)}; }
};

template <typename T> class [[nodiscard]] Result {
  public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const { return std::get<1>(m_state); }
    Error&& take_error() { return std::get<1>(std::move(m_state)); }

  private:
    std::variant<T, Error> m_state;
};

template <> class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_ok(false) {}

    bool ok() const { return m_ok; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return m_error; }
    Error&& take_error() { return std::move(m_error); }

  private:
    Error m_error;
    bool m_ok = true;
};

using Status = Result<void>;

} // namespace corvanta

// Early return of an error, the value otherwise: `auto v = TRY(parse(x));`
#define TRY(expr)                                                                                            \
    ({                                                                                                       \
        auto&& _try_result = (expr);                                                                         \
        if (!_try_result.ok())                                                                               \
            return _try_result.take_error();                                                                 \
        std::move(_try_result).value();                                                                      \
    })

#define TRY_STATUS(expr)                                                                                     \
    do {                                                                                                     \
        auto&& _try_status = (expr);                                                                         \
        if (!_try_status.ok())                                                                               \
            return _try_status.take_error();                                                                 \
    } while (0)
