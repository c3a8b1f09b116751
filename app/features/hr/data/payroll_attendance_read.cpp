/*
 * Gathers a month's attendance and leave for a payroll run in small steps. The caller repeats
 * step() until it returns true and then takes result(). Each step does the work of the current
 * stage, holidays first, then attendance, then leave, and a page read feeds its documents to the
 * shared tally. The stage moves on when its pages are finished, or straight to the end on a
 * failure.
 */
#include "app/features/hr/data/payroll_attendance_read.h"

#include "app/features/hr/data/leave_documents.h"

#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/hr/data/hr_collections.h"

namespace morvik {

namespace {

// Both ends are inclusive, matching a window that ends in the last millisecond of the month.
Query payrollAttendanceQuery(const DocumentDatabase& database, const QString& schoolId, const PayrollWindow& window) {
    return database.collection(collections::attendance)
        .whereEqualTo(QStringLiteral("schoolId"), schoolId)
        .whereEqualTo(QStringLiteral("targetType"), QStringLiteral("staff"))
        .whereGreaterThanOrEqualTo(QStringLiteral("date"), Timestamp::fromDateTime(window.start))
        .whereLessThanOrEqualTo(QStringLiteral("date"), Timestamp::fromDateTime(window.end))
        .orderBy(QStringLiteral("date"));
}

// There is no upper bound, so leave that lies wholly after the month is fetched too. For a June
// run, leave from 3 to 5 July arrives here and is dropped by addLeave, where the clipped end falls
// before the start.
Query payrollLeaveQuery(const DocumentDatabase& database, const QString& schoolId, const PayrollWindow& window) {
    return database.collection(collections::hrLeaveRequests)
        .whereEqualTo(QStringLiteral("schoolId"), schoolId)
        .whereEqualTo(QStringLiteral("status"), QStringLiteral("approved"))
        .whereGreaterThanOrEqualTo(QStringLiteral("toDate"), Timestamp::fromDateTime(window.start))
        .orderBy(QStringLiteral("toDate"));
}

} // namespace

// The tally and both queries derive their window from the same month and year, so what is fetched
// and what is counted share the same bounds.
PayrollAttendanceRead::PayrollAttendanceRead(const DocumentDatabase& database, const std::vector<HrEmployee>& employees,
                                             int month, const QString& schoolId, int year)
    : database_(database), schoolId_(schoolId), month_(month), year_(year),
      tally_(employees, PayrollWindow::of(month, year)),
      attendance_(
          DocumentPages::inQueryOrder(payrollAttendanceQuery(database, schoolId, PayrollWindow::of(month, year)))),
      leave_(DocumentPages::inQueryOrder(payrollLeaveQuery(database, schoolId, PayrollWindow::of(month, year)))) {}

bool PayrollAttendanceRead::step() {
    switch (stage_) {
    case Stage::holidays:
        workingDays_ = workingDaysIn(month_, year_, schoolHolidayKeys(database_, schoolId_));
        stage_ = Stage::attendance;
        break;
    case Stage::attendance:
        readPage(attendance_, Stage::leave, [this](const DocumentMap& record) { tally_.addAttendance(record); });
        break;
    case Stage::leave:
        readPage(leave_, Stage::over, [this](const DocumentMap& request) { tally_.addLeave(request); });
        break;
    // Calling again after the end is harmless: nothing is read and the answer stays true.
    case Stage::over:
        break;
    }
    return stage_ == Stage::over;
}

template <class Take> void PayrollAttendanceRead::readPage(DocumentPages& pages, Stage next, const Take& take) {
    const auto page = pages.next();
    // A failure in attendance skips the leave stage, as result() would discard the figures anyway.
    if (!page) {
        failure_ = ServerFailure(page.error().message());
        stage_ = Stage::over;
        return;
    }
    for (const DocumentSnapshot& document : *page)
        take(document.data());
    // Until the pages are finished the stage stays, and the next step reads the following page.
    if (pages.finished()) stage_ = next;
}

FailureOr<PayrollAttendanceRead::Summaries> PayrollAttendanceRead::result() const {
    // Checked first because the tally may hold the pages that were read before the failure.
    if (failure_) return *failure_;
    return tally_.summaries(workingDays_);
}

} // namespace morvik
