/*
 * Draws tokens, account ids and passwords from libsodium's generator and computes token digests.
 * The functions that call libsodium start it through ensureSodium first, so callers need no
 * set-up. Text over an alphabet comes from one helper that the ids and passwords share.
 */
#include "auth/secrets.h"

#include "auth/sodium_runtime.h"

#include <sodium.h>

#include <cstring>

namespace morvik::secrets {

namespace {

// randombytes_uniform gives an index below the alphabet's size without the bias a plain remainder
// would bring: with 62 characters, each index from 0 to 61 is equally likely.
QString randomText(const char* alphabet, int length) {
    ensureSodium();
    const auto size = static_cast<uint32_t>(std::strlen(alphabet));
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text.append(QLatin1Char(alphabet[randombytes_uniform(size)]));
    return text;
}

bool containsAny(const QString& text, const char* characters) {
    for (const QChar c : text)
        if (std::strchr(characters, c.toLatin1())) return true;
    return false;
}

} // namespace

// Three bytes make four characters: the default 32 bytes give 43 characters once the one padding
// sign is left off.
QString randomToken(int byteCount) {
    ensureSodium();
    QByteArray bytes(byteCount, Qt::Uninitialized);
    randombytes_buf(bytes.data(), static_cast<size_t>(bytes.size()));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// An unkeyed hash, so the same token gives the same digest each time and a presented token can be
// compared with a stored digest.
QByteArray tokenDigest(const QString& token) {
    ensureSodium();
    const QByteArray utf8 = token.toUtf8();
    QByteArray digest(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), static_cast<size_t>(digest.size()),
                       reinterpret_cast<const unsigned char*>(utf8.constData()), static_cast<size_t>(utf8.size()),
                       nullptr, 0);
    return digest;
}

QString randomUid() {
    return randomText("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 28);
}

// `all` must stay the union of the three kinds, here 24 + 25 + 8 = 57 characters, and `length`
// must be at least 3, or the loop cannot end. At 20 characters about one draw in twenty has no
// digit and is redrawn.
QString generatedPassword(int length) {
    static constexpr const char* upper = "ABCDEFGHJKLMNPQRSTUVWXYZ";
    static constexpr const char* lower = "abcdefghijkmnopqrstuvwxyz";
    static constexpr const char* digits = "23456789";
    static constexpr const char* all = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    // Redrawing until every kind is present keeps the draw uniform over the acceptable passwords.
    for (;;) {
        const QString password = randomText(all, length);
        if (containsAny(password, upper) && containsAny(password, lower) && containsAny(password, digits))
            return password;
    }
}

} // namespace morvik::secrets
