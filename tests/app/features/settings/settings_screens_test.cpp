/*
 * Opens the settings screens as live widgets, in an environment built for one signed-in user, and
 * checks what they show and what a click, a save or a file choice leaves behind. A test that needs
 * documents seeds them before it opens the screen, then works through the screen's own accessors
 * or finds labels by object name. After a save the pending events are drained before the outcome
 * is looked at. Outcomes are read from the labels of the content area, the snack bar of the
 * window, and the preferences or documents behind the screen. A table over roles covers the tiles
 * of the settings dashboard.
 */
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/plugins/preferences_providers.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/snack_bar.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/core/theme/appearance_controller.h"
#include "app/core/theme/appearance_providers.h"
#include "app/features/settings/presentation/appearance_manager_screen.h"
#include "app/features/settings/presentation/backup_restore_screen.h"
#include "app/features/settings/presentation/general_settings_screen.h"
#include "app/features/settings/presentation/school_profile_screen.h"
#include "app/features/settings/presentation/settings_edit_dialogs.h"
#include "app/features/settings/presentation/settings_providers.h"
#include "app/features/settings/presentation/settings_dashboard_screen.h"
#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/session/core_collections.h"
#include "morvik/platform/plugin_names.h"

#include "settings_screen_environment.h"
#include "settings_test_stack.h"

#include <QtCore/QDir>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::profileDocument;
using testing::settingDocument;
using testing::SettingsScreensEnvironment;
using testing::settingsUser;

