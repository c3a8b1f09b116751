/*
 * Exercises the AI settings, usage log, quota and prompt library with the access rules switched
 * on. Documents are put in place and inspected through service(), while the behaviour under test
 * goes through desk(user), which carries that user's id, role and school to the rules. Some checks
 * call the repositories and others write to the collections directly, so a refusal by the rules is
 * seen apart from a refusal by the repository. Time is fixed at 14:00 on one day, and quota tests
 * move the manual clock to reach another day.
 */
#include "app/features/ai/data/ai_prompt_repository.h"
#include "app/features/ai/data/ai_quota_service.h"
#include "app/features/ai/data/ai_settings_repository.h"
#include "app/features/ai/data/ai_usage_analytics_service.h"
#include "app/shell/tenant_access_rule_table.h"
#include "morvik/platform/clock.h"
#include "app/features/ai/data/ai_collections.h"

#include "document_database/tenant_access_rules.h"
#include "platform/document_database/document_database_fixture.h"
#include "support/event_loop.h"
#include "support/forwarding_backend.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace morvik {
namespace {

const QString aiSchoolA = QStringLiteral("school-a");
const QString aiSchoolB = QStringLiteral("school-b");

// The school defaults to school A. Passing std::nullopt makes a user without a school, as the
// platform operator is here.
AppUser aiUser(const char* uid, UserRole role, std::optional<QString> school = aiSchoolA) {
    return AppUser{.uid = uid, .role = role, .schoolId = std::move(school)};
}

// The AI settings, usage log, quota and prompt library over every backend under the application's
// access rules, for desks of school A and B and the platform operator.
class AiCloudTest : public ::testing::TestWithParam<testing::BackendKind> {
protected:
    void SetUp() override {
        testing::skipWhereBackendCannotStart(GetParam());
        if (IsSkipped()) return;
        // The backend stamps its own time from aiNow(), which is why a saved updatedAt can be
        // compared exactly. It does not follow clock_: moving that clock changes the day the
        // services see, not the backend's stamps.
        backend_ = GetParam().make(folder_.path(), [] { return Timestamp::fromDateTime(aiNow()); });
        ASSERT_TRUE(backend_);
        backend_->setAccessRules(tenantAccessRulesFor(backend_, tenantAccessRuleTable()));
    }

    static QDateTime aiNow() { return QDateTime(QDate(2026, 6, 1), QTime(14, 0)); }
    DocumentDatabase service() const { return DocumentDatabase(backend_, serviceCallerIdentity()); }
    // A user without a school is presented to the rules with an empty school string.
    DocumentDatabase desk(const AppUser& user) const {
        return DocumentDatabase(backend_,
                                CallerIdentity{user.uid, userRoleString(user.role), user.schoolId.value_or("")});
    }
    // A missing document or a failed read gives an empty map, so callers see a failed value
    // comparison; a failed read is reported here as well.
    DocumentMap storedSettings(const QString& id) const {
        const auto read = service().collection(collections::aiSettings).doc(id).get();
        EXPECT_TRUE(read);
        return read && read->exists() ? read->data() : DocumentMap{};
    }
    AiUsageEvent eventAt(const QString& school, const QDateTime& at) const {
        return AiUsageEvent{.userId = "t-1", .schoolId = school, .feature = "school_gpt", .createdAt = at};
    }
    // Logs as the service and not as a desk, so a test can place events in a school whose members
    // it is not acting for.
    void logEvents(int count, const QString& school, const QDateTime& at) const {
        const AiUsageAnalyticsService usage(service(), clock_);
        for (int i = 0; i < count; ++i)
            usage.log(eventAt(school, at));
    }

