#pragma once

#include "morvik/platform/platform_result.h"
#include "morvik/platform/plugin_registry.h"

#include <QtCore/QString>

namespace morvik {

// Opens addresses with the system's default handler. It opens only the files the program keeps in its
// own file storage: a "file" address of an existing file inside the storage folder. Any other address
// (another folder, another scheme such as "https") is one it cannot open, since the addresses it is
// given can come from records written anywhere.
class UrlLauncherPlugin : public Plugin {
public:
    virtual bool canLaunch(const QString& address) = 0;
    // "invalid-argument" for an address it cannot open, "unavailable" when the system refuses.
    virtual PlatformResult<void> launch(const QString& address) = 0;
};

// Whether `address` is a "file" address of an existing file inside `storageRoot` (links resolved, so a
// link inside pointing out does not count).
bool isStoredFileAddress(const QString& address, const QString& storageRoot);

} // namespace morvik
