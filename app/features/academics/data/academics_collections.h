#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
inline const QString terms = QStringLiteral("terms");
inline const QString exams = QStringLiteral("exams");
} // namespace collections

// The academic calendar's terms and exam periods.
CollectionSpecs academicsCollections();

} // namespace morvik
