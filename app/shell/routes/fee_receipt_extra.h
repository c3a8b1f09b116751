#pragma once

#include "app/shell/routes/route_arguments.h"

#include <QtCore/QString>

#include <any>

namespace morvik {

// What the fee ledger and the collection workflow hand the receipt page: a QVariantMap whose values are
// already of the kinds the page shows (texts, and the amount as a real number).
struct FeeReceiptExtra {
    QString receiptNumber;
    QString studentName;
    QString admissionNumber;
    QString className;
    QString date;
    QString paymentMode;
    double amount = 0;
    QString installment;
    QString collectedBy;

    bool operator==(const FeeReceiptExtra&) const = default;
};

// Reads the receipt from the navigation's extra object; throws RouteArgumentError when it is not a map, or
// when a key is missing or holds a value of another kind.
FeeReceiptExtra feeReceiptExtraFrom(const std::any& extra);

// The receipt's nine values as the page's arguments, in the order of the page's constructor.
RouteArgumentReader feeReceiptArguments();

} // namespace morvik
