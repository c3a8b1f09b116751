/*
 * Draws a register's list in one of two looks, fixed when the screen is built: tiles made of
 * widgets, or painted cards. Each look keeps its latest list state in its own member, rows_ or
 * painted_, and showState turns that state into the content of one shared slot. New data, a
 * search, a further page and a changed selection all lead back to showState, which makes the
 * content afresh instead of altering what is there. A row's callbacks therefore carry values taken
 * when the row was built.
 */
#include "app/core/presentation/registers/register_list_screen.h"

#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/presentation/widgets/selection_bar.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// These names are both set on the buttons and used to find them again through findChild, so the
// two uses must stay the same.
const char* const registerEditName = "editButton";
const char* const registerDeleteName = "deleteButton";
const char* const registerLoadMoreName = "loadMoreButton";
const char* const registerAddName = "addButton";
// The margin of the painted look's top row, that of its cards.
constexpr int registerCardsMargin = 16;

} // namespace

// In the tile look the slot gets its first content only with the first showState, usually through
// setRows; the painted look shows its loading state before the constructor ends.
RegisterListScreen::RegisterListScreen(ProviderContainer& container, RegisterListOptions options, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), options_(std::move(options)),
      rows_(AsyncValue<std::vector<RegisterRow>>::loading()), body_(new QHBoxLayout(this)), top_(new QHBoxLayout),
      slot_(new ContentSlot) {
    // Made before the build step because buildTiles takes the Refresh button from it and hands it
    // the scroll area. It stays null in the painted look.
    if (!options_.cards) refresh_ = new ListRefresh(*this, options_.reload);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    auto* main = new QWidget;
    // The stretch gives the list the width that a side panel added through body() leaves over.
    body_->addWidget(main, 1);
    if (options_.cards)
        buildCards(*main);
    else
        buildTiles(*main);
}

void RegisterListScreen::buildTiles(QWidget& main) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(main);
    if (options_.selection) {
        bar_ = new ContentSlot;
        scaffold->column()->addWidget(bar_);
    }
    top_->setSpacing(12);
    if (options_.search) {
        search_ = new MorvikTextField({.hint = options_.searchHint,
                                       .onSubmitted =
                                           [this](const QString& text) {
                                               options_.search(text);
                                               // A search that finds the same records tells no one, yet
                                               // starts again from the first page.
                                               showState();
                                           },
                                       .prefixIcon = QStringLiteral("search")});
        search_->setObjectName(options_.searchName);
        top_->addWidget(search_, 1);
    } else {
        // Without a search field the stretch takes its place, so the buttons stay at the right end
        // of the row.
        top_->addStretch();
    }
    if (options_.add) {
        add_ = new FilledIconButton(QStringLiteral("add"), options_.add->label,
                                    [this] { container_.read(appRouterProvider)->go(options_.add->path); });
        add_->setObjectName(QString::fromLatin1(registerAddName));
        top_->addWidget(add_);
    }
    // Refresh must be the last item of the top row: addTopButton counts its position from the end.
    top_->addWidget(refresh_->makeButton());
    scaffold->column()->addLayout(top_);
    scaffold->column()->addSpacing(16);
    scaffold->column()->addWidget(slot_, 1);
    if (auto* scroll = scaffold->findChild<QAbstractScrollArea*>()) refresh_->watch(*scroll);
}

