#pragma once
// The one gate every call passes: invoke key, origin, permission lookup, routing to a family.

#include <functional>
#include <optional>
#include <string>

#include "calls/call.hpp"
#include "calls/family_registry.hpp"
#include "config/permission_table.hpp"
#include "support/url.hpp"

namespace corvanta::calls {

// Told of every call dropped for its invoke key (which writes the bounded standard-error line).
using WrongKeyHandler = std::function<void()>;

class Dispatcher {
  public:
    // `base` is the base address (web/origin.hpp). `families` must outlive the dispatcher and
    // be frozen before the first call.
    Dispatcher(std::string invoke_key, Url base, config::PermissionTable table,
               const FamilyRegistry& families, WrongKeyHandler on_wrong_key = {});

    // Every outcome reaches the page through `responder`, except a wrong invoke key: then the
    // call gets no answer at all.
    void dispatch(const Caller& caller, CallRequest request, Responder responder);

    // The gate without the key, for a transport that compared it already: origin and permission
    // lookup. A refused call is answered here and gives none.
    struct Admitted {
        std::string family;
        Call call;
    };
    std::optional<Admitted> admit(const Caller& caller, CallRequest request, Responder responder) const;
    // What the registry did with an admitted call: a missing family or command is rejected here.
    static void answer_unrouted(FamilyRegistry::Outcome outcome, Admitted& admitted);
    const FamilyRegistry& families() const { return m_families; }

    // Compares in time independent of where the keys differ; a caller may check before it reads
    // more of a call.
    bool invoke_key_matches(std::string_view key) const;
    void report_wrong_key() const {
        if (m_on_wrong_key)
            m_on_wrong_key();
    }

  private:
    std::string m_invoke_key;
    Url m_base;
    // Never changes after start-up.
    const config::PermissionTable m_table;
    const FamilyRegistry& m_families;
    WrongKeyHandler m_on_wrong_key;
};

// "plugin:<family>|<command>" split at "|": the family and the command part ("" when missing).
struct FamilyCommand {
    std::string family;
    std::string command;
};
std::optional<FamilyCommand> split_family_command(std::string_view full_name);

} // namespace corvanta::calls