    testing::TemporaryFolder folder_;
    std::shared_ptr<DocumentDatabaseBackend> backend_;
    ManualClock clock_{aiNow()};
    const AppUser teacher_ = aiUser("t-1", UserRole::teacher);
    const AppUser adminA_ = aiUser("a-1", UserRole::schoolAdmin);
    const AppUser adminB_ = aiUser("b-1", UserRole::schoolAdmin, aiSchoolB);
    const AppUser platform_ = aiUser("p-1", UserRole::superAdmin, std::nullopt);
};

TEST_P(AiCloudTest, MembersReadTheirOwnSchoolsSettingsAndOnlyItsAdministratorsAndThePlatformSave) {
    AiSettings chosen;
    chosen.providerId = AiProviderId::deepSeek;
    chosen.model = "deepseek-chat";
    // tenantId is not set through AiSettings. It is stored beforehand so that the check after the
    // save can show that saving keeps fields it does not write itself.
    ASSERT_TRUE(service()
                    .collection(collections::aiSettings)
                    .doc(aiSchoolA)
                    .set({{"schoolId", aiSchoolA}, {"tenantId", "tenant-a"}}));

    const AiSettingsRepository byAdmin(desk(adminA_));
    // The arguments are the settings, the school to save for, the acting user and the school in
    // effect. No target school means the global record.
    const auto saved = byAdmin.save(chosen, aiSchoolA, adminA_, aiSchoolA);
    ASSERT_TRUE(saved) << saved.failure().message.toStdString();
    const DocumentMap stored = storedSettings(aiSchoolA);
    EXPECT_EQ(stored.value("geminiApiKeyRef"), DocumentValue("secrets/gemini_api_key"));
    EXPECT_EQ(stored.value("deepSeekApiKeyPlaceholder"), DocumentValue("YOUR_DEEPSEEK_API_KEY"));
    EXPECT_EQ(stored.value("tenantId"), DocumentValue("tenant-a"));
    EXPECT_EQ(stored.value("updatedBy"), DocumentValue("a-1"));
    EXPECT_TRUE(stored.value("updatedAt").isTimestamp());

    const auto read = AiSettingsRepository(desk(teacher_)).get(aiSchoolA);
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    EXPECT_EQ(read->providerId, AiProviderId::deepSeek);
    EXPECT_EQ(read->updatedAt, aiNow());
    // Two outcomes must stay distinct: reading another school's settings is a failure, while one's
    // own school without a document succeeds with the defaults.
    EXPECT_FALSE(AiSettingsRepository(desk(adminB_)).get(aiSchoolA)) << "another school's settings stay closed";
    const auto none = AiSettingsRepository(desk(adminB_)).get(aiSchoolB);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->model, QStringLiteral("mock-school-gpt")) << "no document reads as the default record";

    AiSettings other;
    other.model = "changed";
    struct Refusal {
        const char* name;
        AppUser user;
        std::optional<QString> target;
        std::optional<QString> inEffect;
        const char* message;
    };
    // The message tells the reasons apart: the teacher lacks the settingsManage permission,
    // whereas the administrators hold the wrong scope and are told the target they were refused,
    // "school-a" or "global".
    for (const Refusal& c :
         {Refusal{"a teacher", teacher_, aiSchoolA, aiSchoolA, "Permission denied: settingsManage"},
          Refusal{"another school's administrator", adminB_, aiSchoolA, aiSchoolB, "Permission denied: school-a"},
          Refusal{"a school administrator on global", adminA_, std::nullopt, aiSchoolA, "Permission denied: global"}}) {
        const auto refused = AiSettingsRepository(desk(c.user)).save(other, c.target, c.user, c.inEffect);
        ASSERT_FALSE(refused) << c.name;
        EXPECT_EQ(refused.failure().message, QString::fromUtf8(c.message)) << c.name;
    }
    // Writes straight to the collection, past the repository's own permission check, so this
    // refusal can come only from the access rules.
    EXPECT_FALSE(
        desk(adminB_).collection(collections::aiSettings).doc(aiSchoolA).set({{"model", "x"}}, SetOptions::merged()))
        << "the rules refuse the write itself";
    // This key text in place of the default placeholder makes the save fail before anything is
    // stored. The model still reads "deepseek-chat" afterwards, which also shows that the refused
    // saves above left no trace.
    AiSettings keyed;
    keyed.openAiApiKeyPlaceholder = "sk-live-123";
    const auto withKey = byAdmin.save(keyed, aiSchoolA, adminA_, aiSchoolA);
    ASSERT_FALSE(withKey);
    EXPECT_EQ(withKey.failure().message, QStringLiteral("Provider keys cannot be kept on this desk"));
    EXPECT_EQ(storedSettings(aiSchoolA).value("model"), DocumentValue("deepseek-chat")) << "nothing was written";

