/*
 * Runs complete backups of an in-memory database into a temporary folder and checks everything a
 * run leaves behind. A run takes the tables one after another, writes a zip archive with a
 * manifest of digests, then records it in the index, the checkpoint and the history and shows a
 * notification. The fixture wires the service to real storage and file classes, with a probe
 * inside their writers that notes threads and injects failures. Runs advance with the event loop
 * while their files are written on other threads, so each test waits for the future or task before
 * it reads results. The clock moves only when a test moves it, which fixes names, stamps and
 * durations.
 */
#include "app/core/desktop/desktop_backup_service.h"

#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/local_database_memory.h"
#include "app/core/utils/program_version.h"
#include "app/core/files/backup_digest.h"
#include "app/core/desktop/desktop_background_task_manager.h"
#include "app/core/desktop/desktop_notification_service.h"
#include "app/core/desktop/desktop_operation_history.h"
#include "app/core/desktop/native_file_manager.h"
#include "app/core/files/safe_file_io.h"
#include "app/core/enterprise/enterprise_platform_bootstrap.h"
#include "app/core/utils/date_time_text.h"

#include "desktop_test_support.h"
#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"
#include "app/core/files/zip_test_reader.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <thread>

namespace morvik {
namespace {

using testing::ConsoleCapture;
using testing::DesktopStorage;
using testing::drainEvents;
using testing::readZipArchive;
using testing::ReadZipEntry;
using testing::TemporaryFolder;
using testing::waitForEventsUntil;

// The milliseconds are deliberate: they appear in the archive's name and in every stored stamp.
// The text below is the same moment and must change with it.
const QDateTime createdAt(QDate(2025, 1, 31), QTime(14, 5, 9, 123));
const char* const createdAtText = "2025-01-31T14:05:09.123";

// The order counts as well as the names: it is the order of the archive's entries and of the
// manifest's collections. The sync queue is left out because it is not archived.
const std::vector<std::string> backedUpTableNames = {
    "student",    "teacher",       "attendance", "fee",        "result",           "homework",      "message",
    "settings",   "schoolProfile", "syncMeta",   "hrEmployee", "hrDepartment",     "hrDesignation", "hrLeave",
    "hrDocument", "hrPayslip",     "finAccount", "finJournal", "studentLifecycle", "timetable"};

// The manifest comes last. The digest check relies on that when it drops the final name to get the
// entries the manifest covers.
std::vector<std::string> expectedEntryNames() {
    std::vector<std::string> names;
    for (const auto& table : backedUpTableNames)
        names.push_back("database/" + table + ".json");
    for (const char* name : {"settings/settings.json", "school/profile.json", "media/metadata.json", "manifest.json"})
        names.emplace_back(name);
    return names;
}

// Parses exactly the bytes of the entry, with no need for a terminating zero. Malformed JSON
// throws and so fails the test.
Json parsed(const QByteArray& bytes) {
    return Json::parse(bytes.constData(), bytes.constData() + bytes.size());
}

// Gives the keys in the object's own order, so comparing with a list checks the order in which
// they were written, not just that they are present.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

// Notes the thread of every write of the preferences file and of the archive (its atomic write's
// `write` step), and fails the ones a test asks to.
class WriteProbe {
public:
    // The returned writer refers to this probe, so the probe must outlive the storage that holds
    // it. A write is noted before it can be refused, which means failed writes count too.
    JsonFilePreferencesStore::Writer preferencesWriter() {
        return [this](const QString& path, const QByteArray& bytes) -> FailureOr<void> {
            {
                // The lock covers the bookkeeping only and is released before the file is written.
                const std::lock_guard lock(mutex_);
                preferenceThreads_.push_back(std::this_thread::get_id());
                // The count already includes the present write. With 5 writes noted and
                // failPreferencesAfter(1), the limit is 6: the next write makes it 6 and passes,
                // the one after makes it 7 and fails.
                if (failPreferencesFrom_ && preferenceThreads_.size() > *failPreferencesFrom_)
                    return GenericFailure(QStringLiteral("disk full"));
            }
            return asFailureOr(writeFileAtomically(path, bytes));
        };
    }
    std::function<bool(AtomicWriteStep)> archiveStep() {
        return [this](AtomicWriteStep step) {
            // An atomic write asks at several steps. Only the write step is noted or refused, so
            // one archive leaves exactly one thread id.
            if (step != AtomicWriteStep::write) return true;
            const std::lock_guard lock(mutex_);
            archiveThreads_.push_back(std::this_thread::get_id());
            return !failArchive_;
        };
    }

    // From the write after the first `count` ones, every write of the preferences file fails.
    void failPreferencesAfter(std::size_t count) {
        const std::lock_guard lock(mutex_);
        // Counted from the writes made so far, so whatever the setup of a test has stored does not
        // use up the allowance.
        failPreferencesFrom_ = preferenceThreads_.size() + count;
    }
    void failArchive() {
        const std::lock_guard lock(mutex_);
        failArchive_ = true;
    }
    // Clears the notes but not the failure settings. The limit for the preferences is an absolute
    // count, so it has to be set after this call, not before it.
    void forget() {
        const std::lock_guard lock(mutex_);
        preferenceThreads_.clear();
        archiveThreads_.clear();
    }
    // Returns a copy made under the lock, so the caller can read it while a worker thread is still
    // adding to the original.
    std::vector<std::thread::id> preferenceThreads() const {
        const std::lock_guard lock(mutex_);
        return preferenceThreads_;
    }
    std::vector<std::thread::id> archiveThreads() const {
        const std::lock_guard lock(mutex_);
        return archiveThreads_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::thread::id> preferenceThreads_;
    std::vector<std::thread::id> archiveThreads_;
    // Without a value no write of the preferences is refused.
    std::optional<std::size_t> failPreferencesFrom_;
    bool failArchive_ = false;
};

class BackupServiceTest : public ::testing::Test {
protected:
    // A store in use holds at least the sync metadata of its device.
    BackupServiceTest() { EXPECT_TRUE(database.put(LocalEntityType::syncMeta, syncMetadata)); }

