#pragma once

#include "app/core/offline/store/local_row.h"

#include <QtCore/QList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace morvik {

// The rows of a table in their slots: null where a row was removed. A stored row is never changed in
// place, only replaced, so that the slots can be shared.
using LocalRowSlots = QList<std::shared_ptr<const LocalRow>>;

// Which slot holds the row of each id: an open-addressing table of slot positions, each beside a part of
// its id's hash; the ids themselves are read from the rows. Eight bytes an entry, no allocation per row,
// and a table of loaded rows is filled from hashes worked out beforehand, on the threads that read them.
class LocalRowIdMap {
public:
    static constexpr std::uint32_t none = UINT32_MAX;
    static std::size_t hashOf(std::string_view id) { return std::hash<std::string_view>{}(id); }

    std::size_t size() const { return size_; }
    void clear();
    void reserve(std::size_t count);

    // The position of the row with `id` among `slots`, or none.
    std::uint32_t find(std::string_view id, const LocalRowSlots& slots) const;
    // Maps the id of the row at `position` (`hash` is its hashOf) to that position, unless the id is
    // mapped already: the position it is mapped to is returned either way.
    std::uint32_t insert(std::size_t hash, std::uint32_t position, const LocalRowSlots& slots);
    void erase(std::string_view id, const LocalRowSlots& slots);

private:
    struct Entry {
        std::uint32_t position = none;
        std::uint32_t hash = 0;
        bool taken() const { return position != none; }
    };

    std::size_t entryOf(std::string_view id, const LocalRowSlots& slots) const;
    void rehash(std::size_t capacity);

    std::vector<Entry> entries_;
    std::size_t size_ = 0;
};

} // namespace morvik
