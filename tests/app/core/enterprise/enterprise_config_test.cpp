/*
 * Pins the feature flags and the fixed intervals of EnterpriseConfig. Known flags start on,
 * unknown names read as off, and setFlag overrides one name on one instance.
 */
#include "app/core/enterprise/enterprise_config.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(EnterpriseConfigTest, EveryKnownFlagStartsOnAndAnUnknownOneReadsOff) {
    const EnterpriseConfig config;
    for (const auto& name : EnterpriseConfig::defaultFlagNames())
        EXPECT_TRUE(config.flag(name)) << name.toStdString();
    // A flag added to or removed from the defaults has to be matched here.
    EXPECT_EQ(EnterpriseConfig::defaultFlagNames().size(), 8);
    EXPECT_FALSE(config.flag(QStringLiteral("no_such_flag")));
}

TEST(EnterpriseConfigTest, SetFlagChangesOneFlagAtAnyTime) {
    EnterpriseConfig config;
    config.setFlag(QStringLiteral("background_jobs"), false);
    // This name is not among the flags set up by the test, and setFlag accepts it without prior
    // registration.
    config.setFlag(QStringLiteral("beta_reports"), true);

    EXPECT_FALSE(config.flag(QStringLiteral("background_jobs")));
    EXPECT_TRUE(config.flag(QStringLiteral("beta_reports")));
    EXPECT_TRUE(config.flag(QStringLiteral("enterprise_sync")));
}

TEST(EnterpriseConfigTest, TheIntervalsOfThePeriodicWork) {
    EXPECT_EQ(EnterpriseConfig::syncInterval, std::chrono::seconds(300));
    EXPECT_EQ(EnterpriseConfig::maintenanceInterval, std::chrono::seconds(900));
}

} // namespace
} // namespace morvik
