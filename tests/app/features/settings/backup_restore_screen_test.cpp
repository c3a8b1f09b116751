/*
 * Plays restores through the screen: a file is queued for the file dialog, the restore button has
 * it read, and a question either drops it or starts the writing. CloudBackupJob carries the run
 * and is held by the container, so it outlasts the screen that started it. The tests compare the
 * screen's status, the task's record, the desktop notifications and the number of stored students,
 * which must agree on the outcome. Reading and writing go on after the click, so they are awaited
 * through the event loop.
 */
#include "app/features/settings/presentation/backup_restore_screen.h"
#include "app/features/students/data/student_collections.h"

#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/features/settings/presentation/cloud_backup_job.h"
#include "app/shell/collection_specs.h"
#include "morvik/platform/collection_names.h"

#include "settings_screen_environment.h"
#include "settings_test_stack.h"

#include <QtCore/QFile>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::SettingsScreensEnvironment;
using testing::settingsUser;

// A school administrator of school A with the application's collections, the desktop's task manager
// and notifications, and the file dialog answering with the file of `content`.
class BackupRestoreScreenTest : public ::testing::Test {
protected:
    // Queues one answer for the file dialog, so it has to be called before askToRestore(). The
    // path is the same each time and the file is truncated, so a later call replaces the earlier
    // content.
    void chooseFile(const QByteArray& content) {
        const QString path = env_.files.filePath(QStringLiteral("chosen.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        // Closing flushes the content to disk before the screen opens the file.
        file.close();
        env_.selector->answers.push_back(SelectedFile{path, QStringLiteral("chosen.json")});
    }
    // Picks the file and waits for the question, or for the refusal that comes instead.
    ConfirmDialog* askToRestore(BackupRestoreScreen& screen) {
        // Returns null when the file was refused; the reason is then in the screen's status(). The
        // wait uses EXPECT because ASSERT cannot stand in a function that returns a value.
        screen.restoreButton()->click();
        // The answer that ends the reading opens the question in the same turn.
        EXPECT_TRUE(testing::waitForEventsUntil([&] { return !screen.busy(); }));
        return screen.confirmation();
    }
    qsizetype stored(const QString& collection) const { return env_.service().collection(collection).get()->size(); }
    CloudBackupJob& job() { return *env_.container().read(cloudBackupJobProvider); }
    // Empty until the job has started a task. Each call fetches the task's record anew, so
    // progress and status must be read through it again and not from an earlier copy.
    std::optional<DesktopBackgroundTask> task() {
        return job().taskId() ? env_.tasks.task(*job().taskId()) : std::nullopt;
    }

    // `school` goes into the header alone, and the records keep schoolId "A". The ids st0, st1 and
    // so on are distinct, so the number stored equals `count`.
    static QByteArray studentsFile(int count, const char* school = "A") {
        Json students = Json::array();
        for (int i = 0; i < count; ++i)
            students.push_back({{"id", "st" + std::to_string(i)}, {"data", {{"schoolId", "A"}, {"n", i}}}});
        const Json file{{"$backup",
                         {{"formatVersion", 2},
                          {"programVersion", "3.0.0"},
                          {"schoolId", school},
                          {"createdAt", "2026-04-30T17:45:00.000"}}},
                        {"students", students}};
        return QByteArray::fromStdString(file.dump());
    }

    // The user is an administrator of school A, the school that studentsFile() names by default.
    SettingsScreensEnvironment env_{settingsUser(UserRole::schoolAdmin),
                                    std::make_shared<const CollectionSpecs>(collectionSpecs())};
};

TEST_F(BackupRestoreScreenTest, TheQuestionNamesTheSchoolTheTimeAndTheRecordsOfEachCollectionAndCancelWritesNothing) {
    const auto screen = env_.open<BackupRestoreScreen>();
    chooseFile(
        R"({"$backup":{"formatVersion":2,"programVersion":"2.9.1","schoolId":"A","createdAt":"2026-04-30T17:45:00.000"},)"
        R"("students":[{"id":"s1","data":{"schoolId":"A"}},{"id":"s2","data":{"schoolId":"A"}}],"teachers":[],)"
        R"("attendance":[{"id":"a1","data":{"schoolId":"A"}}]})");
    ConfirmDialog* question = askToRestore(*screen);
    ASSERT_NE(question, nullptr) << screen->status().toStdString();
    EXPECT_EQ(question->options().title, "Restore Database");
    // The total of 3 is 2 students and 1 attendance record. "teachers" is in the file but empty
    // and gets no line, and a count of one takes the singular.
    EXPECT_EQ(question->message(), "The file is a backup of school A, written 30 Apr 2026, 17:45 by version 2.9.1.\n"
                                   "It holds:\n"
                                   "students: 2 records\n"
                                   "attendance: 1 record\n"
                                   "Restoring writes these 3 records over the ones stored with the same ids.");
    question->button("Cancel")->click();
    testing::drainEvents();
    EXPECT_EQ(screen->confirmation(), nullptr);
    EXPECT_EQ(stored(collections::students), 0) << "nothing is written before the user confirms";
    EXPECT_TRUE(screen->status().isEmpty());
    EXPECT_FALSE(job().taskId().has_value()) << "no task for a restore that was not run";

    // The same screen goes on with a second file, which shows that cancelling leaves it ready for
    // use. Nothing was stored before, so the three records found afterwards are this restore's.
    chooseFile(studentsFile(3));
    question = askToRestore(*screen);
    ASSERT_NE(question, nullptr);
    question->button("Restore")->click();
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return !screen->busy(); }));
    EXPECT_EQ(screen->status(), "Restore completed successfully! Restored 3 records.");
    EXPECT_FALSE(screen->statusShowsFailure());
    EXPECT_EQ(stored(collections::students), 3);
}

