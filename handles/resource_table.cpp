/*
 * Keeps shared native objects under random 32-bit ids, within a budget of entries and one of image
 * bytes. add is a batch of one, so add_all is where budgets are checked, ids drawn and entries
 * inserted. m_entries and m_image_bytes must change together: add_all raises the byte count after
 * its last insert, close lowers it and clear zeroes it. close and clear let go of objects once the
 * table is in its new state.
 */
#include "handles/resource_table.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <sys/random.h> // getentropy lives here on macOS

namespace corvanta::handles {

Result<std::uint32_t> system_random_u32() {
    std::array<unsigned char, 4> bytes{};
    if (getentropy(bytes.data(), bytes.size()) != 0)
        return Error::platform(std::string("getentropy failed: ") + std::strerror(errno));
    // The first byte is the lowest: 01 02 03 04 gives 0x04030201. Each byte is widened first,
    // since a promoted int could overflow at << 24.
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

Error invalid_resource(ResourceId rid) {
    return Error::invalid("The resource id " + std::to_string(rid) + " is invalid.");
}

Result<ResourceId> ResourceTable::add(std::shared_ptr<Resource> resource) {
    std::vector<std::shared_ptr<Resource>> one{std::move(resource)};
    return TRY(add_all(std::move(one))).front();
}

Result<std::vector<ResourceId>> ResourceTable::add_all(std::vector<std::shared_ptr<Resource>> resources) {
    std::size_t image_bytes = 0;
    for (const auto& resource : resources)
        image_bytes += resource->image_bytes();
    // Compares with the room left, which cannot wrap because the size stays within kMaxEntries.
    // With 199,999 entries held, one more fits and two are refused before any id is drawn.
    if (resources.size() > kMaxEntries - m_entries.size())
        return Error::invalid("too many resources: a page may hold at most " + std::to_string(kMaxEntries) +
                              " handles");
    if (image_bytes > kMaxImageBytes - m_image_bytes)
        return Error::invalid("too many images: a page may hold at most " +
                              std::to_string(kMaxImageBytes >> 20) + " MiB of image pixels");
    std::vector<ResourceId> ids;
    ids.reserve(resources.size());
    for (auto& resource : resources) {
        for (;;) {
            auto rid = m_random();
            if (!rid.ok()) {
                for (ResourceId added : ids) // nothing of the call stays
                    m_entries.erase(added);
                return rid.take_error();
            }
            if (m_entries.try_emplace(*rid, resource).second) {
                ids.push_back(*rid);
                break;
            }
        }
    }
    m_image_bytes += image_bytes;
    return ids;
}

bool ResourceTable::close(ResourceId rid) {
    std::shared_ptr<Resource> released;
    auto it = m_entries.find(rid);
    if (it == m_entries.end())
        return false;
    released = std::move(it->second); // released once erased, when the last holder lets go
    // Asks the object again, so its answer must not change while it is held.
    m_image_bytes -= released->image_bytes();
    m_entries.erase(it);
    return true;
}

void ResourceTable::clear() {
    std::unordered_map<ResourceId, std::shared_ptr<Resource>> released;
    released.swap(m_entries);
    m_image_bytes = 0;
}

std::size_t ResourceTable::size() const {
    return m_entries.size();
}

} // namespace corvanta::handles
