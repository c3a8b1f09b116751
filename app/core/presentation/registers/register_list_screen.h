#pragma once

#include "app/core/presentation/registers/list_rows_binding.h"
#include "app/core/presentation/registers/register_cards.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/state/async_value.h"
#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QHBoxLayout;

namespace morvik {

class ListRefresh;
class ListTile;
class MorvikTextField;
class SelectionBar;
struct SelectionAction;

// A button of one row beside its edit button (an archive): its icon, tooltip, object name and action.
struct RegisterRowButton {
    QString icon;
    QString tooltip;
    QString name;
    std::function<void()> onPressed;
};

// One record as its register's list shows it.
struct RegisterRow {
    QString id;
    QString title;
    QString subtitle;
    QString editPath;
    // Where a tap goes; empty, the row is not tapped.
    QString detailsPath{};
    // Makes the row's avatar or icon; without one the row has none.
    std::function<QWidget*()> leading{};
    // Further buttons, after the edit button.
    std::vector<RegisterRowButton> buttons{};
    // How a confirmation names the record ("Class 5 - A"); empty, by its title.
    QString recordName{};

    // The record's name in a confirmation.
    QString confirmationName() const { return recordName.isEmpty() ? title : recordName; }
};

// Who may choose a list's records, which are chosen and what the bar does with them.
struct RegisterListSelection {
    std::function<bool()> mayChoose;
    // The chosen ids in the order they were chosen.
    std::function<QStringList()> chosen;
    std::function<void(const QString&)> toggle;
    std::function<void()> clear;
    // The bar's actions over `screen`, the list.
    std::function<std::vector<SelectionAction>(QWidget& screen)> actions;
};

// How a list longer than one page goes on: while it shows as many records as it asked for, a
// "Load more" button under them asks for the next page, so no record is left out unseen.
struct RegisterListPaging {
    // The most records the list asks for now.
    std::function<qint64()> limit;
    std::function<void()> loadMore;
};

// The button over a list that opens the register's form for a new record.
struct RegisterListAdd {
    QString label;
    QString path;
};

// The row above a list of the painted look: a search field with its label and an add button with a plus
// icon.
struct RegisterCardsTopRow {
    QString searchLabel;
    // Whether typing keeps only the cards whose title or subtitle holds the text, case aside; a register
    // whose search filters nothing leaves the list as it is.
    bool searchFilters = false;
    QString addLabel;
    std::function<void()> onAdd{};
};

// The painted look of a list: its records as painted cards of one list view (register_cards.h), edge to
// edge under the optional top row, without a Refresh. Of the other options it reads the empty text and
// the failure display only.
struct RegisterListCards {
    std::optional<RegisterCardsTopRow> topRow{};
};

// What makes one register's list different from the others.
struct RegisterListOptions {
    QString emptyText;
    // Reads the list again (Refresh, F5 and the refresh gesture); the painted look has none.
    std::function<void()> reload{};
    // How a failure to read the list shows.
    FailureDisplay failureDisplay = FailureDisplay::kindAndMessage;
    // Without one, the list's look is its rows of tiles with their buttons.
    std::optional<RegisterListCards> cards{};
    // The object name of each row.
    QString rowName = QStringLiteral("recordCard");
    // Runs a search for the submitted text; without one the list has no search field.
    std::function<void(const QString&)> search{};
    QString searchHint{};
    QString searchName = QStringLiteral("recordSearch");
    // Without one nothing is chosen and there is no bar.
    std::optional<RegisterListSelection> selection{};
    std::optional<RegisterListPaging> paging{};
    // Without one the list has no add button.
    std::optional<RegisterListAdd> add{};
    // Asks for and runs the delete of a record; without one the rows have no delete button.
    std::function<void(const RegisterRow& row)> onDelete{};
    // What shows while the list loads; without one the busy indicator.
    std::function<QWidget*()> loadingView{};
};

// A register's records: an optional search field run on Enter, an optional add button, the refresh
// gesture, Refresh and F5, and the list's state (loading, the failure as its display says, the empty text, or
// one row per record with its edit button, its own buttons and, where the register deletes, its delete
// button). A tap opens the record's details or, while records are chosen, toggles its choice; a long
// press (or Ctrl+click) chooses where choosing is allowed, and the bar over the list acts on the chosen
// records.
// In the painted look (`RegisterListOptions::cards`) the list shows the busy indicator, the failure as
// its display says, the empty text, or one painted card per record in order.
class RegisterListScreen : public QWidget {
    Q_OBJECT

public:
    // A list of the painted look filling `screen` edge to edge.
    static RegisterListScreen* fillWithCards(QWidget& screen, ProviderContainer& container,
                                             RegisterListOptions options);

