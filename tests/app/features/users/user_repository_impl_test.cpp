/*
 * Runs UserRepositoryImpl on a clock and a delay scheduler moved by hand, so its pauses pass only
 * when a test advances them. Tests start an operation, let answer() pass the pause and unwrap the
 * result, then often read back through getUsers or getUserById to see what was stored. The
 * expected ids rest on the generated users, user_0 to user_49: the last is deleted and so
 * unlisted, which leaves 49 to list in pages of 20. Each test gets its own fixture, so a change
 * made in one does not reach the next.
 */
#include "app/features/users/data/user_repository_impl.h"

#include "app/core/async/delay_scheduler.h"
#include "morvik/platform/clock.h"

#include "user_screen_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QUuid>

#include <ostream>

namespace morvik {
namespace {

using testing::userIdRange;
using testing::userIds;

class UserRepositoryImplTest : public ::testing::Test {
protected:
    // Lets the longest pause pass; every answer is in by then.
    template <class T> T answer(const QFuture<T>& future) {
        // The future comes in as an argument, so its operation has already started when the pause
        // begins to pass. It has to finish here, because result() on an unfinished QFuture blocks
        // until a result arrives.
        delays.advance(UserRepositoryImpl::writeDelay);
        EXPECT_TRUE(future.isFinished());
        return future.result();
    }

    // Keeps the repository's order, so a comparison with the expected ids checks the sorting and
    // the page limits as well as the matches.
    std::vector<QString> idsOf(const UserQueryParams& params) {
        std::vector<QString> ids;
        for (const ManagedUser& user : answer(repository.getUsers(params)).value())
            ids.push_back(user.id);
        return ids;
    }

    // The order of these three matters: the scheduler takes the clock's address and the repository
    // takes both, so they must be built before it and destroyed after it.
    ManualClock clock{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
    ManualDelayScheduler delays{&clock};
    UserRepositoryImpl repository{delays, clock};
};

// One listing: the query and the exact ids it gives, in order. A query left at {} sets no filter
// and starts at the first user.
struct ListCase {
    const char* name;
    UserQueryParams params;
    std::vector<QString> expected;

