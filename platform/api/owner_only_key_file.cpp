/*
 * Keeps a key of fixed length in a file that its owner alone may access. Creating never replaces
 * an existing file, and reading refuses a file whose mode or length is not as expected. Both
 * report failures as platform errors worded with the caller's name for the key.
 */
#include "morvik/platform/owner_only_key_file.h"

#include "morvik/platform/atomic_file.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace morvik {

namespace {

constexpr QFileDevice::Permissions keyFileOthersRights = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                         QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                         QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

OwnerOnlyKeyFile::OwnerOnlyKeyFile(QString path, QString what, qsizetype keySize)
    : path_(std::move(path)), what_(std::move(what)), keySize_(keySize) {}

PlatformResult<QByteArray> OwnerOnlyKeyFile::read() const {
    QFile file(path_);
    if (!file.exists()) return PlatformError(errorCodes::notFound, QStringLiteral("No ") + what_);
    // A single group or other bit is enough to refuse: mode 0640 fails, 0600 passes. The check
    // comes before the open, so no key bytes are read from such a file.
    if ((file.permissions() & keyFileOthersRights) != 0)
        return PlatformError(errorCodes::permissionDenied, QStringLiteral("The %1 is readable by others").arg(what_));
    if (!file.open(QIODevice::ReadOnly))
        return PlatformError(errorCodes::internal, QStringLiteral("Cannot read the ") + what_);
    // Asking for one byte more than the key exposes a file that is too long: with a key size of
    // 32, a 40-byte file yields 33 bytes and is refused like a short one.
    QByteArray key = file.read(keySize_ + 1);
    if (key.size() != keySize_)
        return PlatformError(QStringLiteral("data-loss"), QStringLiteral("The %1 is damaged").arg(what_));
    return key;
}

// The key should be keySize_ bytes long; its length is not compared here, and read() reports any
// other length as damaged.
PlatformResult<void> OwnerOnlyKeyFile::create(const QByteArray& key) const {
    if (!createPrivateFolder(QFileInfo(path_).absolutePath()))
        return PlatformError(errorCodes::internal, QStringLiteral("Cannot create the folder of ") + path_);
    const QByteArray nativePath = QFile::encodeName(path_);
    // O_EXCL makes the existence check and the creation one step, so of two concurrent callers
    // only one creates the file and the other gets "already exists".
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return PlatformError(errorCodes::alreadyExists, path_);
        return PlatformError(errorCodes::internal, QStringLiteral("Cannot create the %1 %2").arg(what_, path_));
    }
    const bool written =
        ::write(fd, key.constData(), static_cast<size_t>(key.size())) == static_cast<ssize_t>(key.size()) &&
        ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        // A partial file left here would make the next create() fail with EEXIST and read() report
        // damage.
        QFile::remove(path_);
        return PlatformError(errorCodes::internal, QStringLiteral("Cannot write the %1 %2").arg(what_, path_));
    }
    return {};
}

} // namespace morvik
