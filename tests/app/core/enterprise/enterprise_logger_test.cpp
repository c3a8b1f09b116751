/*
 * Tests the static EnterpriseLogger, which keeps entries in a bounded ring and passes some of them
 * on to the console and to AppLog. Since both loggers are shared by the whole process, the fixture
 * resets them around each test and gives them the same environment. The tests then log through the
 * static calls and compare the ring with the captured console lines, which shows for each level
 * where an entry ends up.
 */
#include "app/core/enterprise/enterprise_logger.h"

#include "app/core/logging/app_log.h"

#include "support/console_capture.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

class EnterpriseLoggerTest : public ::testing::Test {
protected:
    // Both loggers hold their own environment, so they are switched together. A test may call this
    // again, as the production test does, to override the development setting of the constructor.
    void useEnvironment(AppEnvironment environment) {
        EnterpriseLogger::resetForTesting(clock, environment);
        AppLog::setEnvironmentForTesting(environment);
    }

    EnterpriseLoggerTest() { useEnvironment(AppEnvironment::development); }
    // The reset happens in the destructor body, while clock still exists; the static logger must
    // not go on using a clock that dies with the fixture.
    ~EnterpriseLoggerTest() override {
        EnterpriseLogger::resetForTesting();
        AppLog::resetEnvironmentForTesting();
    }

    ManualClock clock{QDateTime(QDate(2024, 6, 3), QTime(9, 0))};
    testing::ConsoleCapture console;
};

TEST_F(EnterpriseLoggerTest, TheRingKeepsTheNewest500Entries) {
    // One entry more than the ring holds, so "entry 1" is pushed out. Entry 501 is stamped 500 ms
    // after the start and the clock then moves on to 501 ms, which is why the last time equals now
    // minus 1 ms.
    for (int index = 1; index <= 501; ++index) {
        EnterpriseLogger::debug(QStringLiteral("entry %1").arg(index), QStringLiteral("test"));
        clock.advanceMs(1);
    }

    const auto entries = EnterpriseLogger::entries();
    ASSERT_EQ(entries.size(), 500u);
    EXPECT_EQ(entries.front().message, QStringLiteral("entry 2"));
    EXPECT_EQ(entries.back().message, QStringLiteral("entry 501"));
    EXPECT_EQ(entries.back().time, clock.now().addMSecs(-1));
}

TEST_F(EnterpriseLoggerTest, InProductionADebugEntryLeavesNoTraceAndAWarningWritesBothLogs) {
    useEnvironment(AppEnvironment::production);

    EnterpriseLogger::debug(QStringLiteral("hidden"), QStringLiteral("cache"), Json{{"evicted", 3}});
    EnterpriseLogger::warning(QStringLiteral("queue slow"), Json{{"items", 4}, {"school", "s1"}});

    const auto entries = EnterpriseLogger::entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, EnterpriseLogLevel::warning);
    EXPECT_EQ(entries[0].category, QStringLiteral("offline"));
    // The warning is printed twice, first by the enterprise logger with its data in braces, then
    // by the application log as key=value pairs. The caller gives no category; warning files the
    // entry under "offline".
    EXPECT_EQ(console.lines(),
              (QStringList{QStringLiteral("[Enterprise][warning][offline] queue slow | {items: 4, school: s1}"),
                           QStringLiteral("[Morvik][WARN][offline] queue slow | items=4 school=s1")}));
}

TEST_F(EnterpriseLoggerTest, OutsideProductionDebugEntriesAreKeptButNotPrinted) {
    EnterpriseLogger::debug(QStringLiteral("cache cleanup"), QStringLiteral("cache"), Json{{"evicted", 3}});

    const auto entries = EnterpriseLogger::entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], (EnterpriseLogEntry{EnterpriseLogLevel::debug, QStringLiteral("cache"),
                                              QStringLiteral("cache cleanup"), Json{{"evicted", 3}}, clock.now()}));
    // In development the debug entry reaches the ring but neither of the two logs.
    EXPECT_TRUE(console.lines().isEmpty());
}

TEST_F(EnterpriseLoggerTest, InfoAndStartupGoToTheApplicationLogUnderTheirCategory) {
    EnterpriseLogger::info(QStringLiteral("background jobs started"), QStringLiteral("sync"));
    EnterpriseLogger::startup(QStringLiteral("hybrid offline ready"), Json{{"online", true}});

    const auto entries = EnterpriseLogger::entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].level, EnterpriseLogLevel::info);
    EXPECT_EQ(entries[1].category, QStringLiteral("startup"));
    // Unlike warnings, these entries produce no "[Enterprise]" line; the application log alone
    // prints them.
    EXPECT_EQ(console.lines(),
              (QStringList{QStringLiteral("[Morvik][INFO][sync] background jobs started"),
                           QStringLiteral("[Morvik][INFO][startup] hybrid offline ready | online=true")}));
}

TEST_F(EnterpriseLoggerTest, AnErrorIsTheFailedTickOfTheSyncCategory) {
    EnterpriseLogger::error(QStringLiteral("disk full"));

    const auto entries = EnterpriseLogger::entries();
    ASSERT_EQ(entries.size(), 1u);
    // The text given to error does not become the message. The message is fixed, and "disk full"
    // is carried in the data under the key "error".
    EXPECT_EQ(entries[0], (EnterpriseLogEntry{EnterpriseLogLevel::error, QStringLiteral("sync"),
                                              QStringLiteral("background tick failed"), Json{{"error", "disk full"}},
                                              clock.now()}));
    EXPECT_EQ(console.lines(),
              (QStringList{QStringLiteral("[Enterprise][error][sync] background tick failed | {error: disk full}"),
                           QStringLiteral("[Morvik][ERROR][sync] background tick failed | error=disk full")}));
}

TEST_F(EnterpriseLoggerTest, TheRingHoldsACopyOfTheData) {
    Json data{{"id", "a1"}};
    EnterpriseLogger::info(QStringLiteral("saved"), QStringLiteral("sync"), data);
    // Changing the caller's object after the call must not reach the stored entry, which still
    // reads "a1".
    data["id"] = "changed";

    EXPECT_EQ(EnterpriseLogger::entries().at(0).data, (Json{{"id", "a1"}}));
}

TEST(EnterpriseLoggerConsoleLine, WritesTheBarOnlyWhenThereIsData) {
    // With empty data the line ends after the message, without the " | " separator.
    const EnterpriseLogEntry bare{
        EnterpriseLogLevel::warning, QStringLiteral("offline"), QStringLiteral("plain"), {}, {}};
    EXPECT_EQ(EnterpriseLogger::consoleLine(bare), QStringLiteral("[Enterprise][warning][offline] plain"));
}

} // namespace
} // namespace morvik
