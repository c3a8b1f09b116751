/*
 * Exercises the parents hub, the list of active parents and the archived list against a harness
 * with five stored parents. The fixture stores them and opens the active list; a derived fixture
 * goes on from there to the archived page. Tests act on cards, the selection bar and the confirm
 * dialog, and then compare three things: the route, the recorded repository calls and queries, and
 * the stored data. The selection and the query parameters live in shared providers, not in the
 * pages, so a page can be affected by what was set elsewhere. Work that runs later is finished
 * with drainEvents before results are read.
 */
#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/archived_list.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/selection_bar.h"
#include "app/features/parents/presentation/screens/archived_parents_screen.h"
#include "app/features/parents/presentation/screens/parent_dashboard_screen.h"
#include "app/features/parents/presentation/screens/parent_list_screen.h"

#include "parent_screens_harness.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

TEST(ParentDashboard, EachOfTheThreeTilesGoesToItsPage) {
    const std::vector<std::pair<QString, QString>> tiles{{"Active Parents", "/dashboard/parents/list"},
                                                         {"Add Parent", "/dashboard/parents/new"},
                                                         {"Archived Parents", "/dashboard/parents/archived"}};
    ParentScreensHarness env;
    env.go(QStringLiteral("/dashboard/parents"));
    QStringList titles;
    for (HubDashboardCard* tile : env.page<ParentDashboardScreen>()->findChildren<HubDashboardCard*>())
        titles << tile->options().title;
    EXPECT_EQ(titles, (QStringList{"Active Parents", "Add Parent", "Archived Parents"}));
    for (const auto& [title, destination] : tiles) {
        // Returns to the hub for each tile, because the click before it left the page. The tile is
        // then searched for anew, so no pointer from an earlier visit is used.
        env.go(QStringLiteral("/dashboard/parents"));
        HubDashboardCard* tile = nullptr;
        for (HubDashboardCard* candidate : env.page<ParentDashboardScreen>()->findChildren<HubDashboardCard*>())
            if (candidate->options().title == title) tile = candidate;
        ASSERT_NE(tile, nullptr) << title.toStdString();
        EXPECT_EQ(tile->size(), QSize(HubDashboardCard::tileWidth, HubDashboardCard::tileHeight));
        parentScreensClick(*tile);
        EXPECT_EQ(env.location(), destination);
    }
}

class ParentListScreens : public ::testing::Test {
protected:
    // Builds a new harness each time, so a second call in one test starts again from the same five
    // parents, no selection and no recorded calls. Three parents are active and two archived.
    void open(UserRole role = UserRole::schoolAdmin) {
        env = std::make_unique<ParentScreensHarness>(role);
        env->store(parentScreensParent("pa-1", "Ravi Rao", "Mala Rao"), {{"archived", false}});
        env->store(parentScreensParent("pa-2", "Sunil Das", "Gita Das"), {{"archived", false}});
        env->store(parentScreensParent("pa-3", "Arun Roy", "Tara Roy"), {{"archived", false}});
        env->store(parentScreensParent("pa-8", "Old Sen", "Uma Sen"), {{"archived", true}});
        env->store(parentScreensParent("pa-9", "Kiran Rao", "Lata Rao"), {{"archived", true}});
        env->go(QStringLiteral("/dashboard/parents/list"));
        ASSERT_NE(env->page<ParentListScreen>(), nullptr);
    }
    // Finds the page anew on each call, so it is valid only while the list is on show. Go back to
    // the list route before using it after a card has been opened.
    ParentListScreen& list() { return *env->page<ParentListScreen>(); }
    MorvikCard& card(int index) { return *list().cards().at(std::size_t(index))->card(); }
    QStringList titles() {
        QStringList shown;
        for (ListTile* tile : list().cards())
            shown << tile->title();
        return shown;
    }
    // One mark for each card in the order shown, so a test can tell which cards are highlighted
    // and also that the others are not.
    std::vector<bool> highlights() {
        std::vector<bool> marks;
        for (ListTile* tile : list().cards())
            marks.push_back(tile->card()->isHighlighted());
        return marks;
    }
    // Gives the empty text when the slot shows something other than a message, such as the cards.
    QString centredText(ContentSlot& slot) {
        auto* label = slot.content()->findChild<QLabel*>(QStringLiteral("centredMessage"));
        return label ? label->text() : QString();
    }
    // Reads the stored document, not the cards, so it shows whether a change really reached the
    // database.
    bool archivedFlag(const QString& id) { return env->storedData(id).value("archived") == DocumentValue(true); }