TEST_F(BackupRestoreScreenTest, AnotherSchoolsFileIsRefusedInRedWithoutAQuestionAndWritesNothing) {
    const auto screen = env_.open<BackupRestoreScreen>();
    // Once shown in green as "Restored 0 records.": a file of another school whose collections are empty.
    for (const QByteArray& file : {studentsFile(0, "B"), studentsFile(2, "B")}) {
        // The first file holds no records at all, so its refusal can rest only on the school in
        // the header. The second shows that records marked as school A's do not change this.
        chooseFile(file);
        EXPECT_EQ(askToRestore(*screen), nullptr);
        EXPECT_EQ(screen->status(), "Restore failed: The file is a backup of another school; nothing was restored");
        EXPECT_TRUE(screen->statusShowsFailure());
        EXPECT_TRUE(screen->statusBox()->isVisible());
        EXPECT_TRUE(screen->restoreButton()->isVisible());
        EXPECT_EQ(stored(collections::students), 0);
    }
}

TEST_F(BackupRestoreScreenTest, ARestoreLeftAfterItsFirstBatchRunsOnAsABackgroundTaskAndShowsItsOutcomeOnReturn) {
    // Large enough that the first batch is not the whole restore, so there is a time at which
    // progress lies between 0 and 1 and the screen can be left.
    constexpr int records = 40'000;
    auto screen = env_.open<BackupRestoreScreen>();
    chooseFile(studentsFile(records));
    ConfirmDialog* question = askToRestore(*screen);
    ASSERT_NE(question, nullptr) << screen->status().toStdString();
    question->button("Restore")->click();
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return task() && task()->progress > 0.0; }))
        << "the first batch is written";
    EXPECT_EQ(task()->name, "Cloud Restore");
    EXPECT_EQ(task()->kind, "backup");
    EXPECT_EQ(task()->status, DesktopTaskStatus::running);
    EXPECT_LT(task()->progress, 1.0);

    // Destroys the screen during the run. The job must not depend on it for the remaining batches
    // or for the outcome.
    screen.reset(); // the user goes elsewhere
    testing::drainEvents();
    EXPECT_TRUE(job().busy()) << "the restore runs on";
    // A screen opened during the run takes its busy state and status from the job, and hides the
    // button until the run ends.
    const auto meanwhile = env_.open<BackupRestoreScreen>();
    EXPECT_TRUE(meanwhile->busy());
    EXPECT_FALSE(meanwhile->restoreButton()->isVisible()) << "no second run while one runs";
    EXPECT_EQ(meanwhile->status(), "Restoring students...");

    // The longer limit allows for writing all the records.
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return !job().busy(); }, std::chrono::seconds(120)));
    EXPECT_EQ(stored(collections::students), records);
    ASSERT_TRUE(task());
    // A second wait, because the manager may record the end of the task later than the job stops
    // being busy.
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return !task()->isActive(); })) << "the manager records the outcome";
    EXPECT_EQ(task()->status, DesktopTaskStatus::completed);
    EXPECT_EQ(task()->progress, 1.0);
    ASSERT_FALSE(env_.notifications.shown().empty());
    EXPECT_EQ(
        env_.notifications.shown().front(),
        (DesktopNotification{"Restore complete", "Restore completed successfully! Restored 40000 records.", "backup"}));
    // This screen was open when the run ended and must have followed it. The one opened next comes
    // after the end and has to find the outcome kept in the job.
    EXPECT_EQ(meanwhile->status(), "Restore completed successfully! Restored 40000 records.");

    const auto returned = env_.open<BackupRestoreScreen>();
    EXPECT_FALSE(returned->busy());
    EXPECT_EQ(returned->status(), "Restore completed successfully! Restored 40000 records.");
    EXPECT_TRUE(returned->statusBox()->isVisible());
    EXPECT_FALSE(returned->statusShowsFailure());
    EXPECT_TRUE(returned->restoreButton()->isVisible());
}

TEST_F(BackupRestoreScreenTest, AFailedRestoreFailsItsTaskAndTellsTheDesktop) {
    const auto screen = env_.open<BackupRestoreScreen>();
    chooseFile(studentsFile(10));
    ConfirmDialog* question = askToRestore(*screen);
    ASSERT_NE(question, nullptr);
    // Set once the question is open, when the file has been read, so the one failing operation
    // falls to the restore itself.
    env_.ruledBackend()->failNextOperations(1, QStringLiteral("unavailable"), QStringLiteral("the cloud is away"));
    question->button("Restore")->click();
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return !screen->busy(); }));
    const QString failed = screen->status();
    EXPECT_TRUE(failed.startsWith("Restore failed: ")) << failed.toStdString();
    EXPECT_TRUE(failed.contains("the cloud is away")) << failed.toStdString();
    EXPECT_TRUE(screen->statusShowsFailure());
    ASSERT_TRUE(task());
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return !task()->isActive(); }));
    EXPECT_EQ(task()->status, DesktopTaskStatus::failed);
    // The task keeps the same text as the screen, with the "Restore failed: " prefix, and the
    // notification repeats it.
    EXPECT_EQ(task()->error, failed);
    EXPECT_EQ(env_.notifications.shown().front(), (DesktopNotification{"Restore failed", failed, "backup"}));
    // The failure meets the first operation, so none of the ten records is stored.
    EXPECT_EQ(stored(collections::students), 0);
}

} // namespace
} // namespace morvik
