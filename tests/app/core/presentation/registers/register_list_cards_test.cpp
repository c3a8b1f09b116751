/*
 * Drives a list screen that paints records as cards, from the loading, error and data states
 * handed to it through to the actions that clicks, keys and typing run. CardsListHolder builds the
 * screen; the fixture feeds it cards with show() and collects their actions in `done`; derived
 * fixtures add a search field and an add button, with filtering on or off. show() drains the event
 * loop after handing over the cards, so the tests read a settled list. Card contents are read from
 * the model by role, since no card is a widget of its own.
 */
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/registers/register_list_screen.h"
#include "app/core/state/provider_container.h"

#include "support/record_list_driving.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using namespace morvik::testing;

using Cards = AsyncValue<std::vector<RecordCard>>;

// A screen filled with a list of the painted look, failures shown as `display` says.
struct CardsListHolder {
    explicit CardsListHolder(std::optional<RegisterCardsTopRow> topRow = std::nullopt,
                             FailureDisplay display = FailureDisplay::errorAndMessage)
        : list(*RegisterListScreen::fillWithCards(screen, container,
                                                  {.emptyText = QStringLiteral("Nothing here."),
                                                   .failureDisplay = display,
                                                   .cards = RegisterListCards{.topRow = std::move(topRow)}})) {
        screen.resize(700, 500);
        screen.show();
    }

    // The order of these members matters. The container and the screen must exist before the
    // initialiser of `list` passes them to fillWithCards, and on destruction the screen goes
    // before the container it was filled from.
    ProviderContainer container;
    QWidget screen;
    RegisterListScreen& list;
};

// A shown list and what its cards' actions did, in order.
class RecordListScreenTest : public ::testing::Test {
protected:
    explicit RecordListScreenTest(std::optional<RegisterCardsTopRow> topRow = std::nullopt)
        : holder(std::move(topRow)), list(holder.list) {}

    void show(std::vector<RecordCard> cards) {
        list.showCards(Cards::data(std::move(cards)));
        drainEvents();
    }

    // A card whose tap and trailing action are written down under `name`.
    RecordCard card(const QString& name, RecordCard shape = {}) {
        // The shape supplies the look only: its title and tap are always replaced here, so a test
        // that needs another tap has to build its card without this helper.
        shape.title = name;
        // A recording trailing action is set only if the shape has a button label or some action
        // of its own. The empty lambda given for "Chen" is thus just a marker that yields "Chen
        // trailing", while a card with nothing but a trailing icon stays without an action.
        if (!shape.trailingButton.isEmpty() || shape.onTrailing)
            shape.onTrailing = [this, name] { done << name + " trailing"; };
        shape.onTap = [this, name] { done << name + " tap"; };
        return shape;
    }

    // `holder` has to be declared before `list`, which is bound to the screen inside it.
    CardsListHolder holder;
    RegisterListScreen& list;
    QStringList done;
};

TEST_F(RecordListScreenTest, ShowsTheBusyIndicatorEachFailureFormAndTheEmptyText) {
    list.showCards(Cards::loading());
    EXPECT_EQ(shownListText(list), "");
    // There is no list view while loading, so view() may be used only after cards have been shown.
    EXPECT_EQ(list.view(), nullptr);

    const struct {
        FailureDisplay display;
        const char* shown;
    } failures[] = {{FailureDisplay::errorAndMessage, "Error: disk full"},
                    {FailureDisplay::kindAndMessage, "Error: ServerFailure: disk full"}};
    for (const auto& failure : failures) {
        // How failures are worded is chosen when the screen is filled, so each form needs a screen
        // of its own.
        CardsListHolder failing(std::nullopt, failure.display);
        failing.list.showCards(Cards::error(ServerFailure(QStringLiteral("disk full"))));
        EXPECT_EQ(shownListText(failing.list), failure.shown);
    }

    show({});
    EXPECT_EQ(shownListText(list), "Nothing here.");
    show({card("Asha")});
    EXPECT_EQ(shownListText(list), "") << "cards in place of the text";
    EXPECT_EQ(shownCards(list), QStringList({"Asha / "}));
}