    std::unique_ptr<ParentScreensHarness> env;
};

TEST_F(ParentListScreens, CardsShowThePairTheirCodeAndContact) {
    open();
    EXPECT_EQ(titles(), (QStringList{"Ravi Rao & Mala Rao", "Sunil Das & Gita Das", "Arun Roy & Tara Roy"}));
    // The helper's parents have codes made from their ids, hence P-pa-1.
    EXPECT_EQ(list().cards()[0]->subtitle(), QStringLiteral("ID: P-pa-1 | Contact: 9000000001"));
    EXPECT_EQ(list().selectionBar(), nullptr);
    parentScreensClick(*ParentListScreen::editButtonOf(*list().cards()[1]));
    EXPECT_EQ(env->location(), QStringLiteral("/dashboard/parents/pa-2/edit"));
}

TEST_F(ParentListScreens, SearchRunsOnEnterWithTheTextAsTypedAndOtherwiseDefaults) {
    open();
    // The repository records each query it is asked, so an unchanged count shows that no search
    // was run.
    const std::size_t before = env->parents().asked.size();
    QTest::keyClicks(list().searchField()->lineEdit(), QStringLiteral("RAVI "));
    drainEvents();
    EXPECT_EQ(env->parents().asked.size(), before) << "typing alone searches nothing";
    QTest::keyClick(list().searchField()->lineEdit(), Qt::Key_Return);
    drainEvents();
    ParentQueryParams expected;
    // The blank typed at the end is kept in the query. It still matches "Ravi Rao", because a
    // blank follows the first name, and the case of the letters does not matter.
    expected.searchQuery = QStringLiteral("RAVI ");
    EXPECT_EQ(env->parents().asked.back(), expected);
    EXPECT_EQ(titles(), QStringList{"Ravi Rao & Mala Rao"});

    // setText replaces the former search; key clicks would have added to it. The card title "Ravi
    // Rao & Mala Rao" does hold "rao ", so the empty result also shows that the names are searched
    // one by one and not as the joined title.
    list().searchField()->lineEdit()->setText(QStringLiteral("rao "));
    QTest::keyClick(list().searchField()->lineEdit(), Qt::Key_Return);
    drainEvents();
    EXPECT_TRUE(titles().isEmpty()) << "the blank is part of the search: no name holds \"rao \"";

    list().searchField()->lineEdit()->clear();
    QTest::keyClick(list().searchField()->lineEdit(), Qt::Key_Return);
    drainEvents();
    // An empty box must give the default parameters again and not some leftover of the last
    // search.
    EXPECT_EQ(env->parents().asked.back(), ParentQueryParams{});
    EXPECT_EQ(titles().size(), 3);
}

TEST_F(ParentListScreens, F5ReadsTheListAgain) {
    open();
    // Stored behind the page's back. The list does not follow the database by itself, so it still
    // shows three cards until F5.
    env->store(parentScreensParent("pa-4", "New Pal", "Nita Pal"), {{"archived", false}});
    EXPECT_EQ(titles().size(), 3);
    // Qt matches shortcuts only in the active window, so without this the key press might not
    // reach the refresh.
    QApplication::setActiveWindow(env->window.get());
    QTest::keyClick(env->window.get(), Qt::Key_F5);
    drainEvents();
    EXPECT_EQ(titles().size(), 4);
}