void RegisterListScreen::buildCards(QWidget& main) {
    auto* column = new QVBoxLayout(&main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (const std::optional<RegisterCardsTopRow>& topRow = options_.cards->topRow) {
        top_->setContentsMargins(registerCardsMargin, registerCardsMargin, registerCardsMargin, 0);
        top_->setSpacing(12);
        std::function<void(const QString&)> onChanged;
        // Left empty when the search does not filter, so typing then rebuilds nothing.
        if (topRow->searchFilters) onChanged = [this](const QString&) { showState(); };
        search_ = new MorvikTextField(
            {.label = topRow->searchLabel, .prefixIcon = QStringLiteral("search"), .onChanged = std::move(onChanged)});
        search_->setObjectName(QStringLiteral("recordListSearch"));
        top_->addWidget(search_, 1);
        add_ = new IconPushButton(ButtonKind::filled, QStringLiteral("add"), topRow->addLabel, topRow->onAdd);
        add_->setObjectName(QStringLiteral("recordListAdd"));
        top_->addWidget(add_);
        column->addLayout(top_);
    }
    column->addWidget(slot_, 1);
    // Comes last because showCardsState may read search_. painted_ starts as loading, so the busy
    // indicator shows until showCards brings a list.
    showState();
}

RegisterListScreen* RegisterListScreen::fillWithCards(QWidget& screen, ProviderContainer& container,
                                                      RegisterListOptions options) {
    // Makes sure the constructor takes the painted branch even when the caller set no cards; a top
    // row already given is kept.
    if (!options.cards) options.cards.emplace();
    auto* layout = new QVBoxLayout(&screen);
    layout->setContentsMargins(0, 0, 0, 0);
    // Starts without a parent; adding it to the layout of `screen` makes `screen` its owner.
    // `screen` must not have a layout yet, as Qt does not replace one that is already set.
    auto* list = new RegisterListScreen(container, std::move(options), nullptr);
    layout->addWidget(list);
    return list;
}

void RegisterListScreen::showCards(AsyncValue<RecordCards> cards) {
    // One cache is made per list and kept in painted_, so each change of the search text goes
    // through the same cache instead of starting a new one.
    painted_ = cards.whenData([](const RecordCards& made) { return std::make_shared<RecordCardCache>(made); });
    showState();
}

void RegisterListScreen::showCards(AsyncValue<std::vector<RecordCard>> cards) {
    showCards(cards.whenData([](const std::vector<RecordCard>& made) {
        // The cards are copied once into shared storage that the returned function holds, so it
        // can still be called after the caller's vector is gone.
        auto held = std::make_shared<const std::vector<RecordCard>>(made);
        return RecordCards{held->size(), [held](std::size_t at) { return (*held)[at]; }};
    }));
}

void RegisterListScreen::onNextTurn(std::function<void()> step) {
    // Passing `this` as the timer's context is what drops the step when the list is destroyed
    // first.
    QTimer::singleShot(0, this, std::move(step));
}

RegisterCardView* RegisterListScreen::view() const {
    // The slot may instead hold the busy indicator or a message; the cast then gives null, and the
    // rectangles below come out empty.
    return dynamic_cast<RegisterCardView*>(slot_->content());
}

QRect RegisterListScreen::cardRect(int row) const {
    const RegisterCardView* cards = view();
    // `row` counts the cards shown, not the records: when a search keeps the records at 2 and 5,
    // row 1 is the record at 5.
    return cards ? cards->cardRect(row) : QRect();
}

QRect RegisterListScreen::trailingRect(int row) const {
    const RegisterCardView* cards = view();
    return cards ? cards->trailingRect(row) : QRect();
}

void RegisterListScreen::showCardsState() {
    painted_.when([this] { slot_->setContent(centredBusyIndicator()); },
                  [this](const Failure& failure) {
                      slot_->setContent(centredMessage(failureDisplayText(failure, options_.failureDisplay)));
                  },
                  [this](const std::shared_ptr<RecordCardCache>& cards) {
                      // search_ exists only with a top row, so it is read only when this is true.
                      // Otherwise an empty text is passed, which keeps all cards.
                      const bool filters = options_.cards->topRow && options_.cards->topRow->searchFilters;
                      // Trimming makes a text of spaces only count as no search, and " anna " look
                      // for "anna".
                      std::vector<std::size_t> rows = cards->holding(filters ? search_->text().trimmed() : QString());
                      // The same text shows for a register without records and for a search that
                      // no card matches.
                      if (rows.empty()) {
                          slot_->setContent(centredMessage(options_.emptyText));
                          return;
                      }
                      // Each state gets a new view, so a pointer from view() should not be kept
                      // across a keystroke or a new list.
                      slot_->setContent(new RegisterCardView(cards, std::move(rows)));
                  });
}

QString actionUnavailableText() {
    return QStringLiteral("This action is not available yet; nothing was changed.");
}

RegisterListCards searchableRegisterCards(const QString& searchLabel, const QString& addLabel,
                                          std::function<void()> onAdd) {
    return {.topRow = RegisterCardsTopRow{
                .searchLabel = searchLabel, .searchFilters = true, .addLabel = addLabel, .onAdd = std::move(onAdd)}};
}

std::function<void()> actionUnavailableOn(QWidget& screen) {
    // Holds `screen` by reference, so the returned function must not be called after that widget
    // is destroyed.
    return [&screen] { showSnackBar(screen, actionUnavailableText()); };
}

SelectionBar* RegisterListScreen::selectionBar() const {
    // Null in two cases: the list has no selection at all, or nothing is chosen and the slot above
    // the list is empty.
    return bar_ ? qobject_cast<SelectionBar*>(bar_->content()) : nullptr;
}

QAbstractButton* RegisterListScreen::editButtonOf(QWidget& card) {
    return card.findChild<QAbstractButton*>(QString::fromLatin1(registerEditName));
}

QAbstractButton* RegisterListScreen::deleteButtonOf(QWidget& card) {
    return card.findChild<QAbstractButton*>(QString::fromLatin1(registerDeleteName));
}

QAbstractButton* RegisterListScreen::loadMoreButton() const {
    return slot_->content() ? slot_->content()->findChild<QAbstractButton*>(QString::fromLatin1(registerLoadMoreName))
                            : nullptr;
}

void RegisterListScreen::setRows(AsyncValue<std::vector<RegisterRow>> rows) {
    rows_ = std::move(rows);
    showState();
}

void RegisterListScreen::addTopButton(QWidget* button) {
    // Inserts before the last item. With search, add and Refresh the count is 3, so the button
    // goes in at 2 and Refresh moves to 3; a second button lands after the first. This relies on
    // the tile look, where Refresh is last.
    top_->insertWidget(top_->count() - 1, button);
}

QStringList RegisterListScreen::chosen() const {
    const std::optional<RegisterListSelection>& selection = options_.selection;
    // While choosing is not allowed this is empty even if ids are still chosen, so the bar, the
    // highlights and the toggling by tap all go together.
    return selection && selection->mayChoose() ? selection->chosen() : QStringList();
}

void RegisterListScreen::showState() {
    if (options_.cards) {
        showCardsState();
        return;
    }
    // Read once and handed to both the bar and the rows, so the count in the bar and the
    // highlighted rows come from the same choice.
    const QStringList selected = chosen();
    if (bar_) {
        bar_->setContent(selected.isEmpty() ? nullptr
                                            : new SelectionBar(int(selected.size()), options_.selection->actions(*this),
                                                               options_.selection->clear));
    }
    // The pointers belong to the content about to be replaced. Only rowOf fills the vector again,
    // so it stays empty while loading, after a failure and for an empty list.
    cards_.clear();
    rows_.when([this] { slot_->setContent(options_.loadingView ? options_.loadingView() : centredBusyIndicator()); },
               [this](const Failure& failure) {
                   slot_->setContent(centredMessage(failureDisplayText(failure, options_.failureDisplay)));
               },
               [this, &selected](const std::vector<RegisterRow>& rows) { slot_->setContent(rowsOf(rows, selected)); });
}

QWidget* RegisterListScreen::rowsOf(const std::vector<RegisterRow>& rows, const QStringList& chosen) {
    if (rows.empty()) return centredMessage(options_.emptyText);
    auto* shown = new QWidget;
    auto* column = new QVBoxLayout(shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const RegisterRow& row : rows)
        column->addWidget(rowOf(row, chosen));
    // A full page is the only sign that more may follow. With a limit of 50, 50 rows show the
    // button and 49 do not. If exactly 50 records exist the button still shows, and goes once the
    // limit has grown past 50.
    if (options_.paging && qint64(rows.size()) >= options_.paging->limit()) {
        auto* more =
            new IconPushButton(ButtonKind::text, QStringLiteral("expand_more"), QStringLiteral("Load more"), [this] {
                options_.paging->loadMore();
                // A page that brings nothing new leaves the list as it was and
                // tells no one; the button goes by the new limit either way.
                showState();
            });
        more->setObjectName(QString::fromLatin1(registerLoadMoreName));
        column->addWidget(more, 0, Qt::AlignHCenter);
    }
    // Takes up the spare height, so a few rows stay at the top instead of spreading out.
    column->addStretch();
    return shown;
}

QWidget* RegisterListScreen::rowOf(const RegisterRow& row, const QStringList& chosen) {
    QToolButton* edit =
        iconToolButton(QStringLiteral("edit"), QStringLiteral("Edit"), QString::fromLatin1(registerEditName));
    // The path is copied because `row` is a reference into a list that the next setRows replaces,
    // while the click comes later.
    connect(edit, &QToolButton::clicked, this,
            [this, path = row.editPath] { container_.read(appRouterProvider)->go(path); });
    QWidget* trailing = edit;
    // The edit button stands alone unless something joins it; only then is a box with a layout
    // made around it.
    if (options_.onDelete || !row.buttons.empty()) {
        trailing = new QWidget;
        auto* buttons = new QHBoxLayout(trailing);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(4);
        buttons->addWidget(edit);
        for (const RegisterRowButton& shown : row.buttons) {
            QToolButton* button = iconToolButton(shown.icon, shown.tooltip, shown.name);
            connect(button, &QToolButton::clicked, this, shown.onPressed);
            buttons->addWidget(button);
        }
    }
    if (options_.onDelete) {
        // The cast holds because the condition above also tests onDelete, so `trailing` is the box
        // with its QHBoxLayout here and not the bare edit button. Keep the two conditions in step.
        auto* buttons = static_cast<QHBoxLayout*>(trailing->layout());
        QToolButton* remove = iconToolButton(QStringLiteral("delete_outline"), QStringLiteral("Delete"),
                                             QString::fromLatin1(registerDeleteName), ActiveTheme::data().colors.error);
        buttons->addWidget(remove);
        // The whole row is copied, so the handler still has its id and its confirmationName()
        // after the list has changed.
        connect(remove, &QToolButton::clicked, this, [this, row] { options_.onDelete(row); });
    }
    ListTileOptions tile{.leading = row.leading ? row.leading() : nullptr,
                         .title = row.title,
                         .subtitle = row.subtitle,
                         .trailing = trailing};
    const bool choosing = options_.selection && options_.selection->mayChoose();
    if (!row.detailsPath.isEmpty()) {
        // `selecting` is fixed when the row is built, so taps switch between opening and toggling
        // only because a changed selection builds the rows again. It is true only when chosen()
        // found a selection, which is why options_.selection can be used without a check.
        tile.onTap = [this, id = row.id, path = row.detailsPath, selecting = !chosen.isEmpty()] {
            if (selecting)
                options_.selection->toggle(id);
            else
                container_.read(appRouterProvider)->go(path);
        };
    }
    auto* shown = new ListTile(std::move(tile));
    shown->setObjectName(options_.rowName);
    // Independent of detailsPath: a row that no tap opens can still be chosen by a long press.
    if (choosing) shown->card()->setOnLongPress([this, id = row.id] { options_.selection->toggle(id); });
    shown->card()->setHighlighted(chosen.contains(row.id));
    cards_.push_back(shown);
    return shown;
}

} // namespace morvik
