#include "app/core/offline/store/local_table.h"

#include "app/core/offline/store/local_query_matcher.h"
#include "app/core/offline/store/row_text.h"

#include <algorithm>

namespace morvik {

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
    const auto it = slotById_.find(row.id);
    if (it != slotById_.end()) {
        const auto position = static_cast<std::uint32_t>(it->second);
        const LocalRow& stored = *slots_.at(position);
        if (indexed) removeFromIndex(stored, position);
        encodedBytes_ += row.encodedText().size();
        encodedBytes_ -= stored.encodedText().size();
        // Replaced, not changed: a snapshot may still hold the stored row.
        slots_[position] = std::make_shared<const LocalRow>(std::move(row));
        if (indexed) addToIndex(*slots_.at(position), position);
        return;
    }
    const auto position = static_cast<std::uint32_t>(slots_.size());
    encodedBytes_ += row.encodedText().size();
    slotById_.emplace(row.id, position);
    slots_.append(std::make_shared<const LocalRow>(std::move(row)));
    for (auto& links : links_)
        links.emplace_back();
    if (indexed) addToIndex(*slots_.at(position), position);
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
    for (auto& field : index_)
        field.clear();
    for (auto& links : links_)
        links.assign(static_cast<std::size_t>(slots_.size()), Link{});
    forEach([this](const LocalRow& row, std::uint32_t position) { addToIndex(row, position); });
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

namespace {

// The JSON text of an id; ids are nearly always plain text that needs no escaping.
std::string encodedId(const std::string& id) {
    const bool plain = std::none_of(id.begin(), id.end(), [](char c) {
        return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80;
    });
    if (!plain) return Json(id).dump();
    std::string text;
    text.reserve(id.size() + 2);
    text += '"';
    text += id;
    text += '"';
    return text;
}

} // namespace

std::string LocalTable::encodeRow(const std::string& id, const Json& value) {
    return encodeRowText(id, value.dump());
}

std::string LocalTable::encodeRowText(const std::string& id, std::string_view valueText) {
    std::string encoded = encodedId(id);
    encoded.reserve(encoded.size() + 1 + valueText.size());
    encoded += ':';
    encoded += valueText;
    return encoded;
}

void LocalTable::addToIndex(const LocalRow& row, std::uint32_t position) {
    const auto& fields = indexedFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto it = row.value.find(fields[i]);
        if (it == row.value.end() || it->is_null()) continue;
        auto& entry = index_[i][lowerCaseValueText(*it)];
        auto& links = links_[i];
        links[position] = Link{none, entry.head};
        if (entry.head != none) links[entry.head].previous = position;
        entry.head = position;
        ++entry.count;
    }
}

void LocalTable::removeFromIndex(const LocalRow& row, std::uint32_t position) {
    const auto& fields = indexedFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto it = row.value.find(fields[i]);
        if (it == row.value.end() || it->is_null()) continue;
        const auto entry = index_[i].find(lowerCaseValueText(*it));
        if (entry == index_[i].end()) continue;
        auto& links = links_[i];
        const Link link = links[position];
        if (link.previous != none)
            links[link.previous].next = link.next;
        else
            entry->second.head = link.next;
        if (link.next != none) links[link.next].previous = link.previous;
        links[position] = Link{};
        if (--entry->second.count == 0) index_[i].erase(entry);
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
            slotById_[slot->id] = static_cast<std::size_t>(live.size());
            live.append(slot);
        }
    slots_ = std::move(live);
    holes_ = 0;
    rebuildIndex();
}

} // namespace morvik
