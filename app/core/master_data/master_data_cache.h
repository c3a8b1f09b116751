#pragma once

#include "app/core/master_data/master_data_row.h"
#include "app/core/master_data/master_data_version.h"
#include "app/core/master_data/pincode_index.h"
#include "app/core/master_data/searchable_names.h"

namespace morvik {

// The loaded master data, held for the life of the process: the lists in file order and the PIN index.
// Empty and not loaded until the loader installs the data in one step.
class MasterDataCache {
public:
    MasterDataCache() = default;
    MasterDataCache(const MasterDataCache&) = delete;
    MasterDataCache& operator=(const MasterDataCache&) = delete;

    bool loaded() const { return loaded_; }
    const MasterDataVersion& version() const { return version_; }
    const MasterDataRows& states() const { return states_; }
    const MasterDataRows& districts() const { return districts_; }
    const MasterDataRows& cities() const { return cities_; }
    const MasterDataRows& countries() const { return countries_; }
    const SearchableNames& stateNames() const { return stateNames_; }
    const SearchableNames& districtNames() const { return districtNames_; }
    const SearchableNames& cityNames() const { return cityNames_; }
    const SearchableNames& countryNames() const { return countryNames_; }
    // The records of a PIN code as written in the file (not trimmed), in file order; empty when unknown.
    std::vector<PincodeRecord> pincodeRecords(const QString& pin) const { return pincodes_.records(pin); }
    // How many distinct PIN codes the index holds.
    qsizetype pincodeCount() const { return pincodes_.pinCount(); }

    // Installs new data in one step and marks the cache loaded.
    void replace(MasterDataRows cities, MasterDataRows countries, MasterDataRows districts, PincodeIndex pincodes,
                 MasterDataRows states, MasterDataVersion version);

private:
    bool loaded_ = false;
    MasterDataVersion version_;
    MasterDataRows states_;
    MasterDataRows districts_;
    MasterDataRows cities_;
    MasterDataRows countries_;
    SearchableNames stateNames_;
    SearchableNames districtNames_;
    SearchableNames cityNames_;
    SearchableNames countryNames_;
    PincodeIndex pincodes_;
};

} // namespace morvik
