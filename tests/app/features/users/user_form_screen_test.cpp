/*
 * Opens the user form by its route, fills it in, saves, and checks the message shown, the page
 * reached and the user in the list. The tests steer time themselves: an action starts work, and
 * env.wait() lets the repository's delay pass so that its answer arrives. The same form serves new
 * users at "/new" and existing ones at their id, and an existing user has to be loaded before the
 * fields mean anything. A parameterized suite covers the field messages.
 */
#include "app/features/users/presentation/user_form_screen.h"

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"

#include "support/routed_screens.h"
#include "user_screen_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QUuid>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

#include <ostream>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::UserScreensEnvironment;

class UserFormScreenTest : public ::testing::Test {
protected:
    // Finds the page again on each call, so a test can navigate and go on using form() without
    // keeping a stale reference.
    UserFormScreen& form() {
        auto* shown = env.page<UserFormScreen>();
        EXPECT_NE(shown, nullptr) << env.location().toStdString();
        return *shown;
    }
    void fill(const QString& first, const QString& last, const QString& email) {
        form().firstNameField()->setText(first);
        form().lastNameField()->setText(last);
        form().emailField()->setText(email);
    }
    // Runs the events of the click but does not let the write delay pass. On return a valid save
    // is still under way, and the caller has to wait for its result.
    void save() {
        QTest::mouseClick(form().saveButton(), Qt::LeftButton);
        drainEvents();
    }
    QString snackBarText() { return testing::shownSnackMessage(env.window()); }
    // The listed user with the id, after the list has answered.
    const UserListItem* listed(const QString& id) {
        env.wait();
        return env.listItem(id);
    }

    UserScreensEnvironment env;
};

TEST_F(UserFormScreenTest, CreatingPutsTheUserFirstWithANewId) {
    env.wait();
    env.go(QStringLiteral("/dashboard/users/new"));
    fill(QStringLiteral(" Nia "), QStringLiteral("Das"), QStringLiteral(" nia@example.com "));
    QComboBox* roles = form().roleField()->comboBox();
    const int teacher = roles->findText(QStringLiteral("Teacher"));
    roles->setCurrentIndex(teacher);
    // Setting the index in code does not make QComboBox emit activated(), which belongs to a
    // user's choice, so the signal is sent by hand.
    Q_EMIT roles->activated(teacher);
    save();
    EXPECT_TRUE(form().saveButton()->isLoading()); // disabled while the save runs

    env.wait(UserRepositoryImpl::writeDelay);
    // Read before the next wait moves the clock on, because createdAt is compared with this exact
    // time.
    const QDateTime savedAt = env.clock().now();
    EXPECT_EQ(snackBarText(), QStringLiteral("User created successfully."));
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/users"));
    env.wait();
    const std::vector<QString> ids = env.listedIds();
    // The list shows 20 users to a page. The new one goes to the front and pushes the last one
    // off, so the size stays at 20.
    ASSERT_EQ(ids.size(), 20u);
    // fromString() gives a null QUuid for text it cannot parse, so this checks that the new id is
    // a well-formed UUID.
    EXPECT_FALSE(QUuid::fromString(ids.front()).isNull());
    const ManagedUser& created = env.listItem(ids.front())->user();
    // The first name and the email were typed with blanks around them, which saving removes.
    EXPECT_EQ(created.firstName, QStringLiteral("Nia"));
    EXPECT_EQ(created.email, QStringLiteral("nia@example.com"));
    EXPECT_EQ(created.role, ManagedUserRole::teacher);
    EXPECT_TRUE(created.isActive);
    EXPECT_EQ(created.createdAt, savedAt);
}

