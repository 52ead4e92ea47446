#pragma once
// Automatic menu ids: the decimal text of one process-wide counter, starting at "1". Menus and
// submenus draw one more number for their native menu, so automatic ids are unique but not
// consecutive. Any thread.

#include <atomic>
#include <cstdint>
#include <string>

namespace corvanta::menus {

class MenuIds {
  public:
    std::string next() { return std::to_string(draw()); }
    std::uint64_t draw() { return m_last.fetch_add(1, std::memory_order_relaxed) + 1; }

  private:
    std::atomic<std::uint64_t> m_last{0};
};

} // namespace corvanta::menus