TEST_F(RecordListScreenTest, ThePaintedLookHasNeitherRefreshNorTileRows) {
    show({card("Asha"), card("Bala")});
    EXPECT_EQ(list.refresh(), nullptr);
    EXPECT_EQ(list.searchField(), nullptr) << "no top row asked for";
    EXPECT_EQ(list.addButton(), nullptr);
    EXPECT_TRUE(list.cards().empty()) << "the cards are painted, not tiles";
    ASSERT_NE(list.view(), nullptr);
    EXPECT_EQ(list.view()->parentWidget(), list.contentSlot())
        << "the painted cards fill the list's slot, outside any scrolling column";
    // QListView scrolls by itself and is not a QScrollArea, so finding none here means that no
    // second scroller is wrapped around it.
    EXPECT_EQ(list.findChild<QScrollArea*>(), nullptr);
}

TEST_F(RecordListScreenTest, ModelHoldsEachCardAsAPersonReadsIt) {
    show(
        {card("Asha",
              {.icon = {.name = "badge"}, .subtitle = "Mobile: 98\nTo meet: Principal", .trailingButton = "Mark Exit"}),
         card("Bala", {.letter = "H", .trailingIcon = {.name = "chevron_right"}, .detail = "Use the link"})});
    EXPECT_EQ(shownCards(list), QStringList({"Asha / Mobile: 98\nTo meet: Principal", "Bala / "}));
    EXPECT_EQ(cardData(list, 0, recordCardIconRole), "badge");
    // A card without a letter answers this role with an invalid QVariant, which is different from
    // an empty string.
    EXPECT_FALSE(cardData(list, 0, recordCardLetterRole).isValid()) << "no avatar";
    EXPECT_EQ(trailingButtonLabel(list, 0), "Mark Exit");
    EXPECT_EQ(cardData(list, 1, recordCardLetterRole), "H");
    EXPECT_EQ(cardData(list, 1, recordCardTrailingIconRole), "chevron_right");
    EXPECT_EQ(cardData(list, 1, recordCardDetailRole), "Use the link");
    EXPECT_EQ(cardData(list, 1, recordCardExpandedRole), false);

    const QRect row = list.view()->visualRect(list.view()->model()->index(0, 0));
    EXPECT_EQ(row.width(), list.view()->viewport()->width()) << "a card spans the list";
    const QRect box = list.cardRect(0);
    EXPECT_EQ(box.left(), 16);
    // The box is inset by 16 on both sides. QRect::right() is left + width - 1, so in a viewport
    // 700 wide the box runs from 16 to 683, which is 668 pixels, or 700 - 32.
    EXPECT_EQ(box.right(), list.view()->viewport()->width() - 17);
    EXPECT_TRUE(box.contains(list.trailingRect(0))) << "the button sits inside its card";
    EXPECT_GT(list.cardRect(1).top(), box.bottom()) << "cards follow each other";
}

TEST_F(RecordListScreenTest, ClicksReachTheTrailingActionOrTheCardsTap) {
    // The three cards cover the three kinds of trailing part: a labelled button with an action, an
    // icon without one and an icon with one.
    show({card("Asha", {.trailingButton = "Mark Exit"}), card("Bala", {.trailingIcon = {.name = "chevron_right"}}),
          card("Chen", {.trailingIcon = {.name = "edit"}, .onTrailing = [] {}})});
    clickTrailing(list, 0);
    clickCard(list, 0);
    clickTrailing(list, 1);
    clickTrailing(list, 2);
    EXPECT_EQ(done, QStringList({"Asha trailing", "Asha tap", "Bala tap", "Chen trailing"}))
        << "a chevron without its own action opens the card as a click on it does";

    done.clear();
    list.view()->setFocus();
    // Return acts on the current row, so the row is made current first; no mouse position is
    // involved.
    list.view()->setCurrentIndex(list.view()->model()->index(1, 0));
    QTest::keyClick(list.view(), Qt::Key_Return);
    drainEvents();
    EXPECT_EQ(done, QStringList({"Bala tap"}));
}

