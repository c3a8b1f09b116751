#pragma once

#include "app/features/attendance/domain/attendance_record.h"
#include "app/features/examination/domain/report_card.h"
#include "app/features/homework/domain/homework.h"
#include "app/features/library/domain/library_records.h"
#include "app/features/portals/presentation/parent/parent_portal_providers.h"
#include "app/core/utils/record_labels.h"
#include "app/features/portals/presentation/shared/portal_row.h"
#include "app/features/students/domain/student.h"
#include "app/features/timetable_calendar/domain/timetable_records.h"

namespace morvik {

// The rows of the parent portal's pages.

// The first letter of the first name upper-cased on gold (none for an empty name), the full name in bold,
// "Class: <class name> | Section: <section name>" and the small arrow.
PortalRow parentChildRow(const ParentPortalChildPlace& place);
// A green check on present, else a red cross; the short date, "<child> | Status: <status>" ("Status: <status>"
// without a name), the notes at the end.
PortalRow parentAttendanceRow(const AttendanceRecord& record, const QString& childName);
// "Term: <term>", "Marks: <obtained> / <maximum> (<percentage to one decimal>%)", the grade bold at 18.
PortalRow parentResultRow(const ReportCard& card);
// The title, "Due: <short due date>", the subject at the end.
PortalRow parentHomeworkRow(const Homework& homework);
// The first three letters of the day (all of a shorter one), the subject, "<start> - <end>", "Room: <room>".
PortalRow parentTimetableRow(const TimetablePeriod& period, const RecordLabels* subjectNames);
// The title, "Author: <author>", "Issued" in red with no copy left, else "Available" in green, bold.
PortalRow parentLibraryRow(const Book& book);
// A gold wallet, "<first> <last> - Fee Ledger" in bold, "View total, paid, and pending fees", the arrow.
PortalRow parentFeeRow(const Student& child);

} // namespace morvik
