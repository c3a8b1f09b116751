/*
 * Covers how two copies of one record are settled, from the bare decision up to the finished
 * document. The parameterised cases hand a strategy only times and versions and check which side
 * it names. The registry test checks which policy a key leads to. The document tests pass field
 * maps through resolveDocuments, or straight through a merge, and check the values together with
 * the bookkeeping fields: version, dirty and updatedAt.
 */
#include "app/core/offline/sync/conflict_resolver.h"

#include "app/core/utils/date_time_text.h"

#include "support/conflict_strategies.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

// Given in UTC, so that the two instants, one hour apart, do not depend on the machine's time
// zone.
const Timestamp earlier = Timestamp::fromDateTime(QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::UTC));
const Timestamp later = Timestamp::fromDateTime(QDateTime(QDate(2026, 5, 1), QTime(9, 0), Qt::UTC));

struct DecisionCase {
    const char* name;
    std::shared_ptr<const ConflictResolverStrategy> strategy;
    // Empty when a side carries no update time; the strategy must still name a winner.
    std::optional<Timestamp> localTime;
    qint64 localVersion;
    std::optional<Timestamp> remoteTime;
    qint64 remoteVersion;
    ConflictWinner winner;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // bytes of the struct.
    friend void PrintTo(const DecisionCase& c, std::ostream* out) { *out << c.name; }
};

class ConflictDecision : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(ConflictDecision, PicksTheWinner) {
    const auto& c = GetParam();
    EXPECT_EQ(c.strategy->resolve(c.localTime, c.localVersion, c.remoteTime, c.remoteVersion), c.winner);
}

const auto lastWrite = std::make_shared<LastWriteWinsStrategy>();
const auto newest = std::make_shared<NewestTimestampStrategy>();

// The order of comparison and the ties tell the two time-aware strategies apart. Last write looks
// at versions first, so 3 beats 2 although its time is an hour older, then at times, and a full
// tie goes to the remote side. Newest looks at times first, so version 1 at 9:00 beats version 9
// at 8:00, then at versions, and a full tie goes to the local side. The last three strategies are
// given times and versions that favour the other side, to show that they ignore them.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConflictDecision,
    ::testing::Values(
        DecisionCase{"last write: the higher version wins over a later time", lastWrite, earlier, 3, later, 2,
                     ConflictWinner::local},
        DecisionCase{"last write: equal versions, later local time", lastWrite, later, 1, earlier, 1,
                     ConflictWinner::local},
        DecisionCase{"last write: equal versions and times", lastWrite, later, 1, later, 1, ConflictWinner::remote},
        DecisionCase{"last write: no times at all", lastWrite, std::nullopt, 0, std::nullopt, 0,
                     ConflictWinner::remote},
        DecisionCase{"newest: same instant, lower local version", newest, later, 1, later, 2, ConflictWinner::remote},
        DecisionCase{"newest: same instant and version", newest, later, 2, later, 2, ConflictWinner::local},
        DecisionCase{"newest: the later time wins over versions", newest, later, 1, earlier, 9, ConflictWinner::local},
        DecisionCase{"newest: a missing local time", newest, std::nullopt, 5, earlier, 0, ConflictWinner::remote},
        DecisionCase{"newest: microseconds apart", newest, Timestamp(later.seconds(), 1000), 0, later, 5,
                     ConflictWinner::local},
        DecisionCase{"server wins", std::make_shared<ServerWinsStrategy>(), later, 9, earlier, 0,
                     ConflictWinner::remote},
        DecisionCase{"client wins", std::make_shared<ClientWinsStrategy>(), earlier, 0, later, 9,
                     ConflictWinner::local},
        DecisionCase{"field merge", std::make_shared<FieldMergeStrategy>(), earlier, 0, later, 9,
                     ConflictWinner::merge}));

ConflictResolver defaultResolver() {
    return ConflictResolver(testing::enterpriseConflictStrategies());
}

