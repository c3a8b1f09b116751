/*
 * Checks the attendance exports from the user's side: open a report page, click an export button,
 * then read back the file it wrote. The fixture fills the harness's in-memory database with one
 * class of two sections and seven records spread over two months. Each test queues the save
 * dialog's answers in the harness's selector before the click that needs them, since the click
 * asks for the path. PDFs are parsed to text and workbooks are unzipped, so the assertions compare
 * names and figures with what the screen shows and not with the exporter's internals.
 */
#include "app/features/attendance/presentation/attendance_report_export.h"

#include "app/core/navigation/feature_navigation.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/features/attendance/presentation/screens/attendance_class_report_screen.h"
#include "app/features/attendance/presentation/screens/attendance_reports_screen.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/features/school_structure/data/structure_dto.h"
#include "attendance_screens_harness.h"

#include "support/pdf_reading.h"
#include "support/temporary_folder.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::AttendanceScreensHarness;

// A file that is missing or cannot be opened gives empty bytes, so the caller's next check fails
// with a message and nothing has to be tested here.
QByteArray attendanceExportFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The shared strings and sheet of an XLSX workbook as text, read by unzip.
QString attendanceExportWorkbookText(const QString& path) {
    QProcess unzip;
    // With -p unzip prints the contents of every member to standard output, one after another, so
    // a search sees the strings and the sheet's numbers in one text. The program must be on the
    // PATH; if it cannot start, the text is empty and the contains checks fail.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path});
    unzip.waitForFinished();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// Class 10 (sections A and B) of school A: in A, Meera (roll 1), Asha (roll 2) and Vikram (roll 10); in B,
// Kabir. Records of the harness's day (1 June 2026), of the next day and of another month.
class AttendanceReportExports : public ::testing::Test {
protected:
    // The checks here are EXPECT and not ASSERT because a fatal assertion returns a value-less
    // result from its function, which a constructor does not allow. A failed write is therefore
    // reported and the test still runs on.
    AttendanceReportExports() {
        DocumentDatabase service = env.service();
        EXPECT_TRUE(service.collection(collections::classes)
                        .doc("c10")
                        .set(classToDocument(ClassEntity{.id = "c10", .schoolId = "A", .name = "Class 10"})));
        for (const auto& [id, name] : {std::pair{"c10-a", "A"}, std::pair{"c10-b", "B"}})
            EXPECT_TRUE(service.collection(collections::sections)
                            .doc(id)
                            .set(sectionToDocument(Section{.id = id, .classId = "c10", .name = name}, "A")));
        // The students are stored out of roll order on purpose. Rolls 1, 2 and 10 also tell
        // numeric order from text order: sorted as text, Vikram's "10" would come before Asha's
        // "2", and the row check of the PDF would fail.
        for (const auto& [id, roll, first, last, section] :
             {std::tuple{"s1", "2", "Asha", "Rao", "c10-a"}, std::tuple{"s2", "10", "Vikram", "Iyer", "c10-a"},
              std::tuple{"s3", "1", "Meera", "Nair", "c10-a"}, std::tuple{"s4", "1", "Kabir", "Das", "c10-b"}})
            env.store(Student{.id = id,
                              .admissionNumber = QStringLiteral("ADM-") + id,
                              .rollNumber = QString::fromLatin1(roll),
                              .firstName = first,
                              .lastName = last,
                              .schoolId = "A",
                              .classId = "c10",
                              .sectionId = section});
        const QDate today = env.now().date();
        // Numbers the records r1 to r7. Each needs its own id, because a second record stored
        // under the same id would replace the first.
        int n = 0;
        const auto record = [&](const char* student, const char* section, const QDate& day, AttendanceStatus status) {
            env.store(AttendanceRecord{.id = QStringLiteral("r%1").arg(++n),
                                       .schoolId = "A",
                                       .targetId = QString::fromLatin1(student),
                                       .targetType = attendanceStudentTarget,
                                       .date = QDateTime(day, QTime(9, 0)),
                                       .status = status,
                                       .classId = QStringLiteral("c10"),
                                       .sectionId = QString::fromLatin1(section)});
        };
        record("s1", "c10-a", today, AttendanceStatus::present);
        record("s2", "c10-a", today, AttendanceStatus::absent);
        record("s3", "c10-a", today, AttendanceStatus::late);
        // Kabir's absence belongs to section B. It must stay out of the figures for Class 10 A but
        // appear in the export of the whole school.
        record("s4", "c10-b", today, AttendanceStatus::absent);
        // From here the records separate the periods. Those of 2 and 3 June count for the month
        // and not for the day, and the one of 1 July counts for neither. Section A thus has 3
        // records for the day and 5 for June: 1 present, 2 absent, 1 late and 1 half day.
        record("s1", "c10-a", today.addDays(1), AttendanceStatus::absent);
        record("s2", "c10-a", today.addDays(2), AttendanceStatus::halfDay);
        record("s2", "c10-a", today.addMonths(1), AttendanceStatus::absent);
    }

    // Both export buttons share the object name "exportAction", so the label tells them apart. The
    // result is null when the current page has no such button, and callers assert on that before
    // clicking. The page owns the button.
    QPushButton* exportButton(const char* label) {
        for (QPushButton* button : env.window->currentPage()->findChildren<QPushButton*>("exportAction"))
            if (button->text() == QString::fromLatin1(label)) return button;
        return nullptr;
    }

    // The test framework builds a new fixture for each test, so the database, the queued dialog
    // answers and the folder start afresh and the tests may run in any order.
    AttendanceScreensHarness env;
    testing::TemporaryFolder folder;
};

// One report period and what it must show. A row is written as cells joined by '|': name, roll,
// present, absent, late, half day, leave and percentage, so a name with a space in it stays one
// cell.
struct AttendanceExportCase {
    const char* name;
    const char* path;
    const char* figures; // the screen's figures line of the records
    std::vector<const char*> rows;
};

// Adds the parameter to the shared fixture through the interface class, because the fixture itself
// must stay usable by the plain tests below.
class AttendanceClassReportExport : public AttendanceReportExports,
                                    public ::testing::WithParamInterface<AttendanceExportCase> {};

// The PDF of the report on screen lists the class's students by name, in roll order, each with their figures
// over the period; they add up to the screen's figures.
TEST_P(AttendanceClassReportExport, WritesThePdfOfTheShownClassAndPeriod) {
    env.go(QString::fromLatin1(GetParam().path));
    // The page's queued work has to run before the page is looked up and its button clicked.
    testing::drainEvents();
    ASSERT_NE(env.page<AttendanceClassReportScreen>(), nullptr);
    const QString target = folder.path() + QStringLiteral("/attendance.pdf");
    env.selector->savePaths = {target};
    QPushButton* pdf = exportButton("Export to PDF");
    ASSERT_NE(pdf, nullptr);
    testing::attendanceScreensClick(*pdf);

    EXPECT_EQ(env.location(), QString::fromLatin1(GetParam().path)) << "no page is opened";
    EXPECT_EQ(env.snackMessage(), QStringLiteral("Saved ") + target);
    const testing::PdfFacts facts = testing::readPdf(attendanceExportFile(target));
    // Fatal, because the text of a PDF that could not be read would make each later search fail
    // with a misleading message.
    ASSERT_TRUE(facts.read) << facts.error.toStdString();
    EXPECT_TRUE(facts.text.contains(QStringLiteral("Class 10 A"))) << facts.text.toStdString();
    // Joins the texts of the figures' labels with spaces, so the expected line can be compared
    // whole even though the screen splits it over several labels.
    QString shown;
    for (const QLabel* label : env.page<AttendanceClassReportScreen>()->figures()->findChildren<QLabel*>())
        shown += label->text() + QLatin1Char(' ');
    EXPECT_TRUE(shown.contains(QString::fromLatin1(GetParam().figures))) << shown.toStdString();

    // Where the next search begins. Moving it to each row found makes the loop check the order
    // too: a student printed above the previous one is not found again and gives -1.
    qsizetype from = 0;
    for (const char* row : GetParam().rows) {
        const QStringList cells = QString::fromLatin1(row).split(QLatin1Char('|'));
        const qsizetype at = facts.text.indexOf(cells.front(), from);
        ASSERT_GE(at, 0) << row << "\n" << facts.text.toStdString();
        // Takes the text from the name to the end of its line and collapses the spacing between
        // columns, so "Asha Rao|2|1|0|0|0|0|100.0" is compared as "Asha Rao 2 1 0 0 0 0 100.0".
        // The whole line must match, which also catches an extra cell.
        const QString line = facts.text.mid(at, facts.text.indexOf(QLatin1Char('\n'), at) - at).simplified();
        EXPECT_EQ(line, cells.join(QLatin1Char(' '))) << row;
        from = at;
    }
    EXPECT_FALSE(facts.text.contains(QStringLiteral("Kabir"))) << "another section's student";
}

// The percentages show how a status counts. Meera's single late record gives 100.0, Asha's one
// present and one absent give 1 of 2, or 50.0, and Vikram's absence and half day give 0.0, so late
// counts as attended and a half day does not. The case name becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Periods, AttendanceClassReportExport,
    ::testing::Values(AttendanceExportCase{"day",
                                           "/dashboard/attendance/reports/daily",
                                           "Present: 1 Absent: 1 Late: 1 Half Day: 0 Leave: 0 Records: 3",
                                           {"Meera Nair|1|0|0|1|0|0|100.0", "Asha Rao|2|1|0|0|0|0|100.0",
                                            "Vikram Iyer|10|0|1|0|0|0|0.0"}},
                      AttendanceExportCase{"month",
                                           "/dashboard/attendance/reports/monthly",
                                           "Present: 1 Absent: 2 Late: 1 Half Day: 1 Leave: 0 Records: 5",
                                           {"Meera Nair|1|0|0|1|0|0|100.0", "Asha Rao|2|1|1|0|0|0|50.0",
                                            "Vikram Iyer|10|0|1|0|1|0|0.0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The spreadsheet of the shown report holds the same names and figures; a dismissed dialog writes nothing.
TEST_F(AttendanceReportExports, TheExcelExportWritesAWorkbookAndADismissedDialogNothing) {
    env.go(QStringLiteral("/dashboard/attendance/reports/monthly"));
    testing::drainEvents();
    QPushButton* excel = exportButton("Export to Excel");
    ASSERT_NE(excel, nullptr);
    testing::attendanceScreensClick(*excel);
    // No path has been queued yet, so this first click plays a user who dismisses the dialog. The
    // name is still suggested, which proves that the dialog was reached and that the empty folder
    // is not due to a dead button.
    EXPECT_EQ(env.selector->suggestedNames, QStringList({"Monthly Attendance Report Class 10 A June 2026.xlsx"}));
    EXPECT_EQ(env.snackMessage(), QString()) << "dismissed: nothing said, nothing written";
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    const QString target = folder.path() + QStringLiteral("/june.xlsx");
    env.selector->savePaths = {target};
    testing::attendanceScreensClick(*excel);
    // An XLSX workbook is a ZIP archive, and those begin with the letters PK.
    EXPECT_TRUE(attendanceExportFile(target).startsWith("PK"));
    const QString workbook = attendanceExportWorkbookText(target);
    // "50.0" is Asha's percentage for June, so the check covers a computed figure as well as the
    // names and a column heading.
    for (const char* name : {"Meera Nair", "Asha Rao", "Vikram Iyer", "Attendance %", "50.0"})
        EXPECT_TRUE(workbook.contains(QString::fromLatin1(name))) << name;
}

// The reports page's exports write today's report of every class, and neither opens a page.
TEST_F(AttendanceReportExports, TheReportsPageExportsTodaysReportOfTheSchool) {
    env.go(QStringLiteral("/dashboard/attendance/reports"));
    const QString pdfPath = folder.path() + QStringLiteral("/today.pdf");
    const QString excelPath = folder.path() + QStringLiteral("/today.xlsx");
    // The answers are in the order of the labels in the loop below: the PDF's path first, then the
    // workbook's. Swapping one list without the other would write each format under the other's
    // name.
    env.selector->savePaths = {pdfPath, excelPath};
    for (const char* label : {"Export to PDF", "Export to Excel"}) {
        QPushButton* button = exportButton(label);
        ASSERT_NE(button, nullptr) << label;
        testing::attendanceScreensClick(*button);
        EXPECT_EQ(env.location(), QStringLiteral("/dashboard/attendance/reports")) << label;
        // A single entry on the stack shows that no page was pushed over the reports page, which
        // the location alone might not reveal.
        EXPECT_EQ(env.router().stack().size(), 1u) << label;
        EXPECT_NE(env.snackMessage(), FeatureNavigation::notAvailableText()) << label;
    }
    const testing::PdfFacts facts = testing::readPdf(attendanceExportFile(pdfPath));
    ASSERT_TRUE(facts.read) << facts.error.toStdString();
    EXPECT_TRUE(facts.text.contains(QStringLiteral("All classes · 01 Jun 2026"))) << facts.text.toStdString();
    // Asha's 100.0 proves that just today's records are counted, as her absence of 2 June would
    // make it 50.0. Kabir's line shows that section B is included. Here the whole text is
    // simplified, so the order of the lines is not checked.
    for (const char* line : {"Kabir Das 1 0 1 0 0 0 0.0", "Asha Rao 2 1 0 0 0 0 100.0"})
        EXPECT_TRUE(facts.text.simplified().contains(QString::fromLatin1(line))) << line;
    EXPECT_TRUE(attendanceExportWorkbookText(excelPath).contains(QStringLiteral("Kabir Das")));
}

} // namespace
} // namespace morvik
