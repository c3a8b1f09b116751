/*
 * Holds the rules for a teacher's leave application as functions without stored state or I/O. An
 * account is first matched to an HR record, or a new record is made up from the account; that
 * employee, the account and the teacher's choice then give the request, and the request gives the
 * notice text. The current time is passed in, so equal inputs give equal results. Error texts and
 * approver ids are turned into what the page displays.
 */
#include "app/features/portals/presentation/teacher/teacher_leave_application.h"

#include "app/core/utils/date_time_text.h"

#include <algorithm>
#include <initializer_list>

namespace morvik {

namespace {

constexpr int teacherLeaveCodeLength = 6;
constexpr int teacherLeaveApproverLength = 6;

bool teacherLeaveTextHasAny(const QString& text, std::initializer_list<const char*> words) {
    // The comparison is case-sensitive, so callers list each spelling they want to match.
    return std::any_of(words.begin(), words.end(),
                       [&text](const char* word) { return text.contains(QLatin1String(word), Qt::CaseSensitive); });
}

} // namespace

std::optional<HrEmployee> teacherLeaveEmployee(const std::vector<HrEmployee>& employees, const AppUser& user) {
    // The account link is searched through the whole list before any e-mail is compared, so a
    // linked record wins even over an earlier one with the same address.
    const auto byAccount = std::find_if(employees.begin(), employees.end(), [&user](const HrEmployee& employee) {
        return employee.userId && *employee.userId == user.uid;
    });
    if (byAccount != employees.end()) return *byAccount;
    // Without this return, an account with no e-mail would match the first employee whose e-mail
    // is empty too.
    if (user.email.isEmpty()) return std::nullopt;
    const auto byEmail = std::find_if(employees.begin(), employees.end(), [&user](const HrEmployee& employee) {
        return employee.email.compare(user.email, Qt::CaseInsensitive) == 0;
    });
    if (byEmail != employees.end()) return *byEmail;
    return std::nullopt;
}

HrEmployee newTeacherEmployee(const AppUser& user, const QDateTime& now) {
    HrEmployee employee;
    // The uid serves as both record id and account link, so once this record is among the
    // employees, teacherLeaveEmployee finds it by account.
    employee.id = user.uid;
    employee.schoolId = user.schoolId.value_or(QString());
    // A uid of "ab12cd34" gives "T-AB12CD"; a shorter uid is used whole.
    employee.employeeCode = QStringLiteral("T-") + user.uid.left(teacherLeaveCodeLength).toUpper();
    employee.firstName = user.firstName.trimmed();
    employee.lastName = user.lastName.trimmed();
    // An HR record needs a first name: an account without names goes by its e-mail's local part, and one
    // without an e-mail either by its employee code, so that every teacher can apply.
    if (employee.firstName.isEmpty()) {
        employee.firstName = employee.lastName.isEmpty() ? user.fullName().trimmed() : employee.lastName;
        // A last name that moved up is cleared so it does not appear twice: no first name and
        // "Rao" as last name become "Rao" and an empty last name.
        if (employee.firstName == employee.lastName) employee.lastName.clear();
    }
    if (employee.firstName.isEmpty()) employee.firstName = employee.employeeCode;
    employee.email = user.email;
    employee.department = QStringLiteral("Academics");
    employee.designation = QStringLiteral("Teacher");
    employee.joiningDate = now;
    employee.status = EmployeeStatus::active;
    employee.experienceYears = 0;
    employee.contractType = QStringLiteral("permanent");
    employee.employmentType = EmploymentType::permanent;
    employee.userId = user.uid;
    return employee;
}

QString teacherLeaveName(const HrEmployee& employee, const AppUser& user) {
    const QString recorded = employee.fullName();
    return recorded.isEmpty() ? user.fullName().trimmed() : recorded;
}

double teacherLeaveDays(const QDateTime& from, const QDateTime& to, bool halfDay) {
    // A half day counts 0.5 whatever the two dates are.
    if (halfDay) return 0.5;
    // Both ends count, hence the 1: the 3rd to the 5th is 2 days apart but 3 days of leave, and a
    // single date is 1. Times of day play no part; the range must not end before it starts.
    return static_cast<double>(from.date().daysTo(to.date()) + 1);
}

LeaveRequest teacherLeaveRequest(const HrEmployee& employee, const AppUser& user, const TeacherLeaveChoice& choice,
                                 const QDateTime& now) {
    LeaveRequest request;
    // The employee record's school comes first; the account's fills in only when that is empty,
    // and with neither the id stays empty.
    request.schoolId = !employee.schoolId.isEmpty() ? employee.schoolId : user.schoolId.value_or(QString());
    request.employeeId = employee.id;
    request.employeeName = teacherLeaveName(employee, user);
    request.type = choice.type;
    request.fromDate = choice.from;
    request.toDate = choice.to;
    request.days = teacherLeaveDays(choice.from, choice.to, choice.halfDay);
    request.status = LeaveRequestStatus::pending;
    const QString reason = choice.reason.trimmed();
    // A reason of nothing but spaces counts as none, so the request never carries an empty one.
    request.reason = reason.isEmpty() ? QStringLiteral("Leave request") : reason;
    request.createdAt = now;
    request.isHalfDay = choice.halfDay;
    request.userId = user.uid;
    return request;
}

QString teacherLeaveNotice(const LeaveRequest& request) {
    return request.employeeName + QStringLiteral(" requested ") + LeaveTypeX::label(request.type) +
           QStringLiteral(" leave (") + abbreviatedDateText(request.fromDate) + QStringLiteral(" → ") +
           abbreviatedDateText(request.toDate) + QStringLiteral(").");
}

ErpEmptyStateOptions teacherLeaveErrorState(const QString& errorText) {
    const bool permission =
        teacherLeaveTextHasAny(errorText, {"permission-denied", "PERMISSION_DENIED", "insufficient permissions"});
    const bool network =
        teacherLeaveTextHasAny(errorText, {"unavailable", "network", "SocketException", "Failed host lookup"});
    ErpEmptyStateOptions state{.icon = network ? QStringLiteral("wifi_off") : QStringLiteral("error_outline")};
    // Permission is tested before network, so a text that matches both gets the permission
    // message. Only an error that matches neither is shown in its own words.
    if (permission) {
        state.title = QStringLiteral("Unable to load leave requests");
        state.message =
            QStringLiteral("You can only view your own leave. Pull to retry or contact admin if this persists.");
    } else if (network) {
        state.title = QStringLiteral("Network error");
        state.message = QStringLiteral("Check your connection and try again.");
    } else {
        state.title = QStringLiteral("Something went wrong");
        state.message = errorText;
    }
    return state;
}

QString teacherLeaveApproverText(const QString& approverId) {
    // Shortens the id for display: "k9x2mq71" becomes "by k9x2mq", and one of six characters or
    // fewer stays whole.
    return QStringLiteral("by ") + approverId.left(teacherLeaveApproverLength);
}

} // namespace morvik