    const AiSettingsRepository byPlatform(desk(platform_));
    // With no target school the record goes to the document "global". The platform may also save
    // for a single school, here school B while it is the school in effect.
    ASSERT_TRUE(byPlatform.save(other, std::nullopt, platform_, std::nullopt));
    EXPECT_EQ(storedSettings("global").value("model"), DocumentValue("changed"));
    ASSERT_TRUE(byPlatform.save(other, aiSchoolB, platform_, aiSchoolB)) << "a previewed school";
    EXPECT_EQ(storedSettings(aiSchoolB).value("model"), DocumentValue("changed"));
}

TEST_P(AiCloudTest, WatchingSettingsGivesTheDefaultThenEachSavedValue) {
    // Declared before the subscription, so it is destroyed after it: the callback holds a
    // reference to this vector.
    std::vector<FailureOr<AiSettings>> seen;
    const Subscription watching =
        AiSettingsRepository(desk(teacher_)).watch(aiSchoolA, [&](const FailureOr<AiSettings>& settings) {
            seen.push_back(settings);
        });
    // Values arrive through the event loop, so each step pumps events until the expected one is
    // there.
    ASSERT_TRUE(testing::processEventsUntil([&] { return seen.size() == 1; }));
    ASSERT_TRUE(seen[0]);
    EXPECT_EQ(seen[0]->providerId, AiProviderId::mock);
    AiSettings chosen;
    chosen.model = "next";
    ASSERT_TRUE(AiSettingsRepository(desk(adminA_)).save(chosen, aiSchoolA, adminA_, aiSchoolA));
    // Waits for at least two values and reads the last, so an extra notification in between does
    // not break the test.
    ASSERT_TRUE(testing::processEventsUntil([&] { return seen.size() >= 2; }));
    ASSERT_TRUE(seen.back());
    EXPECT_EQ(seen.back()->model, QStringLiteral("next"));
    // The temperature is text where a number belongs. The watcher passes that on as a failed value
    // through the same callback and does not fall back to the defaults.
    ASSERT_TRUE(service().collection(collections::aiSettings).doc(aiSchoolA).set({{"temperature", "hot"}}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !seen.back(); })) << "an unreadable document is an error";
}

// One event is logged for school A by its teacher and two for school B by the service. The teacher
// sees 1, and asking for school B gives an empty summary rather than an error. The platform
// without a school sees all 3.
TEST_P(AiCloudTest, MembersLogAndReadTheirOwnSchoolsEventsOnly) {
    const AiUsageAnalyticsService usage(desk(teacher_), clock_);
    usage.log(eventAt(aiSchoolA, aiNow()));
    logEvents(2, aiSchoolB, aiNow());
    EXPECT_EQ(usage.summarize(AiUsageReach::of(teacher_, aiSchoolA)).requests, 1);
    EXPECT_EQ(usage.summarize(AiUsageReach::of(teacher_, aiSchoolB)), AiUsageSummary{})
        << "another school's events stay closed";
    // Having no school must not widen the reach to every school: that holds for the platform, not
    // for a principal.
    EXPECT_EQ(usage.summarize(AiUsageReach::of(aiUser("x", UserRole::principal, std::nullopt), std::nullopt)),
              AiUsageSummary{});
    EXPECT_EQ(
        AiUsageAnalyticsService(desk(platform_), clock_).summarize(AiUsageReach::of(platform_, std::nullopt)).requests,
        3);
    EXPECT_FALSE(
        desk(teacher_).collection(collections::aiUsageEvents).add(aiUsageEventToDocument(eventAt(aiSchoolB, aiNow()))));

    // The outer optional tells "not called yet" from a delivered failure or an empty list.
    std::optional<FailureOr<std::vector<AiUsageEvent>>> listed;
    const Subscription watching =
        usage.watch(AiUsageReach::of(teacher_, aiSchoolA),
                    [&](const FailureOr<std::vector<AiUsageEvent>>& events) { listed = events; });
    ASSERT_TRUE(testing::processEventsUntil([&] { return listed.has_value(); }));
    ASSERT_TRUE(*listed) << listed->failure().message.toStdString();
    ASSERT_EQ(listed->value().size(), 1u);
    EXPECT_EQ(listed->value()[0].schoolId, aiSchoolA);
}

