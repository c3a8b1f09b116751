#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
inline const QString paymentTransactions = QStringLiteral("payment_transactions");
inline const QString paymentConfig = QStringLiteral("payment_config");
} // namespace collections

// The payment service's transactions and gateway settings.
CollectionSpecs paymentCollections();

} // namespace morvik
