#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
inline const QString libraryBooks = QStringLiteral("library_books");
inline const QString libraryTransactions = QStringLiteral("library_transactions");
inline const QString libraryRenewals = QStringLiteral("library_renewals");
inline const QString libraryReservations = QStringLiteral("library_reservations");
} // namespace collections

// The school's catalogue (the "library" report's rows), loans, renewals and reservations.
CollectionSpecs libraryCollections();

} // namespace morvik
