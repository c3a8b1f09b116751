/*
 * Checks how the program's desktop folders are chosen and created, and how backups are written
 * into them. A table of cases gives the resolver a folder lookup, environment variables and
 * blocking files, then compares the resolved paths and the folder tree on disk. Folders that the
 * lookup does not give are derived from the environment or the user's home, and a sandbox under
 * the system's temporary folder is the last resort. Paths are known once initialize() has
 * succeeded; a failed call may be repeated, while a successful one is not redone. The file manager
 * tests depend on that state, since a backup needs a resolved folder.
 */
#include "app/core/desktop/native_path_resolver.h"

#include "app/core/desktop/folder_lookup.h"
#include "app/core/desktop/native_file_manager.h"
#include "app/core/desktop/platform_service.h"
#include "app/core/files/safe_file_io.h"

#include "desktop_test_support.h"
#include "support/console_capture.h"
#include "support/file_modes.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <map>
#include <ostream>

namespace morvik {
namespace {

using testing::hasPosixModes;
using testing::posixMode;

using testing::ConsoleCapture;
using testing::FakeFolderLookup;
using testing::TemporaryFolder;

// Paths below are written with "{root}" for the test's folder and "{sandbox}" for the sandbox root.
struct FolderCase {
    const char* name;
    std::map<StandardFolder, QString> lookup;
    FolderEnvironment environment;
    QStringList blockingFiles; // regular files standing where a folder is needed
    // USERPROFILE when it is set and not empty, else HOMEDRIVE followed by HOMEPATH, else the
    // folder that holds Documents, else the sandbox. With "{root}" and "/users/pat" the home is
    // "{root}/users/pat", even though Documents was found under "{root}/docs".
    QString userHome;
    QString documents;
    QString downloads;
    QString desktop;
    // The looked-up folder, else two further folders below APPDATA, else "Application Support" in
    // the user's home.
    QString applicationSupport;
    QString temporary;
    // The looked-up folder, else "cache" inside applicationSupport. After a folder could not be
    // created the sandbox is laid out differently: its cache lies beside "Application Support",
    // not in it.
    QString cache;
    QString backups; // erpSubpath("backups")
    // Last path segments such as "temp", not whole tree entries, because the test compares them
    // with the text after an entry's last slash.
    QStringList missingFromTree;
    QString consoleLine; // a line that starts so, or empty for none

