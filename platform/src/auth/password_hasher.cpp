#include "auth/password_hasher.h"

#include "auth/secrets.h"
#include "auth/sodium_runtime.h"

#include <sodium.h>

namespace morvik {

PasswordHashCost PasswordHashCost::interactive() {
    return {crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE, crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE};
}

PasswordHashCost PasswordHashCost::fastestForTests() {
    return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

PasswordHasher::PasswordHasher(PasswordHashCost cost) : cost_(cost) {
    ensureSodium();
    auto decoy = hash(secrets::randomToken());
    if (decoy) decoyHash_ = *decoy;
}

PlatformResult<QByteArray> PasswordHasher::hash(const QString& password) const {
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), cost_.opsLimit,
                              cost_.memLimit, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return PlatformError(errorCodes::internal, QStringLiteral("The password could not be hashed (out of memory)"));
    }
    return QByteArray(out);
}

bool PasswordHasher::verify(const QByteArray& storedHash, const QString& password) const {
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
