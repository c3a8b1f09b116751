#pragma once

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/utils/record_labels.h"
#include "app/features/portals/presentation/shared/portal_row.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace morvik {

class LazyRowList;
class ListRefresh;

// The rows a list shows: how many, each one's row, and what a tap on one does (the rows are inert
// without an action).
struct PortalRows {
    int count = 0;
    std::function<PortalRow(int index)> rowAt{};
    std::function<void(int index)> onTap{};
};

// The rows of `records` in their order, each made by `rowOf`; a tap on one runs `onTap` with its record.
template <class T, class RowOf>
PortalRows portalRowsOf(std::shared_ptr<const std::vector<T>> records, RowOf rowOf,
                        std::function<void(const T&)> onTap = {}) {
    PortalRows rows{.count = static_cast<int>(records->size()), .rowAt = [records, rowOf](int index) {
                        return rowOf((*records)[static_cast<std::size_t>(index)]);
                    }};
    if (onTap)
        rows.onTap = [records, onTap = std::move(onTap)](int index) {
            onTap((*records)[static_cast<std::size_t>(index)]);
        };
    return rows;
}

struct PortalListOptions {
    QString emptyText;
    int rowHeight = 84;
    bool cards = true;
};

// A portal page's list: a spinner in the centre while it loads, "Error: " with the failure in the centre
// when it fails, the page's empty text in the centre when there is nothing, else the rows in order, each
// built as it scrolls into view. A refresh, when given, watches each list shown for its gesture.
class PortalList final : public QWidget {
    Q_OBJECT

public:
    explicit PortalList(PortalListOptions options, QWidget* parent = nullptr);

    // Loads the list again through `refresh`: its "Refresh" button over the list's right end, its gesture
    // on every list shown, F5.
    void setRefresh(ListRefresh* refresh);

    // Shows `value`, its data through `rowsOf`.
    template <class T, class RowsOf> void show(const AsyncValue<T>& value, RowsOf rowsOf) {
        if (value.isLoading() || value.hasError() || !value.hasValue()) {
            list_ = nullptr;
            showAsyncContent(
                *slot_, value, [](const T&) -> QWidget* { return nullptr; }, FailureDisplay::kindAndMessage);
            return;
        }
        showRows(rowsOf(value.value()));
    }
    // Shows a list of records, each record's row made by `rowOf`.
    template <class T, class RowOf>
    void showRecords(const AsyncValue<std::vector<T>>& value, RowOf rowOf, std::function<void(const T&)> onTap = {}) {
        show(value, [&rowOf, &onTap](const std::vector<T>& records) {
            return portalRowsOf(std::make_shared<const std::vector<T>>(records), rowOf, onTap);
        });
    }
    // Shows a list of records that name other records from `names` (a homework's title, a subject's name),
    // each record's row made by `rowOf(record, &names)`: the spinner while either is read, the records'
    // failure; names that cannot be read leave the rows, made by `rowOf(record, nullptr)`.
    template <class T, class RowOf>
    void showNamedRecords(const AsyncValue<std::vector<T>>& value, const AsyncValue<RecordLabels>& names, RowOf rowOf) {
        const bool recordsRead = !value.isLoading() && !value.hasError() && value.hasValue();
        if (recordsRead && !names.hasError() && (names.isLoading() || !names.hasValue())) {
            show(names, [](const RecordLabels&) { return PortalRows{}; });
            return;
        }
        // Names that cannot be read (offline, where they are not kept) leave the rows shown, each saying
        // its name is unavailable.
        const std::optional<RecordLabels> read =
            recordsRead && names.hasValue() && !names.hasError() ? std::optional(names.value()) : std::nullopt;
        showRecords(value, [rowOf, read](const T& record) { return rowOf(record, read ? &*read : nullptr); });
    }
    // Shows `rows`, or the empty text when there are none. A list already shown takes the new rows in
    // place (a search typed into a page of 20,000 rows builds no new list).
    void showRows(PortalRows rows);

    ContentSlot* slot() const { return slot_; }
    // The list while rows show, else null.
    LazyRowList* list() const { return list_; }
    // The row at `index` while it is built, else null.
    PortalRowView* rowView(int index) const;

private:
    QWidget* buildRow(int index) const;

    PortalListOptions options_;
    ContentSlot* slot_;
    LazyRowList* list_ = nullptr;
    ListRefresh* refresh_ = nullptr;
    PortalRows rows_;
};

} // namespace morvik
