/*
 * Exercises the user list: paging, filters, search, deletion and the way to the form and back.
 * Most tests run on a shared environment whose repository answers after a delay, so an action is
 * followed by env.wait() before the list is read, and a deletion needs two waits because the list
 * is asked for again afterwards. The expected ids come from 49 demonstration users, user_0 to
 * user_48. Two error tests use ScriptedUserRepository instead, which answers at once and can fail
 * on demand.
 */
#include "app/features/users/presentation/user_management_screen.h"

#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/progress_ring.h"
#include "app/features/users/presentation/user_form_screen.h"
#include "app/features/users/presentation/widgets/user_filters_bar.h"

#include "support/console_capture.h"
#include "user_screen_test_support.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace morvik {
namespace {

using testing::ConsoleCapture;
using testing::drainEvents;
using testing::userIdRange;
using testing::userIds;
using testing::UserScreensEnvironment;

class UserManagementScreenTest : public ::testing::Test {
protected:
    // Looks the screen up at each call, since going to another route and back can put a different
    // object in place.
    UserManagementScreen& screen() {
        auto* shown = env.page<UserManagementScreen>();
        EXPECT_NE(shown, nullptr) << env.location().toStdString();
        return *shown;
    }
    // A missing label gives an empty string, so a comparison with the expected text fails normally
    // instead of crashing.
    QString shownText(const char* name) {
        auto* label = screen().findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
    // Checks that the entry exists first, as an index of -1 would clear the choice. activated() is
    // emitted by hand because QComboBox does not send it when the index is set in code.
    void choose(QComboBox* box, const QString& text) {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
        drainEvents();
    }
    // Handles the click and its immediate events without letting the repository's delay pass, so
    // tests can look at the state before the answer.
    void click(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        drainEvents();
    }

    UserScreensEnvironment env;
};

// The 49 users make pages of 20, 20 and 9. Page 4 can still be reached and is empty.
TEST_F(UserManagementScreenTest, PagesThroughTheUsersTwentyAtATime) {
    EXPECT_NE(screen().findChild<ProgressRing*>(), nullptr); // loading until the repository answers
    env.wait();
    EXPECT_EQ(env.listedIds(), userIdRange(0, 19));
    EXPECT_EQ(screen().pageLabel()->text(), QStringLiteral("Page 1"));
    EXPECT_FALSE(screen().previousPageButton()->isEnabled());

    struct Step {
        // Holds a function, not a button, so the button is looked up on the current screen when
        // its step runs.
        QAbstractButton* (*button)(UserManagementScreen&);
        QString page;
        std::vector<QString> ids;
    };
    const auto next = [](UserManagementScreen& s) -> QAbstractButton* { return s.nextPageButton(); };
    const auto previous = [](UserManagementScreen& s) -> QAbstractButton* { return s.previousPageButton(); };
    const std::vector<Step> steps{
        {next, QStringLiteral("Page 2"), userIdRange(20, 39)},
        {next, QStringLiteral("Page 3"), userIdRange(40, 48)},
        {next, QStringLiteral("Page 4"), {}},
        {previous, QStringLiteral("Page 3"), userIdRange(40, 48)},
    };
    for (const Step& step : steps) {
        click(step.button(screen()));
        env.wait();
        EXPECT_EQ(screen().pageLabel()->text(), step.page);
        EXPECT_EQ(env.listedIds(), step.ids) << step.page.toStdString();
        // Holds on pages 2 to 4, which are the pages these steps visit. Page 1 was checked above
        // and has the button disabled.
        EXPECT_TRUE(screen().previousPageButton()->isEnabled());
    }
    // The last step went back to page 3, so this click leads to the empty page once more, this
    // time to check its message.
    click(screen().nextPageButton());
    env.wait();
    EXPECT_EQ(shownText("listEmpty"), QStringLiteral("No users found."));
}

TEST_F(UserManagementScreenTest, FiltersKeepEachOtherAndGoBackToTheFirstPage) {
    env.wait();
    // Starts from page 2, as otherwise the return to page 1 after filtering could not be seen.
    click(screen().nextPageButton());
    env.wait();
    ASSERT_EQ(screen().pageLabel()->text(), QStringLiteral("Page 2"));

    choose(screen().filtersBar()->roleChoice(), QStringLiteral("Teacher"));
    env.wait();
    EXPECT_EQ(screen().pageLabel()->text(), QStringLiteral("Page 1"));
    // Teachers are every sixth user from user_2 on, which gives 8 of the 49 and fits on one page.
    EXPECT_EQ(env.listedIds(), userIds({2, 8, 14, 20, 26, 32, 38, 44}));

    choose(screen().filtersBar()->statusChoice(), QStringLiteral("Inactive"));
    env.wait();
    // Inactive users are the multiples of 5. Among the teachers 2, 8, 14, 20 and so on up to 44,
    // just 20 is one, so both filters must be in force together.
    EXPECT_EQ(env.listedIds(), userIds({20}));
    EXPECT_EQ(env.listItem(QStringLiteral("user_20"))->findChild<QLabel*>(QStringLiteral("statusChip"))->text(),
              QStringLiteral("Inactive"));

    // Lifting the role filter must leave the status filter alone, so the ten inactive users of any
    // role appear.
    choose(screen().filtersBar()->roleChoice(), QStringLiteral("All Roles"));
    env.wait();
    EXPECT_EQ(env.listedIds(), userIds({0, 5, 10, 15, 20, 25, 30, 35, 40, 45}));
}

TEST_F(UserManagementScreenTest, SearchAppliesOnEnterOnly) {
    env.wait();
    QLineEdit* search = screen().filtersBar()->searchField()->lineEdit();
    QTest::keyClicks(search, QStringLiteral("4"));
    drainEvents();
    // A progress ring would mean that a request had been made, so its absence shows that typing
    // alone does not search.
    EXPECT_EQ(screen().findChild<ProgressRing*>(), nullptr); // typing asks nothing
    env.wait();
    EXPECT_EQ(env.listedIds(), userIdRange(0, 19));

    QTest::keyClick(search, Qt::Key_Return);
    env.wait();
    // The search finds "4" anywhere in the number: 4, 14, 24 and 34, then 40 to 48. That is 13
    // users, and 44 is listed once.
    std::vector<QString> found = userIds({4, 14, 24, 34});
    const std::vector<QString> forties = userIdRange(40, 48);
    found.insert(found.end(), forties.begin(), forties.end());
    EXPECT_EQ(env.listedIds(), found);

    // The field is looked up again after the reload instead of relying on the earlier pointer.
    // Enter on an empty field brings the unfiltered list back.
    search = screen().filtersBar()->searchField()->lineEdit();
    search->clear();
    QTest::keyClick(search, Qt::Key_Return);
    env.wait();
    EXPECT_EQ(env.listedIds(), userIdRange(0, 19));
}

// Deletion hides a user from the list but not from a lookup by id, so its form still opens, and
// saving there does not bring the user back.
TEST_F(UserManagementScreenTest, DeleteRemovesTheUserAfterTheWaitAndItsEditRouteStillLoadsIt) {
    env.wait();
    QToolButton* remove = env.listItem(QStringLiteral("user_0"))->deleteButton();
    EXPECT_EQ(remove->toolTip(), QStringLiteral("Delete User"));
    click(remove);
    EXPECT_EQ(env.listedIds().front(), QStringLiteral("user_0")); // nothing changes before the answer
    env.wait();                                                   // the deletion answers, the list asks again
    env.wait();
    // With user_0 gone, user_20 moves up from the second page and the first page stays full.
    EXPECT_EQ(env.listedIds(), userIdRange(1, 20));

    env.go(QStringLiteral("/dashboard/users/user_0"));
    env.wait(UserRepositoryImpl::lookupDelay);
    auto* form = env.page<UserFormScreen>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->lastNameField()->text(), QStringLiteral("0"));
    click(form->saveButton());
    env.wait();
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/users"));
    env.wait();
    EXPECT_EQ(env.listedIds(), userIdRange(1, 20)); // saved, and still deleted
}

// The second click comes before the first deletion has answered. Neither may cancel or overwrite
// the other, so user_3 must directly follow user_0.
TEST_F(UserManagementScreenTest, TwoQuickDeletionsBothLand) {
    env.wait();
    click(env.listItem(QStringLiteral("user_1"))->deleteButton());
    click(env.listItem(QStringLiteral("user_2"))->deleteButton());
    env.wait();
    env.wait();
    const std::vector<QString> listed = env.listedIds();
    EXPECT_EQ(listed.front(), QStringLiteral("user_0"));
    EXPECT_EQ(listed[1], QStringLiteral("user_3"));
}

TEST_F(UserManagementScreenTest, EditGoesToTheUsersFormAndTheFiltersAreStillThereOnReturn) {
    env.wait();
    choose(screen().filtersBar()->roleChoice(), QStringLiteral("Teacher"));
    env.wait();
    click(env.listItem(QStringLiteral("user_8"))->editButton());
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/users/user_8"));

    env.go(QStringLiteral("/dashboard/users"));
    // Checked before any waiting: the choice is there at once on return, and the filtered list
    // agrees with it after the delay.
    EXPECT_EQ(screen().filtersBar()->roleChoice()->currentText(), QStringLiteral("Teacher"));
    env.wait();
    EXPECT_EQ(env.listedIds(), userIds({2, 8, 14, 20, 26, 32, 38, 44}));
}

// "Add User" opens the form for a new user under the list, which stays behind it with its filters.
TEST_F(UserManagementScreenTest, AddUserOpensTheFormForANewUser) {
    env.wait();
    choose(screen().filtersBar()->roleChoice(), QStringLiteral("Teacher"));
    ASSERT_NE(screen().addButton(), nullptr);
    EXPECT_EQ(screen().addButton()->text(), QStringLiteral("Add User"));
    click(screen().addButton());
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/users/new"));
    auto* form = env.page<UserFormScreen>();
    ASSERT_NE(form, nullptr);
    // A form without a user id creates a user, while one with an id edits that user.
    EXPECT_FALSE(form->userId().has_value());

    env.go(QStringLiteral("/dashboard/users"));
    EXPECT_EQ(screen().filtersBar()->roleChoice()->currentText(), QStringLiteral("Teacher"));
}

// Deletions and filters last while the user pages are open. Going to a different section drops
// both, and user_3 is back in the list.
TEST_F(UserManagementScreenTest, LeavingTheScreenForgetsChangesAndFilters) {
    env.wait();
    click(env.listItem(QStringLiteral("user_3"))->deleteButton());
    choose(screen().filtersBar()->statusChoice(), QStringLiteral("Active"));
    env.wait();
    env.wait();
    ASSERT_EQ(env.listedIds().size(), 20u);
    // Without the deletion, the active users would begin 1, 2, 3, with user_3 at index 2. Finding
    // another user there shows that the deletion and the filter both took effect.
    ASSERT_NE(env.listedIds()[2], QStringLiteral("user_3"));

    // Unlike the move between the list and a form, this route lies outside the user pages, which
    // is what makes the state go away.
    env.go(QStringLiteral("/dashboard/library"));
    env.go(QStringLiteral("/dashboard/users"));
    EXPECT_EQ(screen().filtersBar()->statusChoice()->currentText(), QStringLiteral("All Status"));
    EXPECT_TRUE(screen().filtersBar()->searchField()->text().isEmpty());
    env.wait();
    EXPECT_EQ(env.listedIds(), userIdRange(0, 19));
    EXPECT_EQ(screen().pageLabel()->text(), QStringLiteral("Page 1"));
}

// The screen has to tell its reader that these users are for demonstration and cannot be used to
// sign in.
TEST_F(UserManagementScreenTest, SaysTheUsersAreADemonstrationThatDoesNotSignIn) {
    const QString notice = shownText("demonstrationNotice");
    EXPECT_TRUE(notice.startsWith(QStringLiteral("Demonstration"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("do not sign in"))) << notice.toStdString();
}

// A repository that answers at once: the given list (or its failure), and "User not found." for the rest.
class ScriptedUserRepository final : public UserRepository {
public:
    // When set, it takes precedence over the users. The query parameters are ignored, so filters
    // and pages have no effect on this repository.
    std::optional<Failure> listFailure;
    std::vector<ManagedUser> users;

    QFuture<FailureOr<std::vector<ManagedUser>>> getUsers(const UserQueryParams&) override {
        if (listFailure) return ready<std::vector<ManagedUser>>(*listFailure);
        return ready<std::vector<ManagedUser>>(users);
    }
    QFuture<FailureOr<ManagedUser>> getUserById(const QString&) override { return ready<ManagedUser>(notFound()); }
    QFuture<FailureOr<ManagedUser>> createUser(const ManagedUser&) override { return ready<ManagedUser>(notFound()); }
    QFuture<FailureOr<ManagedUser>> updateUser(const ManagedUser&) override { return ready<ManagedUser>(notFound()); }
    QFuture<FailureOr<void>> deleteUser(const QString&) override { return ready<void>(notFound()); }

private:
    static Failure notFound() { return UnknownFailure(QStringLiteral("User not found.")); }
    // The future is already finished, so draining the event loop is enough and no clock has to be
    // moved. A value or a Failure converts to the FailureOr argument.
    template <class T> static QFuture<FailureOr<T>> ready(FailureOr<T> result) {
        return QtFuture::makeReadyFuture(std::move(result));
    }
};

TEST(UserManagementScreenErrors, AListErrorShowsInPlaceOfTheList) {
    auto repository = std::make_shared<ScriptedUserRepository>();
    repository->listFailure = UnknownFailure(QStringLiteral("boom"));
    // The override has to be in the container before the screen is built, because the screen takes
    // its repository from there.
    ProviderContainer container({userRepositoryProvider.overrideWithValue(repository)});
    UserManagementScreen screen(container);
    drainEvents();
    auto* error = screen.findChild<QLabel*>(QStringLiteral("listError"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), QStringLiteral("Error: boom"));
}

TEST(UserManagementScreenErrors, AFailedDeletionShowsNothingAndIsTracedAsUncaught) {
    // Created first so that it captures the console for the whole test, including the building of
    // the screen.
    ConsoleCapture console;
    auto repository = std::make_shared<ScriptedUserRepository>();
    repository->users = {ManagedUser{.id = QStringLiteral("ghost"), .firstName = QStringLiteral("Gone")}};
    ProviderContainer container({userRepositoryProvider.overrideWithValue(repository)});
    UserManagementScreen screen(container);
    drainEvents();
    auto* item = screen.findChild<UserListItem*>();
    ASSERT_NE(item, nullptr);

    QTest::mouseClick(item->deleteButton(), Qt::LeftButton);
    drainEvents();
    // The failure must be traced exactly once as uncaught, with its message, while nothing about
    // it is shown on the screen.
    EXPECT_EQ(console.matching(QStringLiteral("UNCAUGHT")).size(), 1) << console.lines().join(u'\n').toStdString();
    EXPECT_EQ(console.matching(QStringLiteral("User not found.")).size(), 1);
    // Comparing pointers shows that the very same item is still there. A reload would have built
    // the list anew.
    EXPECT_EQ(screen.findChild<UserListItem*>(), item); // the list was not asked again
}

} // namespace
} // namespace morvik