    // The backup of the store as it stands, run to its end on the event loop.
    BackupResult runBackup(DesktopCancelToken token = {}) {
        auto run = service.createBackup(token, [this](const DesktopProgress& step) { progress.push_back(step.value); });
        // The wait keeps processing events, which the run needs to advance. Calling result()
        // straight away would block this thread instead.
        EXPECT_TRUE(waitForEventsUntil([&run] { return run.isFinished(); }));
        return run.result();
    }

    // A key that was never stored gives a null Json, so a test can tell "nothing written" from an
    // empty value.
    Json stored(const QString& key) const { return desktop.storage.getJson(key).value_or(Json()); }
    Json checkpoint() const { return stored(DesktopBackupService::checkpointKey()); }
    // Also gives null when the stored value is not an object or has no "items". Tests that expect
    // nothing to be indexed check for that null.
    Json storedItems(const QString& key) const {
        const Json list = stored(key);
        return list.is_object() ? list.value("items", Json()) : Json();
    }
    Json indexItems() const { return storedItems(DesktopBackupService::indexKey()); }
    Json history() const { return storedItems(DesktopOperationHistory::storageKey("backup")); }

    // A folder that does not exist lists as empty, so this also works for runs that fail before
    // creating it.
    QStringList backupFiles() const {
        return QDir(root.path() + "/support/morvik_erp/backups").entryList(QDir::Files, QDir::Name);
    }

    // The entries of the archive the latest index item names.
    std::vector<ReadZipEntry> latestArchive() const {
        // New items are put at the front, so position 0 is the latest archive. If nothing was
        // indexed, at() throws and the test fails here.
        QFile file(QString::fromStdString(indexItems().at(0).at("path").get<std::string>()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return readZipArchive(file.readAll());
    }

    // The reference points into the caller's vector. With a temporary vector it may only be used
    // within the same expression. A missing name throws, so a test never goes on with an empty
    // entry.
    static const ReadZipEntry& entry(const std::vector<ReadZipEntry>& entries, const QString& name) {
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&name](const ReadZipEntry& candidate) { return candidate.name == name; });
        if (found == entries.end()) throw std::runtime_error("no entry " + name.toStdString());
        return *found;
    }

