#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
// The school's calendar events, which only the platform writes.
inline const QString events = QStringLiteral("events");
} // namespace collections

// The school's events.
CollectionSpecs eventsCalendarCollections();

} // namespace morvik
