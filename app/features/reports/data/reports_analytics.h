#pragma once

#include "app/core/errors/failure.h"
#include "app/core/utils/money.h"
#include "app/core/registers/document_pages.h"

#include <optional>

namespace morvik {

// The reports dashboard's figures of one school. A figure is absent when its collection holds no
// document of the school; a read that failed keeps its failure instead.
struct ReportsAnalytics {
    // The share of attendance records whose status is exactly "present", 0 to 100.
    std::optional<double> attendanceRate;
    std::optional<Failure> attendanceFailure;
    // The sum of the fee payments' amounts (a missing amount counts as nothing).
    std::optional<Money> totalFees;
    std::optional<Failure> feesFailure;

    bool operator==(const ReportsAnalytics&) const = default;
};

// The figures read from the collections the attendance and fee registers write, a page per step: every
// attendance record of the school, then every fee payment.
class ReportsAnalyticsRead {
public:
    ReportsAnalyticsRead(const DocumentDatabase& database, const QString& schoolId);

    // Reads the next page; whether the figures are complete.
    bool step();
    const ReportsAnalytics& figures() const { return figures_; }

private:
    void stepAttendance();
    void stepFees();

    DocumentPages attendance_;
    DocumentPages payments_;
    qint64 records_ = 0;
    qint64 present_ = 0;
    qint64 paymentCount_ = 0;
    Money feeSum_;
    bool feesOver_ = false;
    ReportsAnalytics figures_;
};

} // namespace morvik
