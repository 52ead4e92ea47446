/*
 * Keeps shared resources under random 32-bit ids. One mutex guards the entries, and close and
 * clear move resources out of the map so that their destructors run after it is released.
 */
#include "bridge/resource_table.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <sys/random.h> // getentropy lives here on macOS

namespace corvanta::bridge {

Result<std::uint32_t> system_random_u32() {
    std::array<unsigned char, 4> bytes{};
    if (getentropy(bytes.data(), bytes.size()) != 0)
        return Error::platform(std::string("getentropy failed: ") + std::strerror(errno));
    // The first byte is the lowest: bytes 1, 2, 0, 0 give 513.
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

Error invalid_resource(ResourceId rid) {
    return Error::invalid("The resource id " + std::to_string(rid) + " is invalid.");
}

Result<ResourceId> ResourceTable::add(std::shared_ptr<Resource> resource) {
    std::lock_guard lock(m_mutex);
    for (;;) {
        ResourceId rid = TRY(m_random());
        // An id already in use leaves the map unchanged and the loop draws again, so an existing
        // resource is never replaced. Only a failing random source ends the loop without an id.
        if (m_entries.try_emplace(rid, resource).second)
            return rid;
    }
}

bool ResourceTable::close(ResourceId rid) {
    std::shared_ptr<Resource> released;
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(rid);
    if (it == m_entries.end())
        return false;
    released = std::move(it->second); // released after the lock, when the last holder lets go
    m_entries.erase(it);
    return true;
}

void ResourceTable::clear() {
    // Declared before the lock so that it is destroyed after it; a destructor that calls back into
    // this table would otherwise deadlock.
    std::unordered_map<ResourceId, std::shared_ptr<Resource>> released;
    std::lock_guard lock(m_mutex);
    released.swap(m_entries);
}

std::size_t ResourceTable::size() const {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

} // namespace corvanta::bridge
