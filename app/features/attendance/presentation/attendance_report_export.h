#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/reporting/report_definition.h"
#include "app/features/attendance/domain/attendance_figures.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QString>

#include <optional>

class QWidget;

namespace morvik {

class ProviderContainer;

// The students' attendance a report covers: a class and section (the whole school when absent) over the
// chosen day or the month that holds it; `scopeText` names the class as the screen shows it.
struct AttendanceReportScope {
    std::optional<QString> classId;
    std::optional<QString> sectionId;
    QString scopeText;
    AttendanceReportPeriod period = AttendanceReportPeriod::day;
    QDate chosen;

    QDate first() const;
    QDate last() const;
    // "Daily Attendance Report" or "Monthly Attendance Report".
    QString title() const;
    // "Class 10 A · 01 Jun 2026", "All classes · June 2026".
    QString subtitle() const;
};

enum class AttendanceReportFormat { pdf, excel };

// Writes a shown attendance report as a file through the report engine's PDF and spreadsheet writers: a
// row per student of the scope, by roll number then name, with that student's figures over the period.
class AttendanceReportExport {
public:
    // "Student", "Roll No", "Present", "Absent", "Late", "Half Day", "Leave", "Attendance %": the
    // scope's students, and after them anyone the period's records name who is not among them (by id).
    static FailureOr<ReportDataSet> dataSet(ProviderContainer& container, const AttendanceReportScope& scope);
    // The file's bytes in `format` (an XLSX workbook for Excel).
    static FailureOr<QByteArray> document(ProviderContainer& container, const AttendanceReportScope& scope,
                                          AttendanceReportFormat format);
    // Asks where to save the file and writes it; says over `screen` where it was saved or why not. Nothing
    // is written when the dialog is dismissed.
    static void saveAs(ProviderContainer& container, const AttendanceReportScope& scope, AttendanceReportFormat format,
                       QWidget& screen);
};

} // namespace morvik