// Joins the non-empty texts of the labels below `area`, so a row with "currency" and "INR" reads
// "currency | INR". Comparing the whole string also catches an extra label, which a search for one
// text would miss.
QString shownText(const QWidget& area) {
    QStringList texts;
    // The search is recursive and takes hidden labels too; texts of widgets that are not labels,
    // such as buttons, are left out.
    for (const QLabel* label : area.findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
    return texts.join(" | ");
}

// Without a snack bar the answer is an empty text, so an expectation fails with a readable
// difference instead of following a null pointer.
QString snackBarOf(const QWidget& screen) {
    const SnackBar* bar = SnackBar::of(*screen.window());
    return bar ? bar->message() : QString();
}

TEST(SettingsScreens, TheProfileShowsItsFailureOrItsRowsAndSavesItsEdit) {
    {
        // No profile is seeded in this environment, so the content area holds nothing but the
        // failure's text. The block ends this environment before the administrator's begins.
        SettingsScreensEnvironment teacher(settingsUser(UserRole::teacher, "A", "teacher-a"));
        const auto screen = teacher.open<SchoolProfileScreen>();
        EXPECT_EQ(shownText(*screen->content()), "Error: GenericFailure: School profile not found");
    }
    SettingsScreensEnvironment admin(settingsUser(UserRole::schoolAdmin));
    // The profile is stored under the school's own id, "A". The helper derives the registration
    // number from the same id, which is why "REG-A" is expected below.
    ASSERT_TRUE(admin.seed(collections::schoolProfile, "A", profileDocument("A", "Morvik High")));
    const auto screen = admin.open<SchoolProfileScreen>();
    // Values are found by object name, which here is the caption of the row. A renamed caption
    // gives null, hence the assertion before the text is read.
    const QLabel* name = screen->findChild<QLabel*>("Institution Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Morvik High");
    EXPECT_EQ(screen->findChild<QLabel*>("Registration Number")->text(), "REG-A");

    SchoolProfileEditDialog* dialog = screen->openEditDialog();
    ASSERT_NE(dialog, nullptr);
    // The dialog must start from the stored name, otherwise saving after a change to another field
    // could overwrite it.
    EXPECT_EQ(dialog->nameField()->text(), "Morvik High");
    dialog->nameField()->setText("Morvik Senior High");
    dialog->save();
    testing::drainEvents();
    EXPECT_EQ(snackBarOf(*screen), "Profile updated successfully.");
    // The label is looked up again instead of reusing `name`, so the check does not depend on the
    // row's widget surviving the save.
    EXPECT_EQ(screen->findChild<QLabel*>("Institution Name")->text(), "Morvik Senior High");
}

// Three environments are used: one without settings, one whose user may save, and one whose user
// may not. The last two start from the same document, so only the role explains the different
// outcome.
TEST(SettingsScreens, GeneralSettingsListEditAndKeepARefusedEditOpenWithItsText) {
    {
        SettingsScreensEnvironment empty(settingsUser(UserRole::schoolAdmin));
        const auto screen = empty.open<GeneralSettingsScreen>();
        EXPECT_EQ(shownText(*screen->content()), "No settings available.");
    }
    SettingsScreensEnvironment admin(settingsUser(UserRole::schoolAdmin));
    ASSERT_TRUE(admin.seed(collections::settings, "s1", settingDocument("A", "currency", "INR")));
    const auto screen = admin.open<GeneralSettingsScreen>();
    EXPECT_EQ(shownText(*screen->content()), "currency | INR");
    // The argument is the position in the list; 0 is the single seeded setting, as the dialog's
    // title confirms.
    SettingValueDialog* dialog = screen->openEditDialog(0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Edit currency");
    dialog->valueField()->setText("EUR");
    dialog->save();
    testing::drainEvents();
    EXPECT_EQ(snackBarOf(*screen), "currency updated to EUR");
    EXPECT_EQ(shownText(*screen->content()), "currency | EUR");

    // A teacher can open the screen and the dialog; the refusal comes only with the save.
    SettingsScreensEnvironment teacher(settingsUser(UserRole::teacher, "A", "teacher-a"));
    ASSERT_TRUE(teacher.seed(collections::settings, "s1", settingDocument("A", "currency", "INR")));
    const auto refusedScreen = teacher.open<GeneralSettingsScreen>();
    SettingValueDialog* refused = refusedScreen->openEditDialog(0);
    ASSERT_NE(refused, nullptr);
    refused->valueField()->setText("EUR");
    refused->save();
    testing::drainEvents();
    // The dialog has to stay open with the typed "EUR", so that the user loses nothing and sees
    // the reason. Its pointer is used for the next checks as well.
    EXPECT_TRUE(refused->isVisible());
    EXPECT_EQ(refused->errorText(), "Permission denied: settingsManage");
    EXPECT_EQ(refused->valueField()->text(), "EUR");
    // Reads the document itself, since the dialog still shows "EUR": the refused save must have
    // left "INR" in place.
    EXPECT_EQ(teacher.service().collection(collections::settings).doc("s1").get()->data().value("value").toText(),
              "INR");
}

TEST(SettingsScreens, AppearanceIsTheSuperAdministratorsAndStoresSystemAtOnce) {
    {
        SettingsScreensEnvironment admin(settingsUser(UserRole::schoolAdmin));
        const auto screen = admin.open<AppearanceManagerScreen>();
        EXPECT_EQ(shownText(*screen->content()), "SuperAdmin only");
    }
    // This user belongs to no school, so the screen has to work without one.
    SettingsScreensEnvironment platform(settingsUser(UserRole::superAdmin, std::nullopt, "root"));
    const auto screen = platform.open<AppearanceManagerScreen>();
    QPushButton* system = screen->themeSegment("System");
    ASSERT_NE(system, nullptr);
    // The click is the whole action: no save follows, and the store is read straight after it.
    system->click();
    EXPECT_TRUE(system->isChecked());
    // The segments exclude each other, so choosing "System" must leave "Dark" unchecked.
    EXPECT_FALSE(screen->themeSegment("Dark")->isChecked());
    PreferencesStore* store = platform.container().read(preferencesStoreProvider);
    EXPECT_EQ(store->getString(appearance_keys::themeMode), "system");
    // The concrete type is needed for its file path; the cast also proves that the environment
    // keeps preferences in a file.
    auto* file = dynamic_cast<JsonFilePreferencesStore*>(store);
    ASSERT_NE(file, nullptr);
    // A second store opened on the same path plays the part of a restarted application. It shows
    // that the choice reached the file and does not live only in the first store's memory.
    const JsonFilePreferencesStore restarted(file->filePath());
    const auto settings = AppearanceController::readFrom(restarted);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->themeMode, ThemeMode::system);

    ToggleSwitch* dense = screen->appearanceSwitch("Dense cards");
    ASSERT_NE(dense, nullptr);
    // One click has to turn the switch on, so this relies on dense cards being off in a fresh
    // environment.
    dense->click();
    EXPECT_TRUE(platform.container().read(appearanceControllerProvider).denseCards);
}

TEST(SettingsScreens, TheBackupScreenShowsSuccessGreenFailureRedAndIgnoresACancelledChoice) {
    SettingsScreensEnvironment admin(settingsUser(UserRole::schoolAdmin));
    const auto screen = admin.open<BackupRestoreScreen>();
    // No answer has been queued in the selector yet, which stands for a user who closes the file
    // dialog without choosing.
    screen->restoreButton()->click();
    // The whole history is compared: the selector was asked exactly once, and only for "json"
    // files.
    EXPECT_EQ(admin.selector->asked, std::vector<QStringList>{{"json"}});
    EXPECT_FALSE(screen->busy());
    EXPECT_TRUE(screen->status().isEmpty());
    EXPECT_FALSE(screen->statusBox()->isVisible());

    screen->backupButton()->click();
    // Checked before any event is processed, so the button must be hidden by the click itself and
    // not by a later step of the backup.
    EXPECT_FALSE(screen->backupButton()->isVisible()) << "no second operation while one runs";
    // The backup finishes through the event loop; waiting on busy() avoids a fixed delay, and the
    // assertion stops the test if it never ends.
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return !screen->busy(); }));
    // Only the start is compared, up to the documents folder; the rest of the path is left open.
    EXPECT_TRUE(screen->status().startsWith("Backup completed successfully! Saved to " + admin.documentsFolder));
    EXPECT_TRUE(screen->statusBox()->isVisible());
    EXPECT_FALSE(screen->statusShowsFailure());
    EXPECT_TRUE(screen->backupButton()->isVisible());

    const QString bad = admin.files.filePath("bad.json");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text is well-formed JSON, so the restore gets past parsing and fails on the collection
    // name "users", which the message must quote.
    file.write(R"({"users": []})");
    // Closing writes out the buffered bytes before the restore reads the file by its path.
    file.close();
    // Queues the answer for the next question, so this second click on restore gets a file where
    // the first got none.
    admin.selector->answers.push_back(SelectedFile{bad, "bad.json"});
    screen->restoreButton()->click();
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return !screen->busy(); }));
    EXPECT_EQ(screen->status(), "Restore failed: Unknown collection \"users\"");
    EXPECT_TRUE(screen->statusShowsFailure());
}

