#include "app/core/offline/store/local_table.h"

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
    return it == slotById_.end() ? nullptr : &*slots_[it->second];
}

void LocalTable::store(LocalRow row, bool indexed) {
    const auto it = slotById_.find(row.id);
    if (it != slotById_.end()) {
        const auto position = static_cast<std::uint32_t>(it->second);
        auto& stored = *slots_[position];
        if (indexed) removeFromIndex(stored, position);
        encodedBytes_ += row.encodedText().size();
        encodedBytes_ -= stored.encodedText().size();
        stored = std::move(row);
        if (indexed) addToIndex(stored, position);
        return;
    }
    const auto position = static_cast<std::uint32_t>(slots_.size());
    encodedBytes_ += row.encodedText().size();
    slotById_.emplace(row.id, position);
    slots_.emplace_back(std::move(row));
    for (auto& links : links_)
        links.emplace_back();
    if (indexed) addToIndex(*slots_.back(), position);
}

bool LocalTable::remove(const std::string& id) {
    const auto it = slotById_.find(id);
    if (it == slotById_.end()) return false;
    auto& slot = slots_[it->second];
    removeFromIndex(*slot, static_cast<std::uint32_t>(it->second));
    encodedBytes_ -= slot->encodedText().size();
    slot.reset();
    slotById_.erase(it);
    ++holes_;
    compactWhenSparse();
    return true;
}

void LocalTable::rebuildIndex() {
    for (auto& field : index_)
        field.clear();
    for (auto& links : links_)
        links.assign(slots_.size(), Link{});
    forEach([this](const LocalRow& row, std::uint32_t position) { addToIndex(row, position); });
}

std::size_t LocalTable::indexedCount(std::size_t field, const std::string& loweredText) const {
    const auto entry = index_[field].find(loweredText);
    return entry == index_[field].end() ? 0 : entry->second.count;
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
    if (holes_ < 1024 || holes_ * 2 < slots_.size()) return;
    std::vector<std::optional<LocalRow>> live;
    live.reserve(slotById_.size());
    for (auto& slot : slots_)
        if (slot) {
            slotById_[slot->id] = live.size();
            live.push_back(std::move(slot));
        }
    slots_ = std::move(live);
    holes_ = 0;
    rebuildIndex();
}

} // namespace morvik
