/*
 * Runs the visitors repository against real document stores under the access rules, once for each
 * listed backend. Tests put raw documents in through the fixture, sign in as some role, call the
 * repository and compare its answer with what is stored. Together they pin which school's records
 * are seen, how defaults and document ids are filled in, and that a broken record or a refused
 * call comes back as a failure and not as an empty list.
 */
#include "app/features/visitors/data/visitors_repository_impl.h"

#include "app/features/visitors/data/visitor_record_json.h"

#include "support/register_cloud_fixture.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::registerUser;

// 1'780'000'000 whole seconds, given in microseconds; the fixture's constructor receives it as the
// server time.
const Timestamp visitorsServerTime = Timestamp::fromMicrosSinceEpoch(1'780'000'000'000'000);

// Leaves out both id and status, so a listed entry must get its id from the document and its
// status from the default.
DocumentMap storedVisitor(const QString& school, const QString& name) {
    return {{"schoolId", school},          {"name", name},
            {"mobile", "9876543210"},      {"purpose", "Admission Enquiry"},
            {"personToMeet", "Principal"}, {"entryTime", "2026-06-01T09:30:00.000"}};
}

// The test parameter is the backend, so each TEST_P below runs once per entry of the list at the
// end.
class VisitorsRepositoryCloud : public testing::RegisterCloudFixture<VisitorsRepositoryImpl> {
protected:
    VisitorsRepositoryCloud() : RegisterCloudFixture(visitorsServerTime) {}
    void SetUp() override {
        testing::skipWhereBackendCannotStart(GetParam());
        RegisterCloudFixture::SetUp();
    }

    // A failed write ends this helper but not the test that called it.
    void store(const QString& collection, const QString& id, const DocumentMap& data) {
        ASSERT_TRUE(service().collection(collection).doc(id).set(data));
    }
    // An absent document gives an empty map, so a comparison with the expected fields fails with a
    // readable difference.
    DocumentMap stored(const QString& collection, const QString& id) {
        auto snapshot = service().collection(collection).doc(id).get();
        EXPECT_TRUE(snapshot);
        return snapshot && snapshot->exists() ? snapshot->data() : DocumentMap();
    }
    // Unlike stored(), this records no failure when the read itself fails; false covers that case
    // as well as an absent document.
    bool exists(const QString& collection, const QString& id) {
        auto snapshot = service().collection(collection).doc(id).get();
        return snapshot && snapshot->exists();
    }

    // Sets the required texts only. The optional texts and the status keep the defaults of the
    // type.
    static VisitorEntry sampleEntry(const QString& id) {
        return {.id = id,
                .name = "Ravi Kumar",
                .mobile = "9876543210",
                .purpose = "Admission Enquiry",
                .personToMeet = "Principal",
                .entryTime = "2026-06-01T09:30:00.000"};
    }
};

TEST_P(VisitorsRepositoryCloud, ListsTheSchoolsWholeRegisterWithDocumentIdsAndStatusDefaults) {
    DocumentMap withWrongId = storedVisitor("school-a", "Asha");
    // The body carries a different id on purpose: the entry must be listed as "e1", the id of its
    // document.
    withWrongId.set("id", "not-the-document");
    withWrongId.set("status", "Left");
    store("visitor_entries", "e1", withWrongId);
    store("visitor_entries", "e2", storedVisitor("school-a", "Bala"));
    DocumentMap nullStatus = storedVisitor("school-a", "Chitra");
    nullStatus.set("status", nullptr);
    store("visitor_entries", "e3", nullStatus);
    store("visitor_entries", "b1", storedVisitor("school-b", "Elsewhere"));
    // This pass has no status key while the staff exit below has a null one; both must be read as
    // "Active".
    store("visitor_gatepasses", "g1",
          {{"schoolId", "school-a"},
           {"studentName", "Meena"},
           {"className", "10"},
           {"section", "A"},
           {"reason", "Medical Emergency"},
           {"approvedBy", "Class Teacher"},
           {"exitTime", "2026-06-01T11:00:00.000"},
           {"guardianName", "Suresh"},
           {"guardianMobile", "9000000000"}});
    store("visitor_staffexits", "s1",
          {{"schoolId", "school-a"},
           {"staffName", "Mr. Rao"},
           {"department", "Science"},
           {"purpose", "Bank Work"},
           {"exitTime", "2026-06-01T12:00:00.000"},
           {"approvedBy", "Principal"},
           {"status", nullptr}});

    // The receptionist and the school administrator must see the same registers. Of the four
    // visitors stored, b1 belongs to school-b and is left out.
    for (UserRole role : {UserRole::receptionist, UserRole::schoolAdmin}) {
        signIn(registerUser(role, "desk-a"));
        const auto visitors = repository_->getVisitors();
        ASSERT_TRUE(visitors) << visitors.failure().message.toStdString();
        QStringList shown;
        for (const VisitorEntry& entry : *visitors)
            shown << entry.id + ":" + entry.name + ":" + entry.status;
        EXPECT_EQ(shown, QStringList({"e1:Asha:Left", "e2:Bala:In Campus", "e3:Chitra:In Campus"}));
        const auto passes = repository_->getGatePasses();
        ASSERT_TRUE(passes);
        ASSERT_EQ(passes->size(), 1u);
        EXPECT_EQ(passes->front().status, "Active");
        const auto exits = repository_->getStaffExits();
        ASSERT_TRUE(exits);
        ASSERT_EQ(exits->size(), 1u);
        EXPECT_EQ(exits->front().status, "Active");
    }

    // This user has no school of their own; the second argument names the school being previewed,
    // so b1 is now the single result.
    signIn(registerUser(UserRole::superAdmin, "root", std::nullopt), QStringLiteral("school-b"));
    const auto previewed = repository_->getVisitors();
    ASSERT_TRUE(previewed);
    ASSERT_EQ(previewed->size(), 1u);
    EXPECT_EQ(previewed->front().name, "Elsewhere") << "a previewing administrator works in the previewed school";
}

// One unreadable record is enough to fail the list: e1 is complete, but it is not returned alone
// when e2 lacks its mobile number.
TEST_P(VisitorsRepositoryCloud, AMissingRequiredKeyOrARefusedReadFailsTheWholeRegister) {
    store("visitor_entries", "e1", storedVisitor("school-a", "Asha"));
    DocumentMap noMobile = storedVisitor("school-a", "Bala");
    noMobile.remove("mobile");
    store("visitor_entries", "e2", noMobile);
    const auto broken = repository_->getVisitors();
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.failure().message, "\"mobile\" is not a text");

    signIn(registerUser(UserRole::teacher, "teacher-a"));
    const auto refused = repository_->getGatePasses();
    ASSERT_FALSE(refused) << "a teacher may not read the gate registers, and the failure is not an empty list";
    // Only the word "permission" is looked for, in any letter case, so the rest of the message may
    // vary.
    EXPECT_TRUE(refused.failure().message.contains("permission", Qt::CaseInsensitive))
        << refused.failure().message.toStdString();
}

