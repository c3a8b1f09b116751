/*
 * Checks reads of settings by category and of the school profile, and where they come from when
 * the service cannot answer. Tests seed documents for school A, and in most cases school B as
 * well, so that data crossing between schools would show. A desk then reads online first, which
 * leaves local copies, before the test goes offline or alters those copies. Settings fall back to
 * local rows; the profile falls back to a cache entry and then to rows. A profile that does not
 * exist yet can also be created by a read.
 */
#include "app/features/settings/data/hybrid_settings_repository.h"
#include "app/core/session/core_collections.h"

#include "app/core/cache/app_cache.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/store/local_database.h"

#include "settings_test_stack.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// "key=value" of each setting, sorted (rows written in one turn share their time), or the failure.
QStringList settingTexts(const FailureOr<std::vector<AppSetting>>& settings) {
    if (!settings) return {"failure: " + settings.failure().toString()};
    QStringList texts;
    // The id leads each text, so sorting orders by document id, as in "s1:currency=INR" before
    // "s2:s2=Asia/Kolkata".
    for (const AppSetting& setting : *settings)
        texts << setting.id + ":" + setting.key + "=" + setting.value;
    texts.sort();
    return texts;
}

QString profileText(const FailureOr<SchoolProfile>& profile) {
    return profile ? profile->id + ":" + profile->name : "failure: " + profile.failure().toString();
}

class SettingsRepositoryTest : public ::testing::TestWithParam<BackendKind> {
protected:
    // Returns void because ASSERT_TRUE needs it; a failed assertion leaves this function only, not
    // the test that called it.
    void seed(const QString& collection, const QString& id, const DocumentMap& data) {
        ASSERT_TRUE(documents.service().collection(collection).doc(id).set(data));
    }
    // s2 has no key, s3 sits in another category, and b1 repeats the key of s1 for school B, so a
    // read that ignores the category or the school returns too much.
    void seedSchoolA() {
        seed(collections::settings, "s1", settingDocument("A", "currency", "INR"));
        seed(collections::settings, "s2", settingDocument("A", nullptr, "Asia/Kolkata"));
        seed(collections::settings, "s3", settingDocument("A", "late_fee", "50", "Fees"));
        seed(collections::settings, "b1", settingDocument("B", "currency", "USD"));
        seed(collections::schoolProfile, "A", profileDocument("A", "Morvik High"));
        seed(collections::schoolProfile, "B", profileDocument("B", "Other School"));
    }

    AppUser admin = settingsUser(UserRole::schoolAdmin);
    RuledDocuments documents{admin, GetParam()};
};

// What a read of "General" for school A must give. The second s2 is the document id standing in
// for the missing key; s3 and b1 are absent because of their category and school. The order
// matches the sorted output of settingTexts.
const QStringList schoolASettings = {"s1:currency=INR", "s2:s2=Asia/Kolkata"};

TEST_P(SettingsRepositoryTest, OnlineOfflineAndRefusedReadsServeOnlyTheSchoolsSettingsAndProfile) {
    seedSchoolA();
    SettingsDesk desk(documents, admin);
    ASSERT_TRUE(desk.ready);
    ASSERT_EQ(settingTexts(desk.repository->getSettingsByCategory("General")), schoolASettings);
    ASSERT_EQ(profileText(desk.repository->getSchoolProfile()), "A:Morvik High");

    const std::optional<Json> row = desk.offline.db.getById(LocalEntityType::settings, "s2");
    ASSERT_TRUE(row) << "a document without key is kept under its document id";
    EXPECT_EQ((*row)["schoolId"], "A");
    EXPECT_EQ((*row)["valueJson"], "Asia/Kolkata");
    // School B's document must not reach the local rows either, not just stay out of the result.
    EXPECT_FALSE(desk.offline.db.getById(LocalEntityType::settings, "b1"));

    // The online case comes first on purpose of order: "Fees" is read for the first time in this
    // loop, so the service has been asked for it before the offline and refused cases need it
    // locally.
    const struct {
        const char* name;
        bool online;
        bool refused;
    } cases[] = {{"online", true, false}, {"offline", false, false}, {"refused", true, true}};
    for (const auto& c : cases) {
        desk.setOnline(c.online);
        // The refused case stays online but uses the refusing repository; expecting the same lists
        // shows that a refusal falls back to local data instead of surfacing as a failure.
        SettingsRepository& repository = c.refused ? *desk.refusingRepository : *desk.repository;
        EXPECT_EQ(settingTexts(repository.getSettingsByCategory("General")), schoolASettings) << c.name;
        EXPECT_EQ(settingTexts(repository.getSettingsByCategory("Fees")), QStringList{"s3:late_fee=50"}) << c.name;
        EXPECT_EQ(profileText(repository.getSchoolProfile()), "A:Morvik High") << c.name;
    }
}

