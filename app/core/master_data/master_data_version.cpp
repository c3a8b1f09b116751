/*
 * Decides which asset path each dataset is read from. A path named in the version file wins, and a
 * fixed table of defaults fills in for datasets it leaves out. The same table gives the built-in
 * version its paths and the loader its second place to look.
 */
#include "app/core/master_data/master_data_version.h"

#include "app/core/utils/field_reader.h"

namespace morvik {

namespace {

// Built on the first call and then shared; callers get a reference that stays valid, so iterators
// from separate calls can be compared.
const std::map<QString, MasterDataDefaultPath>& defaultPaths() {
    static const std::map<QString, MasterDataDefaultPath> paths = {
        {master_data_keys::states,
         {QStringLiteral("assets/master_data/india_states_v1.json"),
          QStringLiteral("assets/master_data/india_states.json")}},
        {master_data_keys::districts,
         {QStringLiteral("assets/master_data/india_districts_v1.json"),
          QStringLiteral("assets/master_data/india_districts.json")}},
        {master_data_keys::cities,
         {QStringLiteral("assets/master_data/india_cities_v1.json"),
          QStringLiteral("assets/master_data/india_cities.json")}},
        {master_data_keys::pincodes,
         {QStringLiteral("assets/master_data/india_pincode_master_v1.json"),
          QStringLiteral("assets/master_data/india_pincode_master.json")}},
        {master_data_keys::countries,
         {QStringLiteral("assets/master_data/countries_iso_v1.json"),
          QStringLiteral("assets/master_data/iso_countries.json")}},
    };
    return paths;
}

} // namespace

MasterDataDefaultPath masterDataDefaultPath(const QString& key) {
    const auto found = defaultPaths().find(key);
    return found == defaultPaths().end() ? MasterDataDefaultPath{} : found->second;
}

MasterDataVersion MasterDataVersion::builtIn() {
    MasterDataVersion version{QStringLiteral("1.1.0"), {}};
    // Takes the primary paths alone; the fallbacks are still found through
    // `masterDataDefaultPath`.
    for (const auto& [key, paths] : defaultPaths())
        version.datasets.emplace(key, paths.primary);
    return version;
}

MasterDataVersion masterDataVersionFromJson(const Json& map) {
    MasterDataVersion version;
    JsonFieldReader read(map);
    const Json* field = read.value("version");
    version.version = field ? jsonValueText(*field) : QStringLiteral("0");
    const Json datasets = read.map("datasets");
    for (const auto& [key, path] : datasets.items()) {
        // Leaves the key out of the map, so `pathOf` gives the default path, where a stored text
        // would count as a named path.
        if (path.is_null()) continue;
        version.datasets.insert_or_assign(fromStd(key), jsonValueText(path));
    }
    return version;
}

QString MasterDataVersion::pathOf(const QString& key) const {
    const auto named = datasets.find(key);
    // A named path replaces the default primary altogether: with "x.json" named for the cities,
    // the loader tries "x.json" and then the fallback, not the default primary.
    return named != datasets.end() ? named->second : masterDataDefaultPath(key).primary;
}

} // namespace morvik
