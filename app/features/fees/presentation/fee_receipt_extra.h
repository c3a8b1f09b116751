#pragma once

#include "app/core/utils/money.h"

#include <QtCore/QString>

namespace morvik {

// One fee receipt as the receipt view shows and prints it: what the fee ledger and the collection workflow
// hand the receipt page, already as texts (the date as yyyy-MM-dd), except the amount.
struct FeeReceiptExtra {
    QString receiptNumber;
    QString studentName;
    QString admissionNumber;
    QString className;
    QString date;
    QString paymentMode;
    Money amount;
    QString installment;
    QString collectedBy;

    bool operator==(const FeeReceiptExtra&) const = default;
};

} // namespace morvik
