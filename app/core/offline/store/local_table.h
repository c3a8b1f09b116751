#pragma once

#include "app/core/offline/store/local_field_index.h"
#include "app/core/offline/store/local_query.h"
#include "app/core/offline/store/local_row.h"
#include "app/core/offline/store/local_row_id_map.h"
#include "app/core/utils/json.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <array>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QThreadPool;

namespace morvik {

// Calls `visit(const LocalRow&, std::uint32_t position)` for every row in stored order (a smaller
// position is stored earlier).
template <class Visit> void forEachLocalRow(const LocalRowSlots& slots, Visit&& visit) {
    for (qsizetype i = 0; i < slots.size(); ++i)
        if (const auto& slot = slots.at(i)) visit(*slot, static_cast<std::uint32_t>(i));
}

// The rows of one table as they stood when it was taken. Taking or copying one copies no row: it shares
// the table's slots (Qt's implicit sharing), and the table's next change copies its own list of
// references to the rows (never the rows), replacing a changed row rather than changing it. Nothing in a
// snapshot changes, so another thread may read it while the table goes on changing.
class LocalTableSnapshot {
public:
    LocalTableSnapshot() = default;

    std::size_t size() const { return size_; }
    template <class Visit> void forEach(Visit&& visit) const { forEachLocalRow(slots_, std::forward<Visit>(visit)); }

    // What the store's query gives for `query` over these rows (the same matches, order and page), as the
    // rows themselves; they live as long as the snapshot.
    std::vector<const LocalRow*> query(const LocalQuery& query) const;

    // The table's file content as it stood when taken: one compact JSON object of the rows' encoded texts,
    // in stored order.
    QByteArray encode() const;

private:
    friend class LocalTable;

    LocalRowSlots slots_;
    std::size_t size_ = 0;
    std::size_t encodedBytes_ = 0;
    // The file content the texts of loaded rows are views into.
    std::vector<std::shared_ptr<const void>> loadedContent_;
};

// The rows of one table: a hash map by id over the rows in the order they were first stored, and the
// secondary index of the ten indexed fields (a LocalFieldIndex each).
class LocalTable {
public:
    static constexpr std::size_t indexedFieldCount = 10;
    // Indexed fields, a bit by index position.
    using IndexedFieldSet = std::uint16_t;
    // The indexed fields, in index order.
    static const std::array<std::string, indexedFieldCount>& indexedFields();
    // The index position of `field`, or none when it is not indexed.
    static std::optional<std::size_t> indexedFieldPosition(const std::string& field);

    const LocalRow* find(const std::string& id) const;
    // The same row, shared: it outlives the table's later changes, which replace it.
    std::shared_ptr<const LocalRow> findShared(const std::string& id) const;

    // Stores the row under its id: in place when the id is stored, else after the last row.
    // `indexed` false leaves the index alone, and `rebuildIndex` must follow (loading fills rows first and
    // indexes them all at once).
    void store(LocalRow row, bool indexed = true);
    void store(std::shared_ptr<const LocalRow> row, bool indexed = true);
    // Rows read together on one thread, in stored order, with their ids' hashes and their texts' size
    // worked out on that thread, so that taking the run in reads no row again for the id map.
    class LoadedRun {
    public:
        void add(std::shared_ptr<const LocalRow> row);
        std::size_t size() const { return rows_.size(); }

    private:
        friend class LocalTable;
        std::vector<std::shared_ptr<const LocalRow>> rows_;
        std::vector<std::size_t> idHashes_;
        std::size_t encodedBytes_ = 0;
        // The indexed fields some row of the run holds (a bit by index position), noted per shape.
        IndexedFieldSet heldFields_ = 0;
        const LocalRowShape* lastShape_ = nullptr;
    };
    // Fills an empty table with runs of rows in stored order (a later row of an id replaces the earlier
    // one) and builds the id map and the index side by side on `pool` (QtConcurrent): the indexed fields
    // the rows hold are shared out among as many passes over the rows as the pool runs side by side, so
    // that with few cores each row is read by few passes, not once for every field.
    void takeLoadedRuns(std::vector<LoadedRun> runs, QThreadPool& pool);
    // Keeps loaded file content alive for the rows whose texts are views into it.
    void keepLoadedContent(std::shared_ptr<const void> content) { loadedContent_.push_back(std::move(content)); }
    // Stores each row of `newer` over this table's, in `newer`'s order.
    void storeEveryRowOf(const LocalTable& newer);
    // Removes the row and its index entries; false when no row has that id.
    bool remove(const std::string& id);

    // Builds the index of every row again, in passes side by side on the thread pool (QtConcurrent): the
    // rows do not change meanwhile.
    void rebuildIndex();
    // How many rows the index holds under `field` (its index position) for the lower-case text.
    std::size_t indexedCount(std::size_t field, const std::string& loweredText) const;
    // Calls `visit(const LocalRow&, std::uint32_t position)` for each of those rows, in no particular order.
    template <class Visit> void forEachIndexed(std::size_t field, const std::string& loweredText, Visit&& visit) const {
        index_[field].forEachRow(loweredText, slots_, std::forward<Visit>(visit));
    }

    std::size_t size() const { return ids_.size(); }

    // Calls `visit(const LocalRow&, std::uint32_t position)` for every row in stored order (a smaller
    // position is stored earlier).
    template <class Visit> void forEach(Visit&& visit) const { forEachLocalRow(slots_, std::forward<Visit>(visit)); }

    // The rows as they stand, for reading while the table changes (see LocalTableSnapshot).
    LocalTableSnapshot snapshot() const;

private:
    template <std::size_t... Field>
    static std::array<LocalFieldIndex, sizeof...(Field)> fieldIndexes(std::index_sequence<Field...>) {
        return {LocalFieldIndex(static_cast<LocalRowShape::Known>(Field))...};
    }

    // Maps the runs' ids to their slots; false when an id is in two slots.
    bool mapLoadedIds(const std::vector<LoadedRun>& runs);
    static IndexedFieldSet indexedFieldsOf(const LocalRowShape& shape);
    // Empties the index and fills the fields of `held` again, in passes on `pool` beside `alongside`
    // (none, or a task of its own run with them).
    template <class Alongside> void buildIndex(IndexedFieldSet held, QThreadPool& pool, Alongside&& alongside);
    void indexFields(const std::vector<std::size_t>& fields);
    void addToIndex(const LocalRow& row, std::uint32_t position);
    void removeFromIndex(const LocalRow& row, std::uint32_t position);
    void compactWhenSparse();

    LocalRowSlots slots_;
    LocalRowIdMap ids_;
    std::size_t holes_ = 0;
    std::size_t encodedBytes_ = 0;
    std::array<LocalFieldIndex, indexedFieldCount> index_ = fieldIndexes(std::make_index_sequence<indexedFieldCount>());
    std::vector<std::shared_ptr<const void>> loadedContent_;
};

} // namespace morvik
