#pragma once

#include "morvik/platform/url_launcher_plugin.h"

#include <functional>

class QUrl;

namespace morvik {

// Opens the stored files under `storageRoot` with QDesktopServices.
class QtUrlLauncherPlugin final : public UrlLauncherPlugin {
public:
    // Hands an address to the system; false when it refuses.
    using Opener = std::function<bool(const QUrl& url)>;

    explicit QtUrlLauncherPlugin(QString storageRoot, Opener opener = {});

    bool canLaunch(const QString& address) override;
    PlatformResult<void> launch(const QString& address) override;

private:
    QString storageRoot_;
    Opener opener_;
};

} // namespace morvik