    // GoogleTest finds this friend through the argument's type and prints the case name in place
    // of the object's bytes.
    friend void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }
};

// Has no entry for the desktop folder, so that one has to come from the user's home:
// "{root}/profile/Desktop" in the case that uses this map.
const std::map<StandardFolder, QString> workingLookup{{StandardFolder::documents, "{root}/home/Documents"},
                                                      {StandardFolder::downloads, "{root}/dl"},
                                                      {StandardFolder::applicationSupport, "{root}/support"},
                                                      {StandardFolder::temporary, "{root}/t"},
                                                      {StandardFolder::applicationCache, "{root}/c"}};

const QStringList fullTree = NativePathResolver::erpTree();

class NativePathResolution : public ::testing::TestWithParam<FolderCase> {
protected:
    // Takes a copy because replace() edits in place. "{sandbox}/tmp" becomes the test folder's
    // path followed by "/system-tmp/morvik_erp_sandbox/tmp", which agrees with the temporary
    // folder handed to the resolver in the test.
    QString resolved(QString path) const {
        return path.replace("{sandbox}", root.path() + "/system-tmp/morvik_erp_sandbox").replace("{root}", root.path());
    }
    TemporaryFolder root;
};

#if defined(Q_OS_WIN)
// Appended segments take a backslash here, while the cases written with slashes expect "/" on
// Windows too: the separator follows the style of the path being extended.
const char* const backslashCache = "{root}/win\\AppData\\Roaming\\cache";
const char* const backslashBackups = "{root}/win\\AppData\\Roaming\\morvik_erp\\backups";
#else
const char* const backslashCache = "{root}/win\\AppData\\Roaming/cache";
const char* const backslashBackups = "{root}/win\\AppData\\Roaming/morvik_erp/backups";
#endif

TEST_P(NativePathResolution, ResolvesFoldersAndTree) {
    const auto& c = GetParam();
    // The table can hold placeholders only, as the temporary folder's path is not known until the
    // test runs. Both maps are therefore rebuilt with real paths.
    std::map<StandardFolder, QString> lookup;
    for (const auto& [folder, path] : c.lookup)
        lookup[folder] = resolved(path);
    FolderEnvironment environment;
    for (const auto& [name, value] : c.environment)
        environment[name] = resolved(value);
    // The path given to write() is relative to the test folder, so mid() cuts off the root and the
    // slash after it: "{root}/blocked" ends up as "blocked". The files must stand before
    // initialize() runs, or the folders below them could be created.
    for (const QString& file : c.blockingFiles)
        root.write(resolved(file).mid(root.path().size() + 1), "not a folder");

    // The third argument takes the place of the system's temporary folder, which keeps the sandbox
    // inside the test folder.
    NativePathResolver paths(std::make_unique<FakeFolderLookup>(lookup), environment, root.path() + "/system-tmp");
    // Capturing has to begin before initialize(), which is where the failure lines are printed.
    ConsoleCapture console;
    paths.initialize();

    // Holds for the blocked case as well, because falling back to the sandbox counts as success.
    // The dereferences below rely on it.
    ASSERT_TRUE(paths.isInitialized());
    EXPECT_EQ(paths.userHome(), resolved(c.userHome));
    EXPECT_EQ(paths.documents(), resolved(c.documents));
    EXPECT_EQ(paths.downloads(), resolved(c.downloads));
    EXPECT_EQ(paths.desktop(), resolved(c.desktop));
    EXPECT_EQ(paths.applicationSupport(), resolved(c.applicationSupport));
    EXPECT_EQ(paths.temporary(), resolved(c.temporary));
    EXPECT_EQ(paths.cache(), resolved(c.cache));
    EXPECT_EQ(paths.erpSubpath("backups"), resolved(c.backups));
    // These two lie outside the program's own tree, yet initialize() creates them too, even where
    // they were merely derived from the home.
    for (const auto& folder : {paths.desktop(), paths.downloads()})
        EXPECT_TRUE(QFileInfo(*folder).isDir()) << folder->toStdString();
    for (const QString& entry : fullTree) {
        const QString path = NativePathResolver::joinPath(*paths.applicationSupport(), entry);
        // Works in both directions: an entry that should be missing but exists fails just like one
        // that should exist but does not. In the blocked case an entry ending in "/temp" gives
        // "temp", which is listed, so isDir() must be false.
        EXPECT_EQ(QFileInfo(path).isDir(), !c.missingFromTree.contains(entry.section('/', -1))) << path.toStdString();
    }
    if (c.consoleLine.isEmpty()) {
        // A resolution that needs no rescue prints nothing, even when it ends in the sandbox for
        // want of a lookup and an environment.
        EXPECT_TRUE(console.lines().isEmpty()) << console.lines().join('\n').toStdString();
    } else {
        EXPECT_GE(console.indexOf(resolved(c.consoleLine)), 0) << console.lines().join('\n').toStdString();
    }
}

// Values follow the field order of FolderCase: the name and three inputs, then eight expected
// paths, then the missing folders and the console line. A new field in the struct shifts the rows,
// so both must change together.
INSTANTIATE_TEST_SUITE_P(
    Cases, NativePathResolution,
    ::testing::Values(FolderCase{"lookup working, slash path",
                                 workingLookup,
                                 {{"USERPROFILE", "{root}/profile"}},
                                 {},
                                 "{root}/profile",
                                 "{root}/home/Documents",
                                 "{root}/dl",
                                 "{root}/profile/Desktop",
                                 "{root}/support",
                                 "{root}/t",
                                 "{root}/c",
                                 "{root}/support/morvik_erp/backups",
                                 {},
                                 {}},
                      // A backslash separates folders only on Windows: elsewhere the tree goes inside
                      // the folder whose name holds it, never beside it.
                      FolderCase{"lookup working, backslash path",
                                 {{StandardFolder::documents, "{root}/home/Documents"},
                                  {StandardFolder::applicationSupport, "{root}/win\\AppData\\Roaming"}},
                                 {},
                                 {},
                                 "{root}/home",
                                 "{root}/home/Documents",
                                 "{root}/home/Downloads",
                                 "{root}/home/Desktop",
                                 "{root}/win\\AppData\\Roaming",
                                 "{root}/home/tmp",
                                 backslashCache,
                                 backslashBackups,
                                 {},
                                 {}},
                      FolderCase{"USERPROFILE unset: HOMEDRIVE and HOMEPATH",
                                 {{StandardFolder::documents, "{root}/docs/Documents"}},
                                 {{"HOMEDRIVE", "{root}"}, {"HOMEPATH", "/users/pat"}, {"USERPROFILE", ""}},
                                 {},
                                 "{root}/users/pat",
                                 "{root}/docs/Documents",
                                 "{root}/users/pat/Downloads",
                                 "{root}/users/pat/Desktop",
                                 "{root}/users/pat/Application Support",
                                 "{root}/users/pat/tmp",
                                 "{root}/users/pat/Application Support/cache",
                                 "{root}/users/pat/Application Support/morvik_erp/backups",
                                 {},
                                 {}},
                      FolderCase{"APPDATA only",
                                 {{StandardFolder::documents, "{root}/home/Documents"}},
                                 {{"APPDATA", "{root}/roaming"}},
                                 {},
                                 "{root}/home",
                                 "{root}/home/Documents",
                                 "{root}/home/Downloads",
                                 "{root}/home/Desktop",
                                 "{root}/roaming/Morvik/SchoolERP",
                                 "{root}/home/tmp",
                                 "{root}/roaming/Morvik/SchoolERP/cache",
                                 "{root}/roaming/Morvik/SchoolERP/morvik_erp/backups",
                                 {},
                                 {}},
                      FolderCase{"no lookup and no environment: the sandbox is the home",
                                 {},
                                 {},
                                 {},
                                 "{sandbox}",
                                 "{sandbox}/Documents",
                                 "{sandbox}/Downloads",
                                 "{sandbox}/Desktop",
                                 "{sandbox}/Application Support",
                                 "{sandbox}/tmp",
                                 "{sandbox}/Application Support/cache",
                                 "{sandbox}/Application Support/morvik_erp/backups",
                                 {},
                                 {}},
                      FolderCase{
                          "a folder that cannot be created sends all to the sandbox",
                          {{StandardFolder::documents, "{root}/home/Documents"},
                           {StandardFolder::applicationSupport, "{root}/blocked/support"}},
                          {{"USERPROFILE", "{root}/profile"}},
                          {"{root}/blocked"},
                          "{sandbox}",
                          "{sandbox}/Documents",
                          "{sandbox}/Downloads",
                          "{sandbox}/Desktop",
                          "{sandbox}/Application Support",
                          "{sandbox}/tmp",
                          "{sandbox}/cache",
                          "{sandbox}/Application Support/morvik_erp/backups",
                          {"temp", "media_meta"},
                          "NativePathResolverIo init failed: Could not create the folder {root}/blocked/support"}));

TEST(NativePathResolver, FailedSandboxIsRetriedByTheNextInitialize) {
    TemporaryFolder root;
    // A regular file at this path makes the first attempt fail and the sandbox as well, since both
    // need folders below it.
    root.write("system-tmp", "a file where the system's temporary folder should be");
    NativePathResolver paths(std::make_unique<FakeFolderLookup>(), {}, root.filePath("system-tmp"));

    ConsoleCapture console;
    paths.initialize();
    EXPECT_FALSE(paths.isInitialized());
    // After a failure the paths are absent, not guessed, so callers have to handle an empty
    // optional.
    EXPECT_EQ(paths.erpSubpath("backups"), std::nullopt);
    EXPECT_EQ(paths.temporary(), std::nullopt);
    EXPECT_GE(console.indexOf("NativePathResolverIo init failed: "), 0);
    const auto sandboxLine = console.indexOf("NativePathResolverIo sandbox failed: ");
    ASSERT_GE(sandboxLine, 0);
    // One captured entry holds a whole message, line breaks included, so the trace is looked for
    // in the same entry as the error.
    EXPECT_TRUE(console.lines()[sandboxLine].contains('\n')) << "the stack trace follows the error";

    // With the obstacle gone, the same object succeeds on its second call: a failed initialize()
    // leaves nothing behind that stops a retry.
    ASSERT_TRUE(QFile::remove(root.filePath("system-tmp")));
    paths.initialize();
    EXPECT_TRUE(paths.isInitialized());
    EXPECT_EQ(paths.userHome(), root.filePath("system-tmp/morvik_erp_sandbox"));
}

TEST(NativePathResolver, InitializesOnceAndThroughThePlatformService) {
    TemporaryFolder root;
    auto paths = testing::resolverInside(root.path());
    // The platform service is given the resolver by reference, so its initialize() shows up in the
    // object the test still holds.
    PlatformService platform(*paths);
    platform.initialize();
    ASSERT_TRUE(paths->isInitialized());

    // A resolved tree is kept even when its folders disappear later.
    QDir(root.filePath("support")).removeRecursively();
    // A repeated resolution would create the folders anew, which the next check would notice.
    // erpSubpath() still answers, as it goes by the resolved path and does not ask the disk.
    platform.initialize();
    EXPECT_FALSE(QFileInfo::exists(root.filePath("support/morvik_erp")));
    EXPECT_EQ(paths->erpSubpath("crash"), root.filePath("support/morvik_erp/crash"));
}

TEST(NativePathResolver, QtLookupHonoursTheDataFolderOverride) {
    testing::ScopedDataDir dataDir;
    // The lookup returns a cleaned path, so the expected one goes through cleanPath() as well.
    EXPECT_EQ(QtFolderLookup().find(StandardFolder::applicationSupport), QDir::cleanPath(dataDir.path()));
    EXPECT_EQ(QtFolderLookup().find(StandardFolder::externalStorage), std::nullopt);
}

TEST(NativeFileManager, WritesBackupsIntoTheBackupsFolder) {
    TemporaryFolder root;
    auto paths = testing::resolverInside(root.path());
    paths->initialize();
    const SafeFileIo fileIo;
    const NativeFileManager files(*paths, fileIo);

    // On success the result carries the full path of the written file; on failure it carries a
    // message.
    const auto written = files.writeBackup("morvik_backup_v1.zip", "archive");
    ASSERT_TRUE(written) << written.failure().message.toStdString();
    EXPECT_EQ(*written, root.filePath("support/morvik_erp/backups/morvik_backup_v1.zip"));
    EXPECT_EQ(root.read("support/morvik_erp/backups/morvik_backup_v1.zip"), "archive");
}

TEST(NativeFileManager, TheProgramsFoldersAndBackupsAreOwnerOnly) {
    // Mode bits have no meaning on some platforms, so the test is skipped there and not counted as
    // passed.
    if (!hasPosixModes) GTEST_SKIP() << "no POSIX modes here";
    TemporaryFolder root;
    auto paths = testing::resolverInside(root.path());
    paths->initialize();
    for (const QString& folder : NativePathResolver::erpTree())
        EXPECT_EQ(posixMode(root.filePath("support/" + folder)), 0700u) << folder.toStdString();
    const SafeFileIo fileIo;
    const NativeFileManager files(*paths, fileIo);
    const auto written = files.writeBackup("morvik_backup_v1.zip", "archive");
    ASSERT_TRUE(written);
    EXPECT_EQ(posixMode(*written), 0600u);
}

TEST(NativeFileManager, RefusesBackupsBeforeTheFoldersAreKnownAndWritesNothing) {
    TemporaryFolder root;
    // initialize() is left out on purpose, so the resolver has no backups folder to offer.
    auto paths = testing::resolverInside(root.path());
    const SafeFileIo fileIo;
    const NativeFileManager files(*paths, fileIo);
    const QString workingFolder = QDir::currentPath();
    // Moves into the empty test folder so that a file or folder written under a relative path
    // would turn up in the listing at the end.
    QDir::setCurrent(root.path());

    const auto written = files.writeBackup("morvik_backup_v1.zip", "archive");

    // Restored before the assertions, because a failing ASSERT leaves the test at once and later
    // tests would run from a folder that has been removed.
    QDir::setCurrent(workingFolder);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.failure().message, "backup folder not available");
    EXPECT_TRUE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        << "no \"memory:\" folder or anything else";
}

} // namespace
} // namespace morvik
