#pragma once

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/registers/register_list_screen.h"

#include "support/event_loop.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>

// Header only: drives a register list of the painted look as a person would, reading its cards' texts from the view's
// model and clicking their parts where the view shows them.
namespace morvik::testing {

// The centred text of a list (its empty text or failure), empty while it shows cards.
inline QString shownListText(const RegisterListScreen& list) {
    drainEvents();
    const QWidget* content = list.contentSlot()->content();
    if (!content || list.view()) return {};
    const auto* label = qobject_cast<const QLabel*>(content);
    if (!label) label = content->findChild<QLabel*>();
    return label ? label->text() : QString();
}

// What the model holds for a card in `role`, null without a card there.
inline QVariant cardData(const RegisterListScreen& list, int row, int role) {
    const QListView* view = list.view();
    return view ? view->model()->index(row, 0).data(role) : QVariant();
}

inline int shownCardCount(const RegisterListScreen& list) {
    drainEvents();
    return list.view() ? list.view()->model()->rowCount() : 0;
}

// "<title> / <subtitle>" of each card shown, in order.
inline QStringList shownCards(const RegisterListScreen& list) {
    QStringList shown;
    for (int row = 0; row < shownCardCount(list); ++row)
        shown << cardData(list, row, Qt::DisplayRole).toString() + " / " +
                     cardData(list, row, recordCardSubtitleRole).toString();
    return shown;
}

// The titles of the cards shown, in order.
inline QStringList shownTitles(const RegisterListScreen& list) {
    QStringList titles;
    for (int row = 0; row < shownCardCount(list); ++row)
        titles << cardData(list, row, Qt::DisplayRole).toString();
    return titles;
}

// The label of a card's trailing button, empty without one.
inline QString trailingButtonLabel(const RegisterListScreen& list, int row) {
    return cardData(list, row, recordCardTrailingButtonRole).toString();
}

// Runs the event loop until the view has measured its every card (a long list is measured over turns).
inline void waitForCardLayout(const RegisterListScreen& list) {
    processEventsUntil([&list] {
        const QListView* view = list.view();
        return !view || view->visualRect(view->model()->index(view->model()->rowCount() - 1, 0)).isValid();
    });
}

// Scrolls the card into view and clicks `at` (in the view's viewport) once it is there.
inline void clickInCard(RegisterListScreen& list, int row, QPoint (*at)(const RegisterListScreen&, int)) {
    drainEvents();
    waitForCardLayout(list);
    QListView* view = list.view();
    if (!view) return;
    view->scrollTo(view->model()->index(row, 0));
    drainEvents();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(list, row));
    drainEvents();
}

// Clicks the card's trailing element.
inline void clickTrailing(RegisterListScreen& list, int row) {
    clickInCard(list, row, [](const RegisterListScreen& shown, int card) { return shown.trailingRect(card).center(); });
}

// Clicks the card by its leading edge, away from its trailing element.
inline void clickCard(RegisterListScreen& list, int row) {
    clickInCard(list, row, [](const RegisterListScreen& shown, int card) {
        const QRect box = shown.cardRect(card);
        return QPoint(box.left() + 8, box.center().y());
    });
}

} // namespace morvik::testing
