/*
 * Answers queries straight from the cache and passes loading on to the loader. District queries
 * for a state first turn the state's text into a code, then scan the districts for that code or
 * name. Nothing is kept between calls, so a district search within a state builds its name list
 * anew each time.
 */
#include "app/core/master_data/master_data_service.h"

#include "app/core/master_data/master_data_cache.h"
#include "app/core/master_data/master_data_loader.h"

namespace morvik {

namespace {
constexpr qsizetype pinLength = 6;
constexpr qsizetype stateCodeLength = 2;
} // namespace

MasterDataService::MasterDataService(MasterDataCache& cache, std::unique_ptr<MasterDataLoader> loader)
    : cache_(cache), loader_(std::move(loader)) {}

MasterDataService::~MasterDataService() = default;

QFuture<void> MasterDataService::ensureLoaded() {
    return loader_->ensureLoaded();
}

bool MasterDataService::isLoaded() const {
    return cache_.loaded();
}

QStringList MasterDataService::stateNames() const {
    return cache_.stateNames().names();
}

QStringList MasterDataService::searchStates(const QString& query) const {
    return cache_.stateNames().search(query);
}

QStringList MasterDataService::searchCities(const QString& query) const {
    return cache_.cityNames().search(query);
}

QStringList MasterDataService::searchCountries(const QString& query) const {
    return cache_.countryNames().search(query);
}

QStringList MasterDataService::searchDistricts(const QString& query, const QString& state) const {
    if (state.trimmed().isEmpty()) return cache_.districtNames().search(query);
    return SearchableNames(districtsForState(state)).search(query);
}

QStringList MasterDataService::districtsForState(const QString& state) const {
    const QString name = state.trimmed().toLower();
    if (name.isEmpty()) return {};
    const QString code = stateCode(state);
    QStringList names;
    for (const MasterDataRow& district : cache_.districts()) {
        // Without a known code only the state's name tells: a district lacking a code belongs to no
        // state in particular, not to every state whose code is unknown.
        const bool sameCode = !code.isEmpty() && district.text(u"stateCode") == code;
        // Either match is enough. `name` is the caller's own text, so for a state given as "KL"
        // the second test compares with "kl" and it is the code that finds the districts.
        if (!sameCode && district.text(u"state").toLower() != name) continue;
        const QString districtName = district.text(u"name");
        if (!districtName.isEmpty()) names.append(districtName);
    }
    return names;
}

QString MasterDataService::stateCode(const QString& state) const {
    const QString trimmed = state.trimmed();
    const QString lowered = trimmed.toLower();
    for (const MasterDataRow& row : cache_.states()) {
        // The code is compared with its letter case and the name without, and the first row
        // matching either way decides.
        if (row.text(u"code") == trimmed) return trimmed;
        // A row without a code gives the empty text here, which leaves the caller matching by name
        // alone.
        if (row.text(u"name").toLower() == lowered) return row.text(u"code");
    }
    // For text no row matched: "kl" becomes "KL", while a longer unknown name gives no code.
    return trimmed.size() == stateCodeLength ? trimmed.toUpper() : QString();
}

std::vector<PincodeRecord> MasterDataService::lookupPincode(const QString& pin) const {
    const QString trimmed = pin.trimmed();
    // Counts characters and does not check for digits; "110 001" has seven and finds nothing.
    if (trimmed.size() != pinLength) return {};
    return cache_.pincodeRecords(trimmed);
}

} // namespace morvik
