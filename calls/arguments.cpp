/*
 * Reads named arguments from a call's payload and words each failure for the page. The overrides
 * supply the lookup and the error texts to MemberReader, and wrap() gives them one common prefix.
 */
#include "calls/arguments.hpp"

namespace corvanta::calls {
namespace {

const Json& payload_of(const CallBody& body) {
    // Static, so the reference returned for a bytes payload stays valid after the call.
    static const Json none;
    const Json* payload = std::get_if<Json>(&body);
    return payload ? *payload : none;
}

} // namespace

ArgumentReader::ArgumentReader(std::string command, const CallBody& body)
    : MemberReader(payload_of(body)), m_command(std::move(command)),
      m_bytes(std::holds_alternative<Bytes>(body)) {}

Result<const Json*> ArgumentReader::member(std::string_view key) const {
    if (m_bytes)
        return wrap(key, "command " + m_command + " expected a value for key " + std::string(key) +
                             " but the IPC call used a bytes payload");
    return MemberReader::member(key);
}

Error ArgumentReader::missing(std::string_view key) const {
    return wrap(key, "command " + m_command + " missing required key " + std::string(key));
}

Error ArgumentReader::failed(std::string_view key, Error error) const {
    return wrap(key, error.message);
}

// For key label and command title, a missing argument reads "invalid args `label` for command
// `title`: command title missing required key label".
Error ArgumentReader::wrap(std::string_view key, const std::string& detail) const {
    return Error::invalid("invalid args `" + std::string(key) + "` for command `" + m_command +
                          "`: " + detail);
}

} // namespace corvanta::calls
