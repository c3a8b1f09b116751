#pragma once

#include "app/core/master_data/pincode_record.h"

#include <QtCore/QHash>

#include <vector>

namespace morvik {

// The PIN records by PIN code (the text as written in the file), each code's records in file order.
class PincodeIndex {
public:
    // Counts every record; one with an empty pin is not indexed.
    void add(PincodeRecord record);

    std::vector<PincodeRecord> records(const QString& pin) const { return byPin_.value(pin); }
    // Records added, indexed or not.
    std::size_t recordCount() const { return recordCount_; }
    qsizetype pinCount() const { return byPin_.size(); }

private:
    QHash<QString, std::vector<PincodeRecord>> byPin_;
    std::size_t recordCount_ = 0;
};

} // namespace morvik
