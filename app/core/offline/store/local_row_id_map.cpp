/*
 * Finds the slot holding a given id by hashing the id and probing a flat table whose entries carry
 * a slot position and 32 bits of the hash. Ids are compared through the slot list passed to each
 * call, so it must be the list the positions refer to, with each mapped slot still filled. Growing
 * needs no slots, because the entries are placed again by the hash they keep.
 */
#include "app/core/offline/store/local_row_id_map.h"

#include "app/core/offline/store/local_probing.h"

namespace morvik {

void LocalRowIdMap::clear() {
    entries_.clear();
    entries_.shrink_to_fit();
    size_ = 0;
}

// At most half the entries are used, so that the runs of linear probing stay short.
void LocalRowIdMap::reserve(std::size_t count) {
    std::size_t capacity = 16;
    while (capacity < count * 2)
        capacity *= 2;
    if (capacity > entries_.size()) rehash(capacity);
}

void LocalRowIdMap::rehash(std::size_t capacity) {
    std::vector<Entry> used = std::move(entries_);
    entries_.assign(capacity, Entry{});
    for (const Entry& entry : used)
        if (entry.taken()) local_probing::place(std::span(entries_), entry);
}

std::size_t LocalRowIdMap::entryOf(std::string_view id, const LocalRowSlots& slots) const {
    return local_probing::find(std::span(entries_), static_cast<std::uint32_t>(hashOf(id)),
                               [&](const Entry& entry) { return slots.at(entry.position)->id() == id; });
}

std::uint32_t LocalRowIdMap::find(std::string_view id, const LocalRowSlots& slots) const {
    const std::size_t at = entryOf(id, slots);
    return at == local_probing::notFound ? none : entries_[at].position;
}

std::uint32_t LocalRowIdMap::insert(std::size_t hash, std::uint32_t position, const LocalRowSlots& slots) {
    const auto shortHash = static_cast<std::uint32_t>(hash);
    const std::string_view id = slots.at(position)->id();
    const std::size_t at = local_probing::find(
        std::span(entries_), shortHash, [&](const Entry& entry) { return slots.at(entry.position)->id() == id; });
    if (at != local_probing::notFound) return entries_[at].position;
    // With 16 entries the eighth id still fits (8 * 2 = 16); the ninth makes 18, so the table
    // grows to 32 first.
    if ((size_ + 1) * 2 > entries_.size()) reserve(size_ + 1);
    local_probing::place(std::span(entries_), Entry{position, shortHash});
    ++size_;
    return position;
}

// Must run before the row leaves its slot, since the match is confirmed by reading the id there.
void LocalRowIdMap::erase(std::string_view id, const LocalRowSlots& slots) {
    const std::size_t at = entryOf(id, slots);
    if (at == local_probing::notFound) return;
    local_probing::erase(std::span(entries_), at);
    --size_;
}

} // namespace morvik
