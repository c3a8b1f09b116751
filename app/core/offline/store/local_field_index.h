#pragma once

#include "app/core/offline/store/local_row.h"
#include "app/core/offline/store/local_row_id_map.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvik {

// The secondary index of one field of a table's rows: each value's text in lower case leads to the rows
// holding it, chained through per-row links, so that adding and removing a row allocates nothing beyond
// a new value's entry (a field no row holds has no links).
//
// The values are a flat open-addressing map of 16 bytes an entry (linear probing, backward-shift
// deletion). A value's text is read from the row at the head of its chain when that row holds it as
// plain ASCII text, so most values keep no text of their own. The map grows without a long pause: the
// entries of the outgrown table move to the new one a few slots at each new value, and until all have
// moved a lookup asks both.
class LocalFieldIndex {
public:
    static constexpr std::uint32_t none = UINT32_MAX;

    explicit LocalFieldIndex(LocalRowShape::Known field) : field_(field) {}

    void clear();
    // Indexes the row at `position` of `slots` (which holds it there) under its value of the field,
    // unless the value is missing or null.
    void add(const LocalRow& row, std::uint32_t position, const LocalRowSlots& slots);
    // Takes the row at `position` out; `slots` still holds it there.
    void remove(const LocalRow& row, std::uint32_t position, const LocalRowSlots& slots);

    // How many rows hold the value whose lower-case text is `loweredText`.
    std::size_t count(std::string_view loweredText, const LocalRowSlots& slots) const;
    // Calls `visit(const LocalRow&, std::uint32_t position)` for each of those rows, in no particular order.
    template <class Visit>
    void forEachRow(std::string_view loweredText, const LocalRowSlots& slots, Visit&& visit) const {
        const Entry* entry = find(loweredText, slots);
        if (!entry) return;
        for (auto at = entry->head; at != none; at = links_[at].next)
            visit(*slots.at(at), at);
    }

    // How many distinct values the index holds.
    std::size_t valueCount() const { return size_; }
    // Whether entries of an outgrown table are still to move.
    bool growing() const { return !retiring_.empty(); }

private:
    // A slot of the value map. `count` is 0 in a free slot; `text` tells where the value's text is.
    struct Entry {
        std::uint32_t hash = 0;
        std::uint32_t head = 0;
        std::uint32_t count = 0;
        std::uint32_t text = 0;
        bool taken() const { return count != 0 || text == movedOut; }
    };
    // `Entry::text`: read from the head row, 1 + a position in ownTexts_, or a slot of an outgrown table
    // whose entry has moved or gone (probes pass over it; nothing is placed in an outgrown table).
    static constexpr std::uint32_t fromHeadRow = 0;
    static constexpr std::uint32_t movedOut = UINT32_MAX;
    // Slots of the outgrown table moved at each new value. A table grows when half full, to twice its
    // slots, so the outgrown one has moved whole after an eighth of its slots in new values, long before
    // the new table is half full (after half the outgrown one's slots).
    static constexpr std::size_t slotsMovedPerInsert = 8;

    struct Link {
        std::uint32_t previous = none;
        std::uint32_t next = none;
    };
    // The links by slot position, in blocks, so that covering more slots moves none of them.
    class Links {
    public:
        Link& operator[](std::uint32_t position) { return blocks_[position / blockSize][position % blockSize]; }
        const Link& operator[](std::uint32_t position) const {
            return blocks_[position / blockSize][position % blockSize];
        }
        std::size_t size() const { return blocks_.size() * blockSize; }
        void cover(std::size_t slotCount);

    private:
        static constexpr std::size_t blockSize = 4096;
        std::vector<std::unique_ptr<Link[]>> blocks_;
    };

    // The slots of one table, allocated zeroed (free). A large one is mapped from the system where it
    // can be, whose pages come zeroed when first touched, as entries land in them: neither a zero fill
    // nor the clearing of reused heap memory (which calloc would do in one go) costs a long pause.
    class Table {
    public:
        Table() : entries_(nullptr, Free{0}) {}
        explicit Table(std::size_t size);
        // The slots, open to change also through a const table (a lookup's answer is changed through it).
        std::span<Entry> slots() const { return {entries_.get(), size_}; }
        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }

    private:
        struct Free {
            // The size of a mapped table; 0 for one from the heap.
            std::size_t mappedBytes;
            void operator()(Entry* entries) const;
        };
        std::unique_ptr<Entry[], Free> entries_;
        std::size_t size_ = 0;
    };

    struct Found {
        const Table* table = nullptr;
        std::size_t at = 0;
    };

    const Entry* find(std::string_view loweredText, const LocalRowSlots& slots) const;
    Found locate(std::string_view loweredText, std::uint32_t hash, const LocalRowSlots& slots) const;
    bool holds(const Entry& entry, std::string_view loweredText, const LocalRowSlots& slots) const;
    // Whether the row's value can serve as its entry's text: plain ASCII text, lowered as it is compared.
    static bool readsAsText(const LocalRowValue& value);
    void insert(const Entry& entry);
    void erase(const Found& found);
    void moveRetiring(std::size_t slotCount);
    std::uint32_t keepText(std::string_view loweredText);
    void dropText(std::uint32_t text);

    LocalRowShape::Known field_;
    Table current_;
    // The outgrown table while its entries move, and the next of its slots to move.
    Table retiring_;
    std::size_t nextToMove_ = 0;
    std::size_t size_ = 0;
    std::vector<std::string> ownTexts_;
    std::vector<std::uint32_t> freeTexts_;
    // The links of every slot's row within its value's chain; none while no row holds the field.
    Links links_;
};

} // namespace morvik
