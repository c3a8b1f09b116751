#pragma once

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/session/app_user.h"
#include "app/features/hr/domain/hr_employee.h"
#include "app/features/hr/domain/leave_records.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

// The rules of a teacher's own leave application, apart from the screen that runs it.

// The teacher's employee among those their account reads: the first whose userId is their uid, else the
// first whose e-mail is theirs in any letter case (an empty e-mail matches nobody); none when neither.
std::optional<HrEmployee> teacherLeaveEmployee(const std::vector<HrEmployee>& employees, const AppUser& user);

// The employee record a teacher without one gets on their first application: their uid as id and userId,
// code "T-" and the uid's first six characters upper-cased, "Academics", "Teacher", active, permanent.
// The account's names (its display name's words); with a last name only, that name as the first name;
// without names, the e-mail's part before "@"; without an e-mail either, the employee code.
HrEmployee newTeacherEmployee(const AppUser& user, const QDateTime& now);

// The name a request carries: the employee record's, else the account's (see AppUser::fullName).
QString teacherLeaveName(const HrEmployee& employee, const AppUser& user);

// 0.5 for a half day, whatever the dates; else the calendar dates from `from` to `to`, both included,
// whatever their times of day.
double teacherLeaveDays(const QDateTime& from, const QDateTime& to, bool halfDay);

// What the teacher chose in the dialog.
struct TeacherLeaveChoice {
    LeaveType type = LeaveType::casual;
    bool halfDay = false;
    QDateTime from;
    QDateTime to;
    QString reason;
};

// The pending request of `choice` for `employee`: the employee's school, else the user's; the name of
// teacherLeaveName; a blank reason
// stored as "Leave request".
LeaveRequest teacherLeaveRequest(const HrEmployee& employee, const AppUser& user, const TeacherLeaveChoice& choice,
                                 const QDateTime& now);

// The message the school's administrators are sent about a request.
QString teacherLeaveNotice(const LeaveRequest& request);

// The error state of a request list that failed to load, chosen by the words of the error's text (without
// its action).
ErpEmptyStateOptions teacherLeaveErrorState(const QString& errorText);

// "by " and the approver id's first six characters (all of a shorter one).
QString teacherLeaveApproverText(const QString& approverId);

} // namespace morvik