TEST_F(ParentListScreens, HeldPressCtrlClickAndTapWhileSelectingToggle) {
    open();
    // With nothing chosen the tap leaves the list, which is why the test navigates back before it
    // goes on.
    parentScreensClick(card(0));
    EXPECT_EQ(env->location(), QStringLiteral("/dashboard/parents/pa-1")) << "a tap with nothing chosen opens";
    env->go(QStringLiteral("/dashboard/parents/list"));

    // A held press starts the selection; from then on a plain tap adds or removes a card instead
    // of opening it.
    parentScreensHold(card(0));
    EXPECT_EQ(env->selected(), QStringList{"pa-1"});
    ASSERT_NE(list().selectionBar(), nullptr);
    EXPECT_EQ(list().selectionBar()->countText(), QStringLiteral("1 selected"));
    EXPECT_EQ(list().selectionBar()->action(QStringLiteral("Delete")), nullptr) << "the list only archives";
    parentScreensClick(card(2));
    EXPECT_EQ(env->selected(), (QStringList{"pa-1", "pa-3"})) << "a tap while choosing toggles";
    // Ctrl+click on a chosen card takes it out again, which leaves only pa-3, the third card,
    // highlighted.
    parentScreensClick(card(0), Qt::ControlModifier);
    EXPECT_EQ(env->selected(), QStringList{"pa-3"});
    EXPECT_EQ(highlights(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(env->location(), QStringLiteral("/dashboard/parents/list"));

    // Closing the bar empties the selection and thereby ends the mode in which taps toggle.
    parentScreensClick(*list().selectionBar()->closeButton());
    EXPECT_TRUE(env->selected().isEmpty());
    EXPECT_EQ(list().selectionBar(), nullptr);
    parentScreensClick(card(1));
    EXPECT_EQ(env->location(), QStringLiteral("/dashboard/parents/pa-2")) << "with none chosen a tap opens again";
}

// No role of the matrix holds `parentView` without `parentManage`; a user without `parentManage` on the
// list (wherever it is shown) stands for one.
TEST_F(ParentListScreens, AUserWithoutParentManageCannotChooseParents) {
    open(UserRole::hrManager);
    EXPECT_EQ(titles().size(), 3);
    parentScreensHold(card(0));
    EXPECT_TRUE(env->selected().isEmpty());
    EXPECT_EQ(env->location(), QStringLiteral("/dashboard/parents/pa-1")) << "a held press is a tap for them";
    env->go(QStringLiteral("/dashboard/parents/list"));
    // Toggles the shared selection directly, since this user's presses cannot. The page must check
    // the permission for its bar and highlights too, not only when a card is pressed.
    env->container().notifier(selectedParentsProvider).toggle(QStringLiteral("pa-2"));
    drainEvents();
    EXPECT_EQ(list().selectionBar(), nullptr) << "a selection made elsewhere offers no bulk action";
    EXPECT_FALSE(card(1).isHighlighted());
    // With pa-2 in the shared selection, a press by this user must still open the parent and not
    // toggle it.
    parentScreensClick(card(0), Qt::ControlModifier);
    EXPECT_EQ(env->location(), QStringLiteral("/dashboard/parents/pa-1"));
}

TEST_F(ParentListScreens, BulkArchiveAsksFirstAndACancelKeepsTheSelection) {
    open();
    parentScreensHold(card(0));
    parentScreensClick(card(1));
    parentScreensClick(*list().selectionBar()->action(QStringLiteral("Archive")));
    ConfirmDialog* dialog = env->dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Bulk Archive"));
    // The message names each parent with its code, so the user can see exactly who is affected
    // before confirming.
    EXPECT_EQ(dialog->message(),
              QStringLiteral("Archive 2 parents: Ravi Rao & Mala Rao (P-pa-1), Sunil Das & Gita Das (P-pa-2)?"));
    EXPECT_FALSE(dialog->options().destructive);
    // This button is clicked directly, not through the harness helper, so the events must be
    // drained before the outcome is read.
    dialog->button(QStringLiteral("Cancel"))->click();
    drainEvents();
    EXPECT_EQ(env->selected(), (QStringList{"pa-1", "pa-2"}));
    // Operations are recorded in calls, so an empty list shows that the cancelled dialog started
    // nothing.
    EXPECT_TRUE(env->parents().calls.empty());

    parentScreensClick(*list().selectionBar()->action(QStringLiteral("Archive")));
    ASSERT_NE(env->dialog(), nullptr);
    // Closes the dialog without either button. Only Confirm may start the archive, so this must
    // act just like Cancel.
    env->dialog()->reject();
    drainEvents();
    EXPECT_EQ(env->selected(), (QStringList{"pa-1", "pa-2"})) << "dismissing is no confirmation either";
    EXPECT_TRUE(env->parents().calls.empty());

    // The selection survived both refusals, so the same two parents can be confirmed without
    // choosing them again.
    parentScreensClick(*list().selectionBar()->action(QStringLiteral("Archive")));
    env->dialog()->button(QStringLiteral("Confirm"))->click();
    drainEvents();
    // Both parents go in a single call, not in one for each. That matters when one of them cannot
    // be written, as the next test shows.
    ASSERT_EQ(env->parents().calls.size(), 1u);
    EXPECT_EQ(env->parents().calls[0], std::make_pair(QStringLiteral("bulkArchive"), QStringList{"pa-1", "pa-2"}));
    EXPECT_TRUE(archivedFlag("pa-1") && archivedFlag("pa-2"));
    EXPECT_TRUE(env->selected().isEmpty());
    EXPECT_EQ(env->snackMessage(), QString());
    EXPECT_EQ(titles(), QStringList{"Arun Roy & Tara Roy"});
}

TEST_F(ParentListScreens, AFailedBulkArchiveShowsItsMessageClearsAndReloads) {
    open();
    parentScreensHold(card(0));
    parentScreensClick(card(1));
    // Deleted meanwhile: the one write of the batch fails whole.
    ASSERT_TRUE(env->stored().doc(QStringLiteral("pa-2")).remove());
    parentScreensClick(*list().selectionBar()->action(QStringLiteral("Archive")));
    // Taken after the dialog has opened and before it is confirmed, so a larger count later can
    // only come from the reload that follows the archive.
    const std::size_t before = env->parents().asked.size();
    env->dialog()->button(QStringLiteral("Confirm"))->click();
    drainEvents();
    // Runs the same operation again to get the expected message without writing its wording here.
    // It fails in the same way because pa-2 is still gone.
    const FailureOr<void> again = env->parents().real().bulkArchive({"pa-1", "pa-2"});
    ASSERT_FALSE(again);
    EXPECT_FALSE(env->snackMessage().isEmpty());
    EXPECT_EQ(env->snackMessage(), again.failure().message);
    // pa-1 could have been archived by itself, but the batch is written whole or not at all, so it
    // stays active.
    EXPECT_FALSE(archivedFlag("pa-1"));
    // The selection is cleared after a failure as well; otherwise it would still hold the deleted
    // pa-2.
    EXPECT_TRUE(env->selected().isEmpty());
    EXPECT_GT(env->parents().asked.size(), before) << "the list loads again";
    EXPECT_EQ(titles(), (QStringList{"Ravi Rao & Mala Rao", "Arun Roy & Tara Roy"}));
}

TEST_F(ParentListScreens, ALoadFailureAndAnEmptyListShowTheirTexts) {
    open();
    // A document of the school without a father's name fails the whole list.
    DocumentMap broken = parentToDocument(parentScreensParent("pa-0", "X", "Y"));
    // The father's name is a required text, so this document cannot be read as a parent.
    broken.remove("fatherName");
    // The school and the archived flag put the document among those the active list reads. Without
    // them it might be filtered out and the failure would not appear.
    broken.set("schoolId", "A");
    broken.set("archived", false);
    ASSERT_TRUE(env->stored().doc(QStringLiteral("pa-0")).set(broken));
    // Writing to the database does not refresh the list, so its provider is invalidated to force a
    // new read.
    env->container().invalidate(parentListProvider);
    drainEvents();
    // The three readable parents are not shown either: one unreadable document fails the whole
    // answer instead of being left out.
    EXPECT_TRUE(list().cards().empty());
    EXPECT_TRUE(centredText(*list().contentSlot()).startsWith(QStringLiteral("Error: ServerFailure: ")))
        << centredText(*list().contentSlot()).toStdString();

    // Removes the archived parents and the broken document as well, so both lists are empty in the
    // checks below.
    for (const QString& id : env->storedIds())
        ASSERT_TRUE(env->stored().doc(id).remove());
    env->container().invalidate(parentListProvider);
    drainEvents();
    EXPECT_EQ(centredText(*list().contentSlot()), QStringLiteral("No parents found."));
    env->go(QStringLiteral("/dashboard/parents/archived"));
    EXPECT_EQ(centredText(*env->page<ArchivedParentsScreen>()->contentSlot()), QStringLiteral("No archived parents."));
}

// Inherits the five parents and the helpers. The tests of the base fixture are not run again for
// it, since each TEST_F belongs to the class it names.
class ArchivedParentScreens : public ParentListScreens {
protected:
    // Opens the active list first and searches there on purpose, to check that the search carries
    // over to the archived page. It then clears the search, because "Rao" would leave only one of
    // the two archived parents for the tests that follow.
    void openArchived() {
        open();
        QTest::keyClicks(list().searchField()->lineEdit(), QStringLiteral("Rao"));
        QTest::keyClick(list().searchField()->lineEdit(), Qt::Key_Return);
        drainEvents();
        env->go(QStringLiteral("/dashboard/parents/archived"));
        ASSERT_NE(env->page<ArchivedParentsScreen>(), nullptr);
        // The search stays; the parameters ask for the archived parents.
        ParentQueryParams expected;
        expected.searchQuery = QStringLiteral("Rao");
        expected.archived = true;
        ASSERT_EQ(env->parents().asked.back(), expected);
        // Keeps asking for archived parents but with no search text, so pa-8 and pa-9 are both
        // shown, in that order.
        env->container().notifier(parentQueryParamsProvider).setParams(parentListParams(std::nullopt, true));
        drainEvents();
    }
    ArchivedParentsScreen& archived() { return *env->page<ArchivedParentsScreen>(); }
    // The archived page has no list while it shows something else, such as its message for no
    // parents. An empty vector then lets tests simply check for no cards.
    std::vector<ListTile*> archivedCards() {
        ArchivedList* shown = archived().list();
        return shown ? shown->cards() : std::vector<ListTile*>{};
    }
};

TEST_F(ArchivedParentScreens, ShowTheArchivedAndATapWithoutASelectionDoesNothing) {
    openArchived();
    ASSERT_EQ(archivedCards().size(), 2u);
    EXPECT_EQ(archivedCards()[0]->title(), QStringLiteral("Old Sen & Uma Sen"));
    EXPECT_EQ(archivedCards()[0]->subtitle(), QStringLiteral("ID: P-pa-8"));
    // Unlike in the active list, a tap here opens nothing. It matters only once a held press has
    // started a selection.
    parentScreensClick(*archivedCards()[0]->card());
    EXPECT_TRUE(env->selected().isEmpty());
    EXPECT_EQ(env->location(), QStringLiteral("/dashboard/parents/archived"));
    EXPECT_TRUE(env->parents().calls.empty());
}

TEST_F(ArchivedParentScreens, RestoreOfOneCardAndAFailedRestoreShowingItsMessage) {
    openArchived();
    // Deleted after the page has loaded, so its card is still there to be pressed.
    ASSERT_TRUE(env->stored().doc(QStringLiteral("pa-8")).remove());
    parentScreensClick(*ArchivedList::restoreButtonOf(*archivedCards()[0]));
    // Repeats the restore on the real repository to learn the expected message. The parent is
    // still missing, so it fails alike.
    const FailureOr<void> again = env->parents().real().restoreParent(QStringLiteral("pa-8"));
    ASSERT_FALSE(again);
    EXPECT_EQ(env->snackMessage(), again.failure().message);
    ASSERT_EQ(archivedCards().size(), 1u) << "the list loads again";
    // After the reload the only card left is pa-9, so index 0 now means another parent than
    // before.
    EXPECT_EQ(archivedCards()[0]->title(), QStringLiteral("Kiran Rao & Lata Rao"));

    parentScreensClick(*ArchivedList::restoreButtonOf(*archivedCards()[0]));
    EXPECT_EQ(env->parents().calls.back(), std::make_pair(QStringLiteral("restoreParent"), QStringList{"pa-9"}));
    EXPECT_EQ(env->dialog(), nullptr) << "one restore asks nothing";
    EXPECT_TRUE(archivedCards().empty());
    EXPECT_FALSE(archivedFlag("pa-9"));

    // Straight to the list: the active parents, the restored one among them.
    env->go(QStringLiteral("/dashboard/parents/list"));
    // The archived page had set the shared parameters to archived. Opening the active list must
    // turn that off, or it would show the wrong parents.
    EXPECT_FALSE(env->parents().asked.back().archived);
    // Three parents were active from the start and pa-9 has joined them; pa-8 was deleted and does
    // not count.
    EXPECT_EQ(titles().size(), 4);
}

TEST_F(ArchivedParentScreens, BulkRestoreAndBulkDeleteOfTheChosen) {
    struct Case {
        const char* action;
        const char* title;
        const char* message;
        bool destructive;
        const char* operation;
        // The ids of all stored parents afterwards, active or archived. A restore keeps all five,
        // while a delete leaves only the three that were active.
        QStringList storedAfter;
    };
    const std::vector<Case> cases{
        {"Restore",
         "Bulk Restore",
         "Restore 2 parents: Kiran Rao & Lata Rao (P-pa-9), Old Sen & Uma Sen (P-pa-8)?",
         false,
         "bulkRestore",
         {"pa-1", "pa-2", "pa-3", "pa-8", "pa-9"}},
        {"Delete",
         "Bulk Delete",
         "Delete 2 parents permanently: Kiran Rao & Lata Rao (P-pa-9), Old Sen & Uma Sen (P-pa-8)?",
         true,
         "bulkDelete",
         {"pa-1", "pa-2", "pa-3"}},
    };
    for (const Case& c : cases) {
        // Starts each case from a new harness, so the parents restored by the first case are
        // archived again for the second.
        openArchived();
        // The second card is chosen before the first, so the selection is pa-9, pa-8. The message
        // and the repository call must follow this order of choosing and not the order of the
        // list.
        parentScreensHold(*archivedCards()[1]->card());
        parentScreensClick(*archivedCards()[0]->card());
        EXPECT_EQ(env->selected(), (QStringList{"pa-9", "pa-8"})) << c.action;
        EXPECT_TRUE(archivedCards()[0]->card()->isHighlighted());
        ASSERT_NE(archived().selectionBar(), nullptr);
        EXPECT_EQ(archived().selectionBar()->countText(), QStringLiteral("2 selected"));
        parentScreensClick(*archived().selectionBar()->action(QString::fromLatin1(c.action)));
        ConfirmDialog* dialog = env->dialog();
        ASSERT_NE(dialog, nullptr) << c.action;
        EXPECT_EQ(dialog->title(), QString::fromLatin1(c.title));
        EXPECT_EQ(dialog->message(), QString::fromLatin1(c.message));
        // Only the permanent delete is marked as destructive; a restore can be undone by archiving
        // again.
        EXPECT_EQ(dialog->options().destructive, c.destructive);
        dialog->button(QStringLiteral("Confirm"))->click();
        drainEvents();
        ASSERT_EQ(env->parents().calls.size(), 1u) << c.action;
        EXPECT_EQ(env->parents().calls[0],
                  std::make_pair(QString::fromLatin1(c.operation), QStringList{"pa-9", "pa-8"}));
        EXPECT_EQ(env->storedIds(), c.storedAfter) << c.action;
        EXPECT_TRUE(env->selected().isEmpty());
        // The archived list ends up empty in both cases, though for different reasons: restored
        // parents move to the active list and deleted ones are gone. The stored ids above tell the
        // two apart.
        EXPECT_TRUE(archivedCards().empty());
    }
}

} // namespace
} // namespace morvik::testing
