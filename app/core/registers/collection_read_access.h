#pragma once

#include "app/core/registers/collection_spec.h"
#include "app/core/session/user_role.h"

#include <QtCore/QString>

namespace morvik {

// Whether a member of a school whose role is `role` reads the whole of the school's `collection` (every
// document, as a query without a person's filter reads it) under the collection's own access row in
// `specs`, named by the collection or kept under each school's document: the row lets every signed-in
// user read, or its read permissions hold one of the role's. The platform operator reads everything; a
// collection of no such row is the platform's alone.
bool roleReadsWholeCollection(const CollectionSpecs& specs, const QString& collection, UserRole role);

} // namespace morvik
