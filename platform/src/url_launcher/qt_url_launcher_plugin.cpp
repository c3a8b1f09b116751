/*
 * Hands an address to an opener once isStoredFileAddress accepts it against the storage root.
 */
#include "url_launcher/qt_url_launcher_plugin.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

namespace morvik {

// An empty opener tests false and is replaced by QDesktopServices::openUrl.
QtUrlLauncherPlugin::QtUrlLauncherPlugin(QString storageRoot, Opener opener)
    : storageRoot_(std::move(storageRoot)),
      opener_(opener ? std::move(opener) : Opener([](const QUrl& url) { return QDesktopServices::openUrl(url); })) {}

bool QtUrlLauncherPlugin::canLaunch(const QString& address) {
    return isStoredFileAddress(address, storageRoot_);
}

PlatformResult<void> QtUrlLauncherPlugin::launch(const QString& address) {
    // Checked here as well, so a caller that skipped canLaunch still cannot reach the opener with
    // a refused address.
    if (!canLaunch(address))
        return PlatformError(errorCodes::invalidArgument, QStringLiteral("Cannot open this address"));
    if (!opener_(QUrl(address))) return PlatformError(errorCodes::unavailable, QStringLiteral("No program opens it"));
    return {};
}

} // namespace morvik
