#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
inline const QString supportTickets = QStringLiteral("support_tickets");
inline const QString faqs = QStringLiteral("faqs");
} // namespace collections

// The support desk's tickets and questions.
CollectionSpecs supportCollections();

} // namespace morvik
