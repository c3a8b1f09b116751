/*
 * Checks how the desktop program is entered in the XDG autostart folder and how a stored
 * preference drives that. One group calls XdgAutostartFacility directly and compares the entry's
 * path, text and Exec value with fixed strings. The other runs DesktopStartupManager over a
 * StartupBackend that wraps such a facility. They meet in XDG_CONFIG_HOME: tests that write an
 * entry point it into a temporary folder, and the code under test and the checking facility both
 * find the entry through it. The manager has to be initialised before enableLaunchOnLogin()
 * registers anything, so the order of those two calls is itself tested.
 */
#include "app/core/desktop/desktop_startup_manager.h"
#include "app/core/desktop/launch_at_login.h"

#include "desktop_test_support.h"
#include "support/console_capture.h"
#include "support/scoped_environment_variable.h"
#include "support/temporary_folder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace morvik {
namespace {

using testing::ConsoleCapture;
using testing::DesktopStorage;
using testing::ScopedEnvironmentVariable;
using testing::TemporaryFolder;

const QString appName = QStringLiteral("Morvik School ERP");

// An autostart folder of its own for each test.
class XdgAutostartTest : public ::testing::Test {
protected:
    // Spelled out by hand instead of asking the facility, so that the location is tested too and
    // not merely compared with itself.
    QString entryPath() const { return root.path() + "/config/autostart/morvik-school-erp.desktop"; }
    QString entryText() const { return QString::fromUtf8(root.read("config/autostart/morvik-school-erp.desktop")); }

