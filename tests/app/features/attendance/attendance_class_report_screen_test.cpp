/*
 * Checks the figures of the class attendance report, daily and monthly, against a small fixed set
 * of stored records. The fixture's constructor fills the database before a test opens a screen;
 * the tests then change the section, class or period through the screen's named widgets and read
 * back the label texts. Events are drained after opening a screen and after changing a choice,
 * since the figures are compared directly afterwards.
 */
#include "app/features/attendance/presentation/screens/attendance_class_report_screen.h"
#include "app/features/school_structure/data/school_structure_collections.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/features/school_structure/data/structure_dto.h"
#include "attendance_screens_harness.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::AttendanceScreensHarness;
using testing::attendanceScreensUser;

// Class "Class 10" with sections "A" and "B", and "Class 9" with "A", in school A; students' records of
// 1 June 2026 (the harness's day) and of other days.
class AttendanceClassReport : public ::testing::Test {
protected:
    // The checks here are EXPECT, since gtest's ASSERT cannot be used in a constructor.
    AttendanceClassReport() : env(attendanceScreensUser(UserRole::teacher)) {
        DocumentDatabase service = env.service();
        for (const auto& [id, name] : {std::pair{"c10", "Class 10"}, std::pair{"c9", "Class 9"}})
            EXPECT_TRUE(service.collection(collections::classes)
                            .doc(id)
                            .set(classToDocument(ClassEntity{.id = id, .schoolId = "A", .name = name})));
        for (const auto& [id, classId, name] :
             {std::tuple{"c10-a", "c10", "A"}, std::tuple{"c10-b", "c10", "B"}, std::tuple{"c9-a", "c9", "A"}})
            EXPECT_TRUE(service.collection(collections::sections)
                            .doc(id)
                            .set(sectionToDocument(Section{.id = id, .classId = classId, .name = name}, "A")));
        const QDate today = env.now().date();
        int n = 0;
        // Stores one record for a section of class c10. Members of a braced initialiser are
        // evaluated in order, so ++n in the id happens before n is read for targetId: the first
        // call gives r1 for s1, the second r2 for s2, and no two records share a person.
        const auto record = [&](const char* section, const QDate& day, AttendanceStatus status) {
            env.store(AttendanceRecord{.id = QStringLiteral("r%1").arg(++n),
                                       .schoolId = "A",
                                       .targetId = QStringLiteral("s%1").arg(n),
                                       .targetType = attendanceStudentTarget,
                                       .date = QDateTime(day, QTime(9, 0)),
                                       .status = status,
                                       .classId = QStringLiteral("c10"),
                                       .sectionId = QString::fromLatin1(section)});
        };
        // Today c10-a has two present, one absent and one late, and c10-b one absent. The record
        // of the next day counts only in the month of June, and the one a month later falls on 1
        // July, outside both.
        record("c10-a", today, AttendanceStatus::present);
        record("c10-a", today, AttendanceStatus::present);
        record("c10-a", today, AttendanceStatus::absent);
        record("c10-a", today, AttendanceStatus::late);
        record("c10-b", today, AttendanceStatus::absent);
        record("c10-a", today.addDays(1), AttendanceStatus::absent);
        record("c10-a", today.addMonths(1), AttendanceStatus::absent);
    }

    AttendanceClassReportScreen* open(const char* path) {
        env.go(QString::fromLatin1(path));
        testing::drainEvents();
        return env.page<AttendanceClassReportScreen>();
    }

    // Collects the non-empty labels in the order findChildren returns them. A full report gives
    // five status lines, then "Records" and "Attendance", so mid(5) in the tests leaves those last
    // two.
    static QStringList figuresOf(AttendanceClassReportScreen& screen) {
        QStringList lines;
        for (const QLabel* label : screen.figures()->findChildren<QLabel*>())
            if (!label->text().isEmpty()) lines << label->text();
        return lines;
    }

    // A missing combo box gives an empty list, which fails the caller's comparison without a null
    // dereference.
    static QStringList choicesOf(AttendanceClassReportScreen& screen, const char* name) {
        QStringList items;
        auto* choice = screen.findChild<QComboBox*>(name);
        for (int i = 0; choice && i < choice->count(); ++i)
            items << choice->itemText(i);
        return items;
    }

    // findText gives -1 for a text that is not offered, and index -1 clears the combo box, so the
    // text must be one of the choices.
    static void choose(AttendanceClassReportScreen& screen, const char* name, const QString& text) {
        auto* choice = screen.findChild<QComboBox*>(name);
        ASSERT_NE(choice, nullptr);
        choice->setCurrentIndex(choice->findText(text));
        testing::drainEvents();
    }

    AttendanceScreensHarness env;
};

TEST_F(AttendanceClassReport, TheDailyReportCountsTheChosenClassesDay) {
    AttendanceClassReportScreen* screen = open("/dashboard/attendance/reports/daily");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(choicesOf(*screen, "reportClass"), QStringList({"Class 10", "Class 9"}));
    EXPECT_EQ(choicesOf(*screen, "reportSection"), QStringList({"A", "B"}));
    // Nothing has been chosen yet, so these figures also fix the starting choice: the first class
    // with its first section. Late counts as attended: 2 present and 1 late of 4 records make
    // 75.0%.
    EXPECT_EQ(figuresOf(*screen), QStringList({"Present: 2", "Absent: 1", "Late: 1", "Half Day: 0", "Leave: 0",
                                               "Records: 4", "Attendance: 75.0%"}));
    choose(*screen, "reportSection", "B");
    // Section B holds a single absent record today, 0 of 1.
    EXPECT_EQ(figuresOf(*screen).mid(5), QStringList({"Records: 1", "Attendance: 0.0%"}));
    choose(*screen, "reportClass", "Class 9");
    EXPECT_EQ(choicesOf(*screen, "reportSection"), QStringList({"A"}));
    // Without records the share is still printed, as 0.0%, so the empty case has to avoid dividing
    // by zero.
    EXPECT_EQ(figuresOf(*screen).mid(5), QStringList({"Records: 0", "Attendance: 0.0%"}));
}

TEST_F(AttendanceClassReport, TheMonthlyReportCountsEveryDayOfTheChosenMonth) {
    AttendanceClassReportScreen* screen = open("/dashboard/attendance/reports/monthly");
    ASSERT_NE(screen, nullptr);
    // June adds the absence of the 2nd to the four records of the 1st: 3 attended of 5 make 60.0%.
    EXPECT_EQ(figuresOf(*screen).mid(5), QStringList({"Records: 5", "Attendance: 60.0%"}));
    // Moves the period to July, whose single record is an absence.
    screen->findChild<QDateEdit*>("reportPeriod")->setDate(env.now().date().addMonths(1));
    testing::drainEvents();
    EXPECT_EQ(figuresOf(*screen).mid(5), QStringList({"Records: 1", "Attendance: 0.0%"}));
}

TEST_F(AttendanceClassReport, AFailedReadShowsItsError) {
    // The provider is read before env.repository is used, and the refusal is set before the screen
    // opens, so that its first read already fails.
    ASSERT_NE(env.container().read(attendanceRepositoryProvider), nullptr);
    env.repository->readRefusal = QStringLiteral("unavailable");
    AttendanceClassReportScreen* screen = open("/dashboard/attendance/reports/daily");
    ASSERT_NE(screen, nullptr);
    // The error stands alone, with no figure line left beside it. Its text joins the kind of
    // failure and the repository's message.
    EXPECT_EQ(figuresOf(*screen), QStringList({"Error: ServerFailure: unavailable"}));
}

} // namespace
} // namespace morvik