// A limit of 0 means no limit, so the default token limit keeps tokens out of the tests that count
// requests.
AiSettings aiLimited(qint64 requests, qint64 tokens = 0) {
    AiSettings settings;
    settings.dailyRequestLimit = requests;
    settings.dailyTokenLimit = tokens;
    return settings;
}

QString aiRequestsReached(qint64 taken, qint64 limit) {
    return QStringLiteral(
               "Daily AI request limit reached (%1 / %2). Try again tomorrow or raise limits in AI Settings.")
        .arg(taken)
        .arg(limit);
}

// A backend that lets another desk commit first, once, just before the next commit it is handed: two
// desks that read the same free place at once.
class AiQuotaRacingBackend : public testing::ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;

    // Work to run ahead of the next commit. It has to go through another backend object, as the
    // test's first desk does, to stand for a separate desk.
    std::function<void()> before;

    PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                const std::vector<ReadVersion>& reads) override {
        // The hook is cleared before it runs, so it fires once, and a later commit by the same
        // desk meets no second rival. By the time the original commit is forwarded, the versions
        // in reads may be out of date.
        if (auto first = std::exchange(before, nullptr)) first();
        return ForwardingBackend::commit(caller, writes, reads);
    }
};

// Events are written in batches of 400, 400, 400 and 3. Each has 1 prompt token and every odd one
// a completion token, giving 1203 + 601 = 1804 tokens. Every third event from 0 to 1200 is a
// failure, giving 401 errors. A summary that stopped after one page would fall short of these
// totals.
TEST_P(AiCloudTest, TheUsageTotalsCoverEveryEventPastAPage) {
    constexpr int aiUsageTotalEvents = 1203;
    const DocumentDatabase platform = service();
    const CollectionReference events = platform.collection(collections::aiUsageEvents);
    for (int first = 0; first < aiUsageTotalEvents; first += 400) {
        WriteBatch batch = platform.batch();
        for (int i = first; i < std::min(first + 400, aiUsageTotalEvents); ++i) {
            AiUsageEvent event = eventAt(aiSchoolA, aiNow());
            event.promptTokens = 1;
            event.completionTokens = i % 2;
            event.success = i % 3 != 0;
            batch.set(events.doc(QStringLiteral("e-%1").arg(i, 4, 10, QLatin1Char('0'))),
                      aiUsageEventToDocument(event));
        }
        const auto committed = batch.commit();
        ASSERT_TRUE(committed) << committed.error().message().toStdString();
    }
    // Events of another school, which must not raise the totals.
    logEvents(2, aiSchoolB, aiNow());
    const AiUsageSummary summary =
        AiUsageAnalyticsService(desk(teacher_), clock_).summarize(AiUsageReach::of(teacher_, aiSchoolA));
    EXPECT_EQ(summary.requests, aiUsageTotalEvents);
    EXPECT_EQ(summary.tokens, aiUsageTotalEvents + aiUsageTotalEvents / 2);
    EXPECT_EQ(summary.errors, (aiUsageTotalEvents + 2) / 3);
}

