#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/registers/document_pages.h"
#include "app/features/hr/data/payroll_engine.h"

#include "morvik/platform/document_database.h"

#include <map>
#include <optional>
#include <vector>

namespace morvik {

// What a run pays from, read one query per step so that a long month holds no turn of the event loop:
// the school's holidays (for the working days), then every page of the month's staff attendance (by
// school, `targetType` "staff" and the range of `date`), then every page of the school's approved leave
// that ends in the month or later, each page tallied for the run's employees. A failed attendance or
// leave read fails the whole; the holidays are read as the leave screens read them (none on an error).
class PayrollAttendanceRead {
public:
    using Summaries = std::map<QString, EmployeeAttendanceSummary>;

    PayrollAttendanceRead(const DocumentDatabase& database, const std::vector<HrEmployee>& employees, int month,
                          const QString& schoolId, int year);

    // One read; true once the read is over, done or failed.
    bool step();
    // Once over: one summary per employee, or the failure of the read.
    FailureOr<Summaries> result() const;
    // The month's working days, once the holidays are read (1 before).
    int workingDays() const { return workingDays_; }

private:
    enum class Stage { holidays, attendance, leave, over };

    // One page of `pages` to `take`; the stage after it once the pages are read.
    template <class Take> void readPage(DocumentPages& pages, Stage next, const Take& take);

    DocumentDatabase database_;
    QString schoolId_;
    int month_;
    int year_;
    AttendanceTally tally_;
    DocumentPages attendance_;
    DocumentPages leave_;
    Stage stage_ = Stage::holidays;
    int workingDays_ = 1;
    std::optional<Failure> failure_;
};

} // namespace morvik
