#include "app/core/offline/store/local_table.h"

#include "app/core/offline/store/local_query_matcher.h"
#include "app/core/offline/store/row_text.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <numeric>

namespace morvik {

namespace {

bool isLowerCaseAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80 && !(c >= 'A' && c <= 'Z'); });
}

// Calls `use(std::string_view)` with the index text of a value: its text in lower case, a view of the
// row's own text when that is lower case already.
template <class Use> void withIndexText(const LocalRowValue& value, Use&& use) {
    if (const auto plain = value.plainText(); plain && isLowerCaseAscii(*plain)) return use(*plain);
    use(std::string_view(lowerCaseValueText(value)));
}

} // namespace

const std::array<std::string, LocalTable::indexedFieldCount>& LocalTable::indexedFields() {
    static const std::array<std::string, indexedFieldCount> fields = {
        "schoolId", "name", "classId", "sectionId",   "studentId",
        "dateKey",  "key",  "status",  "admissionNo", "employeeCode"};
    return fields;
}

std::optional<std::size_t> LocalTable::indexedFieldPosition(const std::string& field) {
    const auto& fields = indexedFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == field) return i;
    return std::nullopt;
}

const LocalRow* LocalTable::find(const std::string& id) const {
    const auto it = slotById_.find(id);
    return it == slotById_.end() ? nullptr : slots_.at(static_cast<qsizetype>(it->second)).get();
}

void LocalTable::store(LocalRow row, bool indexed) {
    store(std::make_shared<const LocalRow>(std::move(row)), indexed);
}

void LocalTable::store(std::shared_ptr<const LocalRow> row, bool indexed) {
    const auto end = static_cast<std::uint32_t>(slots_.size());
    const auto [it, added] = slotById_.try_emplace(row->id(), end);
    if (!added) {
        const auto position = static_cast<std::uint32_t>(it->second);
        const LocalRow& stored = *slots_.at(position);
        if (indexed) removeFromIndex(stored, position);
        encodedBytes_ += row->encodedText().size();
        encodedBytes_ -= stored.encodedText().size();
        // Replaced, not changed: a snapshot may still hold the stored row.
        slots_[position] = std::move(row);
        if (indexed) addToIndex(*slots_.at(position), position);
        return;
    }
    encodedBytes_ += row->encodedText().size();
    slots_.append(std::move(row));
    if (indexed) {
        for (auto& links : links_)
            links.emplace_back();
        addToIndex(*slots_.at(end), end);
    }
}

void LocalTable::takeLoadedRows(std::vector<std::shared_ptr<const LocalRow>> rows) {
    slots_.reserve(static_cast<qsizetype>(rows.size()));
    for (auto& row : rows) {
        encodedBytes_ += row->encodedText().size();
        slots_.append(std::move(row));
    }
    // The id map is one more task beside the ten fields' indexes.
    std::array<std::size_t, indexedFieldCount + 1> tasks{};
    std::iota(tasks.begin(), tasks.end(), std::size_t{0});
    bool idsUnique = true;
    QtConcurrent::blockingMap(tasks, [this, &idsUnique](std::size_t task) {
        if (task == indexedFieldCount)
            idsUnique = mapEverySlot();
        else
            rebuildFieldIndex(task);
    });
    if (idsUnique) return;
    // A file that names an id twice (rare): the rows go in one by one, the later replacing the earlier.
    LocalRowSlots loaded = std::move(slots_);
    auto content = std::move(loadedContent_);
    *this = LocalTable();
    loadedContent_ = std::move(content);
    for (const auto& row : std::as_const(loaded))
        store(row, false);
    rebuildIndex();
}

bool LocalTable::mapEverySlot() {
    slotById_.clear();
    slotById_.reserve(static_cast<std::size_t>(slots_.size()));
    for (qsizetype i = 0; i < slots_.size(); ++i)
        if (!slotById_.try_emplace(slots_.at(i)->id(), static_cast<std::size_t>(i)).second) return false;
    return true;
}

void LocalTable::storeEveryRowOf(const LocalTable& newer) {
    for (const auto& slot : newer.slots_)
        if (slot) store(slot);
}

