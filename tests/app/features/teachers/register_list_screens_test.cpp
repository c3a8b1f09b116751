/*
 * Drives the dashboard, the active list and the archive of a personnel register, again once for
 * each register in registerTwins. The list fixture fills the fake store with three active and two
 * archived records and opens a page; the tests then tap, hold, search and answer dialogs as a user
 * would. Results are read from three sides: the rows and texts shown, the harness's selection and
 * location, and the store's log of queries and bulk calls. The avatar tests reuse that fixture
 * with pictures from a local file and a small HTTP server, which they must wait for.
 */
#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/archived_list.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/photo_avatar.h"
#include "app/core/presentation/widgets/selection_bar.h"

#include "register_screens_harness.h"
#include "support/fake_http_server.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QShortcut>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace morvik::testing {
namespace {

// Needs no shared state: the tests build a harness per case, since the signed-in role changes from
// one to the next.
class RegisterDashboardTiles : public ::testing::TestWithParam<RegisterTwin> {};

// A tile shows only to those the gate lets into its page: a reader without the manage permission sees
// the list alone, never a tile that ends at "/unauthorized".
TEST_P(RegisterDashboardTiles, EachTileGoesToItsPageAndShowsOnlyToThoseItAdmits) {
    const PersonnelRegister& table = GetParam().table();
    struct Case {
        UserRole role;
        QString title;
        QString destination;
    };
    // The principal has three tiles to follow and the reader just one, so together the cases cover
    // each tile a role is shown.
    const std::vector<Case> cases{
        {UserRole::principal, table.texts.activeTile, table.hub + "/list"},
        {UserRole::principal, table.texts.addTile, table.hub + "/new"},
        {UserRole::principal, table.texts.archivedTile, table.hub + "/archived"},
        {GetParam().reader, table.texts.activeTile, table.hub + "/list"},
    };
    // Returns the titles in the order the cards are found, so the comparison below fails on a
    // missing tile, an extra one or a changed order.
    const auto tilesOf = [](RegisterScreensHarness& env) {
        QStringList titles;
        for (HubDashboardCard* candidate : env.page<RegisterDashboardScreen>()->findChildren<HubDashboardCard*>())
            titles << candidate->options().title;
        return titles;
    };
    for (const Case& c : cases) {
        RegisterScreensHarness env(registerScreensUser(c.role), true);
        env.go(table.hub);
        ASSERT_NE(env.page<RegisterDashboardScreen>(), nullptr) << c.title.toStdString();
        // The whole set is compared before the tile is clicked; finding the wanted tile alone
        // would not reveal one that the role should not see.
        const QStringList expected =
            c.role == UserRole::principal
                ? QStringList{table.texts.activeTile, table.texts.addTile, table.texts.archivedTile}
                : QStringList{table.texts.activeTile};
        EXPECT_EQ(tilesOf(env), expected) << c.title.toStdString();
        HubDashboardCard* tile = nullptr;
        for (HubDashboardCard* candidate : env.page<RegisterDashboardScreen>()->findChildren<HubDashboardCard*>())
            if (candidate->options().title == c.title) tile = candidate;
        ASSERT_NE(tile, nullptr);
        registerScreensClick(*tile);
        EXPECT_EQ(env.location(), c.destination) << c.title.toStdString();
    }
    // The gate still turns the reader away from the pages it no longer offers.
    for (const QString& managed : {table.hub + "/new", table.hub + "/archived"}) {
        // Navigates straight to the address instead of through a tile, because hiding a tile does
        // not keep anyone from entering the path.
        RegisterScreensHarness env(registerScreensUser(GetParam().reader), true);
        env.go(managed);
        EXPECT_EQ(env.location(), "/unauthorized") << managed.toStdString();
    }
}

// The tile tests compare against the table's own texts and would pass with any wording, so the
// staff wording is pinned here as literals.
TEST(RegisterDashboardTexts, TheStaffTilesArePluralBesideAddStaff) {
    EXPECT_EQ(staffRegister().texts.activeTile, QStringLiteral("Active Staffs"));
    EXPECT_EQ(staffRegister().texts.addTile, QStringLiteral("Add Staff"));
    EXPECT_EQ(staffRegister().texts.archivedTile, QStringLiteral("Archived Staffs"));
}

INSTANTIATE_TEST_SUITE_P(Twins, RegisterDashboardTiles, ::testing::ValuesIn(registerTwins), registerTwinName);

// Holds the harness and the steps shared by the list and archive tests. The page accessors look
// the page up on each call, so they stay right after a navigation or a new harness, but they need
// the matching page to be open.
class RegisterListScreens : public ::testing::TestWithParam<RegisterTwin> {
protected:
    const PersonnelRegister& table() const { return GetParam().table(); }
    RegisterScreensStore& store() { return env->store(GetParam()); }

