/*
 * Seeds a signed-in desk portal environment, walks its pages in turn and saves a picture of each
 * one. The teacher and the accountant each get an environment of their own in a separate scope,
 * because an environment is signed in as one user for its whole life. Data is stored while the app
 * still stands on its idle page, and only then is a portal page opened. A shot that fails turns
 * the result false but does not stop the ones after it.
 */
#pragma once

#include "app/features/attendance/data/attendance_dto.h"
#include "app/features/hr/data/hr_employee_document.h"
#include "app/features/portals/presentation/teacher/teacher_leave_application.h"
#include "app/features/portals/presentation/teacher/teacher_leave_dialog.h"
#include "app/features/portals/presentation/teacher/teacher_portal_leave_screen.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/hr/data/hr_collections.h"

#include "desk_portal_screens.h"
#include "support/screenshots.h"

#include <functional>

// Header only: the portals' screenshot program renders the teacher and staff portals with it.
namespace morvik::testing {

// The teacher's own HR record with its balance and three of their requests: approved with a note,
// pending, rejected.
inline void storeDeskPortalLeave(DeskPortalScreens& env, const AppUser& teacher) {
    const DocumentDatabase db = env.service();
    // The id of this employee keys the balance document and goes into each request, so the three
    // kinds of record belong together only through it.
    HrEmployee employee = newTeacherEmployee(teacher, env.deskClock.now());
    (void)db.collection(collections::hrEmployees).doc(employee.id).set(hrEmployeeToDocument(employee));
    (void)db.collection(collections::hrLeaveBalances)
        .doc(employee.id)
        .set({{"schoolId", deskPortalSchool},
              {"employeeId", employee.id},
              {"casual", 9.5},
              {"medical", 8.0},
              {"earned", 15.0},
              {"compOff", 1.0}});
    // `from` counts days from the fixed clock and `days` includes the first day. With the clock on
    // 7 March 2025, lr-1 runs 15 to 16 February, lr-2 is 1 March alone and lr-3 runs 17 to 19
    // March. A null approver or note means the request has no such field.
    const struct {
        const char* id;
        const char* type;
        const char* status;
        int from;
        int days;
        bool half;
        const char* reason;
        const char* approver;
        const char* note;
    } requests[] = {
        {"lr-1", "medical", "approved", -20, 2, false, "Fever", "hrmgr-7f3k2q", "Get well soon"},
        {"lr-2", "halfDay", "rejected", -6, 1, true, "Bank visit", "admin-91", nullptr},
        {"lr-3", "casual", "pending", 10, 3, false, "Family wedding in Pune", nullptr, nullptr},
    };
    // Raised before use, so the requests are created at 09:01, 09:02 and 09:03 and no two share a
    // creation time.
    int minute = 0;
    for (const auto& r : requests) {
        const QDateTime from(env.deskClock.now().date().addDays(r.from), QTime(0, 0));
        // The last day is `days - 1` after the first. A half day keeps `days` at 1 so that both
        // dates fall on the same day, while the stored length becomes 0.5.
        DocumentMap request{{"schoolId", deskPortalSchool},
                            {"employeeId", employee.id},
                            {"employeeName", employee.fullName()},
                            {"type", r.type},
                            {"fromDate", Timestamp::fromDateTime(from)},
                            {"toDate", Timestamp::fromDateTime(from.addDays(r.days - 1))},
                            {"days", r.half ? 0.5 : static_cast<double>(r.days)},
                            {"status", r.status},
                            {"reason", r.reason},
                            {"isHalfDay", r.half},
                            {"userId", teacher.uid},
                            {"createdAt", Timestamp::fromDateTime(env.deskClock.now().addSecs(60 * ++minute))}};
        // A null pointer leaves the field out of the document altogether instead of storing an
        // empty text.
        if (r.approver) request.set("approverId", QString::fromLatin1(r.approver));
        if (r.note) request.set("approverNote", QString::fromLatin1(r.note));
        (void)db.collection(collections::hrLeaveRequests).doc(QString::fromLatin1(r.id)).set(request);
    }
}

// The shots teacher_home, teacher_leave, teacher_leave_apply (the dialog alone), staff_home and
// staff_attendance (an accountant's own day), each written to `path(shot)`, at `width`.
inline bool deskPortalShots(const std::function<QString(const QString& shot)>& path, int width) {
    // Gathered with `&=`, which does not short-circuit, so later shots are still taken after one
    // has failed.
    bool ok = true;
    {
        const AppUser teacher = deskPortalUser(UserRole::teacher, QStringLiteral("tch-5a2b9c"));
        DeskPortalScreens env(teacher, memoryBackend(), {}, QSize(width, 720));
        storeDeskPortalLeave(env, teacher);
        env.go(QStringLiteral("/dashboard/teacher"));
        ok &= saveScreenshot(*env.window, path(QStringLiteral("teacher_home")));
        env.go(QStringLiteral("/dashboard/teacher/leave"));
        ok &= saveScreenshot(*env.window, path(QStringLiteral("teacher_leave")));
        // The page may be absent. The null then carries through to `dialog` and ends as a failed
        // shot instead of a crash.
        auto* leave = env.page<TeacherPortalLeaveScreen>();
        if (leave) leave->apply();
        drainEvents();
        TeacherLeaveDialog* dialog = leave ? leave->dialog() : nullptr;
        // A missing dialog counts as a failure, and the `&&` keeps it from being dereferenced.
        ok &= dialog && saveScreenshot(*dialog, path(QStringLiteral("teacher_leave_apply")));
        // Closed and drained here, while the environment that opened it is still alive.
        if (dialog) dialog->reject();
        drainEvents();
    }
    {
        const AppUser accountant = deskPortalUser(UserRole::accountant, QStringLiteral("acct-1"),
                                                  QStringLiteral("Vikram"), QStringLiteral("Nair"));
        DeskPortalScreens env(accountant, memoryBackend(), {}, QSize(width, 720));
        // Tied to the account by its uid and dated by the fixed clock, so it falls on the portal's
        // current day.
        const AttendanceRecord own{.id = QStringLiteral("att-acct-1"),
                                   .schoolId = deskPortalSchool,
                                   .targetId = accountant.uid,
                                   .targetType = attendanceStaffTarget,
                                   .date = env.deskClock.now(),
                                   .status = AttendanceStatus::halfDay};
        (void)env.service().collection(collections::attendance).doc(own.id).set(attendanceRecordToDocument(own));
        env.go(QStringLiteral("/dashboard/staff"));
        ok &= saveScreenshot(*env.window, path(QStringLiteral("staff_home")));
        env.go(QStringLiteral("/dashboard/staff/attendance"));
        ok &= saveScreenshot(*env.window, path(QStringLiteral("staff_attendance")));
    }
    return ok;
}

} // namespace morvik::testing
