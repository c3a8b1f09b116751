#pragma once

#include <QtCore/QString>

#include <map>
#include <optional>

namespace morvik {

// The standard folders the platform can be asked for.
enum class StandardFolder { documents, downloads, applicationSupport, temporary, applicationCache, externalStorage };

// The platform's folder lookup. No answer means the platform failed or does not know the folder.
class FolderLookup {
public:
    virtual ~FolderLookup() = default;

    virtual std::optional<QString> find(StandardFolder folder) const = 0;
};

// The lookup over the desktop's standard locations. The application support folder is the program's
// own (MORVIK_DATA_DIR when set); there is no external storage on a desktop.
class QtFolderLookup final : public FolderLookup {
public:
    std::optional<QString> find(StandardFolder folder) const override;
};

// The environment variables the folder resolution reads: USERPROFILE, HOMEDRIVE, HOMEPATH, APPDATA and
// LOCALAPPDATA. A variable that is missing or empty counts as unset.
using FolderEnvironment = std::map<QString, QString>;

// Those variables as this process sees them.
FolderEnvironment processFolderEnvironment();

} // namespace morvik