    // Fills the store without opening a page, which leaves a test room to alter records or plan a
    // failure before the first load. Calling it again resets everything, including the logs of
    // queries and calls.
    void make(std::optional<AppUser> user = registerScreensUser(UserRole::schoolAdmin)) {
        env = std::make_unique<RegisterScreensHarness>(std::move(user));
        // Three active records come first, then two archived ones marked by the last argument.
        // Tests rely on this order: row 0 of the list is "e1" and row 0 of the archive is "e8".
        store().records = {registerScreensRecord("e1", "Anita", "Rao"), registerScreensRecord("e2", "Bala", "Iyer"),
                           registerScreensRecord("e3", "Chitra", "Nair"),
                           registerScreensRecord("e8", "Old", "Sen", true),
                           registerScreensRecord("e9", "Anand", "Das", true)};
    }
    void open(std::optional<AppUser> user = registerScreensUser(UserRole::schoolAdmin)) {
        make(std::move(user));
        env->go(table().listPath());
        ASSERT_NE(env->page<RegisterListScreen>(), nullptr);
    }
    void openArchived() {
        make();
        env->go(table().archivedPath());
        ASSERT_NE(env->page<ArchivedRecordsScreen>(), nullptr);
    }
    // Dereferences the page directly, so the list must be the open page; open() asserts that once
    // before the tests use it.
    RegisterListScreen& list() { return *env->page<RegisterListScreen>(); }
    ArchivedRecordsScreen& archived() { return *env->page<ArchivedRecordsScreen>(); }
    // Fetches the row anew each time, because rows can be replaced when the list reloads. An index
    // past the end throws from at() instead of reading beyond the rows.
    MorvikCard& card(int index) { return *list().cards().at(std::size_t(index))->card(); }
    std::vector<ListTile*> archivedCards() {
        // The list widget is absent while the archive shows a message instead, and that case
        // counts as no cards.
        ArchivedList* shown = archived().list();
        return shown ? shown->cards() : std::vector<ListTile*>{};
    }
    QStringList titles() {
        QStringList shown;
        for (ListTile* tile : list().cards())
            shown << tile->title();
        return shown;
    }
    QString centredText(ContentSlot& slot) {
        // The message label is found by its object name; without content or without such a label
        // the result is an empty text, so a comparison fails instead of crashing.
        auto* label = slot.content() ? slot.content()->findChild<QLabel*>(QStringLiteral("centredMessage")) : nullptr;
        return label ? label->text() : QString();
    }
    void search(const QString& text) {
        // Setting the text alone starts no search; the Return key does. The events are run
        // afterwards so that the reloaded rows are in place when the caller looks at them.
        QLineEdit* edit = list().searchField()->lineEdit();
        edit->setFocus();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
        drainEvents();
    }
    bool isArchived(const QString& id) {
        for (const PersonnelRecord& record : store().records)
            if (record.id == id) return record.archived;
        return false;
    }

