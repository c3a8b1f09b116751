#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

namespace morvik {

// The fingerprint backups record for each archive entry and for the archive itself: two 32-bit FNV-1a
// hashes, the second over each byte plus its position, as 16 lower-case hex digits. It catches damaged
// or swapped files; it is not a cryptographic hash.
QString backupDigest(QByteArrayView bytes);

} // namespace morvik
