#pragma once

#include "app/core/utils/json.h"

#include <QtCore/QString>

#include <map>

namespace morvik {

// The dataset keys, in the order the loader reads them.
namespace master_data_keys {
inline constexpr const char* states = "states";
inline constexpr const char* districts = "districts";
inline constexpr const char* cities = "cities";
inline constexpr const char* countries = "countries";
inline constexpr const char* pincodes = "pincodes";
} // namespace master_data_keys

// Where a dataset is read from when the version file names nothing else, and where to look when that fails.
struct MasterDataDefaultPath {
    QString primary;
    QString fallback;
};
// The default and fallback paths of a dataset key; empty paths for an unknown key.
MasterDataDefaultPath masterDataDefaultPath(const QString& key);

inline const QString masterDataVersionPath = QStringLiteral("assets/master_data/master_data_version.json");

// The version file: the data version's text and the asset path of each dataset it names.
struct MasterDataVersion {
    QString version;
    std::map<QString, QString> datasets;

    // The version built into the program: "1.1.0" with the default path of every dataset.
    static MasterDataVersion builtIn();

    // The dataset's path as named here, else its default path.
    QString pathOf(const QString& key) const;

    bool operator==(const MasterDataVersion&) const = default;
};

// From the version file's object: "version" in its text form ("0" when absent), "datasets" from key
// to path in text form (null paths ignored).
MasterDataVersion masterDataVersionFromJson(const Json& map);

} // namespace morvik
