#pragma once

#include "app/core/utils/date_time_text.h"

#include <QtCore/QString>

#include <cstddef>

namespace morvik {

// The fee heads of one class for one academic year.
struct FeeStructure {
    QString id;
    QString schoolId;
    QString academicYear;
    QString classId;
    double admissionFee = 0;
    double tuitionFee = 0;
    double examinationFee = 0;
    double transportFee = 0;
    double libraryFee = 0;
    double computerFee = 0;
    double annualCharges = 0;
    double otherCharges = 0;

    bool operator==(const FeeStructure&) const = default;
};

// The plain sum of the eight fee heads.
double feeStructureTotal(const FeeStructure& structure);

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
    double totalAmount = 0;
    double paidAmount = 0;
    double pendingAmount = 0;
    double discountApplied = 0;
    double fineApplied = 0;
    QString status;

    bool operator==(const FeeLedger&) const = default;
};

// One payment against a ledger; its date is local wall time to the microsecond.
struct FeePayment {
    QString id;
    QString schoolId;
    QString ledgerId;
    QString studentId;
    double amount = 0;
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
// something is paid and at most 0.009 is left, "Partial Payment" while more is left, else "Pending".
FeeLedger withEngineFigures(FeeLedger ledger);

// A payment applied the way the cloud path applies it: paid grows by the amount, pending =
// total - paid - discount + fine (an overpayment leaves it negative), "Partial Payment" while it is
// above 0, else "Paid".
FeeLedger withPaymentApplied(FeeLedger ledger, double amount);

} // namespace morvik
