#pragma once
// A family's commands by name, one row each: the names a family answers can be listed (and
// checked against the permission table), an unknown name is a miss in one place, and each row
// says when it runs.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "calls/call.hpp"

namespace corvanta::calls {

// Every call is dispatched on the main thread. Now: inside the dispatch that brought it. Later: on
// a later turn of the main loop, never inside the page's own call (for work that may take the
// calling page's web view with it, or must not run inside the engine's callback).
enum class Runs { Now, Later };

class CommandTable {
  public:
    // Answers the call through its resolver, now or later. An error it returns instead becomes
    // the call's rejection, with the error's message.
    using Handler = std::function<Status(Call&)>;
    struct Row {
        std::string name;
        Handler run;
        Runs runs = Runs::Now;
    };

    CommandTable() = default;
    CommandTable(std::initializer_list<Row> rows) : m_rows(rows) {}
    explicit CommandTable(std::vector<Row> rows) : m_rows(std::move(rows)) {}

    const Row* find(std::string_view name) const;
    // Runs the row of the call's command at once, whatever its turn (the family registry is the
    // one place that defers); false when there is none.
    bool run(Call& call) const;
    std::vector<std::string_view> names() const;

  private:
    std::vector<Row> m_rows;
};

// A handler's returned error becomes the call's rejection.
void settle(Call& call, const Status& outcome);

} // namespace corvanta::calls
