/*
 * Groups records under their PIN and keeps a separate count of all added.
 */
#include "app/core/master_data/pincode_index.h"

namespace morvik {

void PincodeIndex::add(PincodeRecord record) {
    ++recordCount_;
    if (record.pin.isEmpty()) return;
    byPin_[record.pin].push_back(std::move(record));
}

} // namespace morvik
