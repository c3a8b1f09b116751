/*
 * Exercises DeviceRegistry over a real JSON preferences file in a temporary folder and a clock
 * moved by hand. The tests seed or read the raw text under the registry's preference key, then
 * compare it with what currentDevice and touch make of it. currentDevice creates and stores a
 * record when no usable one exists, touch refreshes an existing one, and a failing preferences
 * opener surfaces from both. The parameterized suite at the end sorts damaged texts into those
 * still read and those replaced.
 */
#include "app/core/enterprise/device_registry.h"

#include "app/core/plugins/preferences_store.h"

#include "support/temporary_folder.h"

#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

const QDateTime start(QDate(2024, 6, 3), QTime(9, 0));

class DeviceRegistryTest : public ::testing::Test {
protected:
    QString stored() const {
        return preferences.getString(QString::fromLatin1(DeviceRegistry::preferenceKey)).value_or(QString());
    }
    void store(const QString& text) {
        ASSERT_TRUE(preferences.setString(QString::fromLatin1(DeviceRegistry::preferenceKey), text));
    }

    // The declaration order matters: preferences builds its path from folder, and registry takes
    // clock, so each is constructed before its user and destroyed after it.
    testing::TemporaryFolder folder;
    JsonFilePreferencesStore preferences{folder.filePath(QStringLiteral("preferences.json"))};
    ManualClock clock{start};
    DeviceRegistry registry{[this]() -> FailureOr<PreferencesStore*> { return &preferences; }, clock};
};

TEST_F(DeviceRegistryTest, AFreshInstallationStoresANewRecordWithThePlatformLabel) {
    const auto device = registry.currentDevice(QStringLiteral("linux"));

    ASSERT_TRUE(device);
    EXPECT_FALSE(QUuid::fromString(device->deviceId).isNull());
    EXPECT_EQ(device->platform, QStringLiteral("linux"));
    EXPECT_EQ(device->appVersion, QStringLiteral("3.0.0"));
    EXPECT_EQ(device->registeredAt, start);
    EXPECT_EQ(device->lastSeenAt, start);
    EXPECT_FALSE(device->biometricCapable);
    // Stored with its keys in their fixed order.
    EXPECT_EQ(stored(),
              QStringLiteral(R"({"deviceId":"%1","registeredAt":"2024-06-03T09:00:00.000","platform":"linux",)"
                             R"("appVersion":"3.0.0","lastSeenAt":"2024-06-03T09:00:00.000","biometricCapable":false})")
                  .arg(device->deviceId));
}

TEST_F(DeviceRegistryTest, WithoutALabelThePlatformIsUnknown) {
    const auto device = registry.currentDevice();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->platform, QStringLiteral("unknown"));
}

// The second call comes 60 seconds later with another label, yet the whole record compares equal:
// currentDevice neither moves lastSeenAt nor applies the label to an existing record.
TEST_F(DeviceRegistryTest, AStoredRecordIsKeptWhateverLabelIsPassed) {
    const auto first = registry.currentDevice(QStringLiteral("linux"));
    clock.advanceSeconds(60);
    const auto second = registry.currentDevice(QStringLiteral("windows"));

    ASSERT_TRUE(first && second);
    EXPECT_EQ(*second, *first);
}

TEST_F(DeviceRegistryTest, TouchMovesTheLastSeenTimeAndTheVersionOnly) {
    store(QStringLiteral(R"({"deviceId":"d1","registeredAt":"2024-01-01T08:00:00.000","platform":"linux",)"
                         R"("appVersion":"2.9.0","lastSeenAt":"2024-01-02T08:00:00.000","biometricCapable":true})"));
    clock.advanceSeconds(90);

    ASSERT_TRUE(registry.touch());

    const auto device = registry.currentDevice();
    ASSERT_TRUE(device);
    // Two fields differ from the seeded text: appVersion goes from 2.9.0 to 3.0.0, and lastSeenAt
    // becomes 09:01:30 on the test day, 90 seconds after start.
    EXPECT_EQ(*device, (DeviceRecord{QStringLiteral("d1"), QDateTime(QDate(2024, 1, 1), QTime(8, 0)),
                                     QStringLiteral("linux"), QStringLiteral("3.0.0"), start.addSecs(90), true}));
}

TEST_F(DeviceRegistryTest, AFailingStoreIsReported) {
    DeviceRegistry unavailable{
        []() -> FailureOr<PreferencesStore*> { return GenericFailure(QStringLiteral("locked")); }, clock};
    EXPECT_TRUE(unavailable.currentDevice().isFailure());
    EXPECT_TRUE(unavailable.touch().isFailure());
}

struct StoredRecordCase {
    const char* name;
    const char* stored;
    bool kept;
    DeviceRecord expected; // when kept

    // GoogleTest finds this friend by argument-dependent lookup and prints the case name in its
    // reports instead of the bytes of the struct.
    friend void PrintTo(const StoredRecordCase& c, std::ostream* out) { *out << c.name; }
};

class DeviceRegistryRead : public DeviceRegistryTest, public ::testing::WithParamInterface<StoredRecordCase> {};

TEST_P(DeviceRegistryRead, ReadsWhatItCanAndReplacesWhatItCannot) {
    const auto& c = GetParam();
    store(QString::fromUtf8(c.stored));

    const auto device = registry.currentDevice(QStringLiteral("linux"));

    ASSERT_TRUE(device);
    if (c.kept) {
        EXPECT_EQ(*device, c.expected);
    } else {
        EXPECT_FALSE(QUuid::fromString(device->deviceId).isNull());
        EXPECT_EQ(device->platform, QStringLiteral("linux"));
        // The text in the store must have changed too, so the replacement is persisted and not
        // just returned.
        EXPECT_NE(stored(), QString::fromUtf8(c.stored));
    }
}

// The clock stands at start throughout, so an absent or unparsable time is expected to be start.
// In the first case the platform is "unknown" although the test passes "linux": the label serves
// new records and is no default for a kept one. An id of 42 is not a string, so that record counts
// as unusable and is replaced.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceRegistryRead,
    ::testing::Values(
        StoredRecordCase{"missing fields take their defaults",
                         R"({"deviceId":"d1"})",
                         true,
                         {QStringLiteral("d1"), start, QStringLiteral("unknown"), QString(), start, false}},
        StoredRecordCase{
            "an unreadable time is now and only true is biometric",
            R"({"deviceId":"d1","registeredAt":"soon","platform":"linux","appVersion":"3.0.0","biometricCapable":"yes"})",
            true,
            {QStringLiteral("d1"), start, QStringLiteral("linux"), QStringLiteral("3.0.0"), start, false}},
        StoredRecordCase{"undecodable text is replaced", R"({"deviceId":)", false, {}},
        StoredRecordCase{"a list is replaced", R"(["d1"])", false, {}},
        StoredRecordCase{"an id of another type is replaced", R"({"deviceId":42})", false, {}}));

} // namespace
} // namespace morvik