bool LocalTable::remove(const std::string& id) {
    const auto it = slotById_.find(id);
    if (it == slotById_.end()) return false;
    const auto position = static_cast<std::uint32_t>(it->second);
    const LocalRow& stored = *slots_.at(position);
    removeFromIndex(stored, position);
    encodedBytes_ -= stored.encodedText().size();
    slots_[position] = nullptr;
    slotById_.erase(it);
    ++holes_;
    compactWhenSparse();
    return true;
}

void LocalTable::rebuildIndex() {
    std::array<std::size_t, indexedFieldCount> fields{};
    std::iota(fields.begin(), fields.end(), std::size_t{0});
    QtConcurrent::blockingMap(fields, [this](std::size_t field) { rebuildFieldIndex(field); });
}

void LocalTable::rebuildFieldIndex(std::size_t field) {
    index_[field].clear();
    links_[field].assign(static_cast<std::size_t>(slots_.size()), Link{});
    links_[field].shrink_to_fit();
    forEach([this, field](const LocalRow& row, std::uint32_t position) { addToFieldIndex(field, row, position); });
}

std::size_t LocalTable::indexedCount(std::size_t field, const std::string& loweredText) const {
    const auto entry = index_[field].find(loweredText);
    return entry == index_[field].end() ? 0 : entry->second.count;
}

LocalTableSnapshot LocalTable::snapshot() const {
    LocalTableSnapshot taken;
    taken.slots_ = slots_;
    taken.size_ = size();
    taken.loadedContent_ = loadedContent_;
    return taken;
}

std::vector<const LocalRow*> LocalTableSnapshot::query(const LocalQuery& query) const {
    LocalQueryResults results(query);
    forEach([&results](const LocalRow& row, std::uint32_t position) { results.consider(row, position); });
    return results.page();
}

QByteArray LocalTable::encode() const {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(encodedBytes_ + slotById_.size() + 2));
    bytes.append('{');
    bool first = true;
    forEach([&](const LocalRow& row, std::uint32_t) {
        if (!first) bytes.append(',');
        first = false;
        const auto text = row.encodedText();
        bytes.append(text.data(), static_cast<qsizetype>(text.size()));
    });
    bytes.append('}');
    return bytes;
}

void LocalTable::addToIndex(const LocalRow& row, std::uint32_t position) {
    for (std::size_t field = 0; field < indexedFieldCount; ++field)
        addToFieldIndex(field, row, position);
}

void LocalTable::addToFieldIndex(std::size_t field, const LocalRow& row, std::uint32_t position) {
    const auto value = row.field(static_cast<LocalRowShape::Known>(field));
    if (!value || value->isNull()) return;
    withIndexText(*value, [&](std::string_view text) {
        auto found = index_[field].find(text);
        if (found == index_[field].end()) found = index_[field].emplace(std::string(text), IndexEntry{}).first;
        IndexEntry& entry = found->second;
        auto& links = links_[field];
        links[position] = Link{none, entry.head};
        if (entry.head != none) links[entry.head].previous = position;
        entry.head = position;
        ++entry.count;
    });
}

void LocalTable::removeFromIndex(const LocalRow& row, std::uint32_t position) {
    for (std::size_t i = 0; i < indexedFieldCount; ++i) {
        const auto value = row.field(static_cast<LocalRowShape::Known>(i));
        if (!value || value->isNull()) continue;
        withIndexText(*value, [&](std::string_view text) {
            const auto entry = index_[i].find(text);
            if (entry == index_[i].end()) return;
            auto& links = links_[i];
            const Link link = links[position];
            if (link.previous != none)
                links[link.previous].next = link.next;
            else
                entry->second.head = link.next;
            if (link.next != none) links[link.next].previous = link.previous;
            links[position] = Link{};
            if (--entry->second.count == 0) index_[i].erase(entry);
        });
    }
}

// Removed rows leave holes so that positions stay put; once most slots are holes they are squeezed
// out and the index is built again over the new positions.
void LocalTable::compactWhenSparse() {
    if (holes_ < 1024 || holes_ * 2 < static_cast<std::size_t>(slots_.size())) return;
    LocalRowSlots live;
    live.reserve(static_cast<qsizetype>(slotById_.size()));
    for (const auto& slot : std::as_const(slots_))
        if (slot) {
            slotById_[slot->id()] = static_cast<std::size_t>(live.size());
            live.append(slot);
        }
    slots_ = std::move(live);
    holes_ = 0;
    rebuildIndex();
}

} // namespace morvik
