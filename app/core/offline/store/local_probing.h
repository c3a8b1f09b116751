#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace morvik::local_probing {

// Open addressing with linear probing over a table whose size is a power of two, shared by the store's
// flat maps. An entry holds a part of its key's hash (`hash`) and tells whether its slot is taken
// (`taken()`); a default-made entry is a free slot. A probe runs from the hash's home slot to the first
// free slot.

inline constexpr std::size_t notFound = SIZE_MAX;

// The slot of the entry with `hash` that `matches`, which is asked only of entries with that hash
// (`Entry` may be const).
template <class Entry, class Matches>
std::size_t find(std::span<Entry> entries, std::uint32_t hash, Matches&& matches) {
    if (entries.empty()) return notFound;
    const std::size_t mask = entries.size() - 1;
    for (std::size_t at = hash & mask; entries[at].taken(); at = (at + 1) & mask)
        if (entries[at].hash == hash && matches(entries[at])) return at;
    return notFound;
}

// Puts `entry` in the first free slot of its probe (the table has one) and answers that slot.
template <class Entry> std::size_t place(std::span<Entry> entries, const Entry& entry) {
    const std::size_t mask = entries.size() - 1;
    std::size_t at = entry.hash & mask;
    while (entries[at].taken())
        at = (at + 1) & mask;
    entries[at] = entry;
    return at;
}

// Frees the slot `gap` by backward-shift deletion: the entries after it that may move closer to where
// their probe starts do, so that no probe runs past a gap it should not and no marker is left behind.
template <class Entry> void erase(std::span<Entry> entries, std::size_t gap) {
    const std::size_t mask = entries.size() - 1;
    for (std::size_t at = (gap + 1) & mask; entries[at].taken(); at = (at + 1) & mask) {
        const std::size_t home = entries[at].hash & mask;
        // The entry may fill the gap unless its probe starts after the gap, up to the entry (cyclically).
        const bool startsAfterGap = gap <= at ? (home > gap && home <= at) : (home > gap || home <= at);
        if (!startsAfterGap) {
            entries[gap] = entries[at];
            gap = at;
        }
    }
    entries[gap] = Entry{};
}

} // namespace morvik::local_probing