    // The painted look: shows `provider`'s list from the next turn of the event loop on, and on every
    // change for as long as this list lives: the screen is built and shown in one turn, its register read
    // in the next. The list is read afresh for each screen that shows it, even while the screen it
    // replaces still holds it. `cardOf` makes each record's card when it is first measured or searched.
    template <class Record, class CardOf> void showCardsOf(const auto& provider, CardOf cardOf) {
        onNextTurn([this, &provider, cardOf] {
            container_.invalidate(provider);
            auto show = [this, cardOf](const AsyncValue<std::vector<Record>>& list) { showRecords(list, cardOf); };
            scope_.watch(provider, show);
            show(container_.read(provider));
        });
    }
    template <class Record, class CardOf> void showRecords(const AsyncValue<std::vector<Record>>& list, CardOf cardOf) {
        showCards(list.whenData([&cardOf](const std::vector<Record>& records) {
            auto held = std::make_shared<const std::vector<Record>>(records);
            return RecordCards{held->size(),
                               [held, cardOf](std::size_t at) -> RecordCard { return cardOf((*held)[at]); }};
        }));
    }
    void showCards(AsyncValue<RecordCards> cards);
    void showCards(AsyncValue<std::vector<RecordCard>> cards);
    // Runs `step` on the next turn of the event loop, unless this list is gone by then.
    void onNextTurn(std::function<void()> step);
    // The painted cards' view, null while the list shows none; its model's rows are the cards shown, in
    // order.
    RegisterCardView* view() const;
    // Where the painted card of `row` and its trailing element lie in the view's viewport (empty without
    // one).
    QRect cardRect(int row) const;
    QRect trailingRect(int row) const;

    // Null without a search.
    MorvikTextField* searchField() const { return search_; }
    // The bar while records are chosen, or null.
    SelectionBar* selectionBar() const;
    ContentSlot* contentSlot() const { return slot_; }
    // Null in the painted look.
    ListRefresh* refresh() const { return refresh_; }
    // The rows shown now, in order (none while loading, after a failure or for an empty list).
    const std::vector<ListTile*>& cards() const { return cards_; }
    static QAbstractButton* editButtonOf(QWidget& card);
    static QAbstractButton* deleteButtonOf(QWidget& card);
    // The button that opens the form for a new record, or null.
    QAbstractButton* addButton() const { return add_; }
    // The "Load more" button under a full page, or null.
    QAbstractButton* loadMoreButton() const;

protected:
    RegisterListScreen(ProviderContainer& container, RegisterListOptions options, QWidget* parent);

    // Shows `rows` from now on.
    void setRows(AsyncValue<std::vector<RegisterRow>> rows);
    // Shows each state of the list provider; `rowOf` makes the row of a loaded record.
    template <class Record, class RowOf> void bindRows(const auto& listProvider, RowOf rowOf) {
        watchListAsRows<Record, RegisterRow>(
            container_, scope_, listProvider, rowOf,
            [this](AsyncValue<std::vector<RegisterRow>> rows) { setRows(std::move(rows)); });
    }
    // Shows the state again whenever `selectionProvider` changes.
    void watchSelection(const auto& selectionProvider) {
        scope_.watch(selectionProvider, [this](const auto&) { showState(); });
    }
    void showState();
    // Adds `button` to the top row, before Refresh.
    void addTopButton(QWidget* button);
    // The row that holds the list's column; a screen may add a side panel to it.
    QHBoxLayout* body() const { return body_; }

    ProviderContainer& container_;
    ConsumerScope scope_;

private:
    void buildTiles(QWidget& main);
    void buildCards(QWidget& main);
    void showCardsState();
    QStringList chosen() const;
    QWidget* rowsOf(const std::vector<RegisterRow>& rows, const QStringList& chosen);
    QWidget* rowOf(const RegisterRow& row, const QStringList& chosen);

    RegisterListOptions options_;
    AsyncValue<std::vector<RegisterRow>> rows_;
    QHBoxLayout* body_;
    QHBoxLayout* top_;
    ContentSlot* bar_ = nullptr;
    MorvikTextField* search_ = nullptr;
    QAbstractButton* add_ = nullptr;
    ContentSlot* slot_;
    ListRefresh* refresh_ = nullptr;
    std::vector<ListTile*> cards_;
    AsyncValue<std::shared_ptr<RecordCardCache>> painted_ = AsyncValue<std::shared_ptr<RecordCardCache>>::loading();
};

// What a card's action that changes nothing yet shows.
QString actionUnavailableText();

// The painted look of a register whose search keeps the cards holding the typed text and whose add
// button, `addLabel`, runs `onAdd` (opens its entry form).
RegisterListCards searchableRegisterCards(const QString& searchLabel, const QString& addLabel,
                                          std::function<void()> onAdd);
// A card's action that changes nothing yet: it shows actionUnavailableText() on `screen`.
std::function<void()> actionUnavailableOn(QWidget& screen);

} // namespace morvik
