/*
 * Computes a school's attendance rate and fee total by paging through two collections, one page
 * per step(). Attendance is read first and fees after it, with running counts kept in members
 * between calls. The two figures fail separately: an attendance failure is recorded beside
 * whatever the fees give. Each figure is set only once its last page is in, so until then
 * figures() shows it as absent.
 */
#include "app/features/reports/data/reports_analytics.h"

#include "app/core/utils/console.h"
#include "app/core/utils/field_reader.h"

#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/fees/data/fee_collections.h"

namespace morvik {

namespace {

const QString reportsSchoolField = QStringLiteral("schoolId");

Query schoolDocuments(const DocumentDatabase& database, const QString& collection, const QString& schoolId) {
    return database.collection(collection).whereEqualTo(reportsSchoolField, schoolId);
}

} // namespace

ReportsAnalyticsRead::ReportsAnalyticsRead(const DocumentDatabase& database, const QString& schoolId)
    : attendance_(schoolDocuments(database, collections::attendance, schoolId)),
      payments_(schoolDocuments(database, collections::feePayments, schoolId)) {}

bool ReportsAnalyticsRead::step() {
    if (!attendance_.finished()) {
        stepAttendance();
        // False even after the last attendance page, because the fees still have to be read; the
        // next call starts them.
        return false;
    }
    if (!feesOver_) stepFees();
    return feesOver_;
}

void ReportsAnalyticsRead::stepAttendance() {
    const auto page = attendance_.next();
    if (!page) {
        Console::writeLine(QStringLiteral("Error fetching attendance: ") + page.error().message());
        figures_.attendanceFailure = ServerFailure(page.error().message());
        return;
    }
    for (const DocumentSnapshot& record : *page) {
        // Every record counts towards the total, also one whose status is missing or not a text,
        // which lowers the rate.
        ++records_;
        const DocumentValue status = record.get(QStringLiteral("status"));
        if (status.isText() && status.toText() == QLatin1String("present")) ++present_;
    }
    // With 45 of 60 records present this gives 75.0. The check for records avoids dividing by zero
    // and leaves the rate absent for an empty collection.
    if (attendance_.finished() && records_ > 0)
        figures_.attendanceRate = static_cast<double>(present_) / static_cast<double>(records_) * 100.0;
}

void ReportsAnalyticsRead::stepFees() {
    const auto page = payments_.next();
    if (!page) {
        Console::writeLine(QStringLiteral("Error fetching fees: ") + page.error().message());
        figures_.feesFailure = ServerFailure(page.error().message());
        // Ends the read for good; sums from earlier pages stay in feeSum_ and are not published.
        feesOver_ = true;
        return;
    }
    for (const DocumentSnapshot& payment : *page) {
        const DocumentValue amount = payment.get(QStringLiteral("amount"));
        if (!amount.isNull() && !amount.isNumber()) {
            // A sum without one of the payments would be a wrong figure: the card shows why there is none.
            const Failure failure = serverWrongFieldFailure(
                WrongField{QStringLiteral("amount"), FieldKind::number, DocumentValue::typeName(amount.type())});
            Console::writeLine(QStringLiteral("Error fetching fees: ") + failure.message);
            figures_.feesFailure = failure;
            feesOver_ = true;
            return;
        }
        // Counted even when the amount is null, so a school whose payments all lack an amount
        // still gets a total instead of an absent figure.
        ++paymentCount_;
        if (amount.isNumber()) feeSum_ += Money::fromRupees(amount.toNumber());
    }
    if (payments_.finished()) {
        feesOver_ = true;
        if (paymentCount_ > 0) figures_.totalFees = feeSum_;
    }
}

} // namespace morvik