TEST(ConflictStrategyRegistry, DefaultsCoverQueueTypesAndCollections) {
    const auto resolver = defaultResolver();
    // Singular entity types and plural collection names are both keys. student and students must
    // end at the same policy, or one record would be settled differently depending on which name
    // the caller has.
    const std::vector<std::pair<const char*, ConflictPolicy>> cases = {
        {"student", ConflictPolicy::fieldMerge},           {"students", ConflictPolicy::fieldMerge},
        {"teachers", ConflictPolicy::fieldMerge},          {"homeworks", ConflictPolicy::newestTimestamp},
        {"student_mark", ConflictPolicy::newestTimestamp}, {"settings", ConflictPolicy::serverWins},
        {"school_profile", ConflictPolicy::serverWins},    {"fee_payments", ConflictPolicy::serverWins},
        {"chat_message", ConflictPolicy::clientWins},      {"chat_room", ConflictPolicy::lastWriteWins},
        {"fin_journal", ConflictPolicy::lastWriteWins}};
    for (const auto& [key, policy] : cases)
        EXPECT_EQ(resolver.registry().forEntity(QString::fromLatin1(key)).policy(), policy) << key;

    // An empty registry, without the shared strategies. chat_room gives lastWriteWins in the table
    // above, so serverWins here can come only from this registration.
    ConflictStrategyRegistry registry;
    registry.registerStrategy("chat_room", std::make_shared<ServerWinsStrategy>());
    EXPECT_EQ(registry.forEntity("chat_room").policy(), ConflictPolicy::serverWins);
}

TEST(ConflictResolver, ADirtyLocalSideKeepsItsValuesInAFieldMerge) {
    // Each field stands for one rule: name differs between the sides, phone is null here, house
    // exists only here and city only in the remote map. The update times differ in form too, text
    // here and a Timestamp there, so they must be brought to one form before they are compared.
    const DocumentMap local{{"id", "s1"},
                            {"name", "Asha K"},
                            {"phone", nullptr},
                            {"house", "Blue"},
                            {"dirty", true},
                            {"version", 3},
                            {"updatedAt", "2026-05-01T10:00:00.000"},
                            {"payload", DocumentMap{{"name", "Asha K"}}}};
    const DocumentMap remote{{"id", "s1"},
                             {"name", "Asha"},
                             {"phone", "98100"},
                             {"city", "Pune"},
                             {"version", 5},
                             {"updatedAt", later},
                             {"payload", DocumentMap{{"name", "Asha"}, {"city", "Pune"}}}};
    const auto result = defaultResolver().resolveDocuments("students", local, remote).value();
    EXPECT_EQ(result.winner, ConflictWinner::merge);
    EXPECT_EQ(result.policy, ConflictPolicy::fieldMerge);
    const DocumentMap& merged = result.document;
    EXPECT_EQ(merged.value("name"), DocumentValue("Asha K"));
    EXPECT_EQ(merged.value("phone"), DocumentValue("98100")) << "a local null erases nothing";
    EXPECT_EQ(merged.value("city"), DocumentValue("Pune"));
    EXPECT_EQ(merged.value("house"), DocumentValue("Blue"));
    // One above the higher of the two versions, 3 and 5, so the merged document is newer than
    // both.
    EXPECT_EQ(merged.value("version"), DocumentValue(6));
    // The merge holds values the cloud does not have yet, such as the house, so it still has to be
    // sent.
    EXPECT_EQ(merged.value("dirty"), DocumentValue(true));
    // Nested maps are merged field by field: the local name wins inside the payload without
    // dropping the remote city.
    EXPECT_EQ(merged.value("payload"), DocumentValue(DocumentMap{{"name", "Asha K"}, {"city", "Pune"}}));
    // The local time is later than the remote timestamp.
    EXPECT_EQ(merged.value("updatedAt"), DocumentValue("2026-05-01T10:00:00.000"));
}

