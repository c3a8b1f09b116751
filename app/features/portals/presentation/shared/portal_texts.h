#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace morvik {

// The short date of the portals: the local calendar date as YYYY-MM-DD ("2026-06-05").
QString portalShortDate(const QDateTime& value);

// Marks as the portals write them: whole marks without a point ("0", "45"), others as they read ("45.5").
QString portalMarksText(double marks);

} // namespace morvik
