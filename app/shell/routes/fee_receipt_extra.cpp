/*
 * Turns the untyped map handed along by a navigation into a typed fee receipt, stopping at the
 * first key that is absent or of the wrong kind. Fields are read in the order written, so that
 * order decides which key an error names.
 */
#include "app/shell/routes/fee_receipt_extra.h"

#include <QtCore/QVariantMap>

namespace morvik {
namespace {

QVariant valueOfKind(const QVariantMap& map, const char* key, QMetaType::Type kind, const char* kindName) {
    const auto found = map.constFind(QLatin1String(key));
    if (found == map.constEnd()) {
        throw RouteArgumentError(std::string("The receipt has no \"") + key + "\"");
    }
    // The stored type must match exactly, with no conversion: an amount held as the integer 500 is
    // refused, while 500.0 passes. An empty text passes too.
    if (found->typeId() != kind) {
        throw RouteArgumentError(std::string("The receipt's \"") + key + "\" is not " + kindName);
    }
    return *found;
}

QString text(const QVariantMap& map, const char* key) {
    return valueOfKind(map, key, QMetaType::QString, "a text").toString();
}

} // namespace

FeeReceiptExtra feeReceiptExtraFrom(const std::any& extra) {
    const auto* map = std::any_cast<QVariantMap>(&extra);
    // The lines below dereference map, so throwMissingExtra must not return.
    if (!map) throwMissingExtra("the receipt's map of values");
    return FeeReceiptExtra{
        .receiptNumber = text(*map, "receiptNumber"),
        .studentName = text(*map, "studentName"),
        .admissionNumber = text(*map, "admissionNumber"),
        .className = text(*map, "className"),
        .date = text(*map, "date"),
        .paymentMode = text(*map, "paymentMode"),
        .amount = Money::fromRupees(valueOfKind(*map, "amount", QMetaType::Double, "a real number").toDouble()),
        .installment = text(*map, "installment"),
        .collectedBy = text(*map, "collectedBy"),
    };
}

} // namespace morvik
