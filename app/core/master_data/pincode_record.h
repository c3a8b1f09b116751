#pragma once

#include "app/core/master_data/master_data_row.h"

#include <QtCore/QString>

namespace morvik {

// One post office of a PIN code, as the address fields take it.
struct PincodeRecord {
    QString pin;
    QString state;
    QString district;
    QString city;
    QString postOffice;

    bool operator==(const PincodeRecord&) const = default;
};

PincodeRecord pincodeRecordFromRow(const MasterDataRow& row);

} // namespace morvik
