#include "app/core/utils/uuid.h"

#include <QtCore/QUuid>

namespace morvik {

namespace {

// Our own namespace for name-based ids; it must never change, or ids derived before would no longer match.
const QUuid recordIdNamespace(QStringLiteral("{6d3f2b1e-94a7-4c58-b0e2-7a1c9f4d8e36}"));

} // namespace

QString newUuidV4() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString nameBasedUuid(const QStringList& parts) {
    // A unit separator between the parts keeps ("ab", "c") and ("a", "bc") apart.
    return QUuid::createUuidV5(recordIdNamespace, parts.join(QChar(0x1F))).toString(QUuid::WithoutBraces);
}

} // namespace morvik