// One row of the table: a role and the tile titles it should see, in the order they appear.
struct SettingsTilesCase {
    UserRole role;
    std::vector<const char*> shown;

    // GoogleTest finds this function by argument lookup and prints the role's name for a failing
    // case instead of the raw bytes of the struct.
    friend void PrintTo(const SettingsTilesCase& c, std::ostream* os) { *os << userRoleString(c.role).toStdString(); }
};

class SettingsTilesByRole : public ::testing::TestWithParam<SettingsTilesCase> {};

// The settings page offers a tile only where the route gate lets the role in, so that nobody is sent from
// it to "/unauthorized": the school's profile, its settings and its backup are for those who manage them.
TEST_P(SettingsTilesByRole, ShowOnlyThePagesTheRoleMayOpen) {
    const SettingsTilesCase& c = GetParam();
    SettingsScreensEnvironment env(settingsUser(c.role));
    const auto screen = env.open<SettingsDashboardScreen>();
    QStringList titles;
    for (const HubDashboardCard* tile : screen->findChildren<HubDashboardCard*>())
        titles << tile->options().title;
    QStringList expected;
    for (const char* title : c.shown)
        expected << QString::fromLatin1(title);
    // The lists are compared as wholes, so a missing tile, an extra one and a changed order each
    // fail.
    EXPECT_EQ(titles, expected);
}

// The school administrator gets seven tiles, the teacher keeps two of them, and the accountant is
// left with "Appearance" alone.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsTilesByRole,
                         ::testing::Values(SettingsTilesCase{UserRole::schoolAdmin,
                                                             {"School Profile", "App Settings", "Appearance",
                                                              "Audit Logs", "Comm Gateways", "Comm Logs",
                                                              "Backup & Restore"}},
                                           SettingsTilesCase{UserRole::teacher, {"Appearance", "Comm Logs"}},
                                           SettingsTilesCase{UserRole::accountant, {"Appearance"}}));

} // namespace
} // namespace morvik
