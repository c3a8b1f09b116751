/*
 * Builds the texts for a date and for marks that portal rows show.
 */
#include "app/features/portals/presentation/shared/portal_texts.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/number_text.h"

#include <cmath>

namespace morvik {

QString portalShortDate(const QDateTime& value) {
    return calendarDateText(value.toLocalTime());
}

QString portalMarksText(double marks) {
    // The finite test comes first because an infinity equals its own truncation but has no qint64
    // value; 45.0 gives "45".
    if (std::isfinite(marks) && marks == std::trunc(marks)) return QString::number(static_cast<qint64>(marks));
    return numberText(marks);
}

} // namespace morvik
