/*
 * Records errors through a crash reporter and checks the three places each one reaches: the list
 * in memory, the console and a JSON file named after the report's id. A temporary folder and a
 * hand-set clock keep paths and times predictable, so whole file texts can be compared. Further
 * cases take away one support at a time, such as a working write or resolved folders, and check
 * what still remains. Where console lines are compared, the capture is created before the error is
 * recorded.
 */
#include "app/core/desktop/desktop_crash_reporter.h"

#include "app/core/files/safe_file_io.h"

#include "desktop_test_support.h"
#include "support/console_capture.h"
#include "support/temporary_folder.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::ConsoleCapture;
using testing::TemporaryFolder;

// A file that cannot be opened reads as an empty string, so a missing report shows up as a text
// mismatch in the calling test.
QString fileText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

class CrashReporterTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the reporter receives a resolver that has
    // not been initialised yet. It has to ask for the crash folder later, when a report is
    // recorded or a path is requested.
    CrashReporterTest() { paths->initialize(); }

    TemporaryFolder root;
    std::unique_ptr<NativePathResolver> paths = testing::resolverInside(root.path());
    // The 250 milliseconds are there to be seen: the expected file text ends its time with .250,
    // so a format that cut off at seconds would fail.
    ManualClock clock{QDateTime(QDate(2024, 6, 1), QTime(9, 30, 15, 250))};
    SafeFileIo files;
    DesktopCrashReporter reporter{files, *paths, clock};
};

TEST_F(CrashReporterTest, RecordsTheErrorAndWritesItsFile) {
    ConsoleCapture console;
    reporter.recordError("Sync resume failed", "#0 resume()\n#1 main()");

    ASSERT_EQ(reporter.reports().size(), 1u);
    const CrashReport& report = reporter.reports().front();
    // The shape of a random (version 4) UUID in lower case: the third group starts with 4 and the
    // fourth with 8, 9, a or b.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                    .match(report.id)
                    .hasMatch())
        << report.id.toStdString();
    EXPECT_EQ(report.at, clock.now());
    EXPECT_EQ(report.error, "Sync resume failed");
    EXPECT_EQ(report.stack, "#0 resume()\n#1 main()");
    EXPECT_FALSE(report.fatal);
    EXPECT_EQ(report.context, Json::object());
    EXPECT_EQ(console.lines(), QStringList{"DesktopCrashReporter error: Sync resume failed"});

    const auto path = reporter.reportPath(report.id);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, *paths->erpSubpath("crash") + "/" + report.id + ".json");
    // In a raw string the \n between the stack frames stays a backslash and an n, which is how
    // JSON escapes the line break. The text is compared whole, so key order, two-space indentation
    // and the lack of a final line break are all fixed here.
    const QString expected = QString::fromUtf8(R"json({
  "id": "%1",
  "at": "2024-06-01T09:30:15.250",
  "error": "Sync resume failed",
  "stack": "#0 resume()\n#1 main()",
  "fatal": false,
  "context": {}
})json")
                                 .arg(report.id);
    EXPECT_EQ(fileText(*path), expected);
}

TEST_F(CrashReporterTest, KeepsTheNewestFiftyInMemoryAndEveryFile) {
    // One more than the limit of 50, so exactly one report, "error 1", leaves memory while its
    // file must stay.
    for (int i = 1; i <= 51; ++i)
        reporter.recordError(QStringLiteral("error %1").arg(i), "stack");

    ASSERT_EQ(reporter.reports().size(), 50u);
    EXPECT_EQ(reporter.reports().front().error, "error 51");
    EXPECT_EQ(reporter.reports().back().error, "error 2");

    const auto crashFiles = files.list(*paths->erpSubpath("crash"));
    ASSERT_TRUE(crashFiles);
    EXPECT_EQ(crashFiles->size(), 51);
    // Finds the file whose name matches no id still in memory. With 51 files and 50 remembered
    // reports, that is the file of the dropped report.
    const auto oldest = std::find_if(crashFiles->begin(), crashFiles->end(), [&](const QString& path) {
        return !std::any_of(reporter.reports().begin(), reporter.reports().end(),
                            [&](const CrashReport& report) { return path.endsWith(report.id + ".json"); });
    });
    ASSERT_NE(oldest, crashFiles->end());
    EXPECT_TRUE(fileText(*oldest).contains("\"error\": \"error 1\""));
}