TEST_P(SettingsRepositoryTest, AMalformedDocumentServesTheLocalRowsAndAMalformedRowFailsTheRead) {
    seedSchoolA();
    SettingsDesk desk(documents, admin);
    ASSERT_TRUE(desk.ready);
    ASSERT_EQ(settingTexts(desk.repository->getSettingsByCategory("General")), schoolASettings);

    seed(collections::settings, "s5", settingDocument("A", "x", "1", "General", nullptr));
    EXPECT_EQ(settingTexts(desk.repository->getSettingsByCategory("General")), schoolASettings)
        << "no dataType fails the remote read, so the rows serve";
    // One unreadable document fails the remote read as a whole, and nothing of it is kept locally.
    EXPECT_FALSE(desk.offline.db.getById(LocalEntityType::settings, "s5"));

    desk.setOnline(false);
    // The row itself is made for "General" while its payload says "Fees"; the payload decides.
    Json otherCategory = testing::settingRowOf("odd", "A", "General");
    otherCategory["payload"]["category"] = "Fees";
    ASSERT_TRUE(desk.offline.db.put(LocalEntityType::settings, otherCategory));
    EXPECT_EQ(settingTexts(desk.repository->getSettingsByCategory("General")), schoolASettings)
        << "a payload of another category is dropped";

    // The value is removed from both the payload and the row's valueJson, leaving nothing to read
    // it from. Unlike the row of another category, which is skipped, this one fails the whole
    // read.
    Json withoutValue = testing::settingRowOf("bad", "A", "General");
    withoutValue["payload"].erase("value");
    withoutValue.erase("valueJson");
    ASSERT_TRUE(desk.offline.db.put(LocalEntityType::settings, withoutValue));
    const auto failed = desk.repository->getSettingsByCategory("General");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.failure().kind, Failure::Kind::server);
}

TEST_P(SettingsRepositoryTest, OfflineTheProfileComesFromTheCacheThenTheNewestRowOfTheSchool) {
    seedSchoolA();
    {
        SettingsDesk desk(documents, admin);
        ASSERT_TRUE(desk.ready);
        ASSERT_EQ(profileText(desk.repository->getSchoolProfile()), "A:Morvik High");
        desk.setOnline(false);
        // With the row gone, only the cache entry left by the online read can supply the profile.
        desk.offline.db.hardDelete(LocalEntityType::schoolProfile, "A");
        EXPECT_EQ(profileText(desk.repository->getSchoolProfile()), "A:Morvik High") << "from the cache entry";
    }
    // This desk never reads the profile online, so the test decides what its cache and rows hold.
    SettingsDesk desk(documents, admin);
    ASSERT_TRUE(desk.ready);
    desk.setOnline(false);
    // The entry sits under the profile's cache key but carries the id of school B, so it must be
    // passed over.
    ASSERT_TRUE(desk.offline.stack.cache().cacheSettings("_school_profile", Json{{"id", "B"}, {"name", "Other"}}));
    desk.offline.db.hardDelete(LocalEntityType::schoolProfile, "A");
    desk.offline.db.hardDelete(LocalEntityType::schoolProfile, "B");
    EXPECT_EQ(profileText(desk.repository->getSchoolProfile()), "failure: GenericFailure: School profile not found")
        << "another school's cache entry and rows count for nothing";

    SchoolProfile older{.id = "A", .name = "Older", .logoUrl = ""};
    ASSERT_TRUE(desk.offline.db.put(LocalEntityType::schoolProfile,
                                    schoolProfileLocalRow(older, false, desk.offline.clock.now())));
    // Gives the two rows different times, one minute apart, so that the newest is well defined.
    desk.offline.clock.advanceSeconds(1 * 60);
    SchoolProfile newer = older;
    // The id no longer equals the school id, so the row can be matched to school A only by the
    // schoolId set below.
    newer.id = "profile-2";
    newer.name = "Newer";
    Json newerRow = schoolProfileLocalRow(newer, false, desk.offline.clock.now());
    newerRow["schoolId"] = "A";
    ASSERT_TRUE(desk.offline.db.put(LocalEntityType::schoolProfile, newerRow));
    EXPECT_EQ(profileText(desk.repository->getSchoolProfile()), "profile-2:Newer");
}

