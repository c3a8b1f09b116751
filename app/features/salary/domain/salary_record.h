#pragma once

#include "app/core/utils/money.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <cstddef>

namespace morvik {

// One month's pay of one employee as the salary views show it.
struct SalaryRecord {
    QString id;
    QString schoolId;
    QString employeeId;
    // The employee's role or department.
    QString role;
    int month = 1;
    int year = 0;
    Money basicPay;
    Money allowances;
    Money deductions;
    Money netPay;
    // When the salary was paid or calculated.
    QDateTime paymentDate;
    QString status;

    bool operator==(const SalaryRecord&) const = default;
    // "SalaryRecord(id: …, schoolId: …, …)", every field in order.
    QString toString() const;
};

std::size_t salaryRecordHash(const SalaryRecord& record);

} // namespace morvik

template <> struct std::hash<morvik::SalaryRecord> {
    std::size_t operator()(const morvik::SalaryRecord& record) const { return morvik::salaryRecordHash(record); }
};
