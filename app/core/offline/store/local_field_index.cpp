/*
 * Finds the rows whose field holds a given value, ignoring case, through a hash table with one
 * entry per distinct value and a doubly linked list of row positions behind each entry. An entry
 * can do without a text of its own: it is then compared through the field of its head row, which
 * is why lookups need the row slots. Growth is spread over inserts, and the outgrown table stays
 * searchable while its entries move to the new one.
 */
#include "app/core/offline/store/local_field_index.h"

#include "app/core/offline/store/local_probing.h"
#include "app/core/offline/store/row_text.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <new>

#include <QtCore/qsystemdetection.h>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

namespace morvik {

namespace {

// Calls `use(std::string_view)` with the index text of a value: its text in lower case, a view of the
// row's own text when that is lower case already.
template <class Use> void withFieldIndexText(const LocalRowValue& value, Use&& use) {
    if (const auto plain = value.plainText(); plain && isLowerCaseAsciiText(*plain)) return use(*plain);
    // This text is a temporary that ends with the call, so a callback must copy what it keeps, as
    // keepText does.
    use(std::string_view(lowerCaseValueText(value)));
}

std::uint32_t fieldIndexHash(std::string_view loweredText) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(loweredText));
}

} // namespace

// Both ways of allocating give zeroed memory, so each slot starts with count 0, which holds treats
// as empty.
LocalFieldIndex::Table::Table(std::size_t size) : entries_(nullptr, Free{0}), size_(size) {
#ifdef Q_OS_UNIX
    // A megabyte and more (65,536 entries) is mapped.
    if (const std::size_t bytes = size * sizeof(Entry); bytes >= std::size_t{1} << 20) {
        void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        entries_ = {static_cast<Entry*>(mapped), Free{bytes}};
        return;
    }
#endif
    entries_.reset(static_cast<Entry*>(std::calloc(size, sizeof(Entry))));
    if (!entries_) throw std::bad_alloc();
}

void LocalFieldIndex::Table::Free::operator()(Entry* entries) const {
#ifdef Q_OS_UNIX
    // Zero means the memory came from calloc; otherwise this is the length munmap needs.
    if (mappedBytes != 0) {
        munmap(entries, mappedBytes);
        return;
    }
#endif
    std::free(entries);
}

// Grows by whole blocks, so existing links are not copied when higher positions arrive.
void LocalFieldIndex::Links::cover(std::size_t slotCount) {
    while (size() < slotCount)
        blocks_.push_back(std::make_unique<Link[]>(blockSize));
}

void LocalFieldIndex::clear() {
    current_ = Table();
    retiring_ = Table();
    nextToMove_ = 0;
    size_ = 0;
    ownTexts_ = {};
    freeTexts_ = {};
    links_ = {};
}

// Whether a row's field can stand in for its entry's text, which holds compares with ASCII
// folding. "Grade A" qualifies although its key is "grade a"; text with an accented letter does
// not.
bool LocalFieldIndex::readsAsText(const LocalRowValue& value) {
    const auto plain = value.plainText();
    return plain && isAsciiText(*plain);
}

bool LocalFieldIndex::holds(const Entry& entry, std::string_view loweredText, const LocalRowSlots& slots) const {
    // Checked first, because an empty or moved-out slot has no head or text to read.
    if (entry.count == 0) return false;
    if (entry.text != fromHeadRow) return ownTexts_[entry.text - 1] == loweredText;
    return asciiLowerCaseEquals(*slots.at(entry.head)->field(field_)->plainText(), loweredText);
}

LocalFieldIndex::Found LocalFieldIndex::locate(std::string_view loweredText, std::uint32_t hash,
                                               const LocalRowSlots& slots) const {
    const auto matches = [&](const Entry& entry) { return holds(entry, loweredText, slots); };
    // During growth a value may still sit in the outgrown table, so a miss in the current one is
    // not final.
    for (const Table* table : {&current_, &retiring_}) {
        const std::size_t at = local_probing::find(table->slots(), hash, matches);
        if (at != local_probing::notFound) return {table, at};
    }
    return {};
}

// The pointer is good until the next add or remove, which can move or clear entries.
const LocalFieldIndex::Entry* LocalFieldIndex::find(std::string_view loweredText, const LocalRowSlots& slots) const {
    const Found found = locate(loweredText, fieldIndexHash(loweredText), slots);
    return found.table ? &found.table->slots()[found.at] : nullptr;
}

std::size_t LocalFieldIndex::count(std::string_view loweredText, const LocalRowSlots& slots) const {
    const Entry* entry = find(loweredText, slots);
    return entry ? entry->count : 0;
}

