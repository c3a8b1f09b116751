#pragma once

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/screen_states.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>
#include <vector>

class QAbstractButton;

namespace morvik {

class ListTile;
class SelectionBar;

// One archived record as its list shows it.
struct ArchivedRecord {
    QString id;
    QString title;
    QString subtitle;
};

struct ArchivedListOptions {
    std::vector<ArchivedRecord> records{};
    // The chosen ids; their cards are highlighted.
    QStringList selected{};
    // Adds or removes an id from the selection.
    std::function<void(const QString&)> onToggle{};
    // The card's restore button, with the card's record.
    std::function<void(const ArchivedRecord&)> onRestore{};
};

// The cards of a register's archived records, in order: an archive icon, the title over the subtitle
// and a restore button. A long press (or Ctrl+click) toggles a card's selection; a tap toggles it while
// something is chosen and does nothing otherwise.
class ArchivedList final : public QWidget {
    Q_OBJECT

public:
    explicit ArchivedList(ArchivedListOptions options, QWidget* parent = nullptr);

    const std::vector<ListTile*>& cards() const { return cards_; }
    static QAbstractButton* restoreButtonOf(ListTile& card);

private:
    std::vector<ListTile*> cards_;
};

// What the bar over an archived list does with the chosen records.
struct ArchivedSelectionActions {
    std::function<void()> restore;
    std::function<void()> remove;
    std::function<void()> close;
};

// The bar over an archived list while records are chosen: the count, "Restore", the destructive
// "Delete" and the close button.
SelectionBar* archivedSelectionBar(int count, ArchivedSelectionActions actions);

// Shows the load of an archived list in `slot`: busy, "Error: " and the failure, `emptyText` when there
// are none, or the records' cards (`card` makes each) with the selection and actions of `options`.
template <class Record, class Card>
void showArchivedRecords(ContentSlot& slot, const AsyncValue<std::vector<Record>>& list, const QString& emptyText,
                         ArchivedListOptions options, Card card) {
    showAsyncContent(
        slot, list,
        [&](const std::vector<Record>& records) -> QWidget* {
            if (records.empty()) return centredMessage(emptyText);
            for (const Record& record : records)
                options.records.push_back(card(record));
            return new ArchivedList(std::move(options));
        },
        FailureDisplay::kindAndMessage);
}

} // namespace morvik
