#include "auth/password_hasher.h"

#include <gtest/gtest.h>

#include <sodium.h>

namespace morvik {
namespace {

struct DecoyHashCase {
    const char* name;
    PasswordHashCost cost;
};

class PasswordHasherDecoy : public ::testing::TestWithParam<DecoyHashCase> {};

// The answer for an e-mail without an account takes as long as for one with an account only while the
// decoy reads as a hash of the same cost: libsodium would refuse a malformed one at once, without the
// work. So it must have a real hash's form at the cost's limits, and no password may match it.
TEST_P(PasswordHasherDecoy, ReadsAsAHashOfTheCostThatNoPasswordMatches) {
    const PasswordHashCost cost = GetParam().cost;
    const QByteArray decoy = PasswordHasher::decoyHash(cost);
    EXPECT_EQ(crypto_pwhash_str_needs_rehash(decoy.constData(), cost.opsLimit, cost.memLimit), 0) << decoy.data();

    PasswordHasher hasher(cost);
    const auto stored = hasher.hash(QStringLiteral("chalk-and-talk"));
    ASSERT_TRUE(stored);
    // "", "argon2id", version, limits: the same; salt and digest: as long.
    const QList<QByteArray> decoyParts = decoy.split('$');
    const QList<QByteArray> storedParts = stored->split('$');
    ASSERT_EQ(decoyParts.size(), 6) << decoy.data();
    ASSERT_EQ(storedParts.size(), 6) << stored->data();
    EXPECT_EQ(decoyParts.mid(0, 4), storedParts.mid(0, 4));
    EXPECT_EQ(decoyParts[4].size(), storedParts[4].size());
    EXPECT_EQ(decoyParts[5].size(), storedParts[5].size());

    EXPECT_NE(decoy, PasswordHasher::decoyHash(cost));
    EXPECT_FALSE(hasher.verify(decoy, QStringLiteral("chalk-and-talk")));
    EXPECT_FALSE(hasher.verify(decoy, QString()));
}

INSTANTIATE_TEST_SUITE_P(Costs, PasswordHasherDecoy,
                         ::testing::Values(DecoyHashCase{"interactive", PasswordHashCost::interactive()},
                                           DecoyHashCase{"fastestForTests", PasswordHashCost::fastestForTests()}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
