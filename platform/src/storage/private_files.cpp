#include "storage/private_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace morvik {

namespace {
constexpr QFileDevice::Permissions ownerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions ownerFolder = ownerFile | QFileDevice::ExeOwner;

bool restrictTo(const QString& path, QFileDevice::Permissions permissions) {
    // Qt reports the owner's bits twice (as owner and as user); compare what is stored.
    QFile file(path);
    if ((file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser)) == permissions)
        return true;
    return file.setPermissions(permissions);
}
} // namespace

bool ensurePrivateFolder(const QString& path) {
    if (!QDir().mkpath(path)) return false;
    return restrictTo(path, ownerFolder);
}

bool ensurePrivateFile(const QString& path) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QFile file(path);
    if (!file.exists()) {
        // Opened 0600 from the start: nothing is ever readable by others, not even for a moment.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerFile)) return file.exists();
        file.close();
        return true;
    }
    return restrictTo(path, ownerFile);
}

bool ensurePrivateDatabaseFile(const QString& path) {
    if (!ensurePrivateFile(path)) return false;
    for (const QString& journal : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        if (QFile::exists(path + journal) && !restrictTo(path + journal, ownerFile)) return false;
    return true;
}

} // namespace morvik
