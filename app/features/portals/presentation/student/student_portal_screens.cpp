/*
 * Builds pages of the student portal that depend on who is signed in. The list pages hand their
 * base an empty text, a layout and a callback that invalidates their source, then use
 * followSignedInUser to reach the user and follow to bind a provider to the list. The fees page is
 * no list: it swaps the whole content of a slot between a message and the ledger screen.
 */
#include "app/features/portals/presentation/student/student_portal_screens.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/features/attendance/presentation/attendance_providers.h"
#include "app/features/examination/presentation/examination_providers.h"
#include "app/features/fees/presentation/student_fee_ledger_screen.h"
#include "app/features/homework/presentation/homework_providers.h"
#include "app/features/portals/presentation/student/student_portal_providers.h"
#include "app/features/portals/presentation/student/student_portal_rows.h"
#include "app/features/students/presentation/student_providers.h"
#include "app/features/timetable_calendar/presentation/timetable_calendar_providers.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

const QString studentPortalSignedOut = QStringLiteral("Not logged in");

// Attendance is stored for different kinds of target, so the query names both the student kind and
// the uid as the student's id.
AttendanceQueryParams studentPortalAttendanceQuery(const AppUser& user) {
    return {.targetType = attendanceStudentTarget, .targetId = user.uid};
}

} // namespace

StudentPortalAttendanceScreen::StudentPortalAttendanceScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(
          container, {.emptyText = QStringLiteral("No attendance records found."), .rowHeight = 64, .cards = false},
          [&container] { container.invalidate(attendanceListProvider); }, parent) {
    followSignedInUser(studentPortalSignedOut, [this](const AppUser& user) {
        // The provider is chosen inside the user callback because its key contains the uid;
        // another user means another query.
        follow(attendanceListProvider(studentPortalAttendanceQuery(user)),
               [this](const AsyncValue<std::vector<AttendanceRecord>>& records) {
                   list()->showRecords(records, studentAttendanceRow);
               });
    });
}

StudentPortalHomeworkScreen::StudentPortalHomeworkScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(
          container, {.emptyText = QStringLiteral("No homework submissions found."), .rowHeight = 64, .cards = false},
          [&container] { container.invalidate(studentSubmissionsProvider); }, parent) {
    followSignedInUser(studentPortalSignedOut, [this](const AppUser& user) {
        // The uid is the key here too, so the submissions followed are those of the user handed to
        // this callback.
        follow(studentSubmissionsProvider(user.uid),
               [this](const AsyncValue<std::vector<HomeworkSubmission>>& submissions) {
                   list()->showRecords(submissions, studentSubmissionRow);
               });
    });
}

StudentPortalTimetableScreen::StudentPortalTimetableScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(
          container, {.emptyText = QStringLiteral("No timetable available.")},
          [&container] {
              // The timetable is derived from the student record and then the class periods; both
              // are invalidated so that a student moved to another class gets the new class's
              // periods.
              container.invalidate(studentDetailProvider);
              container.invalidate(classTimetableProvider);
          },
          parent) {
    followSignedInUser(studentPortalSignedOut, [this](const AppUser&) {
        follow(studentPortalTimetableProvider, [this](const AsyncValue<std::vector<TimetablePeriod>>& periods) {
            list()->showRecords(periods, studentTimetableRow);
        });
    });
}

StudentPortalResultsScreen::StudentPortalResultsScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(
          container, {.emptyText = QStringLiteral("No results available yet.")},
          [&container] { container.invalidate(studentMarksProvider); }, parent) {
    followSignedInUser(studentPortalSignedOut, [this](const AppUser& user) {
        follow(studentMarksProvider(user.uid), [this](const AsyncValue<std::vector<StudentMark>>& marks) {
            list()->showRecords(marks, studentMarkRow);
        });
    });
}

StudentPortalFeesScreen::StudentPortalFeesScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), body_(new ContentSlot) {
    setObjectName(QStringLiteral("studentPortalFeesScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body_);
    // Captures only `this`, so the copy handed to the watch stays usable after the constructor has
    // returned.
    const auto render = [this](const std::optional<AppUser>& user) {
        if (!user) return body_->setContent(centredMessage(QStringLiteral("User not authenticated.")));
        // The ledger screen takes its student at construction, so a change of user builds a new
        // one instead of updating the old.
        body_->setContent(new StudentFeeLedgerScreen(container_, user->uid));
    };
    scope_.watch(signedInUserProvider, render);
    // Shows the right content from the start, without waiting for the user to change.
    render(container_.read(signedInUserProvider));
}

} // namespace morvik
