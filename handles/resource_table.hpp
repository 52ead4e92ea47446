#pragma once
// The handles a page holds: each web view, each window and the application own a table from a
// random resource id to a shared native object (a menu element, an image). The same object may
// sit under several ids; closing one id drops only that reference.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/result.hpp"

namespace corvanta::handles {

using ResourceId = std::uint32_t;

// What a table holds; lookups ask for the concrete type.
class Resource {
  public:
    virtual ~Resource() = default;
    // The bytes of pixels it keeps alive, counted against the table's image budget.
    virtual std::size_t image_bytes() const { return 0; }
};

// Four bytes from the operating system's random source, or why there are none.
using RandomU32 = std::function<Result<std::uint32_t>()>;
Result<std::uint32_t> system_random_u32();

Error invalid_resource(ResourceId rid);

// Main thread only, like the calls that fill it.
class ResourceTable {
  public:
    // Budgets far above a studio's handles and icons, so that no page makes the program hold
    // entries or pixels without end.
    static constexpr std::size_t kMaxEntries = 200'000;
    static constexpr std::size_t kMaxImageBytes = 64u << 20;

    explicit ResourceTable(RandomU32 random = system_random_u32) : m_random(std::move(random)) {}

    // Under a fresh id (drawn again while taken). A failing random source is an error the caller
    // treats as fatal; a table that would go past a budget refuses with its own text.
    Result<ResourceId> add(std::shared_ptr<Resource> resource);
    // All of them under fresh ids, in order, or none.
    Result<std::vector<ResourceId>> add_all(std::vector<std::shared_ptr<Resource>> resources);

    // "The resource id {rid} is invalid." when missing or of another type.
    template <typename T> Result<std::shared_ptr<T>> get(ResourceId rid) const {
        auto it = m_entries.find(rid);
        auto typed = it == m_entries.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
        if (!typed)
            return invalid_resource(rid);
        return typed;
    }

    // Removes the entry; false when the table does not hold the id.
    bool close(ResourceId rid);
    // Releases every entry (the owner is going away).
    void clear();
    std::size_t size() const;

  private:
    RandomU32 m_random;
    std::unordered_map<ResourceId, std::shared_ptr<Resource>> m_entries;
    std::size_t m_image_bytes = 0;
};

} // namespace corvanta::handles
