#pragma once

#include "app/features/fees/domain/fee_records.h"

#include <QtCore/QString>
#include <QtCore/QVariantMap>

namespace morvik {

class ProviderContainer;

// What a receipt says of its student: the full name, admission number and class name from the student's
// record and its class. When the record cannot be read the name is the student id and the rest is empty;
// a class that cannot be read leaves the class name empty.
struct FeeReceiptStudent {
    QString name{};
    QString admissionNumber{};
    QString className{};

    bool operator==(const FeeReceiptStudent&) const = default;
};

FeeReceiptStudent feeReceiptStudent(ProviderContainer& container, const QString& studentId);

// The receipt page's nine values for a payment: texts, and the amount as a real number; the date is the
// payment's local calendar date.
QVariantMap feeReceiptMap(const FeePayment& payment, const FeeReceiptStudent& student, const QString& installment,
                          const QString& collectedBy);

} // namespace morvik
