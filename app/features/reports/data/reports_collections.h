#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
// The school's stored report summaries, which the platform writes and the report screens read.
inline const QString reports = QStringLiteral("reports");
} // namespace collections

// The school's stored report summaries.
CollectionSpecs reportsCollections();

} // namespace morvik
