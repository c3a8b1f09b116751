#pragma once

#include "morvik/platform/platform_result.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstddef>

namespace morvik {

// How much work one argon2id hash costs.
struct PasswordHashCost {
    unsigned long long opsLimit = 0;
    std::size_t memLimit = 0;

    // libsodium's interactive limits: what every stored account uses.
    static PasswordHashCost interactive();
    // The cheapest setting the library accepts, so test suites stay quick.
    static PasswordHashCost fastestForTests();
};

// Hashes passwords with argon2id into libsodium's self-describing text form (the salt and the cost
// travel inside it, so a hash made at any cost verifies later).
class PasswordHasher {
public:
    explicit PasswordHasher(PasswordHashCost cost);

    PlatformResult<QByteArray> hash(const QString& password) const;
    // Constant-time in the password; false for a malformed hash.
    bool verify(const QByteArray& storedHash, const QString& password) const;
    // Spends the time of one verification for an account that does not exist, so the answer time
    // does not tell whether an e-mail has an account.
    void verifyNothing(const QString& password) const;

    // A hash in libsodium's form at the cost's limits that no password matches: verifying against it
    // costs what verifying a stored hash of that cost does. It is made without hashing, which would hold
    // the service's start for the time of one hash.
    static QByteArray decoyHash(PasswordHashCost cost);

private:
    PasswordHashCost cost_;
    QByteArray decoyHash_;
};

} // namespace morvik
