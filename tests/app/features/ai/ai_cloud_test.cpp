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
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString aiSchoolA = QStringLiteral("school-a");
const QString aiSchoolB = QStringLiteral("school-b");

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
        backend_ = GetParam().make(folder_.path(), [] { return Timestamp::fromDateTime(aiNow()); });
        ASSERT_TRUE(backend_);
        backend_->setAccessRules(tenantAccessRulesFor(backend_, tenantAccessRuleTable()));
    }

    static QDateTime aiNow() { return QDateTime(QDate(2026, 6, 1), QTime(14, 0)); }
    DocumentDatabase service() const { return DocumentDatabase(backend_, serviceCallerIdentity()); }
    DocumentDatabase desk(const AppUser& user) const {
        return DocumentDatabase(backend_,
                                CallerIdentity{user.uid, userRoleString(user.role), user.schoolId.value_or("")});
    }
    DocumentMap storedSettings(const QString& id) const {
        const auto read = service().collection(collections::aiSettings).doc(id).get();
        EXPECT_TRUE(read);
        return read && read->exists() ? read->data() : DocumentMap{};
    }
    AiUsageEvent eventAt(const QString& school, const QDateTime& at) const {
        return AiUsageEvent{.userId = "t-1", .schoolId = school, .feature = "school_gpt", .createdAt = at};
    }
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
    ASSERT_TRUE(service()
                    .collection(collections::aiSettings)
                    .doc(aiSchoolA)
                    .set({{"schoolId", aiSchoolA}, {"tenantId", "tenant-a"}}));

    const AiSettingsRepository byAdmin(desk(adminA_));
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
    for (const Refusal& c :
         {Refusal{"a teacher", teacher_, aiSchoolA, aiSchoolA, "Permission denied: settingsManage"},
          Refusal{"another school's administrator", adminB_, aiSchoolA, aiSchoolB, "Permission denied: school-a"},
          Refusal{"a school administrator on global", adminA_, std::nullopt, aiSchoolA, "Permission denied: global"}}) {
        const auto refused = AiSettingsRepository(desk(c.user)).save(other, c.target, c.user, c.inEffect);
        ASSERT_FALSE(refused) << c.name;
        EXPECT_EQ(refused.failure().message, QString::fromUtf8(c.message)) << c.name;
    }
    EXPECT_FALSE(
        desk(adminB_).collection(collections::aiSettings).doc(aiSchoolA).set({{"model", "x"}}, SetOptions::merged()))
        << "the rules refuse the write itself";
    AiSettings keyed;
    keyed.openAiApiKeyPlaceholder = "sk-live-123";
    const auto withKey = byAdmin.save(keyed, aiSchoolA, adminA_, aiSchoolA);
    ASSERT_FALSE(withKey);
    EXPECT_EQ(withKey.failure().message, QStringLiteral("Provider keys cannot be kept on this desk"));
    EXPECT_EQ(storedSettings(aiSchoolA).value("model"), DocumentValue("deepseek-chat")) << "nothing was written";

    const AiSettingsRepository byPlatform(desk(platform_));
    ASSERT_TRUE(byPlatform.save(other, std::nullopt, platform_, std::nullopt));
    EXPECT_EQ(storedSettings("global").value("model"), DocumentValue("changed"));
    ASSERT_TRUE(byPlatform.save(other, aiSchoolB, platform_, aiSchoolB)) << "a previewed school";
    EXPECT_EQ(storedSettings(aiSchoolB).value("model"), DocumentValue("changed"));
}

TEST_P(AiCloudTest, WatchingSettingsGivesTheDefaultThenEachSavedValue) {
    std::vector<FailureOr<AiSettings>> seen;
    const Subscription watching =
        AiSettingsRepository(desk(teacher_)).watch(aiSchoolA, [&](const FailureOr<AiSettings>& settings) {
            seen.push_back(settings);
        });
    ASSERT_TRUE(testing::processEventsUntil([&] { return seen.size() == 1; }));
    ASSERT_TRUE(seen[0]);
    EXPECT_EQ(seen[0]->providerId, AiProviderId::mock);
    AiSettings chosen;
    chosen.model = "next";
    ASSERT_TRUE(AiSettingsRepository(desk(adminA_)).save(chosen, aiSchoolA, adminA_, aiSchoolA));
    ASSERT_TRUE(testing::processEventsUntil([&] { return seen.size() >= 2; }));
    ASSERT_TRUE(seen.back());
    EXPECT_EQ(seen.back()->model, QStringLiteral("next"));
    ASSERT_TRUE(service().collection(collections::aiSettings).doc(aiSchoolA).set({{"temperature", "hot"}}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !seen.back(); })) << "an unreadable document is an error";
}

