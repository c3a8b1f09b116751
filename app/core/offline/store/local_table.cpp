/*
 * Keeps a table's rows in a list of slots, with an id map and ten field indexes that refer to rows
 * by slot position. Storing and removing keep the map, the index and a running byte count in step
 * with the slots, in an order that lets the map and index still read the row concerned. Bulk
 * loading fills the slots first, then builds map and index in parallel while the slots stay put.
 * Snapshots share the slots, answer queries by scanning them and join the row texts into one JSON
 * object.
 */
#include "app/core/offline/store/local_table.h"

#include "app/core/offline/store/local_query_matcher.h"

#include <QtConcurrent/QtConcurrentMap>
#include <QtCore/QThreadPool>

#include <algorithm>
#include <utility>

namespace morvik {

const std::array<std::string, LocalTable::indexedFieldCount>& LocalTable::indexedFields() {
    // The order must match the first ten LocalRowShape::Known values: indexedFieldsOf casts an
    // index position straight to that enum.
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
    const std::uint32_t position = ids_.find(id, slots_);
    return position == LocalRowIdMap::none ? nullptr : slots_.at(position).get();
}

std::shared_ptr<const LocalRow> LocalTable::findShared(const std::string& id) const {
    const std::uint32_t position = ids_.find(id, slots_);
    return position == LocalRowIdMap::none ? nullptr : slots_.at(position);
}

void LocalTable::store(LocalRow row, bool indexed) {
    store(std::make_shared<const LocalRow>(std::move(row)), indexed);
}

void LocalTable::store(std::shared_ptr<const LocalRow> row, bool indexed) {
    const std::uint32_t position = ids_.find(row->id(), slots_);
    if (position != LocalRowIdMap::none) {
        const LocalRow& stored = *slots_.at(position);
        if (indexed) removeFromIndex(stored, position);
        encodedBytes_ += row->encodedText().size();
        // Both uses of `stored` come before the slot is overwritten, because that assignment may
        // free the old row.
        encodedBytes_ -= stored.encodedText().size();
        // Replaced, not changed: a snapshot may still hold the stored row.
        slots_[position] = std::move(row);
        if (indexed) addToIndex(*slots_.at(position), position);
        return;
    }
    const auto end = static_cast<std::uint32_t>(slots_.size());
    // The hash and the text size are taken while `row` still points to the row; the append moves
    // it away. The map insert comes after the append because it reads the id from the slot.
    const std::size_t hash = LocalRowIdMap::hashOf(row->id());
    encodedBytes_ += row->encodedText().size();
    slots_.append(std::move(row));
    ids_.insert(hash, end, slots_);
    if (indexed) addToIndex(*slots_.at(end), end);
}

LocalTable::IndexedFieldSet LocalTable::indexedFieldsOf(const LocalRowShape& shape) {
    IndexedFieldSet held = 0;
    // A shape with only schoolId (position 0) and classId (position 2) gives 1 + 4 = 5.
    for (std::size_t field = 0; field < indexedFieldCount; ++field)
        if (shape.position(static_cast<LocalRowShape::Known>(field)) >= 0)
            held |= static_cast<IndexedFieldSet>(1u << field);
    return held;
}

void LocalTable::LoadedRun::add(std::shared_ptr<const LocalRow> row) {
    // Shapes are compared by address, so neighbouring rows that share one cost a single
    // comparison. An equal shape at another address merely sets the same bits again.
    if (&row->shape() != lastShape_) {
        lastShape_ = &row->shape();
        heldFields_ |= indexedFieldsOf(*lastShape_);
    }
    idHashes_.push_back(LocalRowIdMap::hashOf(row->id()));
    encodedBytes_ += row->encodedText().size();
    rows_.push_back(std::move(row));
}

void LocalTable::takeLoadedRuns(std::vector<LoadedRun> runs, QThreadPool& pool) {
    std::size_t total = 0;
    for (const auto& run : runs)
        total += run.size();
    slots_.reserve(static_cast<qsizetype>(total));
    IndexedFieldSet held = 0;
    for (auto& run : runs) {
        encodedBytes_ += run.encodedBytes_;
        held |= run.heldFields_;
        for (auto& row : run.rows_)
            slots_.append(std::move(row));
    }
    bool idsUnique = true;
    // The map task and the index passes all read slots_, which is complete by now and must not
    // change until buildIndex returns. Only the map task writes idsUnique, and it is read after
    // all tasks have ended.
    buildIndex(held, pool, [this, &runs, &idsUnique] { idsUnique = mapLoadedIds(runs); });
    if (idsUnique) return;
    // A file that names an id twice (rare): the rows go in one by one, the later replacing the earlier.
    LocalRowSlots loaded = std::move(slots_);
    // Resetting the table would drop the file content that the loaded rows' texts point into, so
    // it is held aside and put back. The reset also clears the byte count, the partly filled id
    // map and the index, which has entries for both rows of a repeated id.
    auto content = std::move(loadedContent_);
    *this = LocalTable();
    loadedContent_ = std::move(content);
    for (const auto& row : std::as_const(loaded))
        store(row, false);
    rebuildIndex();
}

bool LocalTable::mapLoadedIds(const std::vector<LoadedRun>& runs) {
    ids_.clear();
    ids_.reserve(static_cast<std::size_t>(slots_.size()));
    std::uint32_t position = 0;
    for (const auto& run : runs)
        for (const std::size_t hash : run.idHashes_) {
            // For ids a, b, a the third insert returns 0 instead of 2, which reveals the repeat.
            // The map is then left incomplete, and the caller must discard it.
            if (ids_.insert(hash, position, slots_) != position) return false;
            ++position;
        }
    return true;
}

void LocalTable::storeEveryRowOf(const LocalTable& newer) {
    for (const auto& slot : newer.slots_)
        if (slot) store(slot);
}

// Positions obtained before this call may name other rows afterwards, since removal can end in
// compaction.
bool LocalTable::remove(const std::string& id) {
    const std::uint32_t position = ids_.find(id, slots_);
    if (position == LocalRowIdMap::none) return false;
    const LocalRow& stored = *slots_.at(position);
    removeFromIndex(stored, position);
    encodedBytes_ -= stored.encodedText().size();
    // The map checks the id against the row in the slot, so the entry goes before the slot is
    // emptied.
    ids_.erase(id, slots_);
    slots_[position] = nullptr;
    ++holes_;
    compactWhenSparse();
    return true;
}

void LocalTable::rebuildIndex() {
    IndexedFieldSet held = 0;
    const LocalRowShape* lastShape = nullptr;
    forEach([&](const LocalRow& row, std::uint32_t) {
        if (&row.shape() == lastShape) return;
        lastShape = &row.shape();
        held |= indexedFieldsOf(*lastShape);
    });
    buildIndex(held, *QThreadPool::globalInstance(), [] {});
}

template <class Alongside> void LocalTable::buildIndex(IndexedFieldSet held, QThreadPool& pool, Alongside&& alongside) {
    for (auto& index : index_)
        index.clear();
    // Each pass reads every row once for its fields: the held fields dealt out in turn to one pass for
    // each thread the pool runs beside the calling one, the task alongside one task more.
    std::vector<std::size_t> fields;
    // A field that no row holds gets no pass, and its index stays empty.
    for (std::size_t field = 0; field < indexedFieldCount; ++field)
        if (held & (1u << field)) fields.push_back(field);
    // With ten held fields and a pool of three threads this gives four passes of 3, 3, 2 and 2
    // fields. With no held fields it is 0, the dealing loop never runs, and only the task
    // alongside is left.
    const std::size_t passCount =
        std::min(fields.size(), static_cast<std::size_t>(std::max(1, pool.maxThreadCount() + 1)));
    std::vector<std::vector<std::size_t>> tasks(passCount + 1);
    for (std::size_t i = 0; i < fields.size(); ++i)
        tasks[i % passCount].push_back(fields[i]);
    QtConcurrent::blockingMap(&pool, tasks, [&](const std::vector<std::size_t>& task) {
        // The extra last task holds no fields and is recognised by its address in `tasks`.
        if (&task == &tasks.back())
            alongside();
        else
            indexFields(task);
    });
}

// Passes may run at once without a lock because each field is dealt to one pass, so no two of them
// write the same index.
void LocalTable::indexFields(const std::vector<std::size_t>& fields) {
    forEach([&](const LocalRow& row, std::uint32_t position) {
        for (const std::size_t field : fields)
            index_[field].add(row, position, slots_);
    });
}

std::size_t LocalTable::indexedCount(std::size_t field, const std::string& loweredText) const {
    return index_[field].count(loweredText, slots_);
}

LocalTableSnapshot LocalTable::snapshot() const {
    LocalTableSnapshot taken;
    taken.slots_ = slots_;
    // Counts the mapped ids, not the slots, which may include holes.
    taken.size_ = size();
    taken.encodedBytes_ = encodedBytes_;
    // Sharing the content keeps loaded rows' texts valid even if the table is destroyed before the
    // snapshot.
    taken.loadedContent_ = loadedContent_;
    return taken;
}

std::vector<const LocalRow*> LocalTableSnapshot::query(const LocalQuery& query) const {
    LocalQueryResults results(query);
    // A snapshot carries no index, so each row is considered in turn.
    forEach([&results](const LocalRow& row, std::uint32_t position) { results.consider(row, position); });
    return results.page();
}

QByteArray LocalTableSnapshot::encode() const {
    QByteArray bytes;
    // Room for the texts, two braces and a comma per row, one more than needed: three rows take
    // two commas. The buffer should therefore not grow while appending.
    bytes.reserve(static_cast<qsizetype>(encodedBytes_ + size_ + 2));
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
    for (auto& index : index_)
        index.add(row, position, slots_);
}

void LocalTable::removeFromIndex(const LocalRow& row, std::uint32_t position) {
    for (auto& index : index_)
        index.remove(row, position, slots_);
}

// Removed rows leave holes so that positions stay put; once most slots are holes they are squeezed
// out and the index is built again over the new positions.
void LocalTable::compactWhenSparse() {
    // Both limits must be met: 3000 slots are compacted at 1500 holes, but 1500 slots only at
    // 1024, so small tables are not rebuilt again and again.
    if (holes_ < 1024 || holes_ * 2 < static_cast<std::size_t>(slots_.size())) return;
    LocalRowSlots live;
    live.reserve(static_cast<qsizetype>(ids_.size()));
    for (const auto& slot : std::as_const(slots_))
        if (slot) live.append(slot);
    ids_.clear();
    ids_.reserve(static_cast<std::size_t>(live.size()));
    // Ids are mapped against `live`, since the new positions count within it: with slots A, hole,
    // C, row C moves from 2 to 1.
    for (qsizetype i = 0; i < live.size(); ++i)
        ids_.insert(LocalRowIdMap::hashOf(live.at(i)->id()), static_cast<std::uint32_t>(i), live);
    slots_ = std::move(live);
    holes_ = 0;
    // Must follow the swap, because the rebuild walks slots_ and records the positions it finds
    // there.
    rebuildIndex();
}

} // namespace morvik
