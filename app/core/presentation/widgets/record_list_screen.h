#pragma once

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <vector>

class QAbstractButton;

namespace morvik {

class ListRefresh;
class MorvikTextField;

// One record as its list shows it.
struct RecordCard {
    QString id;
    QString title;
    QString subtitle;
    QString editRoute;
};

// What makes one list different from the others.
struct RecordListContent {
    QString emptyText;
    // Invalidates the register's list provider.
    std::function<void()> reload;
    // Runs a search for the submitted text; without one the list has no search field.
    std::function<void(const QString&)> search{};
    QString searchHint{};
    // Asks for and runs the delete of a record; without one the cards have no delete button.
    std::function<void(const QString& id)> onDelete{};
};

// A register's list: an optional search field run on Enter, the list provider's state (busy, "Error: "
// and the failure, the empty text, or one card per record with its edit button and, where the register
// deletes, its delete button), and refresh by the gesture, the Refresh button or F5.
class RecordListScreen : public QWidget {
    Q_OBJECT

public:
    // Null without a search.
    MorvikTextField* searchField() const { return search_; }
    ContentSlot* contentSlot() const { return slot_; }
    ListRefresh* refresh() const { return refresh_; }
    // The cards shown now, in order (none while loading, after a failure or for an empty list).
    std::vector<QWidget*> cards() const;
    static QAbstractButton* editButtonOf(QWidget& card);
    static QAbstractButton* deleteButtonOf(QWidget& card);

protected:
    RecordListScreen(ProviderContainer& container, RecordListContent content, QWidget* parent);

    // Shows each state of the list provider; `card` makes the card of a loaded record.
    template <class Record> void bind(const auto& listProvider, RecordCard (*card)(const Record&)) {
        auto show = [this, card](const AsyncValue<std::vector<Record>>& list) {
            showAsyncContent(
                *slot_, list,
                [this, card](const std::vector<Record>& records) {
                    std::vector<RecordCard> cards;
                    for (const Record& record : records)
                        cards.push_back(card(record));
                    return cardsOf(cards);
                },
                FailureDisplay::kindAndMessage);
        };
        scope_.watch(listProvider, show);
        show(container_.read(listProvider));
    }

    ProviderContainer& container_;
    ConsumerScope scope_;

private:
    // The cards, or the empty text when there are none.
    QWidget* cardsOf(const std::vector<RecordCard>& cards);

    RecordListContent content_;
    MorvikTextField* search_ = nullptr;
    ContentSlot* slot_;
    ListRefresh* refresh_;
};

} // namespace morvik
