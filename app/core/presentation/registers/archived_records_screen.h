#pragma once

#include "app/core/presentation/widgets/archived_list.h"
#include "app/core/presentation/registers/list_rows_binding.h"
#include "app/core/state/async_value.h"
#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <vector>

namespace morvik {

class ContentSlot;
class SelectionBar;

// What makes one register's archived list different from the others.
struct ArchivedRecordsOptions {
    QString emptyText;
    // Whether the records may be chosen; the chosen ids in the order they were chosen.
    std::function<bool()> mayChoose;
    std::function<QStringList()> chosen;
    std::function<void(const QString&)> toggle;
    std::function<void()> clear;
    // The bar's two actions over `screen`: each asks first.
    std::function<void(QWidget& screen)> restoreChosen;
    std::function<void(QWidget& screen)> deleteChosen;
    // A row's restore button, which may ask first (naming the record); the selection stays.
    std::function<void(QWidget& screen, const ArchivedRecord& record)> restore;
};

// A register's archived records: restore one by its button, or choose several (long press,
// Ctrl+click, tap while choosing) to restore or delete them after a confirmation. No search, no refresh.
class ArchivedRecordsScreen : public QWidget {
    Q_OBJECT

public:
    // The bar while records are chosen, or null.
    SelectionBar* selectionBar() const;
    ContentSlot* contentSlot() const { return slot_; }
    // The rows, or null while loading, after a failure or for an empty list.
    ArchivedList* list() const;

protected:
    ArchivedRecordsScreen(ProviderContainer& container, ArchivedRecordsOptions options, QWidget* parent);

    // Shows `records` from now on.
    void setRecords(AsyncValue<std::vector<ArchivedRecord>> records);
    // Shows each state of the list provider; `recordOf` makes the row of a loaded record.
    template <class Record, class RecordOf> void bindRecords(const auto& listProvider, RecordOf recordOf) {
        watchListAsRows<Record, ArchivedRecord>(
            container_, scope_, listProvider, recordOf,
            [this](AsyncValue<std::vector<ArchivedRecord>> rows) { setRecords(std::move(rows)); });
    }
    // Shows the state again whenever `selectionProvider` changes.
    void watchSelection(const auto& selectionProvider) {
        scope_.watch(selectionProvider, [this](const auto&) { showState(); });
    }
    void showState();

    ProviderContainer& container_;
    ConsumerScope scope_;

private:
    ArchivedRecordsOptions options_;
    AsyncValue<std::vector<ArchivedRecord>> records_;
    ContentSlot* bar_;
    ContentSlot* slot_;
};

} // namespace morvik
