// The real program started as a child process: its boot trace, its window, one copy per user, and
// its exit codes.
#include "app/core/utils/json.h"
#include "support/console_capture.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>

#include <memory>

namespace morvik {
namespace {

constexpr int startTimeoutMs = 60000;

QString hostProgram() {
    return QStringLiteral(MORVIK_BUILD_DIR "/morvik_school_erp");
}

// One started copy of the program with its own data folder and its own temporary folder (which
// scopes the per-user single-instance guard to the test).
class HostProcess {
public:
    HostProcess(const QString& dataFolder, const QString& temporaryFolder, const QString& program = hostProgram(),
                const QStringList& extraEnvironment = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("MORVIK_DATA_DIR"), dataFolder);
        environment.insert(QStringLiteral("TMPDIR"), temporaryFolder);
        for (const QString& entry : extraEnvironment)
            environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(program, {});
    }
    ~HostProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(startTimeoutMs);
        }
    }

    // Reads output until a line contains `text`; false when the program ended or went silent first.
    bool waitForLine(const QString& text) {
        while (indexOf(text) < 0) {
            if (!process_.waitForReadyRead(startTimeoutMs)) {
                collect();
                return indexOf(text) >= 0;
            }
            collect();
        }
        return true;
    }

    bool isRunning() const { return process_.state() != QProcess::NotRunning; }

    // The exit code, or -1 when the program crashed or is still running.
    int waitForExit() {
        const bool ended = !isRunning() || process_.waitForFinished(startTimeoutMs);
        collect();
        if (!ended) return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

    qsizetype indexOf(const QString& text) const {
        for (qsizetype i = 0; i < lines_.size(); ++i)
            if (lines_[i].contains(text)) return i;
        return -1;
    }
    QString output() const { return lines_.join(u'\n'); }
    const QStringList& lines() const { return lines_; }
    QString line(qsizetype index) const { return index >= 0 && index < lines_.size() ? lines_[index] : QString(); }

private:
    void collect() {
        buffer_ += process_.readAll();
        qsizetype newline;
        while ((newline = buffer_.indexOf('\n')) >= 0) {
            lines_ << QString::fromUtf8(buffer_.left(newline));
            buffer_.remove(0, newline + 1);
        }
    }

    QProcess process_;
    QByteArray buffer_;
    QStringList lines_;
};

class HostProgram : public ::testing::Test {
protected:
    testing::TemporaryFolder data;
    testing::TemporaryFolder temporary;
};

TEST_F(HostProgram, BootsInItsTracedOrderAndShowsTheWindowAfterTheFirstFrame) {
    HostProcess host(data.path(), temporary.path());
    // The last line asserted below: everything before it has been read by then.
    ASSERT_TRUE(host.waitForLine(QStringLiteral("post-frame: BEFORE DesktopBootstrap.ensureInitialized")))
        << host.output().toStdString();

    const QStringList inOrder{
        QStringLiteral("] main() ENTER"),
        QStringLiteral("] UI binding initialized"),
        QStringLiteral("] runtime error logging installed"),
        QStringLiteral("[Morvik][INFO][bootstrap] Starting Morvik School ERP | env="),
        QStringLiteral("] BEFORE await Firebase.initializeApp"),
        QStringLiteral("] Crashlytics install path done supports=false"),
        QStringLiteral("] BEFORE await PreferencesStore.open"),
        QStringLiteral("] AFTER await PreferencesStore.open"),
        QStringLiteral("] BEFORE await HybridOfflineBootstrap.ensureInitialized"),
        QStringLiteral("] BEFORE runApp(MorvikSchoolErpApp)"),
        QStringLiteral("] MorvikSchoolErpApp.initState ENTER"),
        QStringLiteral("] MorvikSchoolErpApp.initState EXIT"),
        QStringLiteral("] MorvikSchoolErpApp.build FIRST EXECUTION"),
        QStringLiteral("] AFTER runApp(MorvikSchoolErpApp)"),
        QStringLiteral("[HOST] main window \"Morvik School ERP\" shown at (10, 10) 1280x720 device pixels (96 DPI)"),
        QStringLiteral("] first post-frame callback FIRED"),
        QStringLiteral("] post-frame: BEFORE DesktopBootstrap.ensureInitialized"),
    };
    EXPECT_TRUE(testing::linesInOrder(host.lines(), inOrder));
    // Every boot line carries a local time stamp with milliseconds.
    static const QRegularExpression bootLine(
        QStringLiteral(R"(^\[BOOT \d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(\d{3})?\] )"));
    const QString enter = host.line(host.indexOf(QStringLiteral("main() ENTER")));
    EXPECT_TRUE(bootLine.match(enter).hasMatch()) << enter.toStdString();
}

