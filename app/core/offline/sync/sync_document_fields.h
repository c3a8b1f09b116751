#pragma once

#include <QtCore/QString>

namespace morvik {

// The field in which every synchronised document keeps the time of its last change: downloads order and
// resume by it, uploads stamp it with the server's time.
inline const QString updatedAtField = QStringLiteral("updatedAt");

} // namespace morvik
