/*
 * Runs the staff repository against a memory and an SQLite document database under the access
 * rules, and checks what it stores, lists and refuses. Members are placed and inspected through
 * the service directly, while the operation under test goes through the repository of the user
 * signed in at that moment. This lets a test compare the repository's answer with what the
 * database really holds, above all after a failed or refused write.
 */
#include "app/features/staff/data/staff_repository_impl.h"

#include "app/features/staff/data/staff_dto.h"
#include "staff_fixtures.h"

#include "support/register_cloud_fixture.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::registerUser;
using testing::sampleStaff;

// A fixed server time lets the tests compare the stored creation time exactly.
const Timestamp staffServerTime = Timestamp::fromMicrosSinceEpoch(1'700'000'100'000'000);

// The staff repository for whoever the test signs in, over either backend under the application's
// access rules.
class StaffRepositoryCloud : public testing::RegisterCloudFixture<StaffRepositoryImpl> {
protected:
    StaffRepositoryCloud() : RegisterCloudFixture(staffServerTime) {}

    // Bypasses the repository, which lets a test place a member in another school or use an id of
    // its own choosing.
    void store(const Staff& staff, const QString& schoolId = QStringLiteral("school-a")) {
        DocumentMap data = staffToDocument(staff);
        data.set("schoolId", schoolId);
        ASSERT_TRUE(service().collection("staff").doc(staff.id).set(data));
    }
    // A missing document gives an empty map without failing the test; only a failed read is
    // reported.
    DocumentMap stored(const QString& id) const {
        auto snapshot = service().collection("staff").doc(id).get();
        EXPECT_TRUE(snapshot);
        return snapshot && snapshot->exists() ? snapshot->data() : DocumentMap();
    }
    // A failed read gives the single entry "error", which no expected list of ids contains.
    QStringList storedIds() const {
        auto all = service().collection("staff").get();
        return all ? testing::idsOf(*all) : QStringList{"error"};
    }
    // A failure becomes an entry with its message, so a comparison prints the reason. It also
    // keeps a failed call from passing as an empty list.
    static QStringList idsOf(const FailureOr<std::vector<Staff>>& list) {
        if (!list) return {"failure: " + list.failure().message};
        QStringList ids;
        for (const Staff& s : *list)
            ids << s.id;
        return ids;
    }
    // Without a text the query does not search; the flag alone then selects archived or current
    // members.
    static StaffQueryParams staffSearch(std::optional<QString> text, bool archived = false) {
        StaffQueryParams params;
        params.searchQuery = std::move(text);
        params.archived = archived;
        return params;
    }
};

TEST_P(StaffRepositoryCloud, ACreatedMemberIsStoredForTheSchoolAndListedWithTheNewId) {
    const auto created = repository_->createStaff(sampleStaff("local-id"));
    ASSERT_TRUE(created) << created.failure().message.toStdString();
    // The caller's id is not kept: the repository returns the record under a new one, and that is
    // the id to use from here on.
    EXPECT_NE(created->id, "local-id");
    const DocumentMap data = stored(created->id);
    EXPECT_EQ(data.value("schoolId"), DocumentValue("school-a"));
    EXPECT_EQ(data.value("createdAt"), DocumentValue(staffServerTime));
    EXPECT_EQ(data.value("role"), DocumentValue("Accountant"));
    EXPECT_EQ(idsOf(repository_->getStaffs({})), QStringList({created->id}));

    // The edit starts from the record as read back, which is the way a screen would send it.
    Staff edited = repository_->getStaffById(created->id).value();
    edited.role = QStringLiteral("Clerk");
    ASSERT_TRUE(repository_->updateStaff(edited));
    EXPECT_TRUE(stored(created->id).value("createdAt").isText()) << "an update writes the creation time as text";
    // The update must not lose the school, or the member would drop out of its register.
    EXPECT_EQ(stored(created->id).value("schoolId"), DocumentValue("school-a"));
    EXPECT_EQ(repository_->getStaffById(created->id).value().role, "Clerk");
}

TEST_P(StaffRepositoryCloud, ThirtyMembersListTwentyAndASearchNarrowsThem) {
    // Numbers are padded to two digits, so 7 becomes "sf-07", and ids sort as text in the same
    // order as the numbers.
    for (int n = 1; n <= 30; ++n)
        store(sampleStaff(QStringLiteral("sf-%1").arg(n, 2, 10, QChar(u'0')), QStringLiteral("Meena"),
                          QStringLiteral("STF-%1").arg(n, 2, 10, QChar(u'0'))));
    // The default query returns 20 of the 30 members.
    EXPECT_EQ(idsOf(repository_->getStaffs({})).size(), 20);
    // Lower case finds "STF-27", so the search ignores case and covers the employee id.
    EXPECT_EQ(idsOf(repository_->getStaffs(staffSearch(QStringLiteral("stf-27")))), QStringList({"sf-27"}));
    // The first and last name are matched together. All 30 members fit, so the list is again cut
    // at 20.
    EXPECT_EQ(idsOf(repository_->getStaffs(staffSearch(QStringLiteral("MEENA JOSHI")))).size(), 20);
    // The search text is not trimmed: with the trailing space it matches no one, although "Joshi"
    // is everyone's last name.
    EXPECT_TRUE(idsOf(repository_->getStaffs(staffSearch(QStringLiteral("joshi ")))).isEmpty());
}

// The cut is the query's limit: the register screens keep 20, the marking screens ask for everyone.
TEST_P(StaffRepositoryCloud, ListIsCutAtTheQuerysLimit) {
    for (int n = 1; n <= 30; ++n)
        store(sampleStaff(QStringLiteral("sf-%1").arg(n, 2, 10, QChar(u'0')), QStringLiteral("Meena"),
                          QStringLiteral("STF-%1").arg(n, 2, 10, QChar(u'0'))));
    // Each pair is a limit and the expected count. A limit above the 30 stored members returns
    // them all, and 0 returns none; it does not mean unlimited.
    for (const auto& [limit, listed] :
         std::vector<std::pair<qint64, qsizetype>>{{5, 5}, {30, 30}, {1000, 30}, {0, 0}}) {
        StaffQueryParams params;
        params.limit = limit;
        EXPECT_EQ(idsOf(repository_->getStaffs(params)).size(), listed) << "limit " << limit;
    }
}

TEST_P(StaffRepositoryCloud, MissingAndOtherSchoolsMembersAreNotRead) {
    EXPECT_EQ(repository_->getStaffById("ghost").failure(), GenericFailure("Staff not found"));
    store(sampleStaff("sf-b"), "school-b");
    // Another school's member fails differently from an unknown id: the database's own refusal is
    // passed on, not "Staff not found".
    const auto foreign = repository_->getStaffById("sf-b");
    ASSERT_FALSE(foreign);
    EXPECT_TRUE(foreign.failure().message.startsWith("permission-denied")) << foreign.failure().message.toStdString();
    EXPECT_FALSE(repository_->bulkArchive({"sf-b"}));
    // The refused bulk call must have left the foreign member as it was.
    EXPECT_EQ(stored("sf-b").value("archived"), DocumentValue(false));
    EXPECT_TRUE(repository_->getStaffs({}).value().empty());

    store(sampleStaff("sf-none"), "");
    signIn(registerUser(UserRole::superAdmin, "root", std::nullopt));
    EXPECT_EQ(idsOf(repository_->getStaffs({})), QStringList({"sf-none"})) << "the empty school";
}

TEST_P(StaffRepositoryCloud, BulkWritesAreOneBatchAndRestoreIsTheOnlySingleFlag) {
    for (const char* id : {"sf-1", "sf-2"})
        store(sampleStaff(id));
    // One unknown id fails the call for both, and sf-1 stays unarchived, so the writes are applied
    // together or not at all.
    EXPECT_FALSE(repository_->bulkArchive({"sf-1", "ghost"}));
    EXPECT_EQ(stored("sf-1").value("archived"), DocumentValue(false));
    // Only the memory backend can be told to fail. With SQLite the cast gives null and this part
    // is skipped.
    if (auto memory = std::dynamic_pointer_cast<MemoryDocumentDatabase>(backend_)) {
        // A single failure is enough to stop the deletion of two members, and both are still
        // stored afterwards.
        memory->failNextOperations(1, QStringLiteral("unavailable"), QStringLiteral("cloud away"));
        EXPECT_EQ(repository_->bulkDelete({"sf-1", "sf-2"}).failure(), ServerFailure("unavailable: cloud away"));
        EXPECT_EQ(storedIds(), QStringList({"sf-1", "sf-2"}));
    }
    ASSERT_TRUE(repository_->bulkArchive({"sf-1", "sf-2"}));
    EXPECT_EQ(idsOf(repository_->getStaffs(staffSearch(std::nullopt, true))), QStringList({"sf-1", "sf-2"}));
    // One member comes back through the single call and the other through the bulk call; both must
    // end up in the current list again.
    ASSERT_TRUE(repository_->restoreStaff("sf-1"));
    ASSERT_TRUE(repository_->bulkRestore({"sf-2"}));
    EXPECT_EQ(idsOf(repository_->getStaffs({})), QStringList({"sf-1", "sf-2"}));
    // An empty list of ids is a success and not an error, so callers need no check of their own.
    EXPECT_TRUE(repository_->bulkDelete({}));
    ASSERT_TRUE(repository_->bulkDelete({"sf-1", "sf-2"}));
    EXPECT_TRUE(storedIds().isEmpty());
}

// Tries every write as a receptionist, a teacher and nobody signed in, and expects the same
// failure each time.
TEST_P(StaffRepositoryCloud, WritesWithoutStaffManageAreRefused) {
    store(sampleStaff("sf-1"));
    const Failure denied = ServerFailure("Permission denied: staffManage");
    for (const auto& user :
         {std::optional<AppUser>(registerUser(UserRole::receptionist, "desk")),
          std::optional<AppUser>(registerUser(UserRole::teacher, "t-1")), std::optional<AppUser>()}) {
        // The school is passed separately because the third caller has no user to take one from.
        signIn(user, QStringLiteral("school-a"));
        EXPECT_EQ(repository_->createStaff(sampleStaff()).failure(), denied);
        EXPECT_EQ(repository_->updateStaff(sampleStaff("sf-1")).failure(), denied);
        EXPECT_EQ(repository_->restoreStaff("sf-1").failure(), denied);
        EXPECT_EQ(repository_->bulkArchive({"sf-1"}).failure(), denied);
        EXPECT_EQ(repository_->bulkRestore({"sf-1"}).failure(), denied);
        EXPECT_EQ(repository_->bulkDelete({"sf-1"}).failure(), denied);
    }
    // The refused creations added nothing and the refused deletions removed nothing.
    EXPECT_EQ(storedIds(), QStringList({"sf-1"}));
    signIn(registerUser(UserRole::receptionist, "desk"));
    EXPECT_EQ(idsOf(repository_->getStaffs({})), QStringList({"sf-1"})) << "the front desk reads the register";
}

// Each test above runs once per backend, and the backend's name becomes part of the test's name,
// so a failure shows which one it belongs to.
INSTANTIATE_TEST_SUITE_P(Backends, StaffRepositoryCloud,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
