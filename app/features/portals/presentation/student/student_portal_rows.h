#pragma once

#include "app/features/attendance/domain/attendance_record.h"
#include "app/features/examination/domain/examination.h"
#include "app/features/homework/domain/homework.h"
#include "app/features/library/domain/library_records.h"
#include "app/features/portals/presentation/shared/portal_row.h"
#include "app/features/portals/presentation/student/student_portal_providers.h"
#include "app/features/timetable_calendar/domain/timetable_records.h"

namespace morvik {

// The rows of the student portal's pages.

// A green check in a circle on present, else a red cancel mark; "Date: <short date>", "Status: <status>".
PortalRow studentAttendanceRow(const AttendanceRecord& record);
// The homework's title from `homeworkTitles` ("Homework not found (<id>)" for one not there), "Status:
// <status>", the short date it was marked at the end (none while unmarked).
PortalRow studentSubmissionRow(const HomeworkSubmission& submission, const RecordLabels* homeworkTitles);
// The subject's name from `subjectNames` in bold ("Subject not found (<id>)" for one not there), "<start> -
// <end>", the day as stored at the end.
PortalRow studentTimetableRow(const TimetablePeriod& period, const RecordLabels* subjectNames);
// The examination's name in bold; its subjects with their marks ("Mathematics: 78/100, Science: Absent",
// from the card when there is one, else "Mathematics: 78" from the marks); the label "Rank <rank>" when
// the card has one, else "<total> Marks".
PortalRow studentResultRow(const StudentPortalResult& result);
// A book of 40, the title in bold, "Author: <author> | Copies Available: <copies>".
PortalRow studentBookRow(const Book& book);

// What the student's list pages show with nobody signed in.
QString studentPortalSignedOutText();

} // namespace morvik
