#pragma once

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/state/consumer_scope.h"

#include <QtCore/QPointer>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace morvik {

class MorvikTextField;

// What the add buttons of a register without an entry form show: nothing is saved.
QString entryFormUnavailableText();
// What a card's action that changes nothing yet shows.
QString actionUnavailableText();

// The row above a register's list: a search field with its label and an add button with a plus icon.
struct RecordListTopRow {
    QString searchLabel;
    // Typed text reaches this when given; a register whose search filters nothing leaves it empty.
    std::function<void(const QString&)> onSearchChanged{};
    QString addLabel;
    std::function<void()> onAdd{};
};

// The layout of a register's list: an optional top row, then the list area following the register's
// loaded state: the busy indicator, the failure's text, the empty text, or one card per record in order.
// A long list pages on: it adds its cards a turn's worth at a time, while fewer than two views' height of
// them lie below the one in view, and again as the list is scrolled down, so that no turn builds them all.
class RecordListScreen final : public QWidget {
    Q_OBJECT

public:
    // The cards built in one turn of the event loop.
    static constexpr std::size_t cardsPerTurn = 40;

    explicit RecordListScreen(std::optional<RecordListTopRow> topRow = std::nullopt, QWidget* parent = nullptr);

    // Shows `list`: its cards as `cardOf` makes them of each record, the centred `emptyText` for an empty
    // list, or a failure as `display` says.
    template <class Record, class CardOf>
    void show(const AsyncValue<std::vector<Record>>& list, CardOf cardOf, const QString& emptyText,
              FailureDisplay display) {
        list.when([this] { showBusy(); }, [this, display](const Failure& failure) { showFailure(failure, display); },
                  [&](const std::vector<Record>& records) {
                      std::vector<std::function<QWidget*()>> cards;
                      cards.reserve(records.size());
                      for (const Record& record : records)
                          cards.push_back([record, cardOf] { return cardOf(record); });
                      showCards(std::move(cards), emptyText);
                  });
    }

    MorvikTextField* searchField() const { return searchField_; }
    QPushButton* addButton() const { return addButton_; }
    ContentSlot* contentSlot() const { return slot_; }
    // The cards shown so far, in order.
    std::vector<QWidget*> cards() const;
    // Whether cards are still to be added on later turns.
    bool isFilling() const { return next_ < pending_.size(); }
    // The scrolled list of cards, null while none shows.
    QScrollArea* scrollArea() const { return scroll_; }

Q_SIGNALS:
    // Every card of the shown list is in place.
    void filled();

private:
    void showBusy();
    void showFailure(const Failure& failure, FailureDisplay display);
    void showCards(std::vector<std::function<QWidget*()>> cards, const QString& emptyText);
    void addTurnOfCards();
    void stopFilling();
    // Whether the cards added so far end less than two views' height below the view (or none is visible).
    bool wantsMoreCards() const;
    void scheduleTurn();

    MorvikTextField* searchField_ = nullptr;
    QPushButton* addButton_ = nullptr;
    ContentSlot* slot_;
    QPointer<QVBoxLayout> column_;
    QPointer<QScrollArea> scroll_;
    bool turnScheduled_ = false;
    std::vector<std::function<QWidget*()>> pending_;
    std::size_t next_ = 0;
    // Counts the lists shown, so that a turn scheduled for an earlier one adds nothing.
    quint64 shownList_ = 0;
};

// Shows `provider`'s list in `list` now and on every change for as long as `scope` lives. The list is read
// afresh for each screen that shows it, even while the screen it replaces still holds it.
template <class Record, class ListProvider, class CardOf>
void showRecordsOf(ProviderContainer& container, ConsumerScope& scope, const ListProvider& provider,
                   RecordListScreen& list, CardOf cardOf, const QString& emptyText, FailureDisplay display) {
    container.invalidate(provider);
    auto show = [&list, cardOf, emptyText, display](const AsyncValue<std::vector<Record>>& value) {
        list.show(value, cardOf, emptyText, display);
    };
    scope.watch(provider, show);
    show(container.read(provider));
}

} // namespace morvik
