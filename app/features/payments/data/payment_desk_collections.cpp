/*
 * Sums and lists one school's fee payments from the document database. The sum walks the
 * collection page by page in document id order, while the live view keeps a query on the newest
 * payments and hands its listener a fresh list at each snapshot. Both put an amount through the
 * same check before using it, and the first one that is neither null nor a number ends the whole
 * answer with a failure instead of being skipped. A blank school id is answered without a query.
 */
#include "app/features/payments/data/payment_desk_collections.h"

#include "app/core/utils/field_reader.h"
#include "app/features/fees/data/fee_collections.h"

#include <optional>

namespace morvik {

namespace {

// Serves both as the query's limit and as the mark of a full page in total, so the two uses have
// to stay one number.
constexpr qint64 deskCollectionsPageSize = 500;

std::optional<Failure> deskAmountProblem(const DocumentValue& amount) {
    if (amount.isNull() || amount.isNumber()) return std::nullopt;
    return serverWrongFieldFailure(
        WrongField{QStringLiteral("amount"), FieldKind::number, DocumentValue::typeName(amount.type())});
}

Money deskAmount(const DocumentValue& amount) {
    return amount.isNumber() ? Money::fromRupees(amount.toNumber()) : Money();
}

FailureOr<PaymentDeskCollection> deskCollectionFromDocument(const DocumentSnapshot& document) {
    const DocumentValue amount = document.get(QStringLiteral("amount"));
    // Has to come before deskAmount, which would turn a text amount into zero without a word.
    if (auto problem = deskAmountProblem(amount)) return *problem;
    // A payment date that is no timestamp gives an invalid QDateTime, not a failure.
    const DocumentValue paidAt = document.get(QStringLiteral("paymentDate"));
    return PaymentDeskCollection{document.id(),
                                 document.get(QStringLiteral("studentId")).toText(),
                                 document.get(QStringLiteral("ledgerId")).toText(),
                                 deskAmount(amount),
                                 document.get(QStringLiteral("paymentMode")).toText(),
                                 paidAt.isTimestamp() ? paidAt.toTimestamp().toDateTime() : QDateTime(),
                                 document.get(QStringLiteral("receiptNumber")).toText()};
}

} // namespace

FailureOr<Money> PaymentDeskCollections::total(const QString& schoolId) const {
    Money sum;
    if (schoolId.trimmed().isEmpty()) return sum;
    const Query pages = documents_.collection(collections::feePayments)
                            .whereEqualTo(QStringLiteral("schoolId"), schoolId)
                            .orderByDocumentId()
                            .limit(deskCollectionsPageSize);
    std::optional<DocumentSnapshot> last;
    while (true) {
        const auto page = last ? pages.startAfter(*last).get() : pages.get();
        if (!page) return failureOf(page.error());
        for (const DocumentSnapshot& payment : *page) {
            const DocumentValue amount = payment.get(QStringLiteral("amount"));
            if (auto problem = deskAmountProblem(amount)) return *problem;
            sum += deskAmount(amount);
        }
        // A page short of 500 is the last: 1,200 payments take reads of 500, 500 and 200, and
        // exactly 1,000 take a third, empty one. Leaving here also keeps back() from being called
        // on an empty page.
        if (page->size() < deskCollectionsPageSize) break;
        last = page->documents().back();
    }
    return sum;
}

Subscription PaymentDeskCollections::watchRecent(const QString& schoolId,
                                                 PaymentDeskCollectionsListener listener) const {
    if (schoolId.trimmed().isEmpty()) {
        // Runs before watchRecent returns, so the listener must be ready to be called by then.
        listener(std::vector<PaymentDeskCollection>{});
        return {};
    }
    return documents_.collection(collections::feePayments)
        .whereEqualTo(QStringLiteral("schoolId"), schoolId)
        .orderBy(QStringLiteral("paymentDate"), Query::Direction::descending)
        .limit(recentLimit)
        .addSnapshotListener([listener = std::move(listener)](const PlatformResult<QuerySnapshot>& snapshot) {
            if (!snapshot) {
                listener(failureOf(snapshot.error()));
                return;
            }
            std::vector<PaymentDeskCollection> collections;
            collections.reserve(static_cast<std::size_t>(snapshot->size()));
            for (const DocumentSnapshot& document : *snapshot) {
                FailureOr<PaymentDeskCollection> collection = deskCollectionFromDocument(document);
                if (!collection) {
                    listener(collection.failure());
                    return;
                }
                collections.push_back(std::move(*collection));
            }
            listener(collections);
        });
}

} // namespace morvik