TEST_P(AiCloudTest, TheQuotaTakesTheDaysPlacesOfTheSchoolUpToItsLimit) {
    // Builds the quota and the usage service it relies on under the same user, so its reads and
    // writes are both judged by that user's rights.
    const auto quotaOf = [this](const AppUser& user) {
        return AiQuotaService(desk(user), std::make_shared<AiUsageAnalyticsService>(desk(user), clock_), clock_);
    };
    // Takes one place a day earlier. If places were counted across days, the second request of
    // today would be denied at a limit of 2.
    clock_.set(aiNow().addDays(-1));
    EXPECT_EQ(quotaOf(teacher_).reserve("ai_chat", teacher_, aiSchoolA, aiLimited(2)), AiQuotaCheck::ok())
        << "yesterday";
    clock_.set(aiNow());
    EXPECT_EQ(quotaOf(adminB_).reserve("ai_chat", adminB_, aiSchoolB, aiLimited(2)), AiQuotaCheck::ok())
        << "another school";

    const AiQuotaService quota = quotaOf(teacher_);
    // Different features draw on the same places: one ai_chat and one ai_generator fill a limit of
    // 2, and the third request is denied with "2 / 2". Raising the limit to 3 frees one more
    // place.
    EXPECT_EQ(quota.reserve("ai_chat", teacher_, aiSchoolA, aiLimited(2)), AiQuotaCheck::ok());
    EXPECT_EQ(quota.reserve("ai_generator", teacher_, aiSchoolA, aiLimited(2)), AiQuotaCheck::ok());
    EXPECT_EQ(quota.reserve("ai_chat", teacher_, aiSchoolA, aiLimited(2)), AiQuotaCheck::deny(aiRequestsReached(2, 2)));
    EXPECT_EQ(quota.reserve("ai_chat", teacher_, aiSchoolA, aiLimited(3)), AiQuotaCheck::ok()) << "a raised limit";
    // These four calls are allowed although three places are already taken: the platform user, a
    // request without a school, and limits of 0 and below are not counted. None of them leaves a
    // place behind, as the list of ids below shows.
    EXPECT_EQ(quota.reserve("ai_chat", platform_, aiSchoolA, aiLimited(1)), AiQuotaCheck::ok());
    EXPECT_EQ(quota.reserve("ai_chat", teacher_, std::nullopt, aiLimited(1)), AiQuotaCheck::ok());
    EXPECT_EQ(quota.reserve("ai_chat", teacher_, aiSchoolA, aiLimited(0)), AiQuotaCheck::ok());
    EXPECT_EQ(quota.reserve("ai_chat", teacher_, aiSchoolA, aiLimited(-5)), AiQuotaCheck::ok());

    const auto places =
        service().collection(collections::aiQuotaReservations).whereEqualTo("schoolId", aiSchoolA).get();
    ASSERT_TRUE(places);
    std::vector<QString> ids;
    for (const DocumentSnapshot& place : places.value()) {
        ids.push_back(place.id());
        EXPECT_EQ(place.get("userId"), DocumentValue("t-1"));
    }
    // Sorted because the query asks for no order. An id is made of school, day and place number,
    // so two requests for the same place aim at the same document.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<QString>{"school-a__2026-05-31__1", "school-a__2026-06-01__1",
                                         "school-a__2026-06-01__2", "school-a__2026-06-01__3"}));
    // The limit of 200 is far from reached, so the denial comes from the refused count: when the
    // quota cannot be checked, the request is turned down and not let through.
    EXPECT_EQ(quotaOf(adminB_).reserve("ai_chat", adminB_, aiSchoolA, aiLimited(200)),
              AiQuotaCheck::deny("Daily AI request limit could not be checked. Try again later."))
        << "another school's count is refused";
}

// Two of three places are taken. The late desk finds place 3 free, but its commit is held back
// until the other desk has taken that place. It must then end with the denial "3 / 3", and three
// places must exist, not four.
TEST_P(AiCloudTest, TwoDesksReadingTheLastFreePlaceAtOnceTakeItOnce) {
    const AiQuotaService quota(desk(teacher_), std::make_shared<AiUsageAnalyticsService>(desk(teacher_), clock_),
                               clock_);
    ASSERT_EQ(quota.reserve("ai_chat", teacher_, aiSchoolA, aiLimited(3)), AiQuotaCheck::ok());
    ASSERT_EQ(quota.reserve("ai_chat", teacher_, aiSchoolA, aiLimited(3)), AiQuotaCheck::ok());

    auto racing = std::make_shared<AiQuotaRacingBackend>(backend_);
    const CallerIdentity colleague{"t-2", userRoleString(UserRole::teacher), aiSchoolA};
    const AiQuotaService late(DocumentDatabase(racing, colleague),
                              std::make_shared<AiUsageAnalyticsService>(DocumentDatabase(racing, colleague), clock_),
                              clock_);
    // Stays empty unless the hook runs, so the comparison below also proves that the race took
    // place.
    std::optional<AiQuotaCheck> first;
    // This desk commits through backend_ and not through the racing wrapper, so running it inside
    // the hook does not enter the hook again.
    racing->before = [&] { first = quota.reserve("ai_chat", teacher_, aiSchoolA, aiLimited(3)); };
    const AppUser other = aiUser("t-2", UserRole::teacher);
    EXPECT_EQ(late.reserve("ai_chat", other, aiSchoolA, aiLimited(3)), AiQuotaCheck::deny(aiRequestsReached(3, 3)));
    EXPECT_EQ(first, AiQuotaCheck::ok()) << "the desk that committed first keeps the place";
    const auto taken = service().collection(collections::aiQuotaReservations).count();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken.value(), 3);
}