TEST_P(AiCloudTest, MembersLogAndReadTheirOwnSchoolsEventsOnly) {
    const AiUsageAnalyticsService usage(desk(teacher_), clock_);
    usage.log(eventAt(aiSchoolA, aiNow()));
    logEvents(2, aiSchoolB, aiNow());
    EXPECT_EQ(usage.summarize(AiUsageReach::of(teacher_, aiSchoolA)).requests, 1);
    EXPECT_EQ(usage.summarize(AiUsageReach::of(teacher_, aiSchoolB)), AiUsageSummary{})
        << "another school's events stay closed";
    EXPECT_EQ(usage.summarize(AiUsageReach::of(aiUser("x", UserRole::principal, std::nullopt), std::nullopt)),
              AiUsageSummary{});
    EXPECT_EQ(
        AiUsageAnalyticsService(desk(platform_), clock_).summarize(AiUsageReach::of(platform_, std::nullopt)).requests,
        3);
    EXPECT_FALSE(
        desk(teacher_).collection(collections::aiUsageEvents).add(aiUsageEventToDocument(eventAt(aiSchoolB, aiNow()))));

    std::optional<FailureOr<std::vector<AiUsageEvent>>> listed;
    const Subscription watching =
        usage.watch(AiUsageReach::of(teacher_, aiSchoolA),
                    [&](const FailureOr<std::vector<AiUsageEvent>>& events) { listed = events; });
    ASSERT_TRUE(testing::processEventsUntil([&] { return listed.has_value(); }));
    ASSERT_TRUE(*listed) << listed->failure().message.toStdString();
    ASSERT_EQ(listed->value().size(), 1u);
    EXPECT_EQ(listed->value()[0].schoolId, aiSchoolA);
}

TEST_P(AiCloudTest, TheQuotaCountsTodaysEventsOfTheSchoolWhole) {
    logEvents(3, aiSchoolA, aiNow().addDays(-1));
    logEvents(1, aiSchoolB, aiNow());
    const QDateTime midnight(aiNow().date(), QTime(0, 0));
    const AiQuotaService quota(std::make_shared<AiUsageAnalyticsService>(desk(teacher_), clock_), clock_);
    const auto limited = [](qint64 limit) {
        AiSettings settings;
        settings.dailyRequestLimit = limit;
        return settings;
    };
    const QString reached =
        QStringLiteral("Daily AI request limit reached (%1 / %2). Try again tomorrow or raise limits in AI Settings.");

    logEvents(199, aiSchoolA, midnight);
    EXPECT_EQ(quota.check("ai_chat", false, aiSchoolA, limited(200)), AiQuotaCheck::ok()) << "199 of 200";
    logEvents(1, aiSchoolA, aiNow());
    EXPECT_EQ(quota.check("ai_generator", false, aiSchoolA, limited(200)),
              AiQuotaCheck::deny(reached.arg(200).arg(200)));
    EXPECT_EQ(quota.check("ai_chat", true, aiSchoolA, limited(200)), AiQuotaCheck::ok());
    EXPECT_EQ(quota.check("ai_chat", false, std::nullopt, limited(1)), AiQuotaCheck::ok());
    EXPECT_EQ(quota.check("ai_chat", false, aiSchoolA, limited(0)), AiQuotaCheck::ok());
    EXPECT_EQ(quota.check("ai_chat", false, aiSchoolA, limited(-5)), AiQuotaCheck::ok());

    logEvents(399, aiSchoolA, aiNow());
    EXPECT_EQ(quota.check("ai_chat", false, aiSchoolA, limited(600)), AiQuotaCheck::ok()) << "600 is 599 more";
    logEvents(1, aiSchoolA, aiNow());
    EXPECT_EQ(quota.check("ai_chat", false, aiSchoolA, limited(600)), AiQuotaCheck::deny(reached.arg(600).arg(600)))
        << "a limit above 500 still bites";

    // A desk whose count is refused: another school's.
    const AiQuotaService refused(std::make_shared<AiUsageAnalyticsService>(desk(adminB_), clock_), clock_);
    EXPECT_EQ(refused.check("ai_chat", false, aiSchoolA, limited(200)),
              AiQuotaCheck::deny("Daily AI request limit could not be checked. Try again later."));
}

TEST_P(AiCloudTest, ThePromptLibraryFallsBackToTheSeedsAndSortsItsSnapshotByVersion) {
    const AiPromptRepository prompts(service());
    EXPECT_EQ(prompts.list(aiSchoolA), DefaultSchoolGptPrompts::seeds());
    const CollectionReference library = service().collection(collections::aiPrompts);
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
    EXPECT_EQ(prompts.resolveSystemPrompt("teacher", aiSchoolA),
              DefaultSchoolGptPrompts::coreText() + "\n\nT\n\nA\n\n" + DefaultSchoolGptPrompts::forRole("teacher"));

    std::optional<FailureOr<std::vector<AiPromptRecord>>> watched;
    const Subscription watching =
        prompts.watchAll(aiSchoolA, [&](const FailureOr<std::vector<AiPromptRecord>>& records) { watched = records; });
    ASSERT_TRUE(testing::processEventsUntil([&] { return watched.has_value(); }));
    ASSERT_TRUE(*watched);
    ASSERT_EQ(watched->value().size(), 2u);
    EXPECT_EQ(watched->value()[0].version, 3);
    EXPECT_EQ(watched->value()[1].version, 2);

    ASSERT_TRUE(library.doc("d").set({{"body", qint64(7)}}));
    EXPECT_EQ(prompts.list(aiSchoolA), DefaultSchoolGptPrompts::seeds()) << "an unreadable record fails the read";
    ASSERT_TRUE(testing::processEventsUntil([&] { return watched && !*watched; }));
}

INSTANTIATE_TEST_SUITE_P(Backends, AiCloudTest,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                           testing::postgresBackend()),
                         [](const ::testing::TestParamInfo<testing::BackendKind>& info) { return info.param.name; });

} // namespace
} // namespace morvik