TEST_F(RecordListScreenTest, ACardWithADetailOpensAndClosesOnAClick) {
    show({card("How to reset?", {.subtitle = "Category: Login", .detail = "Use the link on the sign-in page."}),
          card("Next")});
    // Measured anew on each call, because opening the card changes the height of its row.
    const auto rowHeight = [this] { return list.view()->visualRect(list.view()->model()->index(0, 0)).height(); };
    const int closed = rowHeight();
    const int nextTop = list.cardRect(1).top();
    clickCard(list, 0);
    EXPECT_EQ(cardData(list, 0, recordCardExpandedRole), true);
    EXPECT_GT(rowHeight(), closed);
    EXPECT_GT(list.cardRect(1).top(), nextTop) << "the cards below make room for the detail";
    clickCard(list, 0);
    EXPECT_EQ(cardData(list, 0, recordCardExpandedRole), false);
    EXPECT_EQ(rowHeight(), closed);
    // card() gave this card a recording tap as well, so an empty `done` shows that opening the
    // detail takes the place of the tap.
    EXPECT_TRUE(done.isEmpty()) << "opening is the card's action, nothing else runs";
}

TEST_F(RecordListScreenTest, ALongListShowsEveryCardAndScrollsToItsEnd) {
    std::vector<RecordCard> cards;
    for (int n = 0; n < 5000; ++n)
        cards.push_back(card(QStringLiteral("Visitor %1").arg(n), {.trailingButton = "Mark Exit"}));
    show(std::move(cards));
    EXPECT_EQ(shownCardCount(list), 5000);
    // The scroll bar's maximum depends on the rows laid out so far. Reading it before the layout
    // is complete could stop the scroll short of card 4999, the last one.
    waitForCardLayout(list);
    QScrollBar* bar = list.view()->verticalScrollBar();
    bar->setValue(bar->maximum());
    drainEvents();
    EXPECT_TRUE(list.view()->viewport()->rect().contains(list.cardRect(4999)));
    clickTrailing(list, 4999);
    EXPECT_EQ(done, QStringList({"Visitor 4999 trailing"}));
}

class RecordListTopRowTest : public RecordListScreenTest {
protected:
    // The add callback captures `this` while the base class is still being built. That works
    // because it is only stored here and touches `done` when the button is clicked, after
    // construction.
    explicit RecordListTopRowTest(bool filters)
        : RecordListScreenTest(RegisterCardsTopRow{.searchLabel = QStringLiteral("Search Routes"),
                                                   .searchFilters = filters,
                                                   .addLabel = QStringLiteral("Add Route"),
                                                   .onAdd = [this] { done << QStringLiteral("add"); }}) {}

    // Sends real key events to the search field, so it needs a list with a top row: without one
    // searchField() is null.
    void type(const QString& text) {
        list.searchField()->lineEdit()->setFocus();
        QTest::keyClicks(list.searchField()->lineEdit(), text);
        drainEvents();
    }
};

class FilteringTopRowTest : public RecordListTopRowTest {
protected:
    FilteringTopRowTest() : RecordListTopRowTest(true) {}
};

class PlainTopRowTest : public RecordListTopRowTest {
protected:
    PlainTopRowTest() : RecordListTopRowTest(false) {}
};

TEST_F(FilteringTopRowTest, TypingKeepsTheCardsHoldingTheTextCaseAside) {
    show({card("Route r-1", {.subtitle = "Stops: 3"}), card("Route r-2", {.subtitle = "Stops: 0"})});
    // Neither title holds this text, so the match has to come from the subtitle "Stops: 3",
    // whatever its case. The second card has "Stops: 0" and drops out.
    type("STOPS: 3");
    EXPECT_EQ(shownTitles(list), QStringList({"Route r-1"}));
    list.searchField()->setText("nowhere");
    // A search that matches nothing shows the same text as a list without cards.
    EXPECT_EQ(shownListText(list), "Nothing here.");
    list.searchField()->setText("");
    // Clearing the search brings back the cards in their order without another showCards(), so the
    // filter must not discard those it hides.
    EXPECT_EQ(shownTitles(list), QStringList({"Route r-1", "Route r-2"}));
    list.addButton()->click();
    EXPECT_EQ(list.addButton()->text(), "Add Route");
    EXPECT_EQ(done, QStringList({"add"}));
}

TEST_F(PlainTopRowTest, TypingLeavesTheListAsItIs) {
    show({card("Route r-1"), card("Route r-2")});
    // No card holds this text, so any filtering would empty the list.
    type("zzz");
    EXPECT_EQ(shownTitles(list), QStringList({"Route r-1", "Route r-2"}));
}

} // namespace
} // namespace morvik
