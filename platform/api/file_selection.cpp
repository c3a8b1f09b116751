/*
 * Builds the name filter of a file dialog from a list of extensions, and tests whether a file URL
 * names an existing file inside the storage folder.
 */
#include "morvik/platform/file_selector_plugin.h"
#include "morvik/platform/url_launcher_plugin.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

namespace morvik {

QString fileDialogFilter(const QStringList& extensions) {
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    // "png" and "jpg" give "Files (*.png *.jpg)"; an empty list gives "Files ()".
    return QStringLiteral("Files (%1)").arg(patterns.join(QLatin1Char(' ')));
}

bool isStoredFileAddress(const QString& address, const QString& storageRoot) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile() || storageRoot.isEmpty()) return false;
    const QFileInfo file(url.toLocalFile());
    if (!file.isFile()) return false;
    const QString root = QFileInfo(storageRoot).canonicalFilePath();
    const QString path = file.canonicalFilePath();
    if (root.isEmpty() || path.isEmpty()) return false;
    // Both paths are canonical, so links and ".." are already resolved. The added slash keeps
    // "/data/store2/a" from matching the root "/data/store".
    return path.startsWith(root + QLatin1Char('/'));
}

} // namespace morvik