TEST_F(HostProgram, ASecondCopyRaisesTheFirstAndExitsWithZero) {
    HostProcess first(data.path(), temporary.path());
    ASSERT_TRUE(first.waitForLine(QStringLiteral("first post-frame callback FIRED"))) << first.output().toStdString();

    HostProcess second(data.path(), temporary.path());
    EXPECT_EQ(second.waitForExit(), 0) << second.output().toStdString();
    EXPECT_LT(second.indexOf(QStringLiteral("main() ENTER")), 0) << "the second copy must not start the application";
    EXPECT_TRUE(first.waitForLine(QStringLiteral("another copy was started: main window restored and raised")))
        << first.output().toStdString();
}

TEST_F(HostProgram, PlacesTheWindowByTheMonitorsDpi) {
    HostProcess host(data.path(), temporary.path(), hostProgram(), {QStringLiteral("QT_SCALE_FACTOR=1.5")});
    ASSERT_TRUE(host.waitForLine(QStringLiteral("[HOST] main window"))) << host.output().toStdString();
    EXPECT_GE(host.indexOf(QStringLiteral("shown at (15, 15) 1920x1080 device pixels (144 DPI)")), 0)
        << host.output().toStdString();
}

TEST_F(HostProgram, AnotherProcessOnTheSameDataFolderIsRefused) {
    testing::TemporaryFolder otherTemporary;
    HostProcess first(data.path(), temporary.path());
    ASSERT_TRUE(first.waitForLine(QStringLiteral("first post-frame callback FIRED"))) << first.output().toStdString();

    // Another user's guard (another temporary folder) but the same data folder.
    HostProcess second(data.path(), otherTemporary.path());
    EXPECT_EQ(second.waitForExit(), 1);
    EXPECT_GE(second.indexOf(QStringLiteral("another process is using the data folder")), 0)
        << second.output().toStdString();
}

TEST_F(HostProgram, AMissingApplicationLibraryEndsWithExitCodeOne) {
    testing::TemporaryFolder install;
    const QString copy = install.filePath(QStringLiteral("morvik_school_erp"));
    ASSERT_TRUE(QFile::copy(hostProgram(), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    HostProcess withoutLibrary(data.path(), temporary.path(), copy);
    EXPECT_EQ(withoutLibrary.waitForExit(), 1);
    EXPECT_GE(withoutLibrary.indexOf(QStringLiteral("could not load the application library")), 0)
        << withoutLibrary.output().toStdString();

    // A library without the entry routine is as broken as none.
    QDir(install.path()).mkpath(QStringLiteral("data"));
    install.write(QStringLiteral("data/app.so"), "not a shared library");
    HostProcess brokenLibrary(data.path(), temporary.path(), copy);
    EXPECT_EQ(brokenLibrary.waitForExit(), 1);

    // So is one whose entry routine refuses to start, though that routine runs once the event loop has.
    ASSERT_TRUE(QFile::remove(install.filePath(QStringLiteral("data/app.so"))));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(MORVIK_REFUSING_APP_LIBRARY), install.filePath(QStringLiteral("data/app.so"))));
    HostProcess refusingLibrary(data.path(), temporary.path(), copy);
    EXPECT_EQ(refusingLibrary.waitForExit(), 1);
    EXPECT_GE(refusingLibrary.indexOf(QStringLiteral("the application's entry routine failed with status 1")), 0)
        << refusingLibrary.output().toStdString();
}

// A private X server, so that the window can be closed the way a user closes it.
class XvfbDisplay {
public:
    XvfbDisplay() {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) return;
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp")});
        // The server writes its display number once it accepts connections.
        while (!server_.canReadLine() && server_.waitForReadyRead(startTimeoutMs)) {
        }
        const QByteArray number = server_.readLine().trimmed();
        if (!number.isEmpty()) display_ = u':' + QString::fromLatin1(number);
    }
    ~XvfbDisplay() {
        server_.kill();
        server_.waitForFinished(startTimeoutMs);
    }
    const QString& display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

// A system tray on the private display (tests/programs/x_tray_host): it prints a line per icon docked.
class XTrayHost {
public:
    explicit XTrayHost(const QString& display) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        tray_.setProcessEnvironment(environment);
        tray_.start(QStringLiteral(MORVIK_BUILD_DIR "/test_programs/x_tray_host"), {});
        waitFor("tray ready");
    }
    ~XTrayHost() {
        tray_.kill();
        tray_.waitForFinished(startTimeoutMs);
    }
    bool isReady() const { return output_.contains("tray ready"); }
    // Reads what the tray prints until `text` is among it; false when it did not come in time.
    bool waitFor(const QByteArray& text) {
        while (!output_.contains(text) && tray_.waitForReadyRead(startTimeoutMs))
            output_ += tray_.readAllStandardOutput();
        return output_.contains(text);
    }
    // Every line of the tray's that starts with `word` ("docked", "undocked").
    qsizetype linesStartingWith(const QByteArray& word) const {
        qsizetype count = 0;
        for (const QByteArray& line : output_.split('\n'))
            if (line.startsWith(word + ' ')) ++count;
        return count;
    }