    // Must stay above configHome, whose initialiser reads root.path(). Members are built in the
    // order they are declared.
    TemporaryFolder root;
    ScopedEnvironmentVariable configHome{"XDG_CONFIG_HOME", root.path() + "/config"};
    XdgAutostartFacility facility;
    // The space in the folder name makes quoting matter: without quotes the Exec line would split
    // into two arguments.
    const QString executable = QStringLiteral("/opt/Morvik ERP/bin/morvik-erp");
};

TEST_F(XdgAutostartTest, RegistersChecksAndUnregistersTheEntry) {
    EXPECT_FALSE(facility.isRegistered(appName, executable));

    // ASSERT, because each later check in this test reads the file that this call writes.
    ASSERT_TRUE(facility.registerEntry(appName, executable));
    EXPECT_EQ(XdgAutostartFacility::entryPath(), entryPath());
    // The whole file is compared, so a new key, another order of the lines or a missing final line
    // break in the writer fails here.
    EXPECT_EQ(entryText(), "[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name=Morvik School ERP\n"
                           "Exec=\"/opt/Morvik ERP/bin/morvik-erp\"\n"
                           "Terminal=false\n"
                           "X-GNOME-Autostart-enabled=true\n");
    EXPECT_TRUE(facility.isRegistered(appName, executable));
    // An entry counts only for the program it starts. One left by a copy installed elsewhere has
    // the same file name but another Exec, and must read as not registered.
    EXPECT_FALSE(facility.isRegistered(appName, "/opt/other/morvik-erp"));

    // Registering again replaces the entry and leaves no temporary file behind.
    ASSERT_TRUE(facility.registerEntry(appName, "/usr/bin/morvik-erp"));
    EXPECT_TRUE(facility.isRegistered(appName, "/usr/bin/morvik-erp"));
    EXPECT_FALSE(facility.isRegistered(appName, executable));
    // Listing the folder catches a leftover under whatever name, which a check for one particular
    // file would miss.
    EXPECT_EQ(QDir(root.path() + "/config/autostart").entryList(QDir::Files), QStringList{"morvik-school-erp.desktop"});

    ASSERT_TRUE(facility.unregisterEntry(appName));
    EXPECT_FALSE(QFile::exists(entryPath()));
    EXPECT_FALSE(facility.isRegistered(appName, "/usr/bin/morvik-erp"));
    EXPECT_TRUE(facility.unregisterEntry(appName)) << "removing an absent entry succeeds";
}

TEST_F(XdgAutostartTest, AHiddenOrForeignEntryIsNotRegistered) {
    struct Case {
        const char* entry;
        bool registered;
    };
    // Each entry differs from a valid one in a single respect. Hidden=true switches it off while
    // Hidden=false does not; an Exec without quotes does not equal the expected value; an Exec
    // under [Desktop Action a] belongs to another group than [Desktop Entry]; and an empty file
    // has no Exec at all.
    const Case cases[] = {
        {"[Desktop Entry]\nExec=\"/opt/Morvik ERP/bin/morvik-erp\"\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=\"/opt/Morvik ERP/bin/morvik-erp\"\nHidden=false\n", true},
        {"[Desktop Entry]\nExec=/opt/Morvik ERP/bin/morvik-erp\n", false},
        {"[Desktop Entry]\nName=x\n[Desktop Action a]\nExec=\"/opt/Morvik ERP/bin/morvik-erp\"\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // Each round overwrites the same file, so the facility has to read it afresh on every call
        // and may not keep an earlier answer.
        root.write("config/autostart/morvik-school-erp.desktop", c.entry);
        EXPECT_EQ(facility.isRegistered(appName, executable), c.registered) << c.entry;
    }
}

TEST_F(XdgAutostartTest, AnUnwritableAutostartFolderIsAFailure) {
    // A plain file takes the name "autostart", so the folder can't be created and no entry can be
    // written below it. Unlike removed write permission, this also stops a user with full rights.
    root.write("config/autostart", "a file where the folder should be");
    const auto registered = facility.registerEntry(appName, executable);
    // ASSERT, since failure() is read next and there is a failure to read only when the call did
    // not succeed.
    ASSERT_FALSE(registered);
    EXPECT_FALSE(registered.failure().message.isEmpty());
}

struct ExecCase {
    const char* name;
    QString path;
    QString exec;

    // Makes googletest print the case's short name in its messages instead of the bytes of the
    // struct.
    friend void PrintTo(const ExecCase& c, std::ostream* os) { *os << c.name; }
};

class XdgExecValue : public ::testing::TestWithParam<ExecCase> {};

TEST_P(XdgExecValue, KeepsThePathOneArgument) {
    EXPECT_EQ(XdgAutostartFacility::execValue(GetParam().path), GetParam().exec);
}

// Two layers of escaping are traced here. For /opt/a"b the quoting gives \" and the string value
// layer doubles that backslash, so the file holds \\". A backslash in the path becomes two and
// then four. A percent sign is doubled so that %u is not taken for a field code, and a line break
// or tab needs the string layer alone, hence the single \n and \t.
INSTANTIATE_TEST_SUITE_P(Paths, XdgExecValue,
                         ::testing::Values(ExecCase{"plain", "/usr/bin/morvik", R"("/usr/bin/morvik")"},
                                           ExecCase{"spacesAndShellCharacters", "/opt/a b;c&d|e*(f)'g'",
                                                    R"("/opt/a b;c&d|e*(f)'g'")"},
                                           // Each of these is escaped inside the quotes; the backslash escape is then
                                           // escaped again as the entry's string value.
                                           ExecCase{"doubleQuote", "/opt/a\"b", R"("/opt/a\\"b")"},
                                           ExecCase{"dollarAndBacktick", "/opt/$HOME`id`", R"("/opt/\\$HOME\\`id\\`")"},
                                           ExecCase{"backslash", "/opt/a\\b", R"("/opt/a\\\\b")"},
                                           ExecCase{"fieldCode", "/opt/100%u", R"("/opt/100%%u")"},
                                           ExecCase{"lineBreakAndTab", "/opt/a\nb\tc", R"("/opt/a\nb\tc")"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ConfigHomeCase {
    const char* name;
    // No value means the variable is unset, which differs from a variable that is set but empty.
    // Both are tested and both fall back to HOME.
    std::optional<QString> configHome; // relative to the test's folder when it starts with "/"
    QString entryUnderRoot;

    friend void PrintTo(const ConfigHomeCase& c, std::ostream* os) { *os << c.name; }
};

class XdgConfigHome : public ::testing::TestWithParam<ConfigHomeCase> {};

TEST_P(XdgConfigHome, PlacesTheEntryInTheUsersConfigFolder) {
    TemporaryFolder root;
    const auto& c = GetParam();
    std::optional<QString> configured = c.configHome;
    // Only values with a leading slash are moved under the test's folder: "/xdg" becomes
    // root.path() + "/xdg". The relative "xdg" must reach the code as it is, or its case would
    // test nothing. The optional is checked first because it may hold no value.
    if (configured && configured->startsWith(u'/')) configured = root.path() + *configured;
    // HOME is replaced as well, so the fallback to .config resolves inside the temporary folder
    // and not in the real home of whoever runs the tests.
    ScopedEnvironmentVariable home("HOME", root.path() + "/home");
    ScopedEnvironmentVariable configHome("XDG_CONFIG_HOME", configured);

    EXPECT_EQ(XdgAutostartFacility::entryPath(), root.path() + c.entryUnderRoot);
}

INSTANTIATE_TEST_SUITE_P(
    Environment, XdgConfigHome,
    ::testing::Values(ConfigHomeCase{"absolute", QStringLiteral("/xdg"), "/xdg/autostart/morvik-school-erp.desktop"},
                      ConfigHomeCase{"unset", std::nullopt, "/home/.config/autostart/morvik-school-erp.desktop"},
                      ConfigHomeCase{"empty", QString(), "/home/.config/autostart/morvik-school-erp.desktop"},
                      ConfigHomeCase{"relativeIsIgnored", QStringLiteral("xdg"),
                                     "/home/.config/autostart/morvik-school-erp.desktop"}),
    [](const auto& info) { return std::string(info.param.name); });

// The manager over the desktop's real preferences and the autostart facility in a test folder.
class StartupManagerTest : public ::testing::Test {
protected:
    // The backend gets a facility of its own. The fixture's facility only inspects the result, and
    // the two agree because both look in the folder that XDG_CONFIG_HOME names.
    std::unique_ptr<DesktopStartupManager> newManager() {
        return std::make_unique<DesktopStartupManager>(
            desktop.preferences,
            std::make_unique<StartupBackend>(std::make_unique<XdgAutostartFacility>(), executable));
    }
    bool registered() const { return facility.isRegistered(appName, executable); }
    // With no value the key stays absent, which is a different state from a stored false. The
    // ASSERT inside ends only this helper on failure, not the calling test, and it needs the void
    // return type.
    void storePreference(std::optional<bool> on) {
        if (on) {
            ASSERT_TRUE(desktop.preferences.setBool("startup.launchOnLogin", *on));
        }
    }

    TemporaryFolder root;
    // Set before any manager exists, so no test of this fixture writes into the real autostart
    // folder.
    ScopedEnvironmentVariable configHome{"XDG_CONFIG_HOME", root.path() + "/config"};
    DesktopStorage desktop{root.path()};
    XdgAutostartFacility facility;
    const QString executable = QStringLiteral("/opt/morvik/morvik-erp");
};

TEST_F(StartupManagerTest, EveryStartRegistersAgainOnlyWhileThePreferenceIsOn) {
    struct Case {
        const char* name;
        std::optional<bool> preference;
        bool registered;
    };
    // An absent preference has to behave like one that is off: the program never registers itself
    // unasked.
    const Case cases[] = {{"absent", std::nullopt, false}, {"off", false, false}, {"on", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder caseRoot;
        // Hides the fixture's value for this round. Folder and preferences are new for each case,
        // so neither an entry nor a stored value carries over to the next.
        ScopedEnvironmentVariable caseConfig("XDG_CONFIG_HOME", caseRoot.path() + "/config");
        DesktopStorage caseDesktop(caseRoot.path());
        if (c.preference) {
            ASSERT_TRUE(caseDesktop.preferences.setBool("startup.launchOnLogin", *c.preference));
        }

        // The second round uses a new manager over the same preferences, as a second start of the
        // program would. With the preference on, the entry deleted just before must be back after
        // initialize().
        for (int start = 0; start < 2; ++start) {
            // The user may have removed the entry between two starts.
            QFile::remove(XdgAutostartFacility::entryPath());
            DesktopStartupManager manager(
                caseDesktop.preferences,
                std::make_unique<StartupBackend>(std::make_unique<XdgAutostartFacility>(), executable));
            manager.initialize();
            EXPECT_EQ(facility.isRegistered(appName, executable), c.registered) << "start " << start;
        }
        // Starting up reads the preference without changing it, and an absent one reads as false.
        EXPECT_EQ(caseDesktop.preferences.launchOnLogin(), c.preference.value_or(false));
    }
}

TEST_F(StartupManagerTest, EnablingStoresThePreferenceAndRegisters) {
    const auto manager = newManager();
    manager->initialize();
    // Shows that initialize() alone did not register, so the entry found below comes from
    // enableLaunchOnLogin().
    ASSERT_FALSE(registered());

    ASSERT_TRUE(manager->enableLaunchOnLogin());
    EXPECT_TRUE(registered());
    EXPECT_TRUE(desktop.preferences.launchOnLogin());
}

// Without initialize() the call still succeeds and keeps the user's choice, but writes no entry. A
// later start with initialize() then registers from the stored preference.
TEST_F(StartupManagerTest, EnablingBeforeSetUpOnlyStoresThePreference) {
    const auto manager = newManager();
    ASSERT_TRUE(manager->enableLaunchOnLogin());
    EXPECT_FALSE(registered());
    EXPECT_TRUE(desktop.preferences.launchOnLogin());
}

TEST_F(StartupManagerTest, ARegistrationFailureIsLoggedAndStartUpGoesOn) {
    // Blocks the folder before the manager exists, so that registration fails in initialize() and
    // again in the explicit call.
    root.write("config/autostart", "a file where the folder should be");
    storePreference(true);
    ConsoleCapture console;

    const auto manager = newManager();
    manager->initialize();
    EXPECT_EQ(console.matching("enableLaunchOnLogin failed: ").size(), 1);

    // Drops the line logged by initialize(), so the exact comparison below sees only what
    // enableLaunchOnLogin() writes.
    console.clear();
    const auto enabled = manager->enableLaunchOnLogin();
    ASSERT_FALSE(enabled);
    EXPECT_EQ(console.lines(), QStringList{"enableLaunchOnLogin failed: " + enabled.failure().message});
    // The choice outlives the failed registration, which lets the next start try again.
    EXPECT_TRUE(desktop.preferences.launchOnLogin());
}

} // namespace
} // namespace morvik
