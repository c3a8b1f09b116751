/*
 * Makes and checks argon2id password hashes with libsodium. The hasher takes its cost once and
 * prepares a decoy hash of the same cost, which verifyNothing() sends through the same verify() as
 * a real one. Passwords are hashed as their UTF-8 bytes, both when a hash is made and when it is
 * checked.
 */
#include "auth/password_hasher.h"

#include "auth/sodium_runtime.h"

#include <sodium.h>

#include <cstring>

namespace morvik {

namespace {

QByteArray base64WithoutPadding(const unsigned char* bytes, std::size_t size) {
    constexpr int variant = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;
    // The encoded length counts the closing NUL: 16 bytes need 22 characters, so the buffer has
    // 23.
    QByteArray text(static_cast<qsizetype>(sodium_base64_encoded_len(size, variant)), '\0');
    sodium_bin2base64(text.data(), static_cast<std::size_t>(text.size()), bytes, size, variant);
    // Cuts that NUL off, which would otherwise end up in the middle of the hash text.
    text.truncate(static_cast<qsizetype>(std::strlen(text.constData())));
    return text;
}

} // namespace

PasswordHashCost PasswordHashCost::interactive() {
    return {crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE, crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE};
}

PasswordHashCost PasswordHashCost::fastestForTests() {
    return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

// Making the decoy also runs ensureSodium(), so the library is ready before hash() or verify() can
// be called on this object.
PasswordHasher::PasswordHasher(PasswordHashCost cost) : cost_(cost), decoyHash_(decoyHash(cost)) {}

QByteArray PasswordHasher::decoyHash(PasswordHashCost cost) {
    // The form libsodium writes an argon2id hash in: the algorithm's version (19, argon2 1.3), memory in
    // KiB, passes and lanes, then the salt and the digest. Random bytes stand for both, so nothing is
    // hashed until it is verified.
    ensureSodium();
    constexpr std::size_t digestBytes = 32;
    unsigned char salt[crypto_pwhash_argon2id_SALTBYTES];
    unsigned char digest[digestBytes];
    randombytes_buf(salt, sizeof salt);
    randombytes_buf(digest, sizeof digest);
    // The limit is in bytes and the text wants KiB: 67108864 bytes are written as m=65536.
    return QByteArray(crypto_pwhash_argon2id_STRPREFIX) +
           "v=19$m=" + QByteArray::number(static_cast<qulonglong>(cost.memLimit / 1024)) +
           ",t=" + QByteArray::number(cost.opsLimit) + ",p=1$" + base64WithoutPadding(salt, sizeof salt) + '$' +
           base64WithoutPadding(digest, sizeof digest);
}

PlatformResult<QByteArray> PasswordHasher::hash(const QString& password) const {
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), cost_.opsLimit,
                              cost_.memLimit, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return PlatformError(errorCodes::internal, QStringLiteral("The password could not be hashed (out of memory)"));
    }
    // The buffer holds NUL-terminated text, so the copy ends at the NUL and not at the buffer's
    // full size.
    return QByteArray(out);
}

bool PasswordHasher::verify(const QByteArray& storedHash, const QString& password) const {
    // crypto_pwhash_STRBYTES counts the closing NUL, so a stored text of that size or more cannot
    // be a hash of this form.
    if (storedHash.isEmpty() || storedHash.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray utf8 = password.toUtf8();
    // The stored form must be NUL-terminated for libsodium; QByteArray guarantees that.
    return crypto_pwhash_str_verify(storedHash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

void PasswordHasher::verifyNothing(const QString& password) const {
    (void)verify(decoyHash_, password);
}

} // namespace morvik
