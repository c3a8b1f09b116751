/*
 * Builds a row's two texts; trimming the title drops the blank that a missing first or last name
 * leaves.
 */
#include "app/features/search/domain/student_search_hit.h"

namespace morvik {

QString StudentSearchHit::title() const {
    return (firstName + QLatin1Char(' ') + lastName).trimmed();
}

QString StudentSearchHit::subtitle() const {
    return QStringLiteral("Admissions > Grade ") + classId + QStringLiteral(" - ") + sectionId;
}

} // namespace morvik
