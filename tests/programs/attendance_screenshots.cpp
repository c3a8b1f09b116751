// Renders the attendance and examination screens to PNG files, for a person to look at.
// Usage: attendance_screenshots <output folder>
//   attendance_<screen>_<theme>_<width>.png for student marking with statuses, the attendance home as a
//   teacher, the face capture screen, the examination home as a manager (with its figures) and the
//   examination form of a stored examination, in the light and dark themes at 1000 and 600 pixels wide.
#include "app/core/theme/animation_policy.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/attendance/presentation/screens/student_attendance_screen.h"

#include "app/features/attendance/attendance_screens_harness.h"
#include "app/features/examination/exam_pages_harness.h"
#include "support/class_section_choosing.h"
#include "support/school_classes.h"
#include "support/screenshots.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>

#include <cstdio>

using namespace morvik;
using morvik::testing::AttendanceScreensHarness;
using morvik::testing::ExamPagesHarness;
using morvik::testing::saveScreenshot;

namespace {

Student screenshotStudent(const QString& id, const QString& first, const QString& last, const QString& roll) {
    Student student;
    student.id = id;
    student.schoolId = QStringLiteral("A");
    student.admissionNumber = QStringLiteral("ADM-") + id;
    student.firstName = first;
    student.lastName = last;
    student.gender = QStringLiteral("Female");
    student.classId = QStringLiteral("10");
    student.sectionId = QStringLiteral("A");
    if (!roll.isEmpty()) student.rollNumber = roll;
    return student;
}

AttendanceRecord screenshotRecord(const QString& person, const QDateTime& date, AttendanceStatus status) {
    AttendanceRecord record;
    record.id = attendanceDayRecordId(date.date(), person);
    record.schoolId = QStringLiteral("A");
    record.targetId = person;
    record.targetType = attendanceStudentTarget;
    record.date = date;
    record.status = status;
    record.classId = QStringLiteral("10");
    record.sectionId = QStringLiteral("A");
    return record;
}

Examination screenshotExam(const QString& id, const QString& name, const QDate& start, const QString& status) {
    Examination examination;
    examination.id = id;
    examination.schoolId = QStringLiteral("A");
    examination.name = name;
    examination.type = ExamType::halfYearly;
    examination.academicYear = QStringLiteral("2026-2027");
    examination.term = QStringLiteral("Term 1");
    examination.classId = QStringLiteral("10");
    examination.sectionId = QStringLiteral("A");
    examination.subjects = {QStringLiteral("Maths"), QStringLiteral("Science"), QStringLiteral("English")};
    examination.startDate = QDateTime(start, QTime(9, 0));
    examination.endDate = examination.startDate.addDays(5);
    examination.maxMarks = 100;
    examination.passingMarks = 35;
    examination.status = status;
    examination.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
    return examination;
}

ReportCard screenshotCard(const QString& id, double percentage, const QString& status) {
    ReportCard card;
    card.id = id;
    card.schoolId = QStringLiteral("A");
    card.studentId = QStringLiteral("st-") + id;
    card.examId = QStringLiteral("e-april");
    card.percentage = percentage;
    card.status = status;
    card.createdAt = QDateTime(QDate(2026, 5, 1), QTime(9, 0));
    return card;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: attendance_screenshots <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    AnimationPolicy::setEnabled(false);

    bool ok = true;
    for (const bool dark : {false, true}) {
        AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        for (const int width : {1000, 600}) {
            const QString suffix = QStringLiteral("%1_%2.png").arg(dark ? "dark" : "light").arg(width);
            {
                AttendanceScreensHarness env;
                env.window->resize(width, 760);
                morvik::testing::storeClass(env.service(), QStringLiteral("A"), QStringLiteral("10"),
                                            QStringLiteral("Class 10"));
                morvik::testing::storeSection(env.service(), QStringLiteral("A"), QStringLiteral("10"),
                                              QStringLiteral("A"), QStringLiteral("A"));
                env.store(screenshotStudent("s1", "Asha", "Rao", "1"));
                env.store(screenshotStudent("s2", "Ravi", "Kumar", "2"));
                env.store(screenshotStudent("s3", "Zoya", "Khan", "3"));
                env.store(screenshotStudent("s4", "", "Das", ""));
                env.store(screenshotRecord("s1", env.now(), AttendanceStatus::present));
                env.store(screenshotRecord("s2", env.now(), AttendanceStatus::late));
                env.store(screenshotRecord("s3", env.now(), AttendanceStatus::halfDay));

                env.go(QStringLiteral("/dashboard/attendance/students"));
                auto* marking = env.page<StudentAttendanceScreen>();
                if (!marking) return 1;
                morvik::testing::chooseClassAndSection(*marking->classSectionChoice(), QStringLiteral("Class 10"),
                                                       QStringLiteral("A"));
                ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("attendance_marking_") + suffix));

                env.go(QStringLiteral("/dashboard/attendance"));
                ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("attendance_home_") + suffix));

                env.go(QStringLiteral("/dashboard/attendance/face"));
                ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("attendance_face_") + suffix));
            }
            {
                ExamPagesHarness env;
                env.window->resize(width, 760);
                morvik::testing::storeClass(env.documents(), QStringLiteral("A"), QStringLiteral("10"),
                                            QStringLiteral("Class 10"));
                morvik::testing::storeSection(env.documents(), QStringLiteral("A"), QStringLiteral("10"),
                                              QStringLiteral("A"), QStringLiteral("A"));
                env.store(screenshotExam("e-april", "Unit Test 1", QDate(2026, 4, 6), "Published"));
                env.store(screenshotExam("e-may", "Monthly Test", QDate(2026, 5, 11), "Draft"));
                env.store(screenshotExam("e-sept", "Half Yearly", QDate(2026, 9, 14), "Draft"));
                env.store(StudentMark{"m1", "A", "e-april", "st-1", "Maths", 72, false, 0, QString()});
                env.store(screenshotCard("rc1", 81.5, "Published"));
                env.store(screenshotCard("rc2", 64, "Published"));
                env.store(screenshotCard("rc3", 70, "Draft"));

                env.go(QStringLiteral("/dashboard/academics/examination"));
                ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("attendance_exam_home_") + suffix));

                env.go(QStringLiteral("/dashboard/academics/examination/list"));
                env.router().push(QStringLiteral("/dashboard/academics/examination/e-sept"));
                morvik::testing::drainEvents();
                morvik::testing::drainEvents();
                ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("attendance_exam_form_") + suffix));
            }
        }
    }
    return ok ? 0 : 1;
}