TEST_P(SettingsRepositoryTest, AMissingProfileIsMadeFromTheSchoolRecordForAnAdministratorOnly) {
    // The record has both schoolName and name with different texts; the profile made from it must
    // take "Morvik High" from schoolName, not "morvik-high".
    seed(collections::schools, "A",
         {{"schoolName", QStringLiteral("Morvik High")},
          {"name", QStringLiteral("morvik-high")},
          {"address", QStringLiteral("1 Main Road")},
          {"email", QStringLiteral("office@a.test")},
          {"phone", QStringLiteral("0100")},
          {"schoolId", QStringLiteral("A")}});
    const AppUser teacher = settingsUser(UserRole::teacher, "A", "teacher-a");
    // Shares the backend with the administrator's documents but calls as the teacher, so both
    // users work on the same stored data under their own rights.
    DocumentDatabase asTeacher(documents.service().backend(), testing::ruledCallerOf(teacher));
    const ManualClock clock{QDateTime(QDate(2026, 5, 1), QTime(8, 0))};
    // The currentUser callback captures teacher by reference, so teacher must outlive this
    // repository.
    SettingsRepositoryImpl teacherReads(asTeacher, clock,
                                        {.currentUser = [&] { return std::optional<AppUser>(teacher); },
                                         .schoolInEffect = [] { return std::optional<QString>("A"); }});
    EXPECT_EQ(profileText(teacherReads.getSchoolProfile()), "failure: GenericFailure: School profile not found");
    // Has to run before the administrator's read below, which creates this very document.
    EXPECT_FALSE(documents.service().collection(collections::schoolProfile).doc("A").get()->exists());

    SettingsDesk desk(documents, admin);
    ASSERT_TRUE(desk.ready);
    const auto made = desk.repository->getSchoolProfile();
    ASSERT_TRUE(made) << made.failure().message.toStdString();
    // Email and phone move to contactEmail and contactPhone. The school record has no logo or
    // registration number, so both come out empty.
    EXPECT_EQ(*made, (SchoolProfile{.id = "A",
                                    .name = "Morvik High",
                                    .address = "1 Main Road",
                                    .contactEmail = "office@a.test",
                                    .contactPhone = "0100",
                                    .logoUrl = "",
                                    .registrationNumber = ""}));
    // The read must also have stored the new profile at the service, under the school id and with
    // its schoolId filled in.
    const auto stored = documents.service().collection(collections::schoolProfile).doc("A").get();
    ASSERT_TRUE(stored && stored->exists());
    EXPECT_EQ(stored->data().value("schoolId").toText(), "A");
}

// Every test of the suite runs once for each backend listed here, with a fresh fixture each time.
INSTANTIATE_TEST_SUITE_P(Backends, SettingsRepositoryTest, ::testing::Values(memoryBackend(), sqliteBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
