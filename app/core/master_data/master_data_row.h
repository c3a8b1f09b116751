#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <utility>
#include <vector>

namespace morvik {

// One record of a master data file: its fields in their text form, in file order. A field that is absent
// (or null) reads as the empty text. Records hold a handful of fields, so a flat list beats a hash.
class MasterDataRow {
public:
    void reserve(std::size_t fields) { fields_.reserve(fields); }
    // A key given twice keeps its last value, as a JSON object does.
    void add(QString key, QString value);
    QString text(QStringView key) const;

    bool operator==(const MasterDataRow&) const = default;

private:
    std::vector<std::pair<QString, QString>> fields_;
};

using MasterDataRows = std::vector<MasterDataRow>;

} // namespace morvik
