#include "sign_in_guard_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace morvik::testing {
namespace {

constexpr SignInGuardLimits guardTableLimits{.maxFailures = 5, .windowMicros = 1000, .lockOutMicros = 500};

// A table in memory of its own, and one attempt after another at the times the test gives.
class SignInGuardTableTest : public ::testing::Test {
protected:
    void makeTable(int capacity) {
        table_.reset(static_cast<SignInGuardTable*>(std::malloc(signInGuardTableSize(capacity))));
        signInGuardTableInit(table_.get(), capacity);
    }
    void SetUp() override { makeTable(8); }

    SignInGuardOutcome attempt(const char* role, bool succeeded, int64_t at) {
        return signInGuardNoteAttempt(table_.get(), role, succeeded, at, &guardTableLimits);
    }
    bool lockedOut(const char* role, bool succeeded, int64_t at) {
        return attempt(role, succeeded, at).verdict == SIGN_IN_GUARD_LOCKED_OUT;
    }
    // `count` failures of `role`, one a microsecond from `from`; whether any of them found it locked out.
    bool fail(const char* role, int count, int64_t from) {
        bool refused = false;
        for (int i = 0; i < count; ++i)
            refused = lockedOut(role, false, from + i) || refused;
        return refused;
    }

    struct Free {
        void operator()(SignInGuardTable* table) const { std::free(table); }
    };
    std::unique_ptr<SignInGuardTable, Free> table_;
};

TEST_F(SignInGuardTableTest, TheLimitWithinTheWindowLocksTheRoleOutWhateverThePassword) {
    EXPECT_FALSE(fail("morvik_a_1", 5, 0)) << "the failures up to the limit are refused as wrong passwords";
    EXPECT_TRUE(lockedOut("morvik_a_1", true, 10)) << "the right password is refused while locked out";
    EXPECT_TRUE(lockedOut("morvik_a_1", false, 10));
    EXPECT_FALSE(lockedOut("morvik_a_2", true, 10)) << "each role is counted apart";
}

TEST_F(SignInGuardTableTest, OnlyTheFailuresWithinTheWindowCount) {
    // Four failures at 0..3; the window is 1000 long, so at 1001 the first one no longer counts.
    ASSERT_FALSE(fail("morvik_a_1", 4, 0));
    ASSERT_FALSE(lockedOut("morvik_a_1", false, 1001));
    EXPECT_FALSE(lockedOut("morvik_a_1", true, 1001)) << "four failures within the window lock nothing";
    // The success forgot them: four more do not reach the limit either.
    ASSERT_FALSE(fail("morvik_a_1", 4, 1002));
    EXPECT_FALSE(lockedOut("morvik_a_1", true, 1010));

    ASSERT_FALSE(fail("morvik_a_2", 4, 0));
    ASSERT_FALSE(lockedOut("morvik_a_2", false, 1000)) << "the failure at the window's start still counts";
    EXPECT_TRUE(lockedOut("morvik_a_2", true, 1000));
}

TEST_F(SignInGuardTableTest, TheLockOutEndsAfterItsTimeWithAFreshCount) {
    ASSERT_FALSE(fail("morvik_a_1", 5, 0)); // locked out from 4 to 504
    EXPECT_TRUE(fail("morvik_a_1", 10, 100)) << "attempts while locked out are refused and not counted";
    EXPECT_TRUE(lockedOut("morvik_a_1", true, 503));
    EXPECT_FALSE(fail("morvik_a_1", 4, 504)) << "neither the failures before nor during the lock-out count again";
    EXPECT_FALSE(lockedOut("morvik_a_1", true, 510));
}

TEST_F(SignInGuardTableTest, LiftingEndsTheLockOutAndForgetsTheFailures) {
    ASSERT_FALSE(fail("morvik_a_1", 5, 0));
    ASSERT_FALSE(fail("morvik_a_2", 4, 0));
    signInGuardLift(table_.get(), "morvik_a_1");
    signInGuardLift(table_.get(), "morvik_a_2");
    EXPECT_FALSE(fail("morvik_a_1", 4, 10));
    EXPECT_FALSE(lockedOut("morvik_a_1", true, 20));
    EXPECT_FALSE(lockedOut("morvik_a_2", false, 20)) << "the lifted failures do not count towards the limit";
    EXPECT_FALSE(lockedOut("morvik_a_2", true, 20));
}

TEST_F(SignInGuardTableTest, ANameLongerThanTheServersIsCountedUnderItsFirst63Bytes) {
    const std::string name = "morvik_a_" + std::string(60, 'f');
    ASSERT_FALSE(fail(name.c_str(), 5, 0));
    EXPECT_TRUE(lockedOut(name.substr(0, 63).c_str(), true, 10));
}

// A full table of two roles before a third role fails: which of them loses its count or lock-out.
struct GuardTableFullCase {
    const char* name;
    int failuresOfA; // at 0; five lock it out until 504
    int failuresOfB; // at 100
    int64_t thirdFailsAt;
    bool evictsAnother;
    bool aKeepsItsState;
    bool bKeepsItsState;
};

void PrintTo(const GuardTableFullCase& c, std::ostream* out) {
    *out << c.name;
}

class SignInGuardFullTable : public SignInGuardTableTest, public ::testing::WithParamInterface<GuardTableFullCase> {};

TEST_P(SignInGuardFullTable, MakesRoomByDroppingWhatMattersLeast) {
    const auto& c = GetParam();
    makeTable(2);
    ASSERT_FALSE(fail("a", c.failuresOfA, 0));
    ASSERT_FALSE(fail("b", c.failuresOfB, 100));
    const SignInGuardOutcome third = attempt("c", false, c.thirdFailsAt);
    EXPECT_EQ(third.verdict, SIGN_IN_GUARD_ALLOWED) << c.name;
    EXPECT_EQ(third.evictedAnother, c.evictsAnother) << c.name;

    // A kept count still reaches the limit with the failures it lacks; a kept lock-out still refuses. The
    // roles expected to keep theirs are looked at first: a dropped role's failures take an entry again.
    struct Role {
        const char* name;
        int failures;
        bool keeps;
    };
    std::vector<Role> roles{{"a", c.failuresOfA, c.aKeepsItsState}, {"b", c.failuresOfB, c.bKeepsItsState}};
    std::stable_partition(roles.begin(), roles.end(), [](const Role& role) { return role.keeps; });
    const int64_t then = c.thirdFailsAt + 1;
    for (const Role& role : roles) {
        if (role.failures < guardTableLimits.maxFailures) {
            ASSERT_FALSE(fail(role.name, guardTableLimits.maxFailures - role.failures, then));
        }
        EXPECT_EQ(lockedOut(role.name, true, then + 10), role.keeps) << c.name << ": role " << role.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignInGuardFullTable,
    ::testing::Values(
        GuardTableFullCase{"a count that left the window is reused first", 4, 4, 1050, false, false, true},
        GuardTableFullCase{"an ended lock-out is reused first", 5, 4, 600, false, false, true},
        GuardTableFullCase{"of two live counts the one failed longest ago goes", 4, 4, 200, true, false, true},
        GuardTableFullCase{"a live count goes before a lock-out", 5, 4, 200, true, true, false},
        GuardTableFullCase{"of two lock-outs the one ending first goes", 5, 5, 200, true, false, true}));

} // namespace
} // namespace morvik::testing