TEST_F(UserFormScreenTest, EditingLoadsTheUserAndSavesItsChanges) {
    env.go(QStringLiteral("/dashboard/users/user_7"));
    EXPECT_TRUE(form().emailField()->text().isEmpty()); // loading takes its pause
    env.wait(UserRepositoryImpl::lookupDelay);
    EXPECT_EQ(form().firstNameField()->text(), QStringLiteral("User"));
    EXPECT_EQ(form().lastNameField()->text(), QStringLiteral("7"));
    EXPECT_EQ(form().emailField()->text(), QStringLiteral("user7@example.com"));
    EXPECT_EQ(form().roleField()->value(), ManagedUserRole::schoolAdmin);
    EXPECT_TRUE(form().activeSwitch()->isChecked());

    form().lastNameField()->setText(QStringLiteral("Seven"));
    // The switch was on after loading, so one click turns it off and the list must then show the
    // user as inactive.
    QTest::mouseClick(form().activeSwitch(), Qt::LeftButton);
    save();
    env.wait(UserRepositoryImpl::writeDelay);
    EXPECT_EQ(snackBarText(), QStringLiteral("User updated successfully."));
    const UserListItem* item = listed(QStringLiteral("user_7"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->user().fullName(), QStringLiteral("User Seven"));
    EXPECT_FALSE(item->user().isActive);
    EXPECT_EQ(item->findChild<QLabel*>(QStringLiteral("statusChip"))->text(), QStringLiteral("Inactive"));
    EXPECT_EQ(item->findChild<QLabel*>(QStringLiteral("roleChip"))->text(), QStringLiteral("School Admin"));
}

// A failed lookup must not leave an empty form that could be saved. The user is told and taken
// back to the list.
TEST_F(UserFormScreenTest, AnUnknownIdShowsTheFailureAndLeavesThePage) {
    env.go(QStringLiteral("/dashboard/users/nobody"));
    env.wait(UserRepositoryImpl::lookupDelay);
    EXPECT_EQ(snackBarText(), QStringLiteral("User not found."));
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/users"));
}

// An empty error text means that the field must show no error. PrintTo lets GoogleTest name the
// case by its label in place of raw bytes.
struct UserFormScreenValidationCase {
    const char* name;
    QString first, last, email;
    QString firstError, lastError, emailError;

    friend void PrintTo(const UserFormScreenValidationCase& c, std::ostream* os) { *os << c.name; }
};

class UserFormValidation : public UserFormScreenTest,
                           public ::testing::WithParamInterface<UserFormScreenValidationCase> {};

TEST_P(UserFormValidation, ShowsEachFieldsMessageAndSavesNothing) {
    const UserFormScreenValidationCase& c = GetParam();
    env.go(QStringLiteral("/dashboard/users/new"));
    fill(c.first, c.last, c.email);
    save();
    EXPECT_EQ(form().firstNameField()->errorText(), c.firstError);
    EXPECT_EQ(form().lastNameField()->errorText(), c.lastError);
    EXPECT_EQ(form().emailField()->errorText(), c.emailError);
    // A button that is not loading shows that no save was started. The wait that follows gives a
    // save started by mistake time to finish and leave the page.
    EXPECT_FALSE(form().saveButton()->isLoading());
    env.wait(UserRepositoryImpl::writeDelay);
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/users/new"));
}

// An empty email is reported as "Invalid email", not as "Required", unlike the two names.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserFormValidation,
    ::testing::Values(
        UserFormScreenValidationCase{"all empty", {}, {}, {}, "Required", "Required", "Invalid email"},
        UserFormScreenValidationCase{"email without at sign", "Nia", "Das", "nia.example.com", {}, {}, "Invalid email"},
        UserFormScreenValidationCase{"last name missing", "Nia", {}, "nia@example.com", {}, "Required", {}}));

// The required check looks at the text as typed, so "   " passes, and trimming then leaves an
// empty name. The email is stored as given.
TEST_F(UserFormScreenTest, NamesOfBlanksPassAndAreSavedEmpty) {
    env.wait();
    env.go(QStringLiteral("/dashboard/users/new"));
    fill(QStringLiteral("   "), QStringLiteral(" "), QStringLiteral("blank@example.com"));
    save();
    env.wait(UserRepositoryImpl::writeDelay);
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/users"));
    env.wait();
    // The new user is at the front of the list, so no id is needed to find it.
    const ManagedUser& created = env.listItem(env.listedIds().front())->user();
    EXPECT_TRUE(created.firstName.isEmpty());
    EXPECT_TRUE(created.lastName.isEmpty());
    EXPECT_EQ(created.email, QStringLiteral("blank@example.com"));
}

// The label beside the switch must say that the user does not sign in, and must not suggest that
// switching off blocks a login.
TEST_F(UserFormScreenTest, TheActiveSwitchDoesNotClaimToControlSignIn) {
    env.go(QStringLiteral("/dashboard/users/new"));
    const QString subtitle = form().findChild<QLabel*>(QStringLiteral("activeSubtitle"))->text();
    EXPECT_FALSE(subtitle.contains(QStringLiteral("cannot log in"))) << subtitle.toStdString();
    EXPECT_TRUE(subtitle.contains(QStringLiteral("does not sign in"))) << subtitle.toStdString();
}

} // namespace
} // namespace morvik