    // GoogleTest finds this by argument-dependent lookup and prints the name for a failed case
    // instead of the bytes of the struct.
    friend void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }
};

class UserRepositoryListing : public UserRepositoryImplTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(UserRepositoryListing, ListsTheUndeletedUsersThatMatchOnePageAtATime) {
    EXPECT_EQ(idsOf(GetParam().params), GetParam().expected);
}

// Takes the first list by value, so the caller's list is left alone while the copy grows.
std::vector<QString> concat(std::vector<QString> a, const std::vector<QString>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<ListCase> listCases() {
    return {
        ListCase{"first page", {}, userIdRange(0, 19)},
        ListCase{"last page stops before the deleted user", {.offset = 40}, userIdRange(40, 48)},
        ListCase{"past the end", {.offset = 60}, {}},
        ListCase{"offset at the count", {.offset = 49}, {}},
        ListCase{"role", {.role = ManagedUserRole::teacher}, userIds({2, 8, 14, 20, 26, 32, 38, 44})},
        ListCase{"inactive", {.isActive = false}, userIds({0, 5, 10, 15, 20, 25, 30, 35, 40, 45})},
        ListCase{"role and status together", {.role = ManagedUserRole::teacher, .isActive = false}, userIds({20})},
        ListCase{"search by last name and e-mail",
                 {.searchQuery = QStringLiteral("4")},
                 concat(userIds({4, 14, 24, 34}), userIdRange(40, 48))},
        ListCase{
            "search ignores case", {.searchQuery = QStringLiteral("USER4")}, concat(userIds({4}), userIdRange(40, 48))},
        ListCase{"empty search does not filter", {.searchQuery = QString()}, userIdRange(0, 19)},
        ListCase{"filtered results page too",
                 {.isActive = true, .offset = 20},
                 userIds({26, 27, 28, 29, 31, 32, 33, 34, 36, 37, 38, 39, 41, 42, 43, 44, 46, 47, 48})},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, UserRepositoryListing, ::testing::ValuesIn(listCases()));

TEST_F(UserRepositoryImplTest, GeneratesFiftyUsersFromTheirNumber) {
    // The creation time counts back from this moment by the user's own number of days, here 7.
    const QDateTime generatedAt = clock.now();
    const ManagedUser user = answer(repository.getUserById(QStringLiteral("user_7"))).value();
    EXPECT_EQ(user, (ManagedUser{.id = QStringLiteral("user_7"),
                                 .email = QStringLiteral("user7@example.com"),
                                 .firstName = QStringLiteral("User"),
                                 .lastName = QStringLiteral("7"),
                                 .role = ManagedUserRole::schoolAdmin,
                                 .isActive = true,
                                 .isDeleted = false,
                                 .createdAt = generatedAt.addDays(-7)}));
    EXPECT_EQ(user.fullName(), QStringLiteral("User 7"));

    // The last one is generated deleted but can still be looked up.
    EXPECT_TRUE(answer(repository.getUserById(QStringLiteral("user_49"))).value().isDeleted);
}

TEST_F(UserRepositoryImplTest, AnswersOnlyAfterItsPause) {
    const auto list = repository.getUsers({});
    const auto lookup = repository.getUserById(QStringLiteral("user_1"));
    // Both calls started together, so the two pauses run side by side. One millisecond short of
    // the lookup's pause neither may be in, and the last step adds only the difference, because
    // the list has already waited for lookupDelay.
    delays.advance(UserRepositoryImpl::lookupDelay - std::chrono::milliseconds(1));
    EXPECT_FALSE(lookup.isFinished());
    delays.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(lookup.isFinished());
    EXPECT_FALSE(list.isFinished());
    delays.advance(UserRepositoryImpl::listDelay - UserRepositoryImpl::lookupDelay);
    EXPECT_TRUE(list.isFinished());
}

TEST_F(UserRepositoryImplTest, EveryOperationByAnUnknownIdFailsWithUserNotFound) {
    const Failure notFound = UnknownFailure(QStringLiteral("User not found."));
    EXPECT_EQ(answer(repository.getUserById(QStringLiteral("nobody"))).failure(), notFound);
    EXPECT_EQ(answer(repository.updateUser(ManagedUser{.id = QStringLiteral("nobody")})).failure(), notFound);
    EXPECT_EQ(answer(repository.deleteUser(QStringLiteral("nobody"))).failure(), notFound);
}

TEST_F(UserRepositoryImplTest, CreateStoresACopyFirstWithANewIdAndCreationTime) {
    // The id is one a generated user already has, and both times lie years back, so each value
    // that is replaced or kept can be told apart in the stored copy.
    const ManagedUser proposed{.id = QStringLiteral("user_3"),
                               .email = QStringLiteral("new@example.com"),
                               .firstName = QStringLiteral("Nia"),
                               .lastName = QStringLiteral("Das"),
                               .role = ManagedUserRole::staff,
                               .isActive = false,
                               .createdAt = QDateTime(QDate(2020, 1, 1), QTime(0, 0)),
                               .updatedAt = QDateTime(QDate(2021, 1, 1), QTime(0, 0))};
    // Moves away from the time the users were generated, so a creation time taken from then would
    // not match.
    clock.advanceSeconds(60);
    const ManagedUser stored = answer(repository.createUser(proposed)).value();

    EXPECT_NE(stored.id, proposed.id);
    // QUuid::fromString gives a null id for text it cannot parse, so this shows the new id has the
    // form of a UUID.
    EXPECT_FALSE(QUuid::fromString(stored.id).isNull());
    EXPECT_EQ(stored.createdAt, clock.now());
    // Apart from the id and creation time everything must come through as proposed, the old update
    // time included.
    ManagedUser expected = proposed;
    expected.id = stored.id;
    expected.createdAt = stored.createdAt;
    EXPECT_EQ(stored, expected);

    const std::vector<QString> page = idsOf({});
    // The new user takes the first place and the page stays at 20, so user_19 moves to the next
    // page. This is an assertion because the lines below index into the page.
    ASSERT_EQ(page.size(), 20u);
    EXPECT_EQ(page.front(), stored.id);
    EXPECT_EQ(page[1], QStringLiteral("user_0"));
    // The proposed id still names the generated user, not the new one.
    EXPECT_EQ(answer(repository.getUserById(QStringLiteral("user_3"))).value().lastName, QStringLiteral("3"));
}

TEST_F(UserRepositoryImplTest, UpdateReplacesTheUserInItsPlaceAndStampsIt) {
    ManagedUser changed = answer(repository.getUserById(QStringLiteral("user_2"))).value();
    changed.firstName = QStringLiteral("Ravi");
    changed.role = ManagedUserRole::parent;
    // Sets the update time apart from the time of generation, so the stamp can be seen.
    clock.advanceSeconds(5);
    const ManagedUser stored = answer(repository.updateUser(changed)).value();

    EXPECT_EQ(stored.updatedAt, clock.now());
    EXPECT_EQ(stored.firstName, QStringLiteral("Ravi"));
    // The same ids in the same order show that the user was replaced where it stood, neither moved
    // to the front nor added twice.
    EXPECT_EQ(idsOf({}), userIdRange(0, 19));
    EXPECT_EQ(answer(repository.getUserById(QStringLiteral("user_2"))).value(), stored);
}

TEST_F(UserRepositoryImplTest, DeleteKeepsTheUserStoredButUnlisted) {
    clock.advanceSeconds(5);
    EXPECT_TRUE(answer(repository.deleteUser(QStringLiteral("user_0"))).hasValue());
    // Taken before the reads below, each of which advances the scheduler again.
    const QDateTime deletedAt = clock.now();

    // The page is filled up again: with user_0 gone, user_20 moves up from the second page.
    EXPECT_EQ(idsOf({}), userIdRange(1, 20));
    const ManagedUser deleted = answer(repository.getUserById(QStringLiteral("user_0"))).value();
    EXPECT_TRUE(deleted.isDeleted);
    EXPECT_EQ(deleted.updatedAt, deletedAt);
}

TEST_F(UserRepositoryImplTest, AnAnswerStillPendingWhenTheRepositoryGoesIsAbandoned) {
    // A repository of its own, since the fixture's one cannot be destroyed in the middle of a
    // test. It shares the fixture's scheduler, which outlives it and can still be advanced.
    auto doomed = std::make_unique<UserRepositoryImpl>(delays, clock);
    const auto list = doomed->getUsers({});
    doomed.reset();
    delays.advance(UserRepositoryImpl::listDelay);
    // The future must end, or whoever waits on it would wait for ever. It ends as canceled and
    // without a result, so a caller has to check for that before reading one.
    EXPECT_TRUE(list.isFinished());
    EXPECT_TRUE(list.isCanceled());
    EXPECT_EQ(list.resultCount(), 0);
}

} // namespace
} // namespace morvik
