/*
 * Names the routes of the identity cards area in one place, so that the screens navigating there
 * share the same strings.
 */
#pragma once

#include <QtCore/QString>

namespace morvik::IdCardPaths {

inline const QString dashboard = QStringLiteral("/dashboard/id-cards");
inline const QString generate = QStringLiteral("/dashboard/id-cards/generate");
inline const QString preview = QStringLiteral("/dashboard/id-cards/preview");
inline const QString verify = QStringLiteral("/dashboard/id-cards/verify");

} // namespace morvik::IdCardPaths
