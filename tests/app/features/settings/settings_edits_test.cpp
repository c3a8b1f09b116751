/*
 * Checks edits of a setting and of the school profile: written to the service when online, kept in
 * the sync queue when offline, and refused for a teacher or for another school's setting. Each
 * test runs on the memory and the SQLite backend. Edits and reads go through a desk's repository,
 * while the outcome is checked from both sides: the service's own documents and the desk's pending
 * queue items. Going offline, editing, reconnecting and syncing must happen in that order, since
 * each step checks the state the previous one left.
 */
#include "app/features/settings/data/hybrid_settings_repository.h"

#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/store/local_database.h"

#include "settings_test_stack.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::BackendKind;
using testing::memoryBackend;
using testing::profileDocument;
using testing::RuledDocuments;
using testing::settingDocument;
using testing::SettingsDesk;
using testing::settingsUser;
using testing::sqliteBackend;

const AppSetting currency{.id = "s1", .key = "currency", .value = "INR", .category = "General", .dataType = "String"};
const SchoolProfileEdit renamed{.name = "Morvik Senior High",
                                .registrationNumber = "REG-9",
                                .address = "2 Hill Road",
                                .contactEmail = "desk@a.test",
                                .contactPhone = "0199"};

// Folds a read into one string, so that a single comparison also shows why it went wrong: the
// failure's message, "missing" when no setting has the key, otherwise the value of the first
// match.
QString valueOf(const FailureOr<std::vector<AppSetting>>& settings, const QString& key) {
    if (!settings) return "failure: " + settings.failure().message;
    for (const AppSetting& setting : *settings)
        if (setting.key == key) return setting.value;
    return "missing";
}

class SettingsEditsTest : public ::testing::TestWithParam<BackendKind> {
protected:
    // Both documents belong to school "A", and the profile's document id is the school id itself.
    // A failed assertion here keeps the test body from running on half-seeded data.
    void SetUp() override {
        ASSERT_TRUE(cloud().collection(collections::settings).doc("s1").set(settingDocument("A", "currency", "INR")));
        ASSERT_TRUE(cloud().collection(collections::schoolProfile).doc("A").set(profileDocument("A", "Morvik High")));
    }
    DocumentDatabase cloud() const { return documents.service(); }
    // A failed read and an absent document both give an empty map, so callers can look up fields
    // without checking first.
    DocumentMap stored(const QString& collection, const QString& id) const {
        const auto document = cloud().collection(collection).doc(id).get();
        return document && document->exists() ? document->data() : DocumentMap();
    }
    // Keeps only items still pending, in the order the store lists them; the offline test relies
    // on that order when it indexes the result.
    std::vector<SyncQueueItemModel> queued(SettingsDesk& desk) {
        std::vector<SyncQueueItemModel> live;
        for (auto& item : desk.offline.stack.syncQueue().allItems().value())
            if (item.status == SyncOperationStatus::pending) live.push_back(item);
        return live;
    }

    // Must stay above documents, whose initializer reads it; members are initialized in
    // declaration order.
    AppUser admin = settingsUser(UserRole::schoolAdmin);
    RuledDocuments documents{admin, GetParam()};
};

TEST_P(SettingsEditsTest, AnOnlineEditIsStoredAndReadOfflineAfter) {
    SettingsDesk desk(documents, admin);
    ASSERT_TRUE(desk.ready);
    ASSERT_EQ(valueOf(desk.repository->getSettingsByCategory("General"), "currency"), "INR");

    // The outer spaces and the comma are part of the value: it must reach the service untrimmed
    // and unsplit.
    const auto setting = desk.repository->updateSettingValue(currency, "  EUR, any text  ");
    ASSERT_TRUE(setting) << setting.failure().message.toStdString();
    EXPECT_EQ(stored(collections::settings, "s1").value("value").toText(), "  EUR, any text  ");
    const auto profile = desk.repository->updateSchoolProfile(renamed);
    ASSERT_TRUE(profile) << profile.failure().message.toStdString();
    const DocumentMap document = stored(collections::schoolProfile, "A");
    EXPECT_EQ(document.value("name").toText(), "Morvik Senior High");
    EXPECT_EQ(document.value("registrationNumber").toText(), "REG-9");
    EXPECT_EQ(document.value("logoUrl").toText(), "") << "fields not edited stay";
    EXPECT_TRUE(queued(desk).empty());

    // The desk last read INR, so seeing the new text offline means the online edit updated the
    // local copy too. The profile was never read online here, so its phone can only come from the
    // edit.
    desk.setOnline(false);
    EXPECT_EQ(valueOf(desk.repository->getSettingsByCategory("General"), "currency"), "  EUR, any text  ");
    const auto offlineProfile = desk.repository->getSchoolProfile();
    ASSERT_TRUE(offlineProfile);
    EXPECT_EQ(offlineProfile->contactPhone, "0199");
}

