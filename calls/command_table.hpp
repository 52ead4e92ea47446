#pragma once
// A family's commands by name, one row each: the names a family answers can be listed (and
// checked against the permission table), and an unknown name is a miss in one place.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "calls/call.hpp"

namespace corvanta::bridge {

class CommandTable {
  public:
    // Answers the call through its resolver, now or later. An error it returns instead becomes
    // the call's rejection, with the error's message.
    using Handler = std::function<Status(Call&)>;
    struct Row {
        std::string name;
        Handler run;
    };

    CommandTable() = default;
    CommandTable(std::initializer_list<Row> rows) : m_rows(rows) {}
    explicit CommandTable(std::vector<Row> rows) : m_rows(std::move(rows)) {}

    // Runs the row of the call's command; false when there is none.
    bool run(Call& call) const;
    std::vector<std::string_view> names() const;

  private:
    std::vector<Row> m_rows;
};

} // namespace corvanta::bridge
