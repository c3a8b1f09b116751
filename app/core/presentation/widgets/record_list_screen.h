#pragma once

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/state/consumer_scope.h"

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QListView;
class QPushButton;

namespace morvik {

class MorvikTextField;

// What the add buttons of a register without an entry form show: nothing is saved.
QString entryFormUnavailableText();
// What a card's action that changes nothing yet shows.
QString actionUnavailableText();

// A Material icon on a card: `size` logical pixels in `color`, or while that is invalid in the theme's
// muted text colour (its primary colour when `primary`).
struct RecordCardIcon {
    QString name{};
    int size = 24;
    QColor color{};
    bool primary = false;
};

// One record's card: a leading icon or letter avatar, the title over its subtitle, and a trailing icon
// (a chevron, a check mark, an edit action) or a labelled button. A card with a detail opens on a click
// to show it below, and closes on the next.
struct RecordCard {
    RecordCardIcon icon{};
    // A circle with this letter (an empty one too) in place of the icon.
    std::optional<QString> letter{};
    QString title{};
    QString subtitle{}; // may hold line breaks
    RecordCardIcon trailingIcon{};
    QString trailingButton{}; // the label of a button in place of the trailing icon
    // A click on the trailing button or icon.
    std::function<void()> onTrailing{};
    // A click anywhere else on the card.
    std::function<void()> onTap{};
    QString detail{};
};

// A list's cards, each made when it is first needed: `count` of them, the one at an index by `cardAt`.
struct RecordCards {
    std::size_t count = 0;
    std::function<RecordCard(std::size_t)> cardAt;
};

class RecordCardCache;

// What the list's model holds for each card beside its title (Qt::DisplayRole), for screens and tests
// that read a card as a person sees it.
enum RecordCardRole {
    recordCardSubtitleRole = Qt::UserRole + 1,
    recordCardIconRole,           // the leading icon's name
    recordCardLetterRole,         // the avatar's letter, null without one
    recordCardTrailingIconRole,   // the trailing icon's name
    recordCardTrailingButtonRole, // the trailing button's label
    recordCardDetailRole,
    recordCardExpandedRole, // whether the card shows its detail
};

// The row above a register's list: a search field with its label and an add button with a plus icon.
struct RecordListTopRow {
    QString searchLabel;
    // Whether typing keeps only the cards whose title or subtitle holds the text, case aside; a register
    // whose search filters nothing leaves the list as it is.
    bool searchFilters = false;
    QString addLabel;
    std::function<void()> onAdd{};
};

// The layout of a register's list: an optional top row, then the list area following the register's
// loaded state: the busy indicator, the failure's text, the empty text, or one card per record in order.
// The cards are painted rows of one list view, painted as they scroll into view, so that a register of
// thousands costs a turn no more than a short one.
class RecordListScreen : public QWidget {
    Q_OBJECT

public:
    explicit RecordListScreen(std::optional<RecordListTopRow> topRow = std::nullopt, QWidget* parent = nullptr);
    // A list filling `screen` edge to edge.
    static RecordListScreen* fill(QWidget& screen, std::optional<RecordListTopRow> topRow = std::nullopt);

    // Shows `list`: its cards as `cardOf` makes them of each record (each when it is first measured or
    // searched), the centred `emptyText` for an empty list, or a failure as `display` says.
    template <class Record, class CardOf>
    void showRecords(const AsyncValue<std::vector<Record>>& list, CardOf cardOf, const QString& emptyText,
                     FailureDisplay display) {
        showCards(list.whenData([&cardOf](const std::vector<Record>& records) {
            auto held = std::make_shared<const std::vector<Record>>(records);
            return RecordCards{held->size(),
                               [held, cardOf](std::size_t at) -> RecordCard { return cardOf((*held)[at]); }};
        }),
                  emptyText, display);
    }
    void showCards(AsyncValue<RecordCards> cards, const QString& emptyText, FailureDisplay display);
    void showCards(AsyncValue<std::vector<RecordCard>> cards, const QString& emptyText, FailureDisplay display);
    // Runs `step` on the next turn of the event loop, unless this list is gone by then.
    void onNextTurn(std::function<void()> step);

    MorvikTextField* searchField() const { return searchField_; }
    QPushButton* addButton() const { return addButton_; }
    ContentSlot* contentSlot() const { return slot_; }
    // The cards' view, null while the list shows none; its model's rows are the cards shown, in order.
    QListView* view() const;
    // Where the card of `row` and its trailing element lie in the view's viewport (empty without one).
    QRect cardRect(int row) const;
    QRect trailingRect(int row) const;

private:
    void showState();

    MorvikTextField* searchField_ = nullptr;
    QPushButton* addButton_ = nullptr;
    bool searchFilters_ = false;
    ContentSlot* slot_;
    AsyncValue<std::shared_ptr<RecordCardCache>> cards_ = AsyncValue<std::shared_ptr<RecordCardCache>>::loading();
    QString emptyText_;
    FailureDisplay display_ = FailureDisplay::errorAndMessage;
};

// Fills `screen` with a register's list whose search filters nothing and whose add button, `addLabel`,
// shows entryFormUnavailableText().
RecordListScreen* registerWithoutEntryForm(QWidget& screen, const QString& searchLabel, const QString& addLabel);
// A card's action that changes nothing yet: it shows actionUnavailableText() on `screen`.
std::function<void()> actionUnavailableOn(QWidget& screen);

// Shows `provider`'s list in `list` from the next turn of the event loop on, and on every change for as long
// as `scope` lives: the screen is built and shown in one turn, its register read in the next. The list is
// read afresh for each screen that shows it, even while the screen it replaces still holds it.
template <class Record, class ListProvider, class CardOf>
void showRecordsOf(ProviderContainer& container, ConsumerScope& scope, const ListProvider& provider,
                   RecordListScreen& list, CardOf cardOf, const QString& emptyText, FailureDisplay display) {
    list.onNextTurn([&container, &scope, &provider, &list, cardOf, emptyText, display] {
        container.invalidate(provider);
        auto show = [&list, cardOf, emptyText, display](const AsyncValue<std::vector<Record>>& value) {
            list.showRecords(value, cardOf, emptyText, display);
        };
        scope.watch(provider, show);
        show(container.read(provider));
    });
}

} // namespace morvik
