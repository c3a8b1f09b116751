#pragma once

#include <QtCore/QString>

namespace morvik {

// A random (version 4) UUID in its lower-case text form without braces.
QString newUuidV4();

} // namespace morvik