TEST(ConflictResolver, ACleanLocalSideOnlyFillsGapsAndTheLaterCloudTimeStays) {
    // Without a dirty field this side counts as clean, so its name gives way to the remote one.
    // Its house is still used, because the remote null counts as a gap.
    const DocumentMap local{{"name", "Old"}, {"house", "Blue"}, {"updatedAt", "2026-04-01T00:00:00.000"}};
    const DocumentMap remote{{"id", "s1"}, {"name", "New"}, {"house", nullptr}, {"updatedAt", later}};
    const auto merged = defaultResolver().resolveDocuments("teacher", local, remote).value().document;
    EXPECT_EQ(merged.value("name"), DocumentValue("New"));
    EXPECT_EQ(merged.value("house"), DocumentValue("Blue"));
    EXPECT_EQ(merged.value("id"), DocumentValue("s1"));
    // Neither side has a version; both count as 0, and the merge adds one.
    EXPECT_EQ(merged.value("version"), DocumentValue(1));
    // The expected text is computed, since the local time of this instant depends on the machine's
    // zone.
    EXPECT_EQ(merged.value("updatedAt"), DocumentValue(isoDateTimeText(later.toDateTime())))
        << "the cloud timestamp is the later moment, written as local text";
}

TEST(ConflictResolver, LocallyPreferredFieldsWinOnACleanSide) {
    // Neither side is dirty, so Red would win if house were not named here as a field to keep from
    // the local side.
    FieldMergeStrategy strategy({"house"});
    const auto merged = strategy.mergeDocuments({{"house", "Blue"}}, {{"house", "Red"}}).value().value();
    EXPECT_EQ(merged.value("house"), DocumentValue("Blue"));
}

TEST(ConflictResolver, TheServerWinsResultTakesTheCloudFieldsAndIsClean) {
    // The remote map has no id, local or version, so those values can come only from this side.
    const DocumentMap local{{"id", "x"}, {"note", "mine"}, {"local", 1}, {"version", 4}, {"dirty", true}};
    const DocumentMap remote{{"note", "theirs"}};
    const auto result = defaultResolver().resolveDocuments("settings", local, remote).value();
    EXPECT_EQ(result.winner, ConflictWinner::remote);
    EXPECT_EQ(result.document.value("note"), DocumentValue("theirs"));
    EXPECT_EQ(result.document.value("local"), DocumentValue(1));
    // Kept at 4 and not raised: taking the cloud's values makes no new local change, unlike a
    // merge or a local win.
    EXPECT_EQ(result.document.value("version"), DocumentValue(4));
    EXPECT_EQ(result.document.value("dirty"), DocumentValue(false));
    // Two empty maps still give a version, and the lowest one is 1.
    EXPECT_EQ(ConflictResolver::mergePreferWinner({}, {}, ConflictWinner::remote).value().value("version"),
              DocumentValue(1));
}

TEST(ConflictResolver, ALocalWinIsDirtyWithTheNextLocalVersion) {
    const DocumentMap local{{"text", "hello"}, {"version", 2}};
    const DocumentMap remote{{"text", "old"}, {"roomId", "r"}, {"version", 7}};
    const auto result = defaultResolver().resolveDocuments("chat_message", local, remote).value();
    EXPECT_EQ(result.winner, ConflictWinner::local);
    EXPECT_EQ(result.policy, ConflictPolicy::clientWins);
    EXPECT_EQ(result.document.value("text"), DocumentValue("hello"));
    EXPECT_EQ(result.document.value("roomId"), DocumentValue("r"));
    // Counted from the local version, 2 + 1 = 3; the higher remote 7 plays no part when the local
    // side wins.
    EXPECT_EQ(result.document.value("version"), DocumentValue(3));
    // Set although neither map has the field: the winning text still has to reach the cloud.
    EXPECT_EQ(result.document.value("dirty"), DocumentValue(true));
}

TEST(ConflictResolver, AVersionThatIsNotAnIntegerFails) {
    // 2.0 is a floating-point value, and even a whole one is refused instead of being converted.
    const auto result = defaultResolver().resolveDocuments("chat_room", {{"version", 2.0}}, {});
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.failure().message.contains("type error"));
    // A null version is not a type error; it passes where 2.0 fails.
    EXPECT_TRUE(defaultResolver().resolveDocuments("chat_room", {{"version", nullptr}}, {}));
}

} // namespace
} // namespace morvik
