#pragma once

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/money.h"

#include <QtCore/QString>

#include <cstddef>

namespace morvik {

// The fee heads of one class for one academic year.
struct FeeStructure {
    QString id;
    QString schoolId;
    QString academicYear;
    QString classId;
    Money admissionFee;
    Money tuitionFee;
    Money examinationFee;
    Money transportFee;
    Money libraryFee;
    Money computerFee;
    Money annualCharges;
    Money otherCharges;

    bool operator==(const FeeStructure&) const = default;
};

// The plain sum of the eight fee heads.
Money feeStructureTotal(const FeeStructure& structure);

inline const QString feeStatusPaid = QStringLiteral("Paid");
inline const QString feeStatusPartial = QStringLiteral("Partial Payment");
inline const QString feeStatusPending = QStringLiteral("Pending");

// One student's fee account for one academic year.
struct FeeLedger {
    QString id;
    QString schoolId;
    QString studentId;
    QString academicYear;
    QString feeStructureId;
    Money totalAmount;
    Money paidAmount;
    Money pendingAmount;
    Money discountApplied;
    Money fineApplied;
    QString status;

    bool operator==(const FeeLedger&) const = default;
};

// One payment against a ledger; its date is local wall time to the microsecond.
struct FeePayment {
    QString id;
    QString schoolId;
    QString ledgerId;
    QString studentId;
    Money amount;
    QString paymentMode;
    PreciseDateTime paymentDate;
    QString receiptNumber;
    QString notes;

    bool operator==(const FeePayment&) const = default;
};

std::size_t qHash(const FeeStructure& structure, std::size_t seed = 0) noexcept;
std::size_t qHash(const FeeLedger& ledger, std::size_t seed = 0) noexcept;
std::size_t qHash(const FeePayment& payment, std::size_t seed = 0) noexcept;

// The kind name and every field in order: "FeeLedger(id: l1, schoolId: s1, ...)".
QString feeRecordText(const FeeStructure& structure);
QString feeRecordText(const FeeLedger& ledger);
QString feeRecordText(const FeePayment& payment);

// The collection engine's rule: pending = total - discount + fine - paid, never below 0; "Paid" once
// something is paid and nothing is left, "Partial Payment" while more is left, else "Pending".
FeeLedger withEngineFigures(FeeLedger ledger);

// A payment applied the way the cloud path applies it: paid grows by the amount and the rest follows
// the collection engine's rule.
FeeLedger withPaymentApplied(FeeLedger ledger, Money amount);

} // namespace morvik
