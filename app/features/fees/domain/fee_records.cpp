/*
 * Holds the calculations on fee records: the total of a structure, hashes, a text form for each
 * record and the figures derived for a ledger. A ledger's pending amount and status follow from
 * its total, discount, fine and paid amount, and withEngineFigures is where they are worked out,
 * for payments as for discounts and fines.
 */
#include "app/features/fees/domain/fee_records.h"

#include "app/core/utils/money_text.h"
#include "app/core/utils/record_text.h"

#include <QtCore/QHashFunctions>

#include <utility>

namespace morvik {

// A new charge must be added here as well as to the hash and the text below, since each lists the
// charges by hand.
Money feeStructureTotal(const FeeStructure& s) {
    return s.admissionFee + s.tuitionFee + s.examinationFee + s.transportFee + s.libraryFee + s.computerFee +
           s.annualCharges + s.otherCharges;
}

// The type name goes into the hash so that records of different types with equal fields do not
// share their input. Amounts enter as whole paise.
std::size_t qHash(const FeeStructure& s, std::size_t seed) noexcept {
    return qHashMulti(seed, QStringLiteral("FeeStructure"), s.id, s.schoolId, s.academicYear, s.classId,
                      s.admissionFee.paise(), s.tuitionFee.paise(), s.examinationFee.paise(), s.transportFee.paise(),
                      s.libraryFee.paise(), s.computerFee.paise(), s.annualCharges.paise(), s.otherCharges.paise());
}

std::size_t qHash(const FeeLedger& l, std::size_t seed) noexcept {
    return qHashMulti(seed, QStringLiteral("FeeLedger"), l.id, l.schoolId, l.studentId, l.academicYear,
                      l.feeStructureId, l.totalAmount.paise(), l.paidAmount.paise(), l.pendingAmount.paise(),
                      l.discountApplied.paise(), l.fineApplied.paise(), l.status);
}

std::size_t qHash(const FeePayment& p, std::size_t seed) noexcept {
    const QDateTime& date = p.paymentDate.dateTime;
    // An invalid date hashes as 0. The UTC flag and the extra microseconds enter separately,
    // because milliseconds since the epoch carry neither.
    return qHashMulti(seed, QStringLiteral("FeePayment"), p.id, p.schoolId, p.ledgerId, p.studentId, p.amount.paise(),
                      p.paymentMode, date.isValid() ? date.toMSecsSinceEpoch() : qint64(0), date.timeSpec() == Qt::UTC,
                      p.paymentDate.extraMicroseconds, p.receiptNumber, p.notes);
}

QString feeRecordText(const FeeStructure& s) {
    return RecordText{QStringLiteral("FeeStructure"), {}}
        .add("id", s.id)
        .add("schoolId", s.schoolId)
        .add("academicYear", s.academicYear)
        .add("classId", s.classId)
        .add("admissionFee", rupeesNumberText(s.admissionFee))
        .add("tuitionFee", rupeesNumberText(s.tuitionFee))
        .add("examinationFee", rupeesNumberText(s.examinationFee))
        .add("transportFee", rupeesNumberText(s.transportFee))
        .add("libraryFee", rupeesNumberText(s.libraryFee))
        .add("computerFee", rupeesNumberText(s.computerFee))
        .add("annualCharges", rupeesNumberText(s.annualCharges))
        .add("otherCharges", rupeesNumberText(s.otherCharges))
        .text();
}

QString feeRecordText(const FeeLedger& l) {
    return RecordText{QStringLiteral("FeeLedger"), {}}
        .add("id", l.id)
        .add("schoolId", l.schoolId)
        .add("studentId", l.studentId)
        .add("academicYear", l.academicYear)
        .add("feeStructureId", l.feeStructureId)
        .add("totalAmount", rupeesNumberText(l.totalAmount))
        .add("paidAmount", rupeesNumberText(l.paidAmount))
        .add("pendingAmount", rupeesNumberText(l.pendingAmount))
        .add("discountApplied", rupeesNumberText(l.discountApplied))
        .add("fineApplied", rupeesNumberText(l.fineApplied))
        .add("status", l.status)
        .text();
}

QString feeRecordText(const FeePayment& p) {
    return RecordText{QStringLiteral("FeePayment"), {}}
        .add("id", p.id)
        .add("schoolId", p.schoolId)
        .add("ledgerId", p.ledgerId)
        .add("studentId", p.studentId)
        .add("amount", rupeesNumberText(p.amount))
        .add("paymentMode", p.paymentMode)
        .add("paymentDate", isoDateTimeText(p.paymentDate))
        .add("receiptNumber", p.receiptNumber)
        .add("notes", p.notes)
        .text();
}

// A total of 30,000 with a discount of 500 and nothing paid leaves 29,500 pending. Paying 10,000
// leaves 19,500 and the partial status; paying 29,500 leaves zero and the paid status.
FeeLedger withEngineFigures(FeeLedger ledger) {
    const Money pending = ledger.totalAmount - ledger.discountApplied + ledger.fineApplied - ledger.paidAmount;
    // An overpaid ledger shows zero pending, not a negative amount.
    ledger.pendingAmount = pending.isNegative() ? Money() : pending;
    // The paid status needs a positive paid amount as well as nothing pending.
    if (ledger.paidAmount.isPositive() && ledger.pendingAmount.isZero())
        ledger.status = feeStatusPaid;
    else if (ledger.paidAmount.isPositive())
        ledger.status = feeStatusPartial;
    else
        ledger.status = feeStatusPending;
    return ledger;
}

FeeLedger withPaymentApplied(FeeLedger ledger, Money amount) {
    // The amount is added to what was paid before, so each payment must be applied just once to a
    // given ledger.
    ledger.paidAmount += amount;
    return withEngineFigures(std::move(ledger));
}

} // namespace morvik