TEST_P(AiCloudTest, TheDaysRecordedTokensStopRequestsAtTheTokenLimit) {
    const AiQuotaService quota(desk(teacher_), std::make_shared<AiUsageAnalyticsService>(desk(teacher_), clock_),
                               clock_);
    // Start of the day being counted. An event exactly at midnight belongs to today, and one a
    // second earlier to yesterday.
    const QDateTime midnight(aiNow().date(), QTime(0, 0));
    const AiUsageAnalyticsService usage(service(), clock_);
    AiUsageEvent spent = eventAt(aiSchoolA, midnight);
    spent.promptTokens = 300;
    spent.completionTokens = 600;
    usage.log(spent);
    spent.createdAt = midnight.addSecs(-1);
    usage.log(spent);
    spent.schoolId = aiSchoolB;
    spent.createdAt = aiNow();
    usage.log(spent);
    // Today's tokens in school A are 300 + 600 = 900. That is under 901, so the request passes;
    // with a limit of 900 it is denied, since reaching the limit is enough.
    EXPECT_EQ(quota.reserve("ai_chat", teacher_, aiSchoolA, aiLimited(0, 901)), AiQuotaCheck::ok())
        << "yesterday's and another school's tokens do not count";
    EXPECT_EQ(quota.reserve("ai_chat", teacher_, aiSchoolA, aiLimited(0, 900)),
              AiQuotaCheck::deny("Daily AI token limit reached (900 / 900). Try again tomorrow or raise limits in AI "
                                 "Settings."));
    EXPECT_EQ(quota.reserve("ai_chat", teacher_, aiSchoolA, aiLimited(0, 0)), AiQuotaCheck::ok()) << "no limit";
}

// What school members other than the platform may do to the usage log, the quota's places and the
// conversations: create their own, never change or remove them, never touch another member's.
struct AiRecordRuleCase {
    const char* name;
    UserRole role;
    QString collection;
    bool author; // the stored document is the caller's own
    // Whether a get by id finds the document. Listing the whole school is checked separately,
    // because a chat its owner can read still cannot be listed that way.
    bool reads;
    bool changes;
    bool removes;
};

class AiRecordRules : public AiCloudTest {};

