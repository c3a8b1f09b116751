/*
 * Runs report commands from the palette through to the recorded history entry and the PDF on disk.
 * Setup builds the offline stack, takes the network down and creates students of two schools
 * through the offline repository, then starts the reporting bootstrap on the same store. The
 * signed-in user is one shared field that the repositories and the bootstrap read through
 * callbacks, so each test signs in before running its command. The tests then check that the
 * user's school limits the rows and the role limits the reports.
 */
#include "app/core/desktop/desktop_command_palette.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/core/reporting/report_history.h"
#include "app/core/reporting/reporting_bootstrap.h"
#include "app/features/students/data/hybrid_student_repository.h"
#include "app/features/students/data/student_repository_impl.h"

#include "app/core/offline/memory_offline_stack.h"
#include "app/core/reporting/reporting_engine_fixture.h"
#include "app/features/students/student_fixtures.h"
#include "support/pdf_reading.h"

#include <QtCore/QFile>

namespace morvik {
namespace {

using testing::processEventsUntil;

// The desktop's report commands over the offline stack's local store, filled offline by the student
// repository with the students of two schools, for the user the test signs in.
class ReportCommandsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(offline.build());
        // The sync has to come to rest before the network goes down, so that no run is still under
        // way when the students are created.
        ASSERT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
        offline.network->set(false);
        // The callbacks read the field at each call, so a later signIn takes effect without
        // rebuilding the repositories.
        const RegisterAccessSources access{[this] { return user; },
                                           [this] { return user ? user->schoolId : std::nullopt; }};
        cloudStudents = std::make_shared<StudentRepositoryImpl>(*offline.cloud, access);
        students.emplace(cloudStudents, OfflineRegisterStore::servicesOf(offline.stack), access);
        for (const auto& [id, firstName, school] :
             {std::tuple{"a1", "Aarav", "A"}, std::tuple{"a2", "Diya", "A"}, std::tuple{"b1", "Zoravar", "B"}}) {
            // Each student is created by an administrator of its own school. After the loop the
            // school B administrator is still signed in, so a test must sign in its own user.
            signIn(UserRole::schoolAdmin, school);
            Student student = testing::sampleStudent(QString::fromLatin1(id), QString::fromLatin1(school));
            student.firstName = QString::fromLatin1(firstName);
            ASSERT_TRUE(students->createStudent(student));
        }
        const QFuture<void> started =
            bootstrap.ensureInitialized(desktop.bootstrapServices(desk, palette, offline.db, fileIo, files));
        // The future must already be finished on return, as nothing here runs the event loop to
        // complete it.
        ASSERT_TRUE(started.isFinished() && bootstrap.ready());
    }

    void signIn(UserRole role, const char* school) {
        user = AppUser{.uid = QStringLiteral("user-") + QLatin1String(school),
                       .role = role,
                       .schoolId = QString::fromLatin1(school)};
    }

    // Runs the palette command and waits for its recorded run.
    ReportHistoryEntry runCommand(const char* id) {
        // Checks use EXPECT because ASSERT can't return from a function with a result. The wait
        // wants exactly one history entry, so a test can call this once: a second run would make
        // two entries and the wait would fail.
        EXPECT_TRUE(palette.execute(QString::fromLatin1(id)));
        EXPECT_TRUE(testing::waitForEventsUntil(
            [&] { return desktop.tasks.active().empty() && bootstrap.history().entries().size() == 1; }));
        // An empty history gives a default entry, since calling back() on an empty list is
        // undefined.
        return bootstrap.history().entries().empty() ? ReportHistoryEntry{} : bootstrap.history().entries().back();
    }

    // Declaration order matters: the folder comes before the stack and desk that use its path, and
    // those before the desktop built on them. Destruction runs in reverse, so the bootstrap goes
    // first.
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
    testing::DesktopStorage desk{folder.path() + QStringLiteral("/desk")};
    testing::ReportingDesktop desktop{desk, offline.clock};
    SafeFileIo fileIo;
    NativeFileManager files{*desk.paths, fileIo};
    DesktopCommandPalette palette;
    std::optional<AppUser> user;
    std::shared_ptr<StudentRepositoryImpl> cloudStudents;
    std::optional<HybridStudentRepository> students;
    // The shell's binding: the signed-in user's id, stored role text and school.
    ReportingBootstrap bootstrap{offline.cloud, nullptr,
                                 [this]() -> std::optional<ReportingUser> {
                                     if (!user) return std::nullopt;
                                     return ReportingUser{user->uid, userRoleString(user->role), user->schoolId};
                                 },
                                 offline.clock};
};

TEST_F(ReportCommandsEndToEndTest, ASchoolAdministratorsStudentReportHoldsOnlyThatSchoolsStudents) {
    signIn(UserRole::schoolAdmin, "A");
    const ReportHistoryEntry entry = runCommand("report.students");
    ASSERT_TRUE(entry.success) << entry.message.toStdString();
    // Three students are stored, two of them in school A, so a count of 3 would mean the school
    // filter was missed.
    EXPECT_EQ(entry.rowCount, 2);
    EXPECT_EQ(entry.schoolId, QStringLiteral("A"));
    ASSERT_TRUE(entry.path);
    QFile document(*entry.path);
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    const testing::PdfFacts pdf = testing::readPdf(document.readAll());
    ASSERT_TRUE(pdf.read) << pdf.error.toStdString();
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Student List")));
    // Only first names are set in the setup; the surname comes from the sample student.
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Aarav Rao")));
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Diya Rao")));
    EXPECT_FALSE(pdf.text.contains(QStringLiteral("Zoravar"))) << "another school's student";
}

TEST_F(ReportCommandsEndToEndTest, ATeachersPayrollSummaryIsRefused) {
    signIn(UserRole::teacher, "A");
    const ReportHistoryEntry entry = runCommand("report.payroll.summary");
    // A refusal is still recorded as a run, with the reason but no document path, and the same
    // text appears on the task.
    EXPECT_FALSE(entry.success);
    EXPECT_EQ(entry.message, QStringLiteral("Permission denied: reports.payroll"));
    EXPECT_FALSE(entry.path);
    ASSERT_EQ(desktop.tasks.tasks().size(), 1u);
    EXPECT_EQ(desktop.tasks.tasks().front().error, QStringLiteral("Permission denied: reports.payroll"));
}

} // namespace
} // namespace morvik
