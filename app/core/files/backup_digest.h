#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

namespace morvik {

// The digest backups record for each archive entry and for the archive itself: the SHA-256 of the
// bytes as 64 lower-case hex digits, so that a standard tool (sha256sum) verifies an archive.
QString backupDigest(QByteArrayView bytes);

} // namespace morvik