TEST_P(AiRecordRules, HoldForEachRoleOnEveryBackend) {
    // The loop runs each case in a set order: read, update, list, then remove, since an allowed
    // removal would leave the earlier steps nothing to act on.
    for (const AiRecordRuleCase& c : {
             AiRecordRuleCase{"teacher, usage", UserRole::teacher, collections::aiUsageEvents, true, true, false,
                              false},
             AiRecordRuleCase{"parent, usage", UserRole::parent, collections::aiUsageEvents, true, true, false, false},
             AiRecordRuleCase{"student, usage", UserRole::student, collections::aiUsageEvents, false, true, false,
                              false},
             AiRecordRuleCase{"administrator, usage", UserRole::schoolAdmin, collections::aiUsageEvents, true, true,
                              false, false},
             AiRecordRuleCase{"teacher, places", UserRole::teacher, collections::aiQuotaReservations, true, true, false,
                              false},
             AiRecordRuleCase{"student, places", UserRole::student, collections::aiQuotaReservations, true, true, false,
                              false},
             AiRecordRuleCase{"teacher, another's chat", UserRole::teacher, collections::aiConversations, false, false,
                              false, false},
             AiRecordRuleCase{"parent, another's chat", UserRole::parent, collections::aiConversations, false, false,
                              false, false},
             AiRecordRuleCase{"principal, another's chat", UserRole::principal, collections::aiConversations, false,
                              false, false, false},
             AiRecordRuleCase{"student, own chat", UserRole::student, collections::aiConversations, true, true, true,
                              true},
             AiRecordRuleCase{"teacher, another's ZAZ chat", UserRole::teacher, collections::schoolGptConversations,
                              false, false, false, false},
             AiRecordRuleCase{"parent, own ZAZ chat", UserRole::parent, collections::schoolGptConversations, true, true,
                              true, true},
         }) {
        const AppUser user = aiUser("member-1", c.role);
        const QString owner = c.author ? user.uid : QStringLiteral("principal-1");
        // The case name without spaces makes the id distinct within the run, so documents left by
        // refused removals do not collide with later cases.
        const QString id = QStringLiteral("school-a__2026-06-01__") + QString::fromUtf8(c.name).remove(' ');
        // Stored by the service, because the caller may have no right to create a document in
        // another member's name. One set of fields serves all the collections in the table.
        ASSERT_TRUE(service()
                        .collection(c.collection)
                        .doc(id)
                        .set({{"schoolId", aiSchoolA}, {"userId", owner}, {"title", "Fees"}, {"day", "2026-06-01"}}));
        const DocumentReference document = desk(user).collection(c.collection).doc(id);
        const auto read = document.get();
        // A refused read and a document reported as missing both count as not readable.
        EXPECT_EQ(read && read->exists(), c.reads) << c.name;
        EXPECT_EQ(bool(document.update({{"title", "Changed"}})), c.changes) << c.name;
        const auto listed = desk(user).collection(c.collection).whereEqualTo("schoolId", aiSchoolA).get();
        // The query filters on the school alone, not on userId, so for the two chat collections it
        // yields nothing even to a member who owns a matching chat.
        EXPECT_EQ(listed && !listed->isEmpty(), c.reads && c.collection != collections::aiConversations &&
                                                    c.collection != collections::schoolGptConversations)
            << c.name << ": a school-wide list";
        EXPECT_EQ(bool(document.remove()), c.removes) << c.name;
        // Checked as the service, whose view does not depend on the caller's rights: a refused
        // removal must have left the document in place, and an allowed one must have deleted it.
        const auto kept = service().collection(c.collection).doc(id).get();
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->exists(), !c.removes) << c.name;
    }
}

// A created record must carry the caller's own uid, and a quota place must also have an id under
// the caller's school. A second set on an existing place is refused even for its author, which
// keeps one place from being handed out twice.
TEST_P(AiRecordRules, MembersCreateUsageAndPlacesInTheirOwnNameAndSchoolOnly) {
    const DocumentDatabase teacher = desk(teacher_);
    const DocumentMap own{{"schoolId", aiSchoolA}, {"userId", "t-1"}, {"day", "2026-06-01"}};
    DocumentMap anothers = own;
    anothers.set("userId", "a-1");
    EXPECT_TRUE(teacher.collection(collections::aiUsageEvents).doc("e-1").set(own));
    EXPECT_FALSE(teacher.collection(collections::aiUsageEvents).doc("e-2").set(anothers)) << "in another's name";
    const CollectionReference places = teacher.collection(collections::aiQuotaReservations);
    EXPECT_TRUE(places.doc("school-a__2026-06-01__1").set(own));
    EXPECT_FALSE(places.doc("school-a__2026-06-01__1").set(own)) << "a taken place stays taken";
    EXPECT_FALSE(places.doc("school-a__2026-06-01__2").set(anothers)) << "in another's name";
    EXPECT_FALSE(places.doc("school-b__2026-06-01__1").set(own)) << "under another school's id";
    EXPECT_TRUE(desk(platform_).collection(collections::aiUsageEvents).doc("e-1").remove()) << "the platform may purge";
}