    // The constructor stores this row so that a run finds something to archive; the tests of an
    // empty store remove it again by its id, "device".
    const Json syncMetadata{{"id", "device"}, {"deviceId", "desk-1"}};
    ConsoleCapture console;
    TemporaryFolder root;
    // Declared before the storage and the file writer because both keep callbacks into it, and
    // members are destroyed in reverse order. For the same reason the service, which refers to
    // nearly all the others, comes after them.
    WriteProbe probe;
    DesktopStorage desktop{root.path(), probe.preferencesWriter()};
    SafeFileIo fileIo{probe.archiveStep()};
    NativeFileManager files{*desktop.paths, fileIo};
    ManualClock clock{createdAt};
    LocalDatabase database = LocalDatabase::createForTest(std::make_unique<LocalDatabaseMemory>(clock));
    DesktopBackgroundTaskManager tasks{clock};
    // Built with a null pointer, it still lists in shown() what was announced, and that list is
    // what the tests read.
    DesktopNotificationService notifications{nullptr};
    DesktopOperationHistory operations{desktop.storage, clock};
    DesktopBackupService service{database, files, desktop.storage, tasks, notifications, operations, clock};
    std::vector<double> progress;
};

// Pins down the archive's format byte by byte where the content is fixed: entry names and order,
// compression, the empty form of each entry, and the manifest.
TEST_F(BackupServiceTest, AStoreOfOnlyItsSyncMetadataGivesEveryOtherEntryItsEmptyForm) {
    ASSERT_EQ(runBackup(), BackupResult::success());

    const auto entries = latestArchive();
    std::vector<std::string> names;
    for (const auto& read : entries) {
        names.push_back(read.name.toStdString());
        EXPECT_EQ(read.compression, ZIP_CM_DEFLATE) << names.back();
    }
    EXPECT_EQ(names, expectedEntryNames());
    for (const auto& table : backedUpTableNames)
        if (table != "syncMeta")
            EXPECT_EQ(entry(entries, QString::fromStdString("database/" + table + ".json")).bytes, "[]") << table;
    // The one table with a row; its entry must hold what the database itself returns.
    EXPECT_EQ(parsed(entry(entries, "database/syncMeta.json").bytes), Json(database.getAll(LocalEntityType::syncMeta)));
    EXPECT_EQ(entry(entries, "settings/settings.json").bytes, "{}");
    EXPECT_EQ(entry(entries, "school/profile.json").bytes, "[]");
    // With no media metadata stored, the entry is an empty list stamped with the time of the run.
    EXPECT_EQ(entry(entries, "media/metadata.json").bytes,
              QByteArray(R"({"entries":[],"exportedAt":")") + createdAtText + "\"}");

    const QByteArray manifestBytes = entry(entries, "manifest.json").bytes;
    const Json manifest = parsed(manifestBytes);
    // Dumping the parsed manifest again and comparing bytes checks the indentation and the key
    // order in one step.
    EXPECT_EQ(manifestBytes, QByteArray::fromStdString(manifest.dump(2))) << "indented by two spaces";
    EXPECT_EQ(keysOf(manifest),
              (std::vector<std::string>{"formatVersion", "minCompatibleVersion", "checkpointId", "createdAt", "label",
                                        "schoolId", "platform", "programVersion", "collections", "integrity"}));
    EXPECT_EQ(manifest["programVersion"], programVersion().toStdString()) << "the version that wrote it";
    EXPECT_EQ(manifest["formatVersion"], 1);
    EXPECT_EQ(manifest["minCompatibleVersion"], 1);
    EXPECT_EQ(manifest["checkpointId"], checkpoint()["id"]);
    EXPECT_EQ(manifest["createdAt"], createdAtText);
    EXPECT_EQ(manifest["label"], "manual");
    EXPECT_EQ(manifest["schoolId"], "");
    EXPECT_EQ(manifest["platform"], toStd(runningPlatformLabel()));
    EXPECT_EQ(manifest["collections"].get<std::vector<std::string>>(), backedUpTableNames);
    // The manifest is removed from the expected names because it cannot contain a digest of
    // itself.
    auto digested = expectedEntryNames();
    digested.pop_back();
    EXPECT_EQ(keysOf(manifest["integrity"]), digested) << "22 entries, neither the manifest nor the archive";
}

// Fills the store with two schools, a deleted row, a queued change, settings and media, then
// follows every value into the archive and from there into the index and the checkpoint.
TEST_F(BackupServiceTest, EveryEntryHoldsTheLiveRowsOfAllSchoolsWithMatchingDigests) {
    // The extra fields are taken by value and completed with the common ones, so each call yields
    // an independent row.
    const auto row = [](const char* id, const char* school, const char* updatedAt, Json fields = Json::object()) {
        fields["id"] = id;
        fields["schoolId"] = school;
        fields["updatedAt"] = updatedAt;
        return fields;
    };
    ASSERT_TRUE(database.putAll(LocalEntityType::student,
                                {row("s1", "north", "2025-01-02T10:00:00.000", {{"name", "Aarav Sharma"}}),
                                 row("s2", "south", "2025-01-05T10:00:00.000", {{"name", "Diya Iyer ₹"}}),
                                 row("s3", "north", "2025-01-03T10:00:00.000", {{"name", "Kabir Rao"}})}));
    // This row is newer than s1, so if deleted rows were archived it would appear between the two
    // live ones.
    database.softDelete(LocalEntityType::student, "s3");
    ASSERT_TRUE(database.putAll(LocalEntityType::teacher, {row("t1", "south", "2025-01-01T08:00:00.000")}));
    ASSERT_TRUE(database.putAll(LocalEntityType::schoolProfile,
                                {row("north", "north", "2025-01-01T00:00:00.000", {{"name", "North Campus"}}),
                                 row("south", "south", "2025-01-04T00:00:00.000", {{"name", "South Campus"}})}));
    ASSERT_TRUE(database.putAll(LocalEntityType::syncQueue, {row("q1", "north", "2025-01-06T00:00:00.000")}));
    ASSERT_TRUE(database.putAll(LocalEntityType::finJournal, {row("j1", "north", "2025-01-07T00:00:00.000")}));
    const Json settings{{"academicYear", "2024-25"}, {"currency", "INR"}};
    const Json media{{"entries", {{{"file", "logo.png"}}}}, {"exportedAt", "2025-01-30T09:00:00.000"}};
    // Stored under the keys the service reads, so both objects must come out of the archive just
    // as they went in.
    ASSERT_TRUE(desktop.storage.setJson("settings.snapshot", settings));
    ASSERT_TRUE(desktop.storage.setJson("media.metadata", media));

    ASSERT_EQ(runBackup(), BackupResult::success());

    const auto entries = latestArchive();
    const Json manifest = parsed(entry(entries, "manifest.json").bytes);
    // Walks the full list of table types, not the names above, so a new type that is not archived
    // makes entry() throw here.
    for (const auto table : allLocalEntityTypes()) {
        if (table == LocalEntityType::syncQueue) continue;
        const QString name = "database/" + localEntityTypeName(table) + ".json";
        EXPECT_EQ(parsed(entry(entries, name).bytes), Json(database.getAll(table))) << name.toStdString();
    }
    std::vector<std::string> studentIds;
    // The rows come newest first by updatedAt: s2 is from 5 January and s1 from 2 January, the
    // reverse of the order in which they were stored.
    for (const Json& student : parsed(entry(entries, "database/student.json").bytes))
        studentIds.push_back(student["id"]);
    EXPECT_EQ(studentIds, (std::vector<std::string>{"s2", "s1"})) << "newest first, both schools, no deleted row";
    EXPECT_EQ(entry(entries, "school/profile.json").bytes, entry(entries, "database/schoolProfile.json").bytes);
    EXPECT_EQ(parsed(entry(entries, "settings/settings.json").bytes), settings);
    EXPECT_EQ(parsed(entry(entries, "media/metadata.json").bytes), media);
    for (const auto& read : entries) {
        // The manifest lists the digests but has none of its own.
        if (read.name == "manifest.json") continue;
        EXPECT_EQ(manifest["integrity"].value(read.name.toStdString(), ""), toStd(backupDigest(read.bytes)))
            << read.name.toStdString();
    }

    const Json item = indexItems().at(0);
    const QString path = QString::fromStdString(item["path"]);
    QFile archive(path);
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    // Read back from disk, so the size and digest in the index are compared with the file itself
    // and not with something the service kept in memory.
    const QByteArray archiveBytes = archive.readAll();
    EXPECT_EQ(item, (Json{{"id", manifest["checkpointId"]},
                          {"path", toStd(path)},
                          {"fileName", toStd(QFileInfo(path).fileName())},
                          {"createdAt", createdAtText},
                          {"label", "manual"},
                          {"schoolId", ""},
                          {"formatVersion", 1},
                          {"sizeBytes", archiveBytes.size()},
                          {"sha256", toStd(backupDigest(archiveBytes))}}));
    // The finished checkpoint carries the id of the manifest and the digest of the index item,
    // which ties the three records to the same run.
    EXPECT_EQ(checkpoint(), (Json{{"id", manifest["checkpointId"]},
                                  {"status", "completed"},
                                  {"path", toStd(path)},
                                  {"sha256", toStd(backupDigest(archiveBytes))},
                                  {"completedAt", createdAtText}}));
}

// The digests a standard tool gives: an entry extracted from the archive, and the archive itself.
TEST_F(BackupServiceTest, TheRecordedDigestsAreThoseSha256sumComputes) {
    // The tool is not present on every platform, so the test is skipped there and does not fail.
    if (QStandardPaths::findExecutable(QStringLiteral("sha256sum")).isEmpty()) GTEST_SKIP() << "no sha256sum here";
    // The rupee sign takes several bytes in UTF-8, so a digest taken over characters and not over
    // bytes would differ from the tool's.
    ASSERT_TRUE(database.put(LocalEntityType::student, Json{{"id", "s1"}, {"name", "Ananya Iyer ₹"}}));
    ASSERT_EQ(runBackup(), BackupResult::success());
    const auto sha256sum = [](const QString& file) {
        QProcess tool;
        tool.start(QStringLiteral("sha256sum"), {file});
        EXPECT_TRUE(tool.waitForFinished(30000));
        // The tool prints the digest, then spaces and the file name; the part before the first
        // space is the digest.
        return QString::fromLatin1(tool.readAllStandardOutput()).section(u' ', 0, 0);
    };

    const auto entries = latestArchive();
    const Json manifest = parsed(entry(entries, "manifest.json").bytes);
    root.write(QStringLiteral("extracted/student.json"), entry(entries, "database/student.json").bytes);
    const QString extractedDigest = sha256sum(root.filePath(QStringLiteral("extracted/student.json")));
    // A SHA-256 digest has 64 hexadecimal digits. The check catches a tool that ran but printed
    // nothing useful.
    EXPECT_EQ(extractedDigest.size(), 64);
    EXPECT_EQ(manifest["integrity"]["database/student.json"], toStd(extractedDigest));

    const QString archiveDigest = sha256sum(QString::fromStdString(indexItems().at(0).at("path")));
    EXPECT_EQ(indexItems().at(0)["sha256"], toStd(archiveDigest));
    EXPECT_EQ(checkpoint()["sha256"], toStd(archiveDigest));
}

// Checks that no page of a large table is lost, repeated or put out of order.
TEST_F(BackupServiceTest, AStudentTableBeyondOneQueryPageIsBackedUpWhole) {
    constexpr int rowCount = 120000;
    std::vector<Json> rows;
    rows.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        // Padding to six digits makes text order equal to numeric order, for the ids as well as
        // for updatedAt, which only has to sort and is not a real time.
        const std::string number = QString::number(i).rightJustified(6, '0').toStdString();
        rows.push_back(Json{{"id", "st-" + number}, {"schoolId", "north"}, {"updatedAt", "2025-01-01T" + number}});
    }
    ASSERT_TRUE(database.putAll(LocalEntityType::student, rows));

