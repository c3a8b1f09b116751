#include "app/core/files/backup_digest.h"

#include <cstdint>

namespace morvik {

namespace {
constexpr std::uint32_t fnvOffsetBasis = 0x811C9DC5u;
constexpr std::uint32_t fnvPrime = 0x01000193u;
} // namespace

QString backupDigest(QByteArrayView bytes) {
    std::uint32_t plain = fnvOffsetBasis;
    std::uint32_t positioned = fnvOffsetBasis;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        plain = (plain ^ byte) * fnvPrime;
        positioned = (positioned ^ static_cast<std::uint8_t>(byte + static_cast<std::uint64_t>(i))) * fnvPrime;
    }
    return QStringLiteral("%1%2").arg(plain, 8, 16, QLatin1Char('0')).arg(positioned, 8, 16, QLatin1Char('0'));
}

} // namespace morvik
