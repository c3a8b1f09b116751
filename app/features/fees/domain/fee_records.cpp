#include "app/features/fees/domain/fee_records.h"

#include "app/core/utils/number_text.h"
#include "app/core/utils/record_text.h"

#include <QtCore/QHashFunctions>

namespace morvik {

namespace {

constexpr double paidTolerance = 0.009;

} // namespace

double feeStructureTotal(const FeeStructure& s) {
    return s.admissionFee + s.tuitionFee + s.examinationFee + s.transportFee + s.libraryFee + s.computerFee +
           s.annualCharges + s.otherCharges;
}

std::size_t qHash(const FeeStructure& s, std::size_t seed) noexcept {
    return qHashMulti(seed, QStringLiteral("FeeStructure"), s.id, s.schoolId, s.academicYear, s.classId, s.admissionFee,
                      s.tuitionFee, s.examinationFee, s.transportFee, s.libraryFee, s.computerFee, s.annualCharges,
                      s.otherCharges);
}

std::size_t qHash(const FeeLedger& l, std::size_t seed) noexcept {
    return qHashMulti(seed, QStringLiteral("FeeLedger"), l.id, l.schoolId, l.studentId, l.academicYear,
                      l.feeStructureId, l.totalAmount, l.paidAmount, l.pendingAmount, l.discountApplied, l.fineApplied,
                      l.status);
}

std::size_t qHash(const FeePayment& p, std::size_t seed) noexcept {
    const QDateTime& date = p.paymentDate.dateTime;
    return qHashMulti(seed, QStringLiteral("FeePayment"), p.id, p.schoolId, p.ledgerId, p.studentId, p.amount,
                      p.paymentMode, date.isValid() ? date.toMSecsSinceEpoch() : qint64(0), date.timeSpec() == Qt::UTC,
                      p.paymentDate.extraMicroseconds, p.receiptNumber, p.notes);
}

QString feeRecordText(const FeeStructure& s) {
    return RecordText{QStringLiteral("FeeStructure"), {}}
        .add("id", s.id)
        .add("schoolId", s.schoolId)
        .add("academicYear", s.academicYear)
        .add("classId", s.classId)
        .add("admissionFee", numberText(s.admissionFee))
        .add("tuitionFee", numberText(s.tuitionFee))
        .add("examinationFee", numberText(s.examinationFee))
        .add("transportFee", numberText(s.transportFee))
        .add("libraryFee", numberText(s.libraryFee))
        .add("computerFee", numberText(s.computerFee))
        .add("annualCharges", numberText(s.annualCharges))
        .add("otherCharges", numberText(s.otherCharges))
        .text();
}

QString feeRecordText(const FeeLedger& l) {
    return RecordText{QStringLiteral("FeeLedger"), {}}
        .add("id", l.id)
        .add("schoolId", l.schoolId)
        .add("studentId", l.studentId)
        .add("academicYear", l.academicYear)
        .add("feeStructureId", l.feeStructureId)
        .add("totalAmount", numberText(l.totalAmount))
        .add("paidAmount", numberText(l.paidAmount))
        .add("pendingAmount", numberText(l.pendingAmount))
        .add("discountApplied", numberText(l.discountApplied))
        .add("fineApplied", numberText(l.fineApplied))
        .add("status", l.status)
        .text();
}

QString feeRecordText(const FeePayment& p) {
    return RecordText{QStringLiteral("FeePayment"), {}}
        .add("id", p.id)
        .add("schoolId", p.schoolId)
        .add("ledgerId", p.ledgerId)
        .add("studentId", p.studentId)
        .add("amount", numberText(p.amount))
        .add("paymentMode", p.paymentMode)
        .add("paymentDate", isoDateTimeText(p.paymentDate))
        .add("receiptNumber", p.receiptNumber)
        .add("notes", p.notes)
        .text();
}

FeeLedger withEngineFigures(FeeLedger ledger) {
    const double pending = ledger.totalAmount - ledger.discountApplied + ledger.fineApplied - ledger.paidAmount;
    ledger.pendingAmount = pending < 0 ? 0 : pending;
    if (ledger.paidAmount > 0 && ledger.pendingAmount <= paidTolerance)
        ledger.status = feeStatusPaid;
    else if (ledger.paidAmount > 0 && ledger.pendingAmount > 0)
        ledger.status = feeStatusPartial;
    else
        ledger.status = feeStatusPending;
    return ledger;
}

FeeLedger withPaymentApplied(FeeLedger ledger, double amount) {
    ledger.paidAmount += amount;
    ledger.pendingAmount = ledger.totalAmount - ledger.paidAmount - ledger.discountApplied + ledger.fineApplied;
    ledger.status = ledger.pendingAmount > 0 ? feeStatusPartial : feeStatusPaid;
    return ledger;
}

} // namespace morvik
