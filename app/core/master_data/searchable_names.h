#pragma once

#include "app/core/master_data/master_data_row.h"

#include <QtCore/QStringList>

namespace morvik {

// The most names a type-ahead search gives.
inline constexpr qsizetype masterDataSearchLimit = 20;

// The "name" of each row in file order, empty names dropped.
QStringList masterDataNames(const MasterDataRows& rows);

// Names in file order, ready for type-ahead searches (their lower-cased forms are kept beside them).
class SearchableNames {
public:
    SearchableNames() = default;
    explicit SearchableNames(QStringList names);

    const QStringList& names() const { return names_; }

    // With a blank query the first names; otherwise the names that start with the trimmed query, then the
    // names that contain it elsewhere, each in file order, ignoring letter case; at most 20.
    QStringList search(const QString& query) const;

private:
    QStringList names_;
    QStringList lowered_;
};

} // namespace morvik
