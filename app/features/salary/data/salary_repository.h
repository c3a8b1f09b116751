#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/salary/domain/salary_record.h"

#include <QtCore/QFuture>

#include <vector>

namespace morvik {

// Where the salary views read their records. Each read gives the list when done, or the failure of a
// read that failed.
class SalaryRepository {
public:
    virtual ~SalaryRepository() = default;

    // The employee's records, newest period first.
    virtual QFuture<FailureOr<std::vector<SalaryRecord>>> getSalaryHistory(const QString& schoolId,
                                                                           const QString& employeeId) = 0;
    // The school's records of one month.
    virtual QFuture<FailureOr<std::vector<SalaryRecord>>> getSalaryReports(const QString& schoolId, int month,
                                                                           int year) = 0;
};

} // namespace morvik
