#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/money.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>
#include <vector>

namespace morvik {

// The school's desk collections: the fee payments taken at the fee desk (`fee_payments`), which credit
// the fee ledgers and which no payment transaction holds. An online transaction credits no ledger and
// writes no fee payment, so the two together count every payment once.
struct PaymentDeskCollection {
    QString id;
    QString studentId;
    QString ledgerId;
    Money amount;
    // As the desk recorded it: "Cash", "Cheque", "UPI".
    QString paymentMode;
    QDateTime paidAt;
    QString receiptNumber;

    bool operator==(const PaymentDeskCollection&) const = default;
};

using PaymentDeskCollectionsListener = std::function<void(const FailureOr<std::vector<PaymentDeskCollection>>&)>;

class PaymentDeskCollections {
public:
    static constexpr qint64 recentLimit = 50;

    explicit PaymentDeskCollections(DocumentDatabase documents) : documents_(std::move(documents)) {}

    // Their sum to the paisa, every page of them; the read's failure, or that of an amount that is no
    // number.
    FailureOr<Money> total(const QString& schoolId) const;
    // The newest `recentLimit` of them, newest first, live; a school id that is empty gives none.
    Subscription watchRecent(const QString& schoolId, PaymentDeskCollectionsListener listener) const;

private:
    DocumentDatabase documents_;
};

} // namespace morvik
