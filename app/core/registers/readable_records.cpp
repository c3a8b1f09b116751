/*
 * Fills in the count first, then the noun and the joined ids in one call, so percent signs inside
 * ids stay literal.
 */
#include "app/core/registers/readable_records.h"

namespace morvik {

QString unreadableRecordsText(const QStringList& ids, const QString& singular, const QString& plural) {
    if (ids.isEmpty()) return {};
    return QStringLiteral("%1 %2 could not be read: %3")
        .arg(ids.size())
        .arg(ids.size() == 1 ? singular : plural, ids.join(QStringLiteral(", ")));
}

} // namespace morvik