TEST_F(CrashReporterTest, AFailedWriteIsSaidAndTheReportKept) {
    // The callback answers false for the write step alone, which makes each save by this reporter
    // fail at that step.
    const SafeFileIo failingFiles([](AtomicWriteStep step) { return step != AtomicWriteStep::write; });
    DesktopCrashReporter failing(failingFiles, *paths, clock);
    ConsoleCapture console;

    failing.recordError("Disk full", "stack");

    ASSERT_EQ(failing.reports().size(), 1u);
    EXPECT_EQ(failing.reports().front().error, "Disk full");
    ASSERT_EQ(console.lines().size(), 2);
    EXPECT_EQ(console.lines()[0], "DesktopCrashReporter error: Disk full");
    EXPECT_TRUE(console.lines()[1].startsWith("Crash report persist failed: ")) << console.lines()[1].toStdString();
    // reportPath still gives a path here, because it depends on the folder and not on whether the
    // file was written.
    EXPECT_FALSE(QFile::exists(*failing.reportPath(failing.reports().front().id)));
}

TEST_F(CrashReporterTest, WithoutFoldersReportsStayInMemory) {
    // A second resolver over the same root, deliberately left without initialize(), so it has no
    // crash folder to offer.
    auto unresolved = testing::resolverInside(root.path());
    DesktopCrashReporter memoryOnly(files, *unresolved, clock);
    ConsoleCapture console;

    memoryOnly.recordError("Early failure", "stack");
    memoryOnly.recordError("Second failure", "stack");

    ASSERT_EQ(memoryOnly.reports().size(), 2u);
    EXPECT_FALSE(memoryOnly.reportPath(memoryOnly.reports().front().id));
    EXPECT_EQ(console.lines(), (QStringList{"DesktopCrashReporter error: Early failure", "crash folder not available",
                                            "DesktopCrashReporter error: Second failure"}))
        << "the missing folder is said once";
}

// On Windows the crash folder's own separator; elsewhere a backslash is part of a folder's name.
TEST(CrashReportPathTest, UsesTheSeparatorOfTheCrashFolder) {
    struct Case {
        const char* supportFolder;
        QChar separator;
    };
#if defined(Q_OS_WIN)
    constexpr QChar backslashFolderSeparator = u'\\';
#else
    constexpr QChar backslashFolderSeparator = u'/';
#endif
    // The second folder mixes a leading slash with backslashes. Its expected separator is a
    // backslash on Windows and a slash elsewhere, while the first folder expects a slash on both.
    for (const Case& c : {Case{"/support", u'/'}, Case{"/win\\Users\\ana\\AppData", backslashFolderSeparator}}) {
        SCOPED_TRACE(c.supportFolder);
        TemporaryFolder root;
        NativePathResolver paths(std::make_unique<testing::FakeFolderLookup>(std::map<StandardFolder, QString>{
                                     {StandardFolder::applicationSupport, root.path() + c.supportFolder},
                                     {StandardFolder::temporary, root.path() + "/tmp"}}),
                                 FolderEnvironment{}, root.path() + "/system-tmp");
        paths.initialize();
        const SafeFileIo files;
        DesktopCrashReporter reporter(files, paths);
        ConsoleCapture console;

        reporter.recordError("error", "stack");

        const QString id = reporter.reports().front().id;
        const auto path = reporter.reportPath(id);
        ASSERT_TRUE(path);
        EXPECT_EQ(*path, *paths.erpSubpath("crash") + c.separator + id + ".json");
        // Comparing strings alone would not show that the report was saved under this path, so the
        // file itself is looked up too.
        EXPECT_TRUE(QFile::exists(*path)) << path->toStdString();
    }
}

} // namespace
} // namespace morvik
