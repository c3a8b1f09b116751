/*
 * Checks the scan that looks for stored texts which seem to be JSON but do not decode. Each test
 * writes preferences, scans them with a key filter and compares three places where a finding shows
 * up: the returned list, the service's own bounded history and the log. A store that cannot be
 * opened takes a separate path and appears in the history only.
 */
#include "app/core/offline/maintenance/data_integrity_service.h"

#include "app/core/plugins/preferences_store.h"
#include "app/core/logging/app_log.h"
#include "app/core/enterprise/enterprise_logger.h"

#include "support/console_capture.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

bool acceptsCacheKeys(const QString& key) {
    return key.startsWith(u"cache.");
}

class DataIntegrityServiceTest : public ::testing::Test {
protected:
    DataIntegrityServiceTest() {
        EnterpriseLogger::resetForTesting(clock, AppEnvironment::development);
        AppLog::setEnvironmentForTesting(AppEnvironment::development);
    }
    ~DataIntegrityServiceTest() override {
        EnterpriseLogger::resetForTesting();
        AppLog::resetEnvironmentForTesting();
    }

    void put(const QString& key, const QString& text) { ASSERT_TRUE(preferences.setString(key, text)); }

    testing::TemporaryFolder folder;
    JsonFilePreferencesStore preferences{folder.filePath(QStringLiteral("preferences.json"))};
    ManualClock clock{QDateTime(QDate(2024, 6, 3), QTime(9, 0))};
    // Declared after the store and the clock because it uses both; the opener hands out a pointer
    // to the fixture's own store.
    DataIntegrityService service{[this]() -> FailureOr<PreferencesStore*> { return &preferences; }, clock};
    testing::ConsoleCapture console;
};

// Two of the six values are findings. The leading spaces of the list do not hide its opening
// bracket, the fine object decodes, the plain words do not look like JSON, the theme key is
// refused by the filter and the flag is not a text.
TEST_F(DataIntegrityServiceTest, ReportsOnlyAcceptedTextsThatLookLikeJsonAndDoNotDecode) {
    put(QStringLiteral("cache.students::s1"), QStringLiteral("{broken"));
    put(QStringLiteral("cache.list::s1"), QStringLiteral("  [1, 2 "));
    put(QStringLiteral("cache.fine::s1"), QStringLiteral(R"( {"a": [1, 2]} )"));
    put(QStringLiteral("cache.word::s1"), QStringLiteral("plain words, not JSON"));
    put(QStringLiteral("theme"), QStringLiteral("{broken"));
    ASSERT_TRUE(preferences.setBool(QStringLiteral("cache.flag"), true));

    const auto issues = service.scanPreferences(acceptsCacheKeys);

    ASSERT_EQ(issues.size(), 2u);
    QStringList sources;
    for (const auto& issue : issues) {
        EXPECT_EQ(issue.kind, IntegrityKind::corruptCache);
        EXPECT_TRUE(issue.message.contains(u"parse error")) << issue.message.toStdString();
        // The manual clock stands still during the scan, so the times can be compared exactly.
        EXPECT_EQ(issue.foundAt, clock.now());
        sources << issue.source;
    }
    // Sorted so that the test does not depend on the order in which the store gives its keys.
    sources.sort();
    EXPECT_EQ(sources,
              (QStringList{QStringLiteral("prefs:cache.list::s1"), QStringLiteral("prefs:cache.students::s1")}));
    EXPECT_EQ(std::vector(service.issues().begin(), service.issues().end()), issues);
    // The scan repairs nothing.
    EXPECT_EQ(preferences.getString(QStringLiteral("cache.students::s1")), QStringLiteral("{broken"));
}

TEST_F(DataIntegrityServiceTest, EachIssueIsLoggedAsAWarningWithItsKindAndSource) {
    put(QStringLiteral("cache.students::s1"), QStringLiteral("{broken"));

    const auto issues = service.scanPreferences(acceptsCacheKeys);

    ASSERT_EQ(issues.size(), 1u);
    const auto entries = EnterpriseLogger::entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, EnterpriseLogLevel::warning);
    EXPECT_EQ(entries[0].message, issues[0].message);
    EXPECT_EQ(entries[0].data, (Json{{"kind", "corruptCache"}, {"source", "prefs:cache.students::s1"}}));
    // Matches only the application log's prefix, so a line printed by the enterprise logger in its
    // own format is not counted.
    EXPECT_EQ(console.matching(QStringLiteral("[Morvik][WARN][offline]")).size(), 1);
}

TEST_F(DataIntegrityServiceTest, AScanThatCannotOpenTheStoreIsRecordedButNotGiven) {
    DataIntegrityService unavailable{
        []() -> FailureOr<PreferencesStore*> { return GenericFailure(QStringLiteral("store locked")); }, clock};

    // An empty result alone does not mean that the stored data is fine; a caller has to look at
    // issues() to tell a failed scan from one without findings.
    EXPECT_TRUE(unavailable.scanPreferences(acceptsCacheKeys).empty());

    ASSERT_EQ(unavailable.issues().size(), 1u);
    EXPECT_EQ(unavailable.issues()[0], (IntegrityIssue{IntegrityKind::scanFailed, QStringLiteral("preferences"),
                                                       QStringLiteral("store locked"), clock.now()}));
}

TEST_F(DataIntegrityServiceTest, KeepsTheNewest200Issues) {
    // The numbers are padded to three digits, from cache.k000 to cache.k200, which makes 201
    // broken texts, one more than the history holds.
    for (int index = 0; index < 201; ++index)
        put(QStringLiteral("cache.k%1").arg(index, 3, 10, QLatin1Char('0')), QStringLiteral("[x"));
    const auto found = service.scanPreferences(acceptsCacheKeys);

    EXPECT_EQ(found.size(), 201u);
    ASSERT_EQ(service.issues().size(), 200u);
    // The returned list is complete, while the history has dropped its oldest entry, so it starts
    // at the second finding.
    EXPECT_EQ(service.issues().front(), found[1]);
    EXPECT_EQ(service.issues().back(), found.back());
}

} // namespace
} // namespace morvik
