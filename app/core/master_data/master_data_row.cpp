/*
 * Keeps a record's fields as a flat list searched from the front; a repeated key overwrites its
 * value in place and keeps its first position.
 */
#include "app/core/master_data/master_data_row.h"

namespace morvik {

void MasterDataRow::add(QString key, QString value) {
    for (auto& [name, existing] : fields_) {
        if (name == key) {
            existing = std::move(value);
            return;
        }
    }
    fields_.emplace_back(std::move(key), std::move(value));
}

QString MasterDataRow::text(QStringView key) const {
    for (const auto& [name, value] : fields_)
        if (name == key) return value;
    return {};
}

} // namespace morvik