    ASSERT_EQ(runBackup(), BackupResult::success());

    const Json students = parsed(entry(latestArchive(), "database/student.json").bytes);
    ASSERT_EQ(students.size(), static_cast<std::size_t>(rowCount));
    for (int i = 0; i < rowCount; ++i) {
        // Newest first reverses the order of insertion: position 0 holds st-119999 and the last
        // position st-000000.
        const std::string expectedId = "st-" + QString::number(rowCount - 1 - i).rightJustified(6, '0').toStdString();
        ASSERT_EQ(students[static_cast<std::size_t>(i)]["id"], expectedId) << "position " << i;
    }
}

// The student table is taken in the run's first table step; what is written after that, while the rest
// runs and the archive is encoded, is not in it.
TEST_F(BackupServiceTest, WritesAfterATableIsTakenStayOutOfItsEntry) {
    const auto student = [](const char* id, const char* name, const char* updatedAt) {
        return Json{{"id", id}, {"name", name}, {"updatedAt", updatedAt}};
    };
    ASSERT_TRUE(database.putAll(LocalEntityType::student, {student("s1", "Aarav", "2025-01-02T10:00:00.000"),
                                                           student("s2", "Diya", "2025-01-05T10:00:00.000"),
                                                           student("s3", "Kabir", "2025-01-03T10:00:00.000")}));
    // Taken before the run starts, to be compared later with what the archive holds.
    const Json taken = Json(database.getAll(LocalEntityType::student));
    bool written = false;
    auto run = service.createBackup({}, [&](const DesktopProgress& step) {
        // The first report is 0.02, before any table; the first table reports 0.1 + 0.5 / 20 =
        // 0.125. Acting on that one places the writes just after the student table was taken.
        if (written || step.value <= 0.1) return; // the first table step reports just above 0.1
        written = true;
        // One write of each kind: a change, an addition, a soft delete and a hard delete. A leak
        // of any of them into the archive would alter the student entry.
        EXPECT_TRUE(database.put(LocalEntityType::student, student("s1", "Changed", "2025-02-01T00:00:00.000")));
        EXPECT_TRUE(database.put(LocalEntityType::student, student("s4", "Added", "2025-02-02T00:00:00.000")));
        database.softDelete(LocalEntityType::student, "s2");
        database.hardDelete(LocalEntityType::student, "s3");
    });
    // The callback refers to locals of this test, so the run must be over before the function
    // ends.
    ASSERT_TRUE(waitForEventsUntil([&run] { return run.isFinished(); }));
    ASSERT_EQ(run.result(), BackupResult::success());
    ASSERT_TRUE(written);

    const auto entries = latestArchive();
    EXPECT_EQ(parsed(entry(entries, "database/student.json").bytes), taken);
    // Left are the changed s1 and the added s4, which proves that the writes did go through during
    // the run.
    EXPECT_EQ(database.getAll(LocalEntityType::student).size(), 2u) << "the store has the writes";
}

TEST_F(BackupServiceTest, ReportsEachStepAndRecordsTheOutcome) {
    // Each reported step takes 100 ms of the run's time.
    auto run = service.createBackup({}, [this](const DesktopProgress& step) {
        progress.push_back(step.value);
        clock.advanceMs(100);
    });
    ASSERT_TRUE(waitForEventsUntil([&run] { return run.isFinished(); }));
    ASSERT_EQ(run.result(), BackupResult::success());

    // The expected list has 27 values: 0.02 at the start, one for each of the 20 tables from 0.125
    // up to 0.6, and six for the steps that follow.
    std::vector<double> expected{0.02};
    for (int k = 1; k <= 20; ++k)
        expected.push_back(0.1 + 0.5 * k / 20.0);
    expected.insert(expected.end(), {0.65, 0.72, 0.8, 0.85, 0.92, 1.0});
    ASSERT_EQ(progress.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(progress[i], expected[i]) << "step " << i;

    const QString path = QString::fromStdString(indexItems().at(0).at("path"));
    const Json entry = history().at(0);
    EXPECT_EQ(entry["kind"], "backup");
    EXPECT_EQ(entry["message"], "Backup created");
    EXPECT_EQ(entry["success"], true);
    EXPECT_EQ(entry["path"], toStd(path));
    // 27 steps are reported in all, at 100 ms each. A duration of 2600 ms means that the history
    // entry is written before the final step, 1.0, is reported.
    EXPECT_EQ(entry["durationMs"], 2600) << "26 steps reported before the history entry";
    EXPECT_EQ(entry["details"],
              (Json{{"sizeBytes", indexItems()[0]["sizeBytes"]}, {"sha256", indexItems()[0]["sha256"]}}));

    ASSERT_EQ(notifications.shown().size(), 1u);
    // Exactly one notification per successful run, with the archive's path as its text.
    EXPECT_EQ(notifications.shown().front(), (DesktopNotification{"Backup complete", path, "backup"}));
}

// The clock stands still between the runs, so the time in both file names is the same and only the
// id keeps the second archive from replacing the first.
TEST_F(BackupServiceTest, TwoBackupsInOneInstantDifferByTheirRunId) {
    ASSERT_EQ(runBackup(), BackupResult::success());
    ASSERT_EQ(runBackup(), BackupResult::success());

    const QStringList fileNames = backupFiles();
    ASSERT_EQ(fileNames.size(), 2);
    // The colons of the time become hyphens, as Windows does not allow colons in file names. The
    // rest is a random UUID: the 4 marks its version and the character from 8, 9, a or b its
    // variant.
    const QRegularExpression pattern(
        R"(^morvik_backup_v1_2025-01-31T14-05-09\.123_[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\.zip$)");
    for (const QString& name : fileNames)
        EXPECT_TRUE(pattern.match(name).hasMatch()) << name.toStdString();
    const Json items = indexItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_NE(items[0]["id"], items[1]["id"]);
    EXPECT_TRUE(fileNames.contains(QString::fromStdString(items[0]["fileName"])));
    EXPECT_TRUE(fileNames.contains(QString::fromStdString(items[1]["fileName"])));
}

TEST_F(BackupServiceTest, TheFiftyFirstIndexItemPushesTheOldestOutButLeavesItsFile) {
    const QString oldestPath = root.filePath("support/morvik_erp/backups/oldest.zip");
    ASSERT_TRUE(fileIo.writeBytes(oldestPath, "old archive"));
    // A full index of 50 items, newest first, so old-1 is the last one. It alone points to a file
    // that really exists.
    Json items = Json::array();
    for (int i = 50; i >= 1; --i)
        items.push_back(Json{{"id", "old-" + std::to_string(i)}, {"path", i == 1 ? toStd(oldestPath) : "elsewhere"}});
    ASSERT_TRUE(desktop.storage.setJson(DesktopBackupService::indexKey(), Json{{"items", items}}));

    ASSERT_EQ(runBackup(), BackupResult::success());

    const Json kept = indexItems();
    // The new item makes 51, the list is cut back to 50, and old-1 falls off the end while old-2
    // becomes the last.
    ASSERT_EQ(kept.size(), 50u);
    EXPECT_EQ(kept[0]["id"], checkpoint()["id"]);
    EXPECT_EQ(kept[1]["id"], "old-50");
    EXPECT_EQ(kept[49]["id"], "old-2");
    // Only the index forgets the archive. The file stays, so the folder can hold more archives
    // than the index lists.
    EXPECT_TRUE(QFile::exists(oldestPath));
}

// A text found under the index key before the run, and what the run makes of it.
struct StoredIndexCase {
    const char* name;
    const char* text; // stored under "backup.index"; null for nothing
    bool succeeds;
    // The ids that must still follow the new item, in their old order. Not used when the run is
    // expected to fail.
    std::vector<std::string> earlierIdsKept;

    friend void PrintTo(const StoredIndexCase& c, std::ostream* out) { *out << c.name; }
};

class BackupIndexTest : public BackupServiceTest, public ::testing::WithParamInterface<StoredIndexCase> {};

TEST_P(BackupIndexTest, ReadsTheStoredIndexBeforeAddingTheNewArchive) {
    const auto& c = GetParam();
    // For a null text the key is never set, which is the state of a first backup.
    if (c.text) {
        ASSERT_TRUE(desktop.storage.setString(DesktopBackupService::indexKey(), c.text));
    }

    const BackupResult result = runBackup();

    EXPECT_EQ(backupFiles().size(), 1) << "the archive is written before the index is read";
    if (!c.succeeds) {
        // Only an "items" that is not a list stops the run. Overwriting it could lose entries, so
        // the run fails and leaves the stored text alone.
        const QString error = "Stored list backup.index unreadable: \"items\" is not a list";
        EXPECT_EQ(result, BackupResult::failure(error));
        EXPECT_EQ(checkpoint()["status"], "failed");
        EXPECT_EQ(checkpoint()["error"], toStd(error));
        EXPECT_EQ(history().at(0)["success"], false);
        EXPECT_EQ(desktop.storage.getString(DesktopBackupService::indexKey()), QString(c.text)) << "left as it was";
        return;
    }
    ASSERT_EQ(result, BackupResult::success());
    const Json items = indexItems();
    // One more than the items kept, since the new archive is always added at the front.
    ASSERT_EQ(items.size(), c.earlierIdsKept.size() + 1);
    EXPECT_EQ(items[0]["id"], checkpoint()["id"]);
    for (std::size_t i = 0; i < c.earlierIdsKept.size(); ++i)
        EXPECT_EQ(items[i + 1]["id"], c.earlierIdsKept[i]);
}

// Text that is not JSON, not an object or has no items counts as an empty index, and the backup
// succeeds. In the mixed list only a and c are objects, so the index ends up as the new item, a,
// c.
INSTANTIATE_TEST_SUITE_P(StoredIndexes, BackupIndexTest,
                         ::testing::Values(StoredIndexCase{"absent", nullptr, true, {}},
                                           StoredIndexCase{"not JSON", "{items:", true, {}},
                                           StoredIndexCase{"not an object", R"([{"id":"a"}])", true, {}},
                                           StoredIndexCase{"without items", R"({"other":1})", true, {}},
                                           StoredIndexCase{"items that are not objects are dropped",
                                                           R"({"items":[{"id":"a"},7,"b",null,{"id":"c"}]})",
                                                           true,
                                                           {"a", "c"}},
                                           StoredIndexCase{"items not a list", R"({"items":{"id":"a"}})", false, {}}));

// Covers a run that fails before any archive exists, first called directly and then as a
// background task. Both must give the same error.
TEST_F(BackupServiceTest, AFailedWriteMarksTheCheckpointFailedAndRecordsTheError) {
    auto unresolved = testing::resolverInside(root.path());
    NativeFileManager noFolders(*unresolved, fileIo);
    // A second service with a file manager that has no backup folder. It shares the fixture's
    // storage, tasks and notifications, so the helpers show its results as well.
    DesktopBackupService unwritable{database, noFolders, desktop.storage, tasks, notifications, operations, clock};
    // Moves the clock on so that the failure time, 14:05:11.123, can be told apart from the
    // fixture's starting time.
    clock.advanceSeconds(2);

    auto run = unwritable.createBackup();
    ASSERT_TRUE(waitForEventsUntil([&run] { return run.isFinished(); }));

    EXPECT_EQ(run.result(), BackupResult::failure("backup folder not available"));
    const Json failed = checkpoint();
    // The failed checkpoint has just these keys, in this order: no path and no digest, because no
    // archive was written.
    EXPECT_EQ(keysOf(failed), (std::vector<std::string>{"id", "status", "error", "failedAt"}));
    EXPECT_EQ(failed["status"], "failed");
    EXPECT_EQ(failed["error"], "backup folder not available");
    EXPECT_EQ(failed["failedAt"], "2025-01-31T14:05:11.123");
    const Json entry = history().at(0);
    EXPECT_EQ(entry["success"], false);
    EXPECT_EQ(entry["message"], "backup folder not available");
    EXPECT_EQ(entry["path"], nullptr);
    EXPECT_TRUE(indexItems().is_null()) << "nothing indexed";
    EXPECT_TRUE(notifications.shown().empty());

    // The task takes over the error of the run, so someone who only watches tasks sees the same
    // reason.
    const QString taskId = unwritable.createBackupInBackground();
    ASSERT_TRUE(waitForEventsUntil([&] { return !tasks.task(taskId)->isActive(); }));
    const auto task = *tasks.task(taskId);
    EXPECT_EQ(task.kind, "backup");
    EXPECT_EQ(task.name, "Database Backup");
    EXPECT_EQ(task.status, DesktopTaskStatus::failed);
    EXPECT_EQ(task.error, QString("backup folder not available"));
}

TEST_F(BackupServiceTest, EveryFileOfTheRunIsWrittenOffTheEventLoop) {
    // Drops whatever the setup may have written, so that only the writes of this run are counted.
    probe.forget();
    ASSERT_EQ(runBackup(), BackupResult::success());

    // The test runs on the thread of the event loop, so its own id is the one that must not appear
    // among the writers.
    const auto eventLoop = std::this_thread::get_id();
    const auto archiveThreads = probe.archiveThreads();
    ASSERT_EQ(archiveThreads.size(), 1u);
    EXPECT_NE(archiveThreads[0], eventLoop) << "the archive";
    const auto preferenceThreads = probe.preferenceThreads();
    // The order given in the message matters elsewhere too: the failed-write cases choose their
    // write by its position in this sequence.
    ASSERT_EQ(preferenceThreads.size(), 4u) << "running checkpoint, index, completed checkpoint, history";
    for (std::size_t i = 0; i < preferenceThreads.size(); ++i)
        EXPECT_NE(preferenceThreads[i], eventLoop) << "preferences write " << i;
}

struct FailedWriteCase {
    const char* name;
    // Which write fails: the archive, or the preferences file's from its n-th write of the run on.
    bool archive;
    // How many writes of the preferences succeed before the first refused one. Not used when the
    // archive is the write that fails.
    std::size_t preferenceWritesBefore;
    // The run's error; for the archive, the start of it, before the archive's path.
    QString error;
    // True when the failure comes after the archive was written; the finished file is then kept.
    bool archiveFileLeft;
    // False means that the checkpoint still reads "running" after the run has ended.
    bool checkpointFailed;

    friend void PrintTo(const FailedWriteCase& c, std::ostream* out) { *out << c.name; }
};

class BackupFailedWriteTest : public BackupServiceTest, public ::testing::WithParamInterface<FailedWriteCase> {};

// A write that fails on the worker ends the run, and the background task, with its error; the archive
// is never left half-written.
TEST_P(BackupFailedWriteTest, IsTheResultOfTheTask) {
    const auto& c = GetParam();
    if (c.archive)
        probe.failArchive();
    else
        probe.failPreferencesAfter(c.preferenceWritesBefore);

    const QString taskId = service.createBackupInBackground();
    ASSERT_TRUE(waitForEventsUntil([&] { return !tasks.task(taskId)->isActive(); }));
    // Delivers what is still queued after the task has ended, so that the check for no
    // notifications also covers late ones.
    drainEvents();

    const auto task = *tasks.task(taskId);
    EXPECT_EQ(task.status, DesktopTaskStatus::failed);
    ASSERT_TRUE(task.error.has_value());
    // The error ends with the archive's path, which contains the random id of the run. Only its
    // fixed beginning and its extension can be compared.
    if (c.archive) {
        const QString archivePath = root.filePath(QStringLiteral("support/morvik_erp/backups/morvik_backup_v1_"));
        EXPECT_TRUE(task.error->startsWith(c.error + archivePath)) << task.error->toStdString();
        EXPECT_TRUE(task.error->endsWith(QStringLiteral(".zip"))) << task.error->toStdString();
    } else {
        EXPECT_EQ(*task.error, c.error);
    }
    EXPECT_EQ(backupFiles().size(), c.archiveFileLeft ? 1 : 0) << backupFiles().join(u' ').toStdString();
    EXPECT_EQ(checkpoint()["status"], c.checkpointFailed ? "failed" : "running");
    EXPECT_TRUE(notifications.shown().empty());
    // Only in this case do the preferences stay writable, so the failed checkpoint and the history
    // entry are checked in full.
    if (c.archive) {
        EXPECT_EQ(checkpoint()["error"], toStd(*task.error));
        EXPECT_EQ(history().at(0)["message"], toStd(*task.error));
        EXPECT_EQ(history().at(0)["success"], false);
    }
}

// With 0 writes allowed the very first checkpoint is refused, so the run ends before an archive
// exists. With 1 allowed the checkpoint passes and the index is refused, by which time the archive
// is already in its folder.
INSTANTIATE_TEST_SUITE_P(
    Writes, BackupFailedWriteTest,
    ::testing::Values(FailedWriteCase{"archive", true, 0, "Could not write ", false, true},
                      FailedWriteCase{"first checkpoint", false, 0, "disk full", false, false},
                      // The index cannot be written, nor then the failed checkpoint: memory holds it.
                      FailedWriteCase{"index", false, 1, "disk full", true, true}));

// Watches the progress of the run through the task's updates and not through the callback of
// createBackup().
TEST_F(BackupServiceTest, TheBackgroundTaskFollowsTheRunToItsEnd) {
    std::vector<double> taskProgress;
    // Registered before the task is scheduled, since updates published earlier are not repeated
    // for a new listener.
    const Subscription updates = tasks.updates().listen(
        [&taskProgress](const DesktopBackgroundTask& task) { taskProgress.push_back(task.progress); });

    const QString taskId = service.createBackupInBackground();
    ASSERT_TRUE(waitForEventsUntil([&] { return !tasks.task(taskId)->isActive(); }));
    drainEvents();

    const auto task = *tasks.task(taskId);
    EXPECT_EQ(task.status, DesktopTaskStatus::completed);
    EXPECT_EQ(task.kind, "backup");
    EXPECT_EQ(task.name, "Database Backup");
    EXPECT_EQ(backupFiles().size(), 1);
    // The first update is the start of the task, so the run's first report, 0.02, is the second
    // one. The last must be 1.
    ASSERT_GE(taskProgress.size(), 3u);
    EXPECT_DOUBLE_EQ(taskProgress[1], 0.02);
    EXPECT_DOUBLE_EQ(taskProgress.back(), 1.0);
}

// Three ways for a store to hold nothing that belongs in an archive, although two of them do
// contain a row.
enum class NothingToArchive { noRow, onlyTheSyncQueue, onlyDeletedRows };

struct NothingArchivedCase {
    const char* name;
    NothingToArchive store;
    friend void PrintTo(const NothingArchivedCase& c, std::ostream* out) { *out << c.name; }
};

class BackupOfNothingTest : public BackupServiceTest, public ::testing::WithParamInterface<NothingArchivedCase> {};

// A store without a single live record to archive (a stand-in store, one that could not be read) is no
// backup: the run and its task fail, and no archive is written or indexed.
TEST_P(BackupOfNothingTest, FailsAndWritesNoArchive) {
    // Removes the row the fixture's constructor stored; with it in place every case would have
    // something to back up.
    database.hardDelete(LocalEntityType::syncMeta, "device");
    switch (GetParam().store) {
    case NothingToArchive::noRow:
        break;
    // Queued changes are not archived, so a row here does not make the store worth backing up.
    case NothingToArchive::onlyTheSyncQueue:
        ASSERT_TRUE(database.put(LocalEntityType::syncQueue, Json{{"id", "q1"}}));
        break;
    // The deleted row is still created first, to show that it takes a live row to count.
    case NothingToArchive::onlyDeletedRows:
        ASSERT_TRUE(database.put(LocalEntityType::student, Json{{"id", "s1"}, {"name", "Aarav"}}));
        database.softDelete(LocalEntityType::student, "s1");
        break;
    }
    const QString nothing = "Nothing was backed up: the local store holds no records";

    EXPECT_EQ(runBackup(), BackupResult::failure(nothing));
    EXPECT_EQ(checkpoint()["status"], "failed");
    EXPECT_EQ(checkpoint()["error"], toStd(nothing));
    EXPECT_EQ(history().at(0)["success"], false);
    // No file, no index item and no notification: an empty result never looks like a usable
    // backup.
    EXPECT_TRUE(backupFiles().isEmpty());
    EXPECT_TRUE(indexItems().is_null());
    EXPECT_TRUE(notifications.shown().empty());

    // The same store again through a task, which must end as failed and not as completed.
    const QString taskId = service.createBackupInBackground();
    ASSERT_TRUE(waitForEventsUntil([&] { return !tasks.task(taskId)->isActive(); }));
    EXPECT_EQ(tasks.task(taskId)->status, DesktopTaskStatus::failed);
    EXPECT_EQ(tasks.task(taskId)->error, nothing);
}

// The case name becomes part of the test's name here, so it has to be unique and made of letters,
// digits or underscores only.
INSTANTIATE_TEST_SUITE_P(Stores, BackupOfNothingTest,
                         ::testing::Values(NothingArchivedCase{"NoRow", NothingToArchive::noRow},
                                           NothingArchivedCase{"OnlyTheSyncQueue", NothingToArchive::onlyTheSyncQueue},
                                           NothingArchivedCase{"OnlyDeletedRows", NothingToArchive::onlyDeletedRows}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackupServiceTest, ACancelledTokenStopsTheRunBeforeItsFirstTable) {
    // The token is cancelled before the run starts, and the run still returns a result in the
    // usual way, as a failure with a fixed message.
    EXPECT_EQ(runBackup(DesktopCancelToken{true}), BackupResult::failure("Operation cancelled"));

    // Unlike a failed checkpoint, a cancelled one has its own status and no "error" key; the time
    // is still stored under "failedAt".
    EXPECT_EQ(keysOf(checkpoint()), (std::vector<std::string>{"id", "status", "failedAt"}));
    EXPECT_EQ(checkpoint()["status"], "cancelled");
    // The history has no separate state for a cancel: it appears as an unsuccessful entry with the
    // cancel message.
    EXPECT_EQ(history().at(0)["message"], "Operation cancelled");
    EXPECT_EQ(history().at(0)["success"], false);
    EXPECT_TRUE(backupFiles().isEmpty());
    // Only the opening step was reported. The first table would have added 0.125, so the run
    // stopped before taking any.
    EXPECT_EQ(progress, std::vector<double>{0.02});
}

} // namespace
} // namespace morvik
