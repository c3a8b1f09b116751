/*
 * Collects names from rows and searches them by scanning a lower-cased copy. Both lists share
 * their indexes, so a match in the copy gives the name in its original letter case.
 */
#include "app/core/master_data/searchable_names.h"

namespace morvik {

QStringList masterDataNames(const MasterDataRows& rows) {
    QStringList names;
    names.reserve(static_cast<qsizetype>(rows.size()));
    for (const MasterDataRow& row : rows) {
        QString name = row.text(u"name");
        if (!name.isEmpty()) names.append(std::move(name));
    }
    return names;
}

SearchableNames::SearchableNames(QStringList names) : names_(std::move(names)) {
    lowered_.reserve(names_.size());
    for (const QString& name : names_)
        lowered_.append(name.toLower());
}

QStringList SearchableNames::search(const QString& query) const {
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty()) return names_.first(std::min(masterDataSearchLimit, names_.size()));
    QStringList starting;
    QStringList containing;
    // Stops at 20 names that start with the query, since nothing found later could enter the
    // result.
    for (qsizetype i = 0; i < names_.size() && starting.size() < masterDataSearchLimit; ++i) {
        const qsizetype at = lowered_[i].indexOf(needle);
        if (at == 0)
            starting.append(names_[i]);
        else if (at > 0 && containing.size() < masterDataSearchLimit)
            containing.append(names_[i]);
    }
    // Fills the places left: with 15 names starting with the query and 9 containing it, min(20 -
    // 15, 9) = 5 are added.
    starting.append(containing.first(std::min(masterDataSearchLimit - starting.size(), containing.size())));
    return starting;
}

} // namespace morvik
