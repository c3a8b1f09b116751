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

    static PincodeRecord fromMap(const MasterDataRow& row);

    bool operator==(const PincodeRecord&) const = default;
};

} // namespace morvik
