#pragma once

#include "app/core/master_data/pincode_record.h"

#include <QtCore/QFuture>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

namespace morvik {

class MasterDataCache;
class MasterDataLoader;

// The one entry to master data: the Indian states, districts, cities and PIN codes and the countries.
// Queries are synchronous over whatever is loaded (nothing before the load completes); callers that need
// the data await `ensureLoaded` first.
class MasterDataService {
public:
    MasterDataService(MasterDataCache& cache, std::unique_ptr<MasterDataLoader> loader);
    ~MasterDataService();
    MasterDataService(const MasterDataService&) = delete;
    MasterDataService& operator=(const MasterDataService&) = delete;

    // Starts the load on the event loop unless it is done or under way; finishes when the data is
    // there (empty after a failed load). Never fails.
    QFuture<void> ensureLoaded();
    bool isLoaded() const;

    QStringList stateNames() const;
    // Type-ahead suggestions: at most 20 names, those starting with the query first.
    QStringList searchStates(const QString& query) const;
    QStringList searchCities(const QString& query) const;
    QStringList searchCountries(const QString& query) const;
    // Among the districts of `state` when it is not blank, else among all districts.
    QStringList searchDistricts(const QString& query, const QString& state) const;
    // The district names of a state given by name (any letter case) or code, in file order: those with
    // the state's code and those naming the state. Nothing for a blank state.
    QStringList districtsForState(const QString& state) const;
    // The post offices of a 6-character PIN code (blanks around it ignored); empty when unknown.
    std::vector<PincodeRecord> lookupPincode(const QString& pin) const;

private:
    // The state's code: given as a code, or looked up by name, or a 2-letter text taken as a code;
    // empty when none is known.
    QString stateCode(const QString& state) const;

    MasterDataCache& cache_;
    std::unique_ptr<MasterDataLoader> loader_;
};

} // namespace morvik
