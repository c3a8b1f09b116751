#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace morvik {

// A random (version 4) UUID in its lower-case text form without braces.
QString newUuidV4();

// A name-based (version 5) UUID of the parts, in the same text form: the same parts give the same id
// on every device, so a record that must exist once per combination (a mark per examination, student
// and subject) is written to one document however often, or wherever, it is first saved.
QString nameBasedUuid(const QStringList& parts);

} // namespace morvik
