#include "app/core/offline/store/local_row_id_map.h"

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
        if (entry.position != none) place(entry);
}

void LocalRowIdMap::place(Entry entry) {
    const std::size_t mask = entries_.size() - 1;
    std::size_t at = entry.hash & mask;
    while (entries_[at].position != none)
        at = (at + 1) & mask;
    entries_[at] = entry;
}

std::size_t LocalRowIdMap::entryOf(std::string_view id, const LocalRowSlots& slots) const {
    return entryOf(static_cast<std::uint32_t>(hashOf(id)),
                   [&](std::uint32_t position) { return slots.at(position)->id() == id; });
}

std::uint32_t LocalRowIdMap::find(std::string_view id, const LocalRowSlots& slots) const {
    const std::size_t at = entryOf(id, slots);
    return at == noEntry ? none : entries_[at].position;
}

std::uint32_t LocalRowIdMap::insert(std::size_t hash, std::uint32_t position, const LocalRowSlots& slots) {
    const auto shortHash = static_cast<std::uint32_t>(hash);
    const std::size_t at =
        entryOf(shortHash, [&](std::uint32_t mapped) { return slots.at(mapped)->id() == slots.at(position)->id(); });
    if (at != noEntry) return entries_[at].position;
    if ((size_ + 1) * 2 > entries_.size()) reserve(size_ + 1);
    place({position, shortHash});
    ++size_;
    return position;
}

// Backward-shift deletion: the entries after the removed one that may move closer to where their probe
// starts do, so that no probe runs past a gap it should not.
void LocalRowIdMap::erase(std::string_view id, const LocalRowSlots& slots) {
    std::size_t gap = entryOf(id, slots);
    if (gap == noEntry) return;
    const std::size_t mask = entries_.size() - 1;
    for (std::size_t at = (gap + 1) & mask; entries_[at].position != none; at = (at + 1) & mask) {
        const std::size_t home = entries_[at].hash & mask;
        // The entry may fill the gap unless its probe starts after the gap, up to the entry (cyclically).
        const bool startsAfterGap = gap <= at ? (home > gap && home <= at) : (home > gap || home <= at);
        if (!startsAfterGap) {
            entries_[gap] = entries_[at];
            gap = at;
        }
    }
    entries_[gap] = Entry{};
    --size_;
}

} // namespace morvik
