/*
 * Turns the attendance of a class, or of the whole school, over a day or month into a table and
 * saves it as a PDF or a workbook. `saveAs` drives the flow: it asks for a path, has `document`
 * build the bytes, writes them and reports the outcome. `document` takes its rows from `dataSet`,
 * which reads records and students, groups the records by person and tallies each group. The scope
 * supplies the date range, title and subtitle that these steps share.
 */
#include "app/features/attendance/presentation/attendance_report_export.h"

#include "app/core/files/stored_files.h"
#include "app/core/presentation/snack_bar.h"
#include "app/core/reporting/excel_report_engine.h"
#include "app/core/reporting/pdf_report_engine.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/utils/number_text.h"
#include "app/features/attendance/presentation/attendance_providers.h"
#include "app/features/students/presentation/student_providers.h"

#include "morvik/platform/atomic_file.h"

#include <QtCore/QHash>

#include <algorithm>

namespace morvik {

namespace {

// Every student of a class, however many the list's page would show.
constexpr qint64 attendanceExportStudentLimit = 100000;

// The cells must keep the order of the headers in `dataSet`, as nothing else ties a value to its
// column. The counts go in as numbers, the percentage as text.
std::vector<Json> attendanceExportRow(const QString& name, const QString& roll, const AttendanceFigures& figures) {
    return {Json(name.toStdString()), Json(roll.toStdString()),
            Json(figures.present),    Json(figures.absent),
            Json(figures.late),       Json(figures.halfDay),
            Json(figures.leave),      Json(fixedText(figures.attendedPercentage(), 1).toStdString())};
}

// Roll numbers in their numeric order where they are numbers ("2" before "10"), then by name.
bool attendanceExportBefore(const Student& a, const Student& b) {
    // A missing roll number is compared as empty text, which does not parse as a number and so
    // falls among the rolls without one.
    const QString rollA = a.rollNumber.value_or(QString());
    const QString rollB = b.rollNumber.value_or(QString());
    bool numberA = false;
    bool numberB = false;
    const qint64 valueA = rollA.toLongLong(&numberA);
    const qint64 valueB = rollB.toLongLong(&numberB);
    // Equal values fall through: "02" and "2" are both 2, so the text comparison below decides and
    // puts "02" first.
    if (numberA && numberB && valueA != valueB) return valueA < valueB;
    // When only one of the two is a number, that one goes first. Without this rule, mixing numeric
    // and text comparisons could give a contradictory order, which the sort does not allow.
    if (numberA != numberB) return numberA;
    if (rollA != rollB) return rollA < rollB;
    return a.fullName() < b.fullName();
}

} // namespace

QDate AttendanceReportScope::first() const {
    return period == AttendanceReportPeriod::day ? chosen : QDate(chosen.year(), chosen.month(), 1);
}

QDate AttendanceReportScope::last() const {
    // Steps to the first of the next month and back one day, so month lengths and leap years need
    // no table: 15 Feb 2024 gives 1 Feb, then 1 Mar, then 29 Feb.
    return period == AttendanceReportPeriod::day ? chosen : first().addMonths(1).addDays(-1);
}

QString AttendanceReportScope::title() const {
    return period == AttendanceReportPeriod::day ? QStringLiteral("Daily Attendance Report")
                                                 : QStringLiteral("Monthly Attendance Report");
}

QString AttendanceReportScope::subtitle() const {
    const QString when = chosen.toString(period == AttendanceReportPeriod::day ? QStringLiteral("dd MMM yyyy")
                                                                               : QStringLiteral("MMMM yyyy"));
    return scopeText + QStringLiteral(" · ") + when;
}

FailureOr<ReportDataSet> AttendanceReportExport::dataSet(ProviderContainer& container,
                                                         const AttendanceReportScope& scope) {
    // The school in effect scopes both reads, as the screens' lists are scoped.
    const std::optional<QString> school = container.read(effectiveSchoolIdProvider);
    AttendanceQueryParams query{.schoolId = school.value_or(QString()),
                                .targetType = attendanceStudentTarget,
                                .classId = scope.classId,
                                .sectionId = scope.sectionId};
    // Only a day report narrows the read by date. The query can name one day but not a range, so a
    // month report reads the scope's records of all dates and leaves the narrowing to
    // `attendanceFiguresOf`.
    if (scope.period == AttendanceReportPeriod::day) query.date = QDateTime(scope.chosen, QTime(0, 0));
    const auto records = container.read(attendanceRepositoryProvider)->getRecords(query);
    if (!records) return records.failure();
    const auto students = container.read(studentRepositoryProvider)
                              ->getStudents(StudentQueryParams{.schoolId = school,
                                                               .classId = scope.classId,
                                                               .sectionId = scope.sectionId,
                                                               .limit = attendanceExportStudentLimit});
    if (!students) return students.failure();

    QHash<QString, std::vector<AttendanceRecord>> byStudent;
    QStringList named;
    for (const AttendanceRecord& record : records.value()) {
        // The id is noted before the next line creates its entry, so `named` holds each person
        // once, in the order their first record came.
        if (!byStudent.contains(record.targetId)) named << record.targetId;
        byStudent[record.targetId].push_back(record);
    }
    std::vector<Student> ordered = students.value();
    // The sort is stable, so students equal in both roll number and name keep the order in which
    // they were read.
    std::stable_sort(ordered.begin(), ordered.end(), attendanceExportBefore);

    ReportDataSet data;
    data.headers = {QStringLiteral("Student"), QStringLiteral("Roll No"),     QStringLiteral("Present"),
                    QStringLiteral("Absent"),  QStringLiteral("Late"),        QStringLiteral("Half Day"),
                    QStringLiteral("Leave"),   QStringLiteral("Attendance %")};
    // Each student of the scope gets a row, even without records: `value` then gives an empty
    // list, and the row shows zeros. Taking the student out of `named` leaves there only the
    // people the student list lacks.
    for (const Student& student : ordered) {
        data.rows.push_back(
            attendanceExportRow(student.fullName(), student.rollNumber.value_or(QString()),
                                attendanceFiguresOf(byStudent.value(student.id), scope.first(), scope.last())));
        named.removeAll(student.id);
    }
    for (const QString& id : named) {
        const AttendanceFigures figures = attendanceFiguresOf(byStudent.value(id), scope.first(), scope.last());
        // In a month report such a person's records may all lie outside the month, so a row is
        // added only when something was counted. The id stands in the name column and the roll
        // number stays empty.
        if (figures.total() > 0) data.rows.push_back(attendanceExportRow(id, QString(), figures));
    }
    // Carries the scope line into the workbook, where `document` passes it on as `meta`; the PDF
    // is given the subtitle directly.
    data.meta = Json{{"scope", scope.subtitle().toStdString()}};
    return data;
}

FailureOr<QByteArray> AttendanceReportExport::document(ProviderContainer& container, const AttendanceReportScope& scope,
                                                       AttendanceReportFormat format) {
    // Both formats start from the same data set, so their rows and figures agree.
    const auto data = dataSet(container, scope);
    if (!data) return data.failure();
    if (format == AttendanceReportFormat::excel)
        return ExcelReportEngine().toXlsx(data.value(), scope.title(), data.value().meta);
    return PdfReportEngine(*container.read(clockProvider))
        .generate(data.value(), QStringLiteral("Morvik School ERP · Attendance"), scope.subtitle(), scope.title());
}

void AttendanceReportExport::saveAs(ProviderContainer& container, const AttendanceReportScope& scope,
                                    AttendanceReportFormat format, QWidget& screen) {
    const bool pdf = format == AttendanceReportFormat::pdf;
    // The separator dot is taken out of the file name: "Class 10 A · 01 Jun 2026" gives "Daily
    // Attendance Report Class 10 A 01 Jun 2026.pdf". The replacement works on a temporary, so the
    // scope's own text is unchanged.
    const QString suggested = scope.title() + QLatin1Char(' ') +
                              scope.subtitle().replace(QStringLiteral(" · "), QStringLiteral(" ")) +
                              (pdf ? QStringLiteral(".pdf") : QStringLiteral(".xlsx"));
    const std::optional<QString> path =
        pickSaveFile(container, suggested, {pdf ? QStringLiteral("pdf") : QStringLiteral("xlsx")});
    // The path is asked for before anything is read, so dismissing the dialog costs no queries and
    // shows no message.
    if (!path) return;
    const auto bytes = document(container, scope, format);
    // The bytes are complete in memory before the path is written to, so a failed read or build
    // leaves a file already there as it was.
    if (!bytes)
        return void(SnackBar::showOn(screen, {.message = QStringLiteral("Export failed: ") + bytes.failure().message}));
    if (auto written = writeFileAtomically(*path, bytes.value()); !written)
        return void(
            SnackBar::showOn(screen, {.message = QStringLiteral("Export failed: ") + written.error().detail()}));
    SnackBar::showOn(screen, {.message = QStringLiteral("Saved ") + *path});
}

} // namespace morvik
