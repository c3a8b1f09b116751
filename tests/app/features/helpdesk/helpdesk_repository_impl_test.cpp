/*
 * Runs the helpdesk repository against memory, SQLite and PostgreSQL backends. Documents are
 * written straight to the collections with store() and read back through repository_, or saved
 * through repository_ and looked up with exists(). What the repository allows depends on the user
 * signed in at that moment, so signIn() in the middle of a test changes the outcome of the calls
 * after it.
 */
#include "app/features/helpdesk/data/helpdesk_repository_impl.h"

#include "support/register_cloud_fixture.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::registerUser;

// A fixed time in microseconds for the fixture, so that results do not depend on the clock of the
// machine.
const Timestamp helpdeskServerTime = Timestamp::fromMicrosSinceEpoch(1'780'000'000'000'000);

// Leaves out both "id" and "status" on purpose: the tests add them where they matter, and
// otherwise the repository has to supply them.
DocumentMap storedComplaint(const QString& school, const QString& title) {
    return {{"schoolId", school},      {"complaintNumber", "CMP-1"}, {"type", "Parent"},
            {"category", "Transport"}, {"priority", "High"},         {"submittedBy", "Mrs. Iyer"},
            {"title", title},          {"description", "Late bus"},  {"createdDate", "2026-06-01T09:30:00.000"}};
}

class HelpdeskRepositoryCloud : public testing::RegisterCloudFixture<HelpdeskRepositoryImpl> {
protected:
    HelpdeskRepositoryCloud() : RegisterCloudFixture(helpdeskServerTime) {}
    void SetUp() override {
        testing::skipWhereBackendCannotStart(GetParam());
        RegisterCloudFixture::SetUp();
    }
    // Writes past the repository, so a test can store documents with a wrong id, a null status or
    // a missing field. The return type has to stay void because ASSERT_TRUE returns without a
    // value.
    void store(const QString& collection, const QString& id, const DocumentMap& data) {
        ASSERT_TRUE(service().collection(collection).doc(id).set(data));
    }
    // A read can succeed for an id that holds no document, so the snapshot is asked as well.
    bool exists(const QString& collection, const QString& id) {
        auto snapshot = service().collection(collection).doc(id).get();
        return snapshot && snapshot->exists();
    }
};

TEST_P(HelpdeskRepositoryCloud, ListsTheSchoolsRegistersWithDocumentIdsAndPendingDefaults) {
    DocumentMap wrongId = storedComplaint("school-a", "Bus late");
    // The id inside the document must lose to the document's own id: the complaint has to come
    // back as "c1".
    wrongId.set("id", "other");
    store("helpdesk_complaints", "c1", wrongId);
    DocumentMap nullStatus = storedComplaint("school-a", "No fan");
    // A null status must read as "Pending", just like the status that c1 does not have.
    nullStatus.set("status", nullptr);
    store("helpdesk_complaints", "c2", nullStatus);
    // Belongs to another school, so the list below has two complaints and not three.
    store("helpdesk_complaints", "b1", storedComplaint("school-b", "Elsewhere"));
    store("helpdesk_service_requests", "r1",
          {{"schoolId", "school-a"},
           {"title", "Projector not working"},
           {"category", "Electricity"},
           {"description", "Room 102"},
           {"submittedBy", "Mr. Das (Teacher)"},
           {"date", "2026-06-01T10:00:00.000"}});
    store("helpdesk_suggestions", "s1",
          {{"schoolId", "school-a"},
           {"title", "More books"},
           {"description", "Class 12"},
           {"submittedBy", "Anu"},
           {"department", "Library"},
           {"date", "2026-06-01T10:00:00.000"},
           {"status", "Reviewed"}});

    const auto complaints = repository_->getComplaints();
    ASSERT_TRUE(complaints) << complaints.failure().message.toStdString();
    ASSERT_EQ(complaints->size(), 2u);
    EXPECT_EQ((*complaints)[0].id, "c1");
    EXPECT_EQ((*complaints)[0].status, "Pending");
    EXPECT_EQ((*complaints)[1].status, "Pending");
    EXPECT_EQ(repository_->getServiceRequests().value().front().status, "Pending");
    EXPECT_EQ(repository_->getSuggestions().value().front().status, "Reviewed");

    DocumentMap noTitle = storedComplaint("school-a", "x");
    // One document without a title makes the whole read fail instead of dropping that row, and the
    // message names the field. The two good complaints are not returned either.
    noTitle.remove("title");
    store("helpdesk_complaints", "c3", noTitle);
    const auto broken = repository_->getComplaints();
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.failure().message, "\"title\" is not a text");

    signIn(registerUser(UserRole::receptionist, "desk-a"));
    EXPECT_FALSE(repository_->getSuggestions()) << "the office registers are not the gate desk's";
}

TEST_P(HelpdeskRepositoryCloud, SavesRefuseWithoutSupportManageOrASchoolAndWriteNothing) {
    // The status is left at its default, and the record read back must still equal this one in
    // full.
    const ServiceRequest request{.id = "1780000000000",
                                 .title = "Projector not working",
                                 .category = "Electricity",
                                 .description = "The projector in Room 102 is not turning on.",
                                 .submittedBy = "Mr. Das (Teacher)",
                                 .date = "2026-06-01T10:00:00.000"};
    ASSERT_TRUE(repository_->saveServiceRequest(request));
    EXPECT_EQ(repository_->getServiceRequests().value(), std::vector<ServiceRequest>{request});

    signIn(registerUser(UserRole::teacher, "teacher-a"));
    ServiceRequest other = request;
    // Each refused save uses an id of its own, so exists() cannot mistake the request saved above
    // for a write that slipped through.
    other.id = "r-teacher";
    const auto refused = repository_->saveServiceRequest(other);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure(), ServerFailure("Permission denied: supportManage"));
    EXPECT_FALSE(exists("helpdesk_service_requests", "r-teacher"));

    // This user has no school, so the save fails with noSchoolInEffect() and not with the
    // permission message that the teacher gets.
    signIn(registerUser(UserRole::superAdmin, "root", std::nullopt));
    other.id = "r-root";
    EXPECT_EQ(repository_->saveServiceRequest(other).failure(), noSchoolInEffect());
    EXPECT_FALSE(exists("helpdesk_service_requests", "r-root"));
    EXPECT_TRUE(repository_->getComplaints().value().empty()) << "nothing is read without a school in effect";
}

INSTANTIATE_TEST_SUITE_P(Backends, HelpdeskRepositoryCloud,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                           testing::postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