TEST_P(SettingsEditsTest, AnOfflineEditIsQueuedKeptOverOnlineReadsAndUploadedBySync) {
    SettingsDesk desk(documents, admin);
    ASSERT_TRUE(desk.ready);
    ASSERT_EQ(valueOf(desk.repository->getSettingsByCategory("General"), "currency"), "INR");
    ASSERT_TRUE(desk.repository->getSchoolProfile());
    desk.setOnline(false);
    // Separates the online reads from the edits by five minutes on the desk's clock.
    desk.offline.clock.advanceSeconds(5 * 60);

    ASSERT_TRUE(desk.repository->updateSettingValue(currency, "EUR"));
    ASSERT_TRUE(desk.repository->updateSchoolProfile(renamed));
    const auto items = queued(desk);
    // Stops the test on a wrong count, because the lines below index both items.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].entityType, "settings");
    EXPECT_EQ(items[0].entityId, "s1");
    EXPECT_EQ(items[0].operation, SyncQueueOperation::update);
    EXPECT_EQ(items[0].payload["value"], "EUR");
    EXPECT_TRUE(items[0].payload.contains("updatedAt"));
    EXPECT_EQ(items[1].entityType, "schoolProfile");
    EXPECT_EQ(items[1].entityId, "A");
    EXPECT_EQ(items[1].payload["name"], "Morvik Senior High");
    EXPECT_EQ(valueOf(desk.repository->getSettingsByCategory("General"), "currency"), "EUR");
    EXPECT_EQ(desk.repository->getSchoolProfile()->name, "Morvik Senior High");
    // The desk already shows EUR while the service still holds INR, so the edit has not left the
    // desk.
    EXPECT_EQ(stored(collections::settings, "s1").value("value").toText(), "INR");

    // Online again, a read before the upload keeps the unsent edit.
    desk.offline.network->set(true);
    // The service would answer INR at this point; EUR shows that the pending edit wins over the
    // remote value.
    EXPECT_EQ(valueOf(desk.repository->getSettingsByCategory("General"), "currency"), "EUR");
    EXPECT_EQ(desk.repository->getSchoolProfile()->name, "Morvik Senior High");

    ASSERT_TRUE(desk.syncSchool());
    EXPECT_EQ(stored(collections::settings, "s1").value("value").toText(), "EUR");
    EXPECT_EQ(stored(collections::schoolProfile, "A").value("name").toText(), "Morvik Senior High");
    EXPECT_EQ(stored(collections::schoolProfile, "A").value("address").toText(), "2 Hill Road");

    // A separate desk over the same documents has to see the uploaded values through its own
    // repository.
    SettingsDesk second(documents, admin);
    ASSERT_TRUE(second.ready);
    EXPECT_EQ(valueOf(second.repository->getSettingsByCategory("General"), "currency"), "EUR");
    EXPECT_EQ(second.repository->getSchoolProfile()->name, "Morvik Senior High");
}

TEST_P(SettingsEditsTest, ATeacherAndAnotherSchoolsSettingAreRefusedAndNothingIsWritten) {
    const AppUser teacher = settingsUser(UserRole::teacher, "A", "teacher-a");
    // The teacher gets a separate set of documents, so s1 has to be stored again: SetUp seeded
    // only the administrator's.
    RuledDocuments asTeacher(teacher, GetParam());
    ASSERT_TRUE(
        asTeacher.service().collection(collections::settings).doc("s1").set(settingDocument("A", "currency", "INR")));
    SettingsDesk desk(asTeacher, teacher);
    ASSERT_TRUE(desk.ready);
    // The same message is expected in both rounds, so the permission check gives one answer with
    // or without a connection. The offline round also gives the empty queue check below its
    // weight, as an accepted edit would wait there.
    for (bool online : {true, false}) {
        desk.setOnline(online);
        const auto setting = desk.repository->updateSettingValue(currency, "EUR");
        ASSERT_FALSE(setting);
        EXPECT_EQ(setting.failure().message, "Permission denied: settingsManage");
        const auto profile = desk.repository->updateSchoolProfile(renamed);
        ASSERT_FALSE(profile);
        EXPECT_EQ(profile.failure().message, "Permission denied: settingsManage");
    }
    EXPECT_TRUE(queued(desk).empty());

    ASSERT_TRUE(cloud().collection(collections::settings).doc("b1").set(settingDocument("B", "currency", "USD")));
    SettingsDesk adminDesk(documents, admin);
    ASSERT_TRUE(adminDesk.ready);
    // Only the id changes, so the edit carries the key "currency", which b1 also has, but points
    // at a document of school B.
    AppSetting otherSchool = currency;
    otherSchool.id = "b1";
    const auto refused = adminDesk.repository->updateSettingValue(otherSchool, "EUR");
    ASSERT_FALSE(refused);
    EXPECT_EQ(stored(collections::settings, "b1").value("value").toText(), "USD");
}

// The lambda puts the backend's name into the test name; GoogleTest needs these names unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, SettingsEditsTest, ::testing::Values(memoryBackend(), sqliteBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
