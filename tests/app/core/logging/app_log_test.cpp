/*
 * Checks the lines AppLog writes to the console and how the environment setting is parsed. The log
 * tests set an environment, write messages and compare everything the console capture gathered, so
 * an extra line fails as surely as a missing one. The environment decides what is written:
 * production leaves out info messages and stack traces. The remaining tests go through the parser
 * and the labels without any output.
 */
#include "app/core/logging/app_log.h"

#include "support/console_capture.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

class AppLogTest : public ::testing::Test {
protected:
    // The environment outlives a single test, so it is reset here, where it also happens after a
    // failed assertion. Without this, the next test would start with the setting of the last one.
    ~AppLogTest() override { AppLog::resetEnvironmentForTesting(); }
    testing::ConsoleCapture console;
};

TEST_F(AppLogTest, WritesTheContextAsKeyValuePairsInItsOrder) {
    AppLog::setEnvironmentForTesting(AppEnvironment::development);
    // "id" stands before "error" in the output as it does here, so the context must keep the order
    // of insertion; sorted keys would swap the two.
    AppLog::warn(QStringLiteral("attachment upload failed"), {{"id", "a1"}, {"error", "x"}}, QStringLiteral("offline"));
    // Numbers keep their kind: the integer 25 has no decimal point, while the floating-point 750.0
    // keeps its ".0".
    AppLog::info(QStringLiteral("sync done"), {{"items", 25}, {"ratio", 0.5}, {"ok", true}, {"total", 750.0}},
                 QStringLiteral("sync"));
    // With an empty context the separator " | " is left out as well.
    AppLog::info(QStringLiteral("no context"), Json::object(), QStringLiteral("boot"));
    EXPECT_EQ(console.lines(),
              (QStringList{QStringLiteral("[Morvik][WARN][offline] attachment upload failed | id=a1 error=x"),
                           QStringLiteral("[Morvik][INFO][sync] sync done | items=25 ratio=0.5 ok=true total=750.0"),
                           QStringLiteral("[Morvik][INFO][boot] no context")}));
}

TEST_F(AppLogTest, ProductionDropsInfoButKeepsWarningsAndErrors) {
    AppLog::setEnvironmentForTesting(AppEnvironment::production);
    AppLog::info(QStringLiteral("hidden"), {}, QStringLiteral("m"));
    AppLog::warn(QStringLiteral("shown"), {}, QStringLiteral("m"));
    // The error text is a separate argument, yet it is written as a pair with the key "error",
    // even when the context is empty.
    AppLog::error(QStringLiteral("failed"), {}, QStringLiteral("disk full"), QStringLiteral("m"),
                  QStringLiteral("#0 frame"));
    // In production the stack trace is not written.
    EXPECT_EQ(console.lines(), (QStringList{QStringLiteral("[Morvik][WARN][m] shown"),
                                            QStringLiteral("[Morvik][ERROR][m] failed | error=disk full")}));
}

TEST_F(AppLogTest, ErrorReplacesAContextErrorAndFollowsWithTheStackOutsideProduction) {
    AppLog::setEnvironmentForTesting(AppEnvironment::testing);
    // The context already has an "error". The argument wins and takes its place, so the key
    // appears once and still stands before "table". The stack follows as a line of its own,
    // without the prefix.
    AppLog::error(QStringLiteral("write failed"), {{"error", "old"}, {"table", "student"}}, QStringLiteral("EACCES"),
                  QStringLiteral("database"), QStringLiteral("#0 frame"));
    EXPECT_EQ(console.lines(),
              (QStringList{QStringLiteral("[Morvik][ERROR][database] write failed | error=EACCES table=student"),
                           QStringLiteral("#0 frame")}));
}

struct EnvironmentCase {
    const char* setting;
    AppEnvironment environment;
    friend void PrintTo(const EnvironmentCase& c, std::ostream* os) { *os << '"' << c.setting << '"'; }
};

class EnvironmentSetting : public ::testing::TestWithParam<EnvironmentCase> {};

// The setting is free text, so blanks and case must not matter: "  Staging  " is read as testing.
TEST_P(EnvironmentSetting, ParsesTrimmedInAnyCaseAndDefaultsToProduction) {
    EXPECT_EQ(AppEnvironmentConfig::parse(QString::fromUtf8(GetParam().setting)), GetParam().environment);
}

// An empty or unknown word such as "qa" falls back to production, so a mistyped setting gives the
// environment that logs least.
INSTANTIATE_TEST_SUITE_P(Table, EnvironmentSetting,
                         ::testing::Values(EnvironmentCase{"", AppEnvironment::production},
                                           EnvironmentCase{"production", AppEnvironment::production},
                                           EnvironmentCase{"PROD", AppEnvironment::production},
                                           EnvironmentCase{"  Staging  ", AppEnvironment::testing},
                                           EnvironmentCase{"test", AppEnvironment::testing},
                                           EnvironmentCase{"Testing", AppEnvironment::testing},
                                           EnvironmentCase{"dev", AppEnvironment::development},
                                           EnvironmentCase{"development", AppEnvironment::development},
                                           EnvironmentCase{"qa", AppEnvironment::production}));

TEST(EnvironmentLabel, NamesEachEnvironment) {
    EXPECT_EQ(AppEnvironmentConfig::label(AppEnvironment::production), "production");
    EXPECT_EQ(AppEnvironmentConfig::label(AppEnvironment::testing), "testing");
    EXPECT_EQ(AppEnvironmentConfig::label(AppEnvironment::development), "development");
    // A null string, as from a setting that was never made, behaves like an empty one.
    EXPECT_EQ(AppEnvironmentConfig::label(AppEnvironmentConfig::parse(QString())), "production");
}

} // namespace
} // namespace morvik
