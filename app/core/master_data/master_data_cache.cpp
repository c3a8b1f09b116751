/*
 * Installs a complete set of master data by moving each list in and deriving its searchable names
 * from it.
 */
#include "app/core/master_data/master_data_cache.h"

namespace morvik {

void MasterDataCache::replace(MasterDataRows cities, MasterDataRows countries, MasterDataRows districts,
                              PincodeIndex pincodes, MasterDataRows states, MasterDataVersion version) {
    states_ = std::move(states);
    districts_ = std::move(districts);
    cities_ = std::move(cities);
    countries_ = std::move(countries);
    // The names are built from the members, because the parameters have already been moved from at
    // this point.
    stateNames_ = SearchableNames(masterDataNames(states_));
    districtNames_ = SearchableNames(masterDataNames(districts_));
    cityNames_ = SearchableNames(masterDataNames(cities_));
    countryNames_ = SearchableNames(masterDataNames(countries_));
    pincodes_ = std::move(pincodes);
    version_ = std::move(version);
    loaded_ = true;
}

} // namespace morvik