// A derived fixture is a test suite of its own in GoogleTest, so it needs its own instantiation;
// the one for AiCloudTest does not run these tests.
INSTANTIATE_TEST_SUITE_P(Backends, AiRecordRules,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                           testing::postgresBackend()),
                         [](const ::testing::TestParamInfo<testing::BackendKind>& info) { return info.param.name; });

TEST_P(AiCloudTest, ThePromptLibraryFallsBackToTheSeedsAndSortsItsSnapshotByVersion) {
    const AiPromptRepository prompts(service());
    EXPECT_EQ(prompts.list(aiSchoolA), DefaultSchoolGptPrompts::seeds());
    const CollectionReference library = service().collection(collections::aiPrompts);
    // Three records: "a" for school B, "b" for the teacher role in any school, and "c" for school
    // A. School A therefore sees b and c, school B sees a and b, and a list without a school
    // returns all three.
    ASSERT_TRUE(library.doc("a").set({{"scope", "school"}, {"schoolId", aiSchoolB}, {"body", "B"}}));
    ASSERT_TRUE(library.doc("b").set({{"scope", "role"}, {"role", "teacher"}, {"body", "T"}, {"version", qint64(3)}}));
    ASSERT_TRUE(library.doc("c").set({{"scope", "school"}, {"schoolId", aiSchoolA}, {"body", "A"}, {"version", 2.5}}));
    std::vector<QString> ids;
    for (const AiPromptRecord& record : prompts.list(aiSchoolA))
        ids.push_back(record.id);
    EXPECT_EQ(ids, (std::vector<QString>{"b", "c"}));
    EXPECT_EQ(AiPromptRepository(desk(teacher_)).list(aiSchoolA).size(), 2u) << "every member reads the library";
    EXPECT_EQ(AiPromptRepository(desk(adminB_)).list(aiSchoolB).size(), 2u);
    EXPECT_FALSE(desk(adminA_).collection(collections::aiPrompts).doc("e").set({{"body", "mine"}}))
        << "the platform keeps the library";
    EXPECT_EQ(prompts.list(std::nullopt).size(), 3u);
    // The prompt is put together in a fixed order, separated by blank lines: the core text, the
    // role record "T", the school record "A", then the built-in text for the role.
    EXPECT_EQ(prompts.resolveSystemPrompt("teacher", aiSchoolA),
              DefaultSchoolGptPrompts::coreText() + "\n\nT\n\nA\n\n" + DefaultSchoolGptPrompts::forRole("teacher"));

    std::optional<FailureOr<std::vector<AiPromptRecord>>> watched;
    const Subscription watching =
        prompts.watchAll(aiSchoolA, [&](const FailureOr<std::vector<AiPromptRecord>>& records) { watched = records; });
    ASSERT_TRUE(testing::processEventsUntil([&] { return watched.has_value(); }));
    ASSERT_TRUE(*watched);
    ASSERT_EQ(watched->value().size(), 2u);
    // Highest version first. The stored 2.5 is read as the whole number 2.
    EXPECT_EQ(watched->value()[0].version, 3);
    EXPECT_EQ(watched->value()[1].version, 2);

    // A numeric body makes the record unreadable, and one such record spoils the whole read.
    // list() answers that with the seeds, while the watcher receives the failure itself.
    ASSERT_TRUE(library.doc("d").set({{"body", qint64(7)}}));
    EXPECT_EQ(prompts.list(aiSchoolA), DefaultSchoolGptPrompts::seeds()) << "an unreadable record fails the read";
    // The first test asks whether anything was delivered, the second whether the delivered result
    // is a failure.
    ASSERT_TRUE(testing::processEventsUntil([&] { return watched && !*watched; }));
}

// Each case takes its backend's name, so a failing test shows which backend it ran on.
INSTANTIATE_TEST_SUITE_P(Backends, AiCloudTest,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                           testing::postgresBackend()),
                         [](const ::testing::TestParamInfo<testing::BackendKind>& info) { return info.param.name; });

} // namespace
} // namespace morvik
