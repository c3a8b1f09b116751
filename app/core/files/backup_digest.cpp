/*
 * Hashes the bytes with libsodium in a single call and writes the 32 result bytes as two hex
 * digits each, so empty input also gives 64 digits.
 */
#include "app/core/files/backup_digest.h"

#include <sodium.h>

#include <array>

namespace morvik {

QString backupDigest(QByteArrayView bytes) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                       static_cast<unsigned long long>(bytes.size()));
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest.data()), static_cast<qsizetype>(digest.size())).toHex());
}

} // namespace morvik
