/*
 * Resolves the folders the program works in, as cleaned paths; only the application's data folder
 * is created on the way.
 */
#include "morvik/platform/application_folders.h"

#include "morvik/platform/atomic_file.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

namespace morvik {

namespace {
QString ensured(const QString& path) {
    createPrivateFolder(path);
    return QDir::cleanPath(path);
}
} // namespace

QString ApplicationFolders::applicationSupport() {
    const QString overridden = qEnvironmentVariable(dataDirVariable);
    // A relative override is taken against the current directory, so the result stays valid if
    // that directory changes later.
    if (!overridden.isEmpty()) return ensured(QDir(overridden).absolutePath());
    return ensured(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString ApplicationFolders::temporary() {
    return QDir::cleanPath(QDir::tempPath());
}

QString ApplicationFolders::downloads() {
    const QString location = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // With no download location known, the data folder stands in.
    return location.isEmpty() ? applicationSupport() : QDir::cleanPath(location);
}

} // namespace morvik
