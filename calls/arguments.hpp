#pragma once
// Named command arguments taken from a call's payload, with the page-facing error texts.
//
//   ArgumentReader args(call);
//   auto label = TRY(args.required("label", json::read_string));
//   auto delay = TRY(args.optional("delayMs", json::read_u32));

#include <string>
#include <string_view>

#include "calls/call.hpp"
#include "support/json_read.hpp"

namespace corvanta::calls {

// The typed reader over a call's payload: a missing argument and one of the wrong shape are told
// as argument errors naming the key and the command, and a raw-bytes payload has no arguments.
class ArgumentReader final : public json::MemberReader {
  public:
    // `command` is the command part, without the family.
    ArgumentReader(std::string command, const CallBody& body);
    explicit ArgumentReader(const Call& call) : ArgumentReader(call.command, call.body) {}

    const std::string& command() const { return m_command; }

  private:
    Result<const Json*> member(std::string_view key) const override;
    Error missing(std::string_view key) const override;
    Error failed(std::string_view key, Error error) const override;
    Error wrap(std::string_view key, const std::string& detail) const;

    std::string m_command;
    bool m_bytes;
};

} // namespace corvanta::calls