// Absent and null values stay out of the index; remove skips them by the same test.
void LocalFieldIndex::add(const LocalRow& row, std::uint32_t position, const LocalRowSlots& slots) {
    const auto value = row.field(field_);
    if (!value || value->isNull()) return;
    links_.cover(std::size_t{position} + 1);
    const bool readable = readsAsText(*value);
    withFieldIndexText(*value, [&](std::string_view text) {
        const std::uint32_t hash = fieldIndexHash(text);
        const Found found = locate(text, hash, slots);
        if (!found.table) {
            links_[position] = Link{};
            insert(Entry{hash, position, 1, readable ? fromHeadRow : keepText(text)});
            return;
        }
        Entry& entry = found.table->slots()[found.at];
        ++entry.count;
        if (entry.text == fromHeadRow && !readable) {
            // The head row keeps serving as the value's text: this row goes after it.
            const Link head = links_[entry.head];
            links_[position] = Link{entry.head, head.next};
            if (head.next != none) links_[head.next].previous = position;
            links_[entry.head].next = position;
            return;
        }
        // Otherwise the row goes in front: 7, 3 becomes 9, 7, 3. An entry that has its own text
        // keeps it.
        links_[position] = Link{none, entry.head};
        links_[entry.head].previous = position;
        entry.head = position;
    });
}

// The slots must still hold the old row here, since locate may compare through the very row being
// removed.
void LocalFieldIndex::remove(const LocalRow& row, std::uint32_t position, const LocalRowSlots& slots) {
    const auto value = row.field(field_);
    if (!value || value->isNull()) return;
    withFieldIndexText(*value, [&](std::string_view text) {
        const Found found = locate(text, fieldIndexHash(text), slots);
        if (!found.table) return;
        Entry& entry = found.table->slots()[found.at];
        const Link link = links_[position];
        if (link.previous != none)
            links_[link.previous].next = link.next;
        else
            entry.head = link.next;
        if (link.next != none) links_[link.next].previous = link.previous;
        links_[position] = Link{};
        // An emptied list has no head row, so the entry goes before the check below would read
        // one.
        if (--entry.count == 0) return erase(found);
        // A new head that cannot serve as the value's text (rare: one value held as plain text by some
        // rows and otherwise by others): the value keeps its own.
        if (entry.text == fromHeadRow && link.previous == none && !readsAsText(*slots.at(entry.head)->field(field_)))
            entry.text = keepText(text);
    });
}

// Expects a value that neither table holds. At most half the slots fill: 16 slots take eight
// values, and the ninth brings a table of 32. The size counts both tables, so the new one has room
// for entries still to move.
void LocalFieldIndex::insert(const Entry& entry) {
    if ((size_ + 1) * 2 > current_.size()) {
        // Never left unfinished at the rate entries move; finished here all the same should that change.
        moveRetiring(retiring_.size());
        retiring_ = std::move(current_);
        current_ = Table(std::max<std::size_t>(16, retiring_.size() * 2));
        nextToMove_ = 0;
    }
    local_probing::place(current_.slots(), entry);
    ++size_;
    // After growth from 16 to 32 slots, at least eight inserts (the ninth value to the sixteenth)
    // pass before the next growth, time to work through the 16 old slots.
    moveRetiring(slotsMovedPerInsert);
}

void LocalFieldIndex::erase(const Found& found) {
    Entry& entry = found.table->slots()[found.at];
    // Released first, while the slot still has the text's number.
    dropText(entry.text);
    if (found.table == &retiring_)
        // An outgrown table only marks its slots: nothing in it shifts while its entries move out.
        entry = Entry{0, 0, 0, movedOut};
    else
        local_probing::erase(current_.slots(), found.at);
    --size_;
}

// Continues from where the last call stopped and frees the old table at its end. The size stays
// the same, as entries merely change tables.
void LocalFieldIndex::moveRetiring(std::size_t slotCount) {
    if (retiring_.empty()) return;
    const auto slots = retiring_.slots();
    const std::size_t end = std::min(slots.size(), nextToMove_ + slotCount);
    for (; nextToMove_ < end; ++nextToMove_) {
        Entry& entry = slots[nextToMove_];
        if (entry.count == 0) continue;
        local_probing::place(current_.slots(), entry);
        // Count 0 stops holds from matching the old copy.
        entry = Entry{0, 0, 0, movedOut};
    }
    if (nextToMove_ == slots.size()) retiring_ = Table();
}

// Reuses a freed place before adding one. Numbers are one above the position: the first text gets
// number 1 and lies at ownTexts_[0].
std::uint32_t LocalFieldIndex::keepText(std::string_view loweredText) {
    if (freeTexts_.empty()) {
        ownTexts_.emplace_back(loweredText);
        return static_cast<std::uint32_t>(ownTexts_.size());
    }
    const std::uint32_t text = freeTexts_.back();
    freeTexts_.pop_back();
    ownTexts_[text - 1] = std::string(loweredText);
    return text;
}

void LocalFieldIndex::dropText(std::uint32_t text) {
    if (text == fromHeadRow) return;
    // The swap gives back the string's memory, while its place stays so that the numbers in other
    // entries remain right.
    std::string().swap(ownTexts_[text - 1]);
    freeTexts_.push_back(text);
}

} // namespace morvik