private:
    QProcess tray_;
    QByteArray output_;
};

class HostProgramClose : public HostProgram, public ::testing::WithParamInterface<bool> {};

// With a system tray on the display, and without one.
TEST_P(HostProgramClose, ClosingTheWindowEndsTheProgramInOrderWithExitStatusZero) {
    const bool withTray = GetParam();
    XvfbDisplay x;
    if (x.display().isEmpty()) GTEST_SKIP() << "no X server (Xvfb) on this machine";
    std::unique_ptr<XTrayHost> tray;
    if (withTray) {
        tray = std::make_unique<XTrayHost>(x.display());
        ASSERT_TRUE(tray->isReady()) << "the tray could not own the display's tray selection";
    }
    // No session bus: Qt's tray then goes through the X tray, not a D-Bus notifier.
    HostProcess host(data.path(), temporary.path(), hostProgram(),
                     {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=") + x.display(),
                      QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent")});
    ASSERT_TRUE(host.waitForLine(QStringLiteral("Phase 6.8 DesktopBootstrap ready"))) << host.output().toStdString();
    ASSERT_TRUE(host.waitForLine(QStringLiteral("post-frame: AFTER DesktopBootstrap.ensureInitialized ok")));
    // The window settles (its flags changed, so its native window made anew) on a turn of the event loop
    // queued during the desktop start-up; the master data, loaded over many later turns, comes after it.
    ASSERT_TRUE(host.waitForLine(QStringLiteral("MasterDataLoader ready"))) << host.output().toStdString();
    if (tray) {
        EXPECT_TRUE(tray->waitFor("\ndocked ")) << "the program's icon did not dock into the tray";
    }
    static const QRegularExpression deviceInReadyLine(
        QStringLiteral(R"(HybridOffline ready \(.*device=([0-9a-f-]+)\))"));
    const QString device =
        deviceInReadyLine.match(host.line(host.indexOf(QStringLiteral("HybridOffline ready")))).captured(1);
    ASSERT_FALSE(device.isEmpty()) << host.output().toStdString();

    // One close request, as a user's click on the close button, ends the program.
    QProcess closer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), x.display());
    closer.setProcessEnvironment(environment);
    closer.start(QStringLiteral(MORVIK_BUILD_DIR "/test_programs/x_close_window"),
                 {QStringLiteral("Morvik School ERP")});
    ASSERT_TRUE(closer.waitForFinished(startTimeoutMs));
    ASSERT_EQ(closer.exitCode(), 0) << "no window titled Morvik School ERP";

    EXPECT_EQ(host.waitForExit(), 0) << host.output().toStdString();
    if (tray) {
        // One icon for the program, taken away when it ends.
        EXPECT_TRUE(tray->waitFor("\nundocked "));
        EXPECT_EQ(tray->linesStartingWith("docked"), 1);
        EXPECT_EQ(tray->linesStartingWith("undocked"), 1);
    }
    // The close went through the orderly shutdown: the session was saved on the way out...
    QFile preferences(data.filePath(QStringLiteral("preferences.json")));
    ASSERT_TRUE(preferences.open(QIODevice::ReadOnly));
    const Json stored = Json::parse(preferences.readAll().toStdString(), nullptr, false);
    ASSERT_TRUE(stored.contains("native_storage.session.state")) << "no session saved at close";
    const Json session = Json::parse(stored["native_storage.session.state"].get<std::string>(), nullptr, false);
    EXPECT_EQ(session["workspace"]["profile"], "defaultLayout") << "the session holds the workspace";
    EXPECT_TRUE(session["workspace"]["panels"].contains("explorer"));
    // ...and what the local store had written is in its files.
    QFile syncMeta(data.filePath(QStringLiteral("devu_dediv/v1/syncMeta.json")));
    ASSERT_TRUE(syncMeta.open(QIODevice::ReadOnly));
    EXPECT_TRUE(syncMeta.readAll().contains(device.toUtf8()));
}

INSTANTIATE_TEST_SUITE_P(Tray, HostProgramClose, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WithATray" : "WithoutATray"; });

} // namespace
} // namespace morvik