TEST_P(VisitorsRepositoryCloud, NothingIsReadOrWrittenWithoutASchoolInEffect) {
    store("visitor_entries", "e0", storedVisitor("", "No school"));
    // A super administrator with neither an own nor a previewed school. Reading then succeeds with
    // an empty list, while saving fails with noSchoolInEffect() and leaves no document behind.
    signIn(registerUser(UserRole::superAdmin, "root", std::nullopt));
    const auto visitors = repository_->getVisitors();
    ASSERT_TRUE(visitors);
    EXPECT_TRUE(visitors->empty()) << "no shared empty school";
    const auto saved = repository_->saveVisitor(sampleEntry("new-1"));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.failure(), noSchoolInEffect());
    EXPECT_FALSE(exists("visitor_entries", "new-1"));
}

TEST_P(VisitorsRepositoryCloud, ASaveWritesTheRecordWholeUnderItsIdForTheDeskOnly) {
    signIn(registerUser(UserRole::receptionist, "desk-a"));
    VisitorEntry entry = sampleEntry("1780000000000");
    entry.remarks = "Came early";
    ASSERT_TRUE(repository_->saveVisitor(entry));
    // The expected document is the entry's own JSON plus schoolId. The whole map is compared, so a
    // further field added by the save would fail the test.
    DocumentMap expected = documentMapFromJson(visitorEntryToJson(entry));
    expected.set("schoolId", "school-a");
    EXPECT_EQ(stored("visitor_entries", entry.id), expected) << "nulls written, the school added";

    // The first save stored "Came early". After the reset, the second save under the same id must
    // leave remarks present as null, and the register must still hold one record.
    entry.remarks.reset();
    ASSERT_TRUE(repository_->saveVisitor(entry));
    EXPECT_TRUE(stored("visitor_entries", entry.id).find("remarks")->isNull()) << "replaced whole, no merge";
    const auto listed = repository_->getVisitors();
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front(), entry);

    // The caller chooses the id, so it can meet a document of another school. The save must fail,
    // and the stored schoolId must still be "school-b".
    store("visitor_entries", "b1", storedVisitor("school-b", "Elsewhere"));
    const auto overOtherSchool = repository_->saveVisitor(sampleEntry("b1"));
    EXPECT_FALSE(overOtherSchool) << "another school's record is not overwritten";
    EXPECT_EQ(stored("visitor_entries", "b1").find("schoolId")->toText(), "school-b");

    signIn(registerUser(UserRole::teacher, "teacher-a"));
    // The record is complete, so the role is what makes this save fail. The failure is compared
    // whole, including the permission it names, and the document must not exist afterwards.
    const auto refused = repository_->saveGatePass({.id = "g-new",
                                                    .studentName = "Meena",
                                                    .className = "10",
                                                    .section = "A",
                                                    .reason = "Medical Emergency",
                                                    .approvedBy = "Class Teacher",
                                                    .exitTime = "2026-06-01T11:00:00.000",
                                                    .guardianName = "Suresh",
                                                    .guardianMobile = "9000000000"});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure(), ServerFailure("Permission denied: visitorsManage"));
    EXPECT_FALSE(exists("visitor_gatepasses", "g-new"));
}

// The generator puts the backend's name into each test name, so a failure shows where it happened.
// GoogleTest needs these names to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Backends, VisitorsRepositoryCloud,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                           testing::postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