    std::unique_ptr<RegisterScreensHarness> env;
};

TEST_P(RegisterListScreens, RowsShowTheNameTheEmployeeIdAndTheRegistersField) {
    open();
    EXPECT_EQ(titles(), (QStringList{"Anita Rao", "Bala Iyer", "Chitra Nair"}));
    // The second half of the subtitle depends on the register: the role where it has one,
    // otherwise a value from the teaching side of the sample record.
    const QString field = table().profession == PersonnelProfession::role ? "Accountant" : "Science";
    EXPECT_EQ(list().cards()[0]->subtitle(), "Emp ID: E-e1 | " + field);
    EXPECT_NE(RegisterListScreen::editButtonOf(*list().cards()[0]), nullptr);
    EXPECT_EQ(list().searchField()->lineEdit()->placeholderText(), QStringLiteral("Search by Name, Employee ID..."));

    // The archive shows a shorter subtitle with another prefix, "Emp:" in place of "Emp ID:", and
    // no profession.
    env->go(table().archivedPath());
    ASSERT_EQ(archivedCards().size(), 2u);
    EXPECT_EQ(archivedCards()[0]->title(), QStringLiteral("Old Sen"));
    EXPECT_EQ(archivedCards()[0]->subtitle(), QStringLiteral("Emp: E-e8"));
}

// A full page may have more behind it: "Load more" asks for one page more, and a new search starts
// again from the first page.
TEST_P(RegisterListScreens, AFullPageOffersTheNextOneUntilTheNextSearch) {
    make();
    // Adds 17 records, numbers 10 to 26, to the three active ones for exactly 20, one full page.
    // The two archived records do not count, as the row check below confirms.
    for (int i = 10; i < 27; ++i)
        store().records.push_back(registerScreensRecord(QStringLiteral("e%1").arg(i), "Kiran", "Rao"));
    env->go(table().listPath());
    ASSERT_EQ(list().cards().size(), 20u);
    ASSERT_NE(list().loadMoreButton(), nullptr);
    registerScreensClick(*list().loadMoreButton());
    // The larger limit replaces the old one, so the query asks for 40 records from the start. Only
    // 20 come back, which tells the page that nothing is left and removes the button.
    EXPECT_EQ(table().data.query(env->container()).limit, 2 * PersonnelQuery::pageSize);
    EXPECT_EQ(list().loadMoreButton(), nullptr) << "fewer came back than were asked for";

    search(QStringLiteral("a")); // every active name holds an "a"
    // The limit falls back from 40 to 20. All 20 active records match, so the page is full again
    // and the button returns.
    EXPECT_EQ(table().data.query(env->container()).limit, PersonnelQuery::pageSize);
    EXPECT_NE(list().loadMoreButton(), nullptr);

    // Keeps only the first three records, all of them active, so the next load brings fewer than a
    // page.
    store().records.resize(3);
    search(QString());
    EXPECT_EQ(list().cards().size(), 3u);
    EXPECT_EQ(list().loadMoreButton(), nullptr);
}

// Empty and failed loads take the place of the rows with a centred message, and the two must not
// be confused: an error never reads as an empty register.
TEST_P(RegisterListScreens, EmptyListsAndFailedLoadsShowTheirTexts) {
    struct Case {
        const char* name;
        bool archivedScreen;
        bool empty;
        std::optional<Failure> failure;
        QString shown;
    };
    const Failure failure = ServerFailure(QStringLiteral("unavailable"));
    const std::vector<Case> cases{
        {"empty register", false, true, std::nullopt, table().texts.emptyList},
        {"empty archive", true, true, std::nullopt, table().texts.emptyArchived},
        {"failed list", false, false, failure, "Error: " + failure.toString()},
        {"failed archive", true, false, failure, "Error: " + failure.toString()},
    };
    for (const Case& c : cases) {
        make();
        if (c.empty) store().records.clear();
        // Cleared or failing, the store is set up before the navigation, because opening the page
        // is what runs the query. Cases without a failure assign nullopt and leave loads working.
        store().failLists = c.failure;
        env->go(c.archivedScreen ? table().archivedPath() : table().listPath());
        ContentSlot* slot = c.archivedScreen ? archived().contentSlot() : list().contentSlot();
        EXPECT_EQ(centredText(*slot), c.shown) << c.name;
    }
    // The harness of the last case, the failed archive, is still open. The literal pins the full
    // wording, which the table above takes from the failure itself.
    EXPECT_EQ(centredText(*archived().contentSlot()), "Error: ServerFailure: unavailable");
}

TEST_P(RegisterListScreens, SearchRunsOnEnterAsTypedAndAnEmptyTextListsAllAgain) {
    open();
    // Text is set without Return, so the row count must stay at three even after pending events
    // have run.
    list().searchField()->lineEdit()->setText(QStringLiteral("anita"));
    drainEvents();
    EXPECT_EQ(titles().size(), 3) << "typing alone changes nothing";
    search(QStringLiteral("anita"));
    EXPECT_EQ(titles(), QStringList{"Anita Rao"});
    // The last query in the store's log shows what the page really asked, apart from what the
    // store made of it.
    EXPECT_EQ(store().asked.back().searchQuery, std::optional<QString>("anita"));
    EXPECT_FALSE(store().asked.back().archived);
    // The trailing space reaches the query, and since no record holds "E-e2 " with a space,
    // nothing is found and the empty text appears.
    search(QStringLiteral("E-e2 "));
    EXPECT_EQ(store().asked.back().searchQuery, std::optional<QString>("E-e2 ")) << "not trimmed";
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_EQ(centredText(*list().contentSlot()), table().texts.emptyList);
    search(QString());
    EXPECT_EQ(titles().size(), 3);
}

// Walks through one selection from start to end: a tap opens a record until a hold begins
// selecting, then taps add and remove rows, and removing the last one brings back the usual state.
TEST_P(RegisterListScreens, TheSelectionGestureAndTapsWhileSelecting) {
    open();
    registerScreensClick(card(0));
    EXPECT_EQ(env->location(), table().detailsPath("e1")) << "a tap without a selection opens the record";
    env->go(table().listPath());

    registerScreensHold(card(1));
    EXPECT_EQ(env->selected(GetParam()), QStringList{"e2"});
    ASSERT_NE(list().selectionBar(), nullptr);
    EXPECT_EQ(list().selectionBar()->countText(), QStringLiteral("1 selected"));
    registerScreensClick(card(0));
    // A click with Control held adds the row just as a plain tap does during a selection.
    registerScreensClick(card(2), Qt::ControlModifier);
    // The selection keeps the order of choosing, not the order of the rows; the bulk actions pass
    // it on in that order.
    EXPECT_EQ(env->selected(GetParam()), (QStringList{"e2", "e1", "e3"})) << "taps add while selecting";
    EXPECT_EQ(env->location(), table().listPath());
    EXPECT_TRUE(card(0).isHighlighted());
    registerScreensClick(card(0));
    registerScreensClick(card(2));
    EXPECT_EQ(env->selected(GetParam()), QStringList{"e2"});
    EXPECT_FALSE(card(0).isHighlighted());
    registerScreensClick(card(1));
    EXPECT_TRUE(env->selected(GetParam()).isEmpty()) << "tapping the only chosen row ends the selection";
    EXPECT_EQ(list().selectionBar(), nullptr);

    registerScreensHold(card(0));
    // The edit button sits inside a row but keeps its own action, so pressing it must open the
    // record instead of choosing the row.
    registerScreensClick(*RegisterListScreen::editButtonOf(*list().cards()[1]));
    EXPECT_EQ(env->location(), table().editPath("e2")) << "edit still opens while selecting";
}

// Choosing rows is open to both roles, while the action depends on the permission, so the bar
// appears for the reader too but without Archive.
TEST_P(RegisterListScreens, TheBarOffersArchiveOnlyToManagers) {
    for (const UserRole role : {UserRole::schoolAdmin, GetParam().reader}) {
        open(registerScreensUser(role));
        registerScreensHold(card(0));
        SelectionBar* bar = list().selectionBar();
        ASSERT_NE(bar, nullptr) << "anyone who reads the list may choose";
        EXPECT_EQ(bar->countText(), QStringLiteral("1 selected"));
        // One line checks both directions: the button must be there for the admin and must be
        // missing for the reader.
        EXPECT_EQ(bar->action(QStringLiteral("Archive")) != nullptr, role == UserRole::schoolAdmin);
        registerScreensClick(*bar->closeButton());
        EXPECT_TRUE(env->selected(GetParam()).isEmpty());
        EXPECT_EQ(list().selectionBar(), nullptr);
    }
}

TEST_P(RegisterListScreens, BulkArchiveAsksAndRunsOnTheChosenInTheirOrder) {
    open();
    // The third row is chosen before the first, so the order of choosing, e3 then e1, differs from
    // the row order and a sorted list would be noticed in the message and in the call.
    registerScreensHold(card(2));
    registerScreensClick(card(0));
    registerScreensClick(*list().selectionBar()->action(QStringLiteral("Archive")));
    ASSERT_NE(env->dialog(), nullptr);
    EXPECT_EQ(env->dialog()->title(), QStringLiteral("Bulk Archive"));
    EXPECT_EQ(env->dialog()->message(),
              QStringLiteral("Archive 2 ") + table().texts.nouns.many + ": Chitra Nair (E-e3), Anita Rao (E-e1)?");
    EXPECT_FALSE(env->dialog()->options().destructive);
    env->answer(false);
    EXPECT_EQ(env->selected(GetParam()), (QStringList{"e3", "e1"})) << "cancel keeps the selection";
    EXPECT_NE(list().selectionBar(), nullptr);
    // Cancelling must not have reached the store, which is checked before the second attempt adds
    // its own call.
    EXPECT_TRUE(store().calls.empty());

    registerScreensClick(*list().selectionBar()->action(QStringLiteral("Archive")));
    // Counted after the dialog has opened and before it is answered, so a higher count later can
    // come only from the reload that follows the action.
    const std::size_t asked = store().asked.size();
    env->answer(true);
    ASSERT_EQ(store().calls.size(), 1u);
    EXPECT_EQ(store().calls[0], std::make_pair(QStringLiteral("bulkArchive"), QStringList{"e3", "e1"}));
    EXPECT_TRUE(env->selected(GetParam()).isEmpty());
    EXPECT_GT(store().asked.size(), asked) << "the list loads again";
    EXPECT_EQ(titles(), QStringList{"Bala Iyer"});
    // Success is silent: the shorter list is the only sign, and no message is shown.
    EXPECT_EQ(env->snackMessage(), QString());
}

// A failure ends the same way as a success apart from the message: the selection is cleared and
// the list is read again. The three rows remain because nothing was archived.
TEST_P(RegisterListScreens, AFailedBulkActionShowsItsMessageClearsAndReloads) {
    open();
    registerScreensHold(card(0));
    store().failWrites = ServerFailure(QStringLiteral("Permission denied: manage"));
    registerScreensClick(*list().selectionBar()->action(QStringLiteral("Archive")));
    const std::size_t asked = store().asked.size();
    env->answer(true);
    EXPECT_EQ(env->snackMessage(), QStringLiteral("Permission denied: manage"));
    EXPECT_TRUE(env->selected(GetParam()).isEmpty());
    EXPECT_GT(store().asked.size(), asked);
    EXPECT_EQ(titles().size(), 3);
}

TEST_P(RegisterListScreens, RefreshAndF5ReadTheListAgain) {
    open();
    search(QStringLiteral("Bala"));
    // Taken after the search, so the counts below measure one query for the button and one more
    // for the shortcut.
    const std::size_t asked = store().asked.size();
    QPushButton* refresh = list().findChild<QPushButton*>();
    for (QPushButton* button : list().findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Refresh")) refresh = button;
    ASSERT_NE(refresh, nullptr);
    registerScreensClick(*refresh);
    EXPECT_EQ(store().asked.size(), asked + 1);
    // Emits the shortcut's signal directly, which exercises what it triggers without depending on
    // which window has the keyboard focus.
    list().refresh()->shortcut()->activated();
    drainEvents();
    EXPECT_EQ(store().asked.size(), asked + 2);
    EXPECT_EQ(store().asked.back().searchQuery, std::optional<QString>("Bala")) << "with the same query";
}

TEST_P(RegisterListScreens, ArchivedTapsDoNothingWithoutASelectionAndRestoreRunsAtOnce) {
    openArchived();
    ASSERT_EQ(archivedCards().size(), 2u);
    registerScreensClick(*archivedCards()[0]->card());
    EXPECT_EQ(env->location(), table().archivedPath());
    EXPECT_TRUE(env->selected(GetParam()).isEmpty());

    // Holds one row and restores the other, so the check below can tell that a single restore
    // leaves an existing selection alone.
    registerScreensHold(*archivedCards()[1]->card());
    registerScreensClick(*ArchivedList::restoreButtonOf(*archivedCards()[0]));
    EXPECT_EQ(env->dialog(), nullptr) << "one restore asks nothing";
    EXPECT_EQ(store().calls.back(), std::make_pair(QStringLiteral("restore"), QStringList{"e8"}));
    EXPECT_EQ(env->selected(GetParam()), QStringList{"e9"}) << "the selection is not touched";
    // The restored record has left the archive, so index 0 now means "e9", the record used for the
    // failing restore below.
    ASSERT_EQ(archivedCards().size(), 1u);

    store().failWrites = ServerFailure(QStringLiteral("unavailable"));
    registerScreensClick(*ArchivedList::restoreButtonOf(*archivedCards()[0]));
    EXPECT_EQ(env->snackMessage(), QStringLiteral("unavailable"));
    // After the failure the row is still there, in step with the store, which changed nothing.
    EXPECT_EQ(archivedCards().size(), 1u);
}

// Both actions follow the same path from choice to dialog to call; they differ in texts, in the
// operation and in whether the dialog is marked destructive, which only the permanent delete is.
TEST_P(RegisterListScreens, BulkRestoreAndBulkDeleteOfTheChosen) {
    struct Case {
        const char* action;
        const char* title;
        QString message;
        bool destructive;
        const char* operation;
    };
    const std::vector<Case> cases{
        {"Restore", "Bulk Restore", "Restore 2 " + table().texts.nouns.many + ": Anand Das (E-e9), Old Sen (E-e8)?",
         false, "bulkRestore"},
        {"Delete", "Bulk Delete",
         "Delete 2 " + table().texts.nouns.many + " permanently: Anand Das (E-e9), Old Sen (E-e8)?", true,
         "bulkDelete"},
    };
    for (const Case& c : cases) {
        // Opened anew for each case, which brings back the two archived records the previous
        // action removed and empties the log of calls.
        openArchived();
        // Starting from the second row gives the order e9, e8, the reverse of the rows, so the
        // message and the call show that the order of choosing is kept.
        registerScreensHold(*archivedCards()[1]->card());
        registerScreensClick(*archivedCards()[0]->card());
        EXPECT_EQ(env->selected(GetParam()), (QStringList{"e9", "e8"})) << c.action;
        ASSERT_NE(archived().selectionBar(), nullptr);
        EXPECT_EQ(archived().selectionBar()->countText(), QStringLiteral("2 selected"));
        registerScreensClick(*archived().selectionBar()->action(QString::fromLatin1(c.action)));
        ASSERT_NE(env->dialog(), nullptr) << c.action;
        EXPECT_EQ(env->dialog()->title(), QString::fromLatin1(c.title));
        EXPECT_EQ(env->dialog()->message(), c.message);
        EXPECT_EQ(env->dialog()->options().destructive, c.destructive);
        env->answer(true);
        ASSERT_EQ(store().calls.size(), 1u) << c.action;
        EXPECT_EQ(store().calls[0], std::make_pair(QString::fromLatin1(c.operation), QStringList{"e9", "e8"}));
        EXPECT_TRUE(env->selected(GetParam()).isEmpty());
        EXPECT_TRUE(archivedCards().empty());
        // With both records gone the archive must switch from the list to its empty text, not show
        // a list without rows.
        EXPECT_EQ(centredText(*archived().contentSlot()), table().texts.emptyArchived);
    }
}

// The two screens share the query: each asks for its records again once shown, keeping the search, and
// the list's field starts empty whatever the query holds.
TEST_P(RegisterListScreens, TheQuerySetUpKeepsTheSearchBothWays) {
    open();
    // Picks out one record on each side: "an" occurs in Anita Rao among the active records and in
    // Anand Das among the archived ones.
    search(QStringLiteral("an"));
    env->go(table().archivedPath());
    EXPECT_EQ(store().asked.back().searchQuery, std::optional<QString>("an"));
    EXPECT_TRUE(store().asked.back().archived);
    ASSERT_EQ(archivedCards().size(), 1u);
    EXPECT_EQ(archivedCards()[0]->title(), QStringLiteral("Anand Das"));

    env->go(table().listPath());
    EXPECT_EQ(store().asked.back().searchQuery, std::optional<QString>("an"));
    EXPECT_FALSE(store().asked.back().archived);
    EXPECT_EQ(titles(), QStringList{"Anita Rao"});
    // The field is empty although the query still holds "an", so the rows and not the field show
    // that the search is in force.
    EXPECT_TRUE(list().searchField()->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Twins, RegisterListScreens, ::testing::ValuesIn(registerTwins), registerTwinName);

// A 2 by 2 picture in one colour, as PNG bytes.
QByteArray registerAvatarPng() {
    // PNG keeps colours exactly, so the avatar test can compare a single pixel of the received
    // picture with the green painted here.
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes into the byte array it was given and must be open for writing before the
    // image is saved to it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The fake server: "/photo.png" answers the picture, anything else 404.
std::unique_ptr<FakeHttpServer> registerAvatarServer() {
    // The caller owns the server and has to keep it until the pictures have been fetched, since
    // the rows request them by its address.
    auto server = std::make_unique<FakeHttpServer>();
    server->script(QStringLiteral("/photo.png"), {.contentType = "image/png", .body = registerAvatarPng()});
    return server;
}

// Reuses the list fixture's helpers under a suite name of its own; the tests written for the base
// are not run a second time.
class RegisterRowAvatars : public RegisterListScreens {};

TEST_P(RegisterRowAvatars, RowsShowTheirPhotoFromAFileOrOverHttpAndTheIconOtherwise) {
    const auto server = registerAvatarServer();
    TemporaryFolder folder;
    folder.write(QStringLiteral("face.png"), registerAvatarPng());
    // Records are made first, then given their pictures, and only then is the list opened, because
    // the rows take the address from the record as loaded.
    make();
    // One row for each source: a file address, an HTTP address that answers, and one the server
    // was not told about, which gets a 404.
    store().records[0].photoUrl = QUrl::fromLocalFile(folder.filePath(QStringLiteral("face.png"))).toString();
    store().records[1].photoUrl = server->baseUrl().toString() + "/photo.png";
    store().records[2].photoUrl = server->baseUrl().toString() + "/gone.png";
    env->go(table().listPath());
    ASSERT_EQ(list().cards().size(), 3u);
    std::vector<PhotoAvatar*> avatars;
    // The cast gives null for a leading widget of another type, and the assertion below stops the
    // test before such a pointer is used.
    for (ListTile* tile : list().cards())
        avatars.push_back(qobject_cast<PhotoAvatar*>(tile->leading()));
    ASSERT_TRUE(avatars[0] && avatars[1] && avatars[2]);
    // Pictures over HTTP arrive through the event loop, so both of those rows must have left the
    // loading state, whether by success or failure, before the results are compared.
    ASSERT_TRUE(waitForEventsUntil([&avatars] {
        return avatars[1]->shown() != PhotoAvatar::Shown::loading && avatars[2]->shown() != PhotoAvatar::Shown::loading;
    }));
    EXPECT_EQ(avatars[0]->shown(), PhotoAvatar::Shown::photo);
    EXPECT_EQ(avatars[1]->shown(), PhotoAvatar::Shown::photo);
    // Checking a pixel shows that the picture served is the one displayed, not merely that the
    // avatar reports a photo.
    EXPECT_EQ(avatars[1]->photo().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(avatars[2]->shown(), PhotoAvatar::Shown::icon) << "a failed fetch shows the person icon";
}

INSTANTIATE_TEST_SUITE_P(Twins, RegisterRowAvatars, ::testing::ValuesIn(registerTwins), registerTwinName);

} // namespace
} // namespace morvik::testing
