/*
 * Runs the cloud teacher repository against a memory and a SQLite backend and checks both its
 * answers and the documents it leaves behind. Tests act through repository_, which is bound by the
 * signed-in user's rights, while the fixture's helpers go through service(), which can also write
 * and read documents that user may not touch, such as those of school-b. That second path lets a
 * test prove that a refused call changed nothing. Server times are fixed, so stored timestamps can
 * be compared exactly.
 */
#include "app/features/teachers/data/teacher_repository_impl.h"

#include "app/features/teachers/data/teacher_dto.h"
#include "teacher_fixtures.h"

#include "support/register_cloud_fixture.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::registerUser;
using testing::sampleTeacher;

// The last three digits are below a millisecond, so a timestamp cut to milliseconds, ending in
// 123'000, would fail the comparisons.
const Timestamp teacherServerTime = Timestamp::fromMicrosSinceEpoch(1'700'000'000'123'456);

// The teacher repository for whoever the test signs in, over either backend under the application's
// access rules.
class TeacherRepositoryCloud : public testing::RegisterCloudFixture<TeacherRepositoryImpl> {
protected:
    TeacherRepositoryCloud() : RegisterCloudFixture(teacherServerTime) {}

    // Writes under the teacher's own id, unlike createTeacher, so tests can choose ids and the
    // school freely.
    void store(const Teacher& teacher, const QString& schoolId = QStringLiteral("school-a")) {
        DocumentMap data = teacherToDocument(teacher);
        data.set("schoolId", schoolId);
        ASSERT_TRUE(service().collection("teachers").doc(teacher.id).set(data));
    }
    // A failed read is reported as a test failure. A document that doesn't exist gives an empty
    // map without one, so a value looked up in it simply won't match.
    DocumentMap stored(const QString& id) const {
        auto snapshot = service().collection("teachers").doc(id).get();
        EXPECT_TRUE(snapshot);
        return snapshot && snapshot->exists() ? snapshot->data() : DocumentMap();
    }
    QStringList storedIds() const {
        auto all = service().collection("teachers").get();
        return all ? testing::idsOf(*all) : QStringList{"error"};
    }
    // A failure becomes the one entry of the list, so a comparison with the expected ids fails and
    // prints the message.
    static QStringList idsOf(const FailureOr<std::vector<Teacher>>& list) {
        if (!list) return {"failure: " + list.failure().message};
        QStringList ids;
        for (const Teacher& t : *list)
            ids << t.id;
        return ids;
    }
    // The text stays optional, so a test can tell no search from an empty one; the other
    // parameters keep their defaults.
    static TeacherQueryParams searching(std::optional<QString> text, bool archived = false) {
        TeacherQueryParams params;
        params.searchQuery = std::move(text);
        params.archived = archived;
        return params;
    }
};

TEST_P(TeacherRepositoryCloud, ACreateStoresTheSchoolAndServerTimesUnderTheDatabasesId) {
    const QString uuid = QStringLiteral("0b8f6a1e-3c2d-4e5f-8a9b-123456789abc");
    const auto created = repository_->createTeacher(sampleTeacher(uuid));
    ASSERT_TRUE(created) << created.failure().message.toStdString();
    // The id passed in is dropped, so callers must carry on with the one in the returned teacher.
    EXPECT_NE(created->id, uuid) << "the database chooses the id";
    EXPECT_FALSE(created->createdAt) << "the server times are not read back";
    EXPECT_EQ(storedIds(), QStringList({created->id}));

    const DocumentMap data = stored(created->id);
    // The id lives only as the document's key, not as a field that could disagree with it.
    EXPECT_FALSE(data.contains("id"));
    EXPECT_EQ(data.value("schoolId"), DocumentValue("school-a"));
    EXPECT_EQ(data.value("createdAt"), DocumentValue(teacherServerTime));
    EXPECT_EQ(data.value("updatedAt"), DocumentValue(teacherServerTime));
    EXPECT_TRUE(data.value("dateOfBirth").isTimestamp());
    EXPECT_EQ(idsOf(repository_->getTeachers({})), QStringList({created->id})) << "listed for its school";
}

TEST_P(TeacherRepositoryCloud, AnUpdateStoresCreatedAtAsTextAndKeepsTheStoredSchool) {
    const auto created = repository_->createTeacher(sampleTeacher());
    ASSERT_TRUE(created);
    // The create's result has no createdAt, so the teacher is read again to get the stored time
    // before it is edited.
    const auto read = repository_->getTeacherById(created->id);
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    ASSERT_TRUE(read->createdAt);

    Teacher edited = *read;
    edited.designation = QStringLiteral("TGT");
    ASSERT_TRUE(repository_->updateTeacher(edited));
    const DocumentMap data = stored(created->id);
    // The create wrote a timestamp here and the update replaces it with text, so readers of the
    // field must accept both forms. The joining date stays a timestamp.
    EXPECT_EQ(data.value("createdAt"), DocumentValue(isoDateTimeText(*read->createdAt)));
    EXPECT_EQ(data.value("schoolId"), DocumentValue("school-a"));
    EXPECT_TRUE(data.value("joiningDate").isTimestamp());
    EXPECT_EQ(repository_->getTeacherById(created->id).value().createdAt, read->createdAt)
        << "the text reads as the timestamp did";

    // Stored without a creation time: the update neither fails nor makes one up.
    Teacher withoutCreation = sampleTeacher("t-plain");
    store(withoutCreation);
    ASSERT_TRUE(repository_->updateTeacher(withoutCreation));
    EXPECT_TRUE(stored("t-plain").value("createdAt").isNull());
}

TEST_P(TeacherRepositoryCloud, TwentyFiveMatchesGiveTheFirstTwentyWhateverTheQueryCarries) {
    // Numbers are padded to two digits, t-01 to t-25, so the order of the ids as text is also
    // their numeric order.
    for (int n = 1; n <= 25; ++n)
        store(sampleTeacher(QStringLiteral("t-%1").arg(n, 2, 10, QChar(u'0'))));
    // None of these settings may have an effect. Honouring the department would give an empty
    // list, the offset would start it at t-06, and the limit would let more than twenty through.
    TeacherQueryParams params;
    params.limit = 100;
    params.offset = 5;
    params.department = QStringLiteral("Nowhere");
    params.active = false;
    params.sortBy = QStringLiteral("firstName");
    const QStringList ids = idsOf(repository_->getTeachers(params));
    ASSERT_EQ(ids.size(), 20);
    QStringList all = storedIds();
    // Of the 25 stored ids the first twenty are expected, in the order the database itself returns
    // them.
    EXPECT_EQ(ids, all.mid(0, 20)) << "the database's order";
}

TEST_P(TeacherRepositoryCloud, TheSearchIgnoresCaseOnNameAndCodeAndIsNotTrimmed) {
    store(sampleTeacher("t-1", "Anil", "EMP-001"));
    Teacher middle = sampleTeacher("t-2", "Bela", "EMP-002");
    // Only this teacher has a middle name, which lets "BELA DEVI" show that first and middle names
    // are searched as one run of text.
    middle.middleName = QStringLiteral("Devi");
    store(middle);
    store(sampleTeacher("t-3", "Chetan", "ZX-9"));

    // A space in the text counts: "anil " matches because the last name follows it in "Anil
    // Kumar", while "kumar " finds nothing because the name ends there. "emp-00" finds EMP-001 and
    // EMP-002 but not ZX-9. The email isn't searched, and an empty text is the same as none.
    const struct {
        std::optional<QString> text;
        QStringList ids;
    } cases[] = {
        {std::nullopt, {"t-1", "t-2", "t-3"}},  {QString(), {"t-1", "t-2", "t-3"}},
        {QStringLiteral("ZX-9"), {"t-3"}},      {QStringLiteral("emp-00"), {"t-1", "t-2"}},
        {QStringLiteral("BELA DEVI"), {"t-2"}}, {QStringLiteral("anil "), {"t-1"}},
        {QStringLiteral("kumar "), {}},         {QStringLiteral("anil@example"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(idsOf(repository_->getTeachers(searching(c.text))), c.ids) << c.text.value_or("(none)").toStdString();
}

TEST_P(TeacherRepositoryCloud, ListsFollowTheArchivedFlagAndOneUnreadableDocumentFailsThem) {
    store(sampleTeacher("t-active"));
    Teacher archived = sampleTeacher("t-archived");
    archived.archived = true;
    store(archived);
    EXPECT_EQ(idsOf(repository_->getTeachers(searching(std::nullopt))), QStringList({"t-active"}));
    EXPECT_EQ(idsOf(repository_->getTeachers(searching(std::nullopt, true))), QStringList({"t-archived"}));

    // A document without its email can't be turned into a teacher. It isn't skipped: the whole
    // list fails, though t-active is still readable.
    DocumentMap broken = teacherToDocument(sampleTeacher("t-broken"));
    broken.remove("email");
    broken.set("schoolId", "school-a");
    ASSERT_TRUE(service().collection("teachers").doc("t-broken").set(broken));
    EXPECT_EQ(repository_->getTeachers({}).failure(), ServerFailure("\"email\" is not a text"));
}

TEST_P(TeacherRepositoryCloud, WithoutASchoolTheListHoldsOnlyTeachersStoredWithoutOne) {
    store(sampleTeacher("t-a"));
    store(sampleTeacher("t-none"), "");
    // Signed in only after both teachers are stored. With no school the repository looks for the
    // empty schoolId, so t-a stays out even for a super administrator.
    signIn(registerUser(UserRole::superAdmin, "root", std::nullopt));
    EXPECT_EQ(idsOf(repository_->getTeachers({})), QStringList({"t-none"}));
}

TEST_P(TeacherRepositoryCloud, BulkWritesAreOneBatchThatSucceedsOrFailsWhole) {
    for (const char* id : {"t-1", "t-2", "t-3"})
        store(sampleTeacher(id));
    // The unknown id stands between two real ones, so t-1 comes before the point of failure and
    // would show a batch that was written in part.
    const auto missing = repository_->bulkArchive({"t-1", "ghost", "t-2"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().kind, Failure::Kind::server);
    EXPECT_EQ(stored("t-1").value("archived"), DocumentValue(false)) << "nothing of a failed batch is written";

    // Only the memory backend can be told to fail, so the cast gives null for SQLite and this
    // block is skipped there.
    if (auto memory = std::dynamic_pointer_cast<MemoryDocumentDatabase>(backend_)) {
        memory->failNextOperations(1, QStringLiteral("unavailable"), QStringLiteral("cloud away"));
        EXPECT_EQ(repository_->bulkDelete({"t-1", "t-2"}).failure(), ServerFailure("unavailable: cloud away"));
        // The ids that were to be deleted are still there, so a failed delete can be tried again
        // with the same list.
        EXPECT_EQ(storedIds(), QStringList({"t-1", "t-2", "t-3"}));
    }

    ASSERT_TRUE(repository_->bulkArchive({"t-1", "t-2"}));
    EXPECT_EQ(stored("t-2").value("updatedAt"), DocumentValue(teacherServerTime));
    EXPECT_EQ(idsOf(repository_->getTeachers(searching(std::nullopt, true))), QStringList({"t-1", "t-2"}));
    // From t-1 and t-2 archived, these three calls bring back t-1, archive t-3 and bring back t-2,
    // which leaves t-1 and t-2 in the active list.
    ASSERT_TRUE(repository_->bulkRestore({"t-1"}));
    ASSERT_TRUE(repository_->archiveTeacher("t-3"));
    ASSERT_TRUE(repository_->restoreTeacher("t-2"));
    EXPECT_EQ(idsOf(repository_->getTeachers({})), QStringList({"t-1", "t-2"}));
    EXPECT_TRUE(repository_->bulkDelete({})) << "an empty list succeeds";
    // Deletes t-3 while it is archived and t-1 while it is active, so a delete doesn't depend on
    // the flag.
    ASSERT_TRUE(repository_->bulkDelete({"t-1", "t-3"}));
    ASSERT_TRUE(repository_->deleteTeacher("t-2"));
    EXPECT_TRUE(storedIds().isEmpty());
}

TEST_P(TeacherRepositoryCloud, AMissingTeacherIsNotFoundAndAnotherSchoolsIsRefused) {
    // A read reports a missing teacher with a generic failure of its own, while the update below
    // passes on the database's not-found message.
    EXPECT_EQ(repository_->getTeacherById("ghost").failure(), GenericFailure("Teacher not found"));
    const auto updated = repository_->updateTeacher(sampleTeacher("ghost"));
    ASSERT_FALSE(updated);
    EXPECT_TRUE(updated.failure().message.startsWith("not-found")) << updated.failure().message.toStdString();

    Teacher foreign = sampleTeacher("t-b");
    // The document exists but belongs to another school, so the refusal comes from the access
    // rules and reads permission-denied, not as a missing teacher.
    store(foreign, "school-b");
    const auto read = repository_->getTeacherById("t-b");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.failure().kind, Failure::Kind::server);
    EXPECT_TRUE(read.failure().message.startsWith("permission-denied")) << read.failure().message.toStdString();
    foreign.firstName = QStringLiteral("Changed");
    EXPECT_FALSE(repository_->updateTeacher(foreign));
    EXPECT_FALSE(repository_->archiveTeacher("t-b"));
    EXPECT_FALSE(repository_->deleteTeacher("t-b"));
    EXPECT_FALSE(repository_->bulkDelete({"t-b"}));
    // Read through service(), since the signed-in user can't see this document; the values are
    // those it was stored with.
    EXPECT_EQ(stored("t-b").value("firstName"), DocumentValue("Anil"));
    EXPECT_EQ(stored("t-b").value("archived"), DocumentValue(false));
}

TEST_P(TeacherRepositoryCloud, WritesWithoutTeacherManageAreRefusedWithNothingWritten) {
    store(sampleTeacher("t-1"));
    // The first caller's id equals the stored teacher's, which shows that being the person in the
    // record gives no right to change it.
    const struct {
        std::optional<AppUser> user;
        const char* name;
    } callers[] = {
        {registerUser(UserRole::teacher, "t-1"), "the teacher themself"},
        {registerUser(UserRole::hrManager, "hr"), "a reader of the register"},
        {std::nullopt, "nobody signed in"},
    };
    // The same failure is expected from all eight writes, single and bulk, so callers can handle a
    // missing right in one way.
    const Failure denied = ServerFailure("Permission denied: teacherManage");
    for (const auto& c : callers) {
        // The school is given outright, since the last case has no user to take one from.
        signIn(c.user, QStringLiteral("school-a"));
        Teacher changed = sampleTeacher("t-1");
        changed.firstName = QStringLiteral("Changed");
        EXPECT_EQ(repository_->createTeacher(sampleTeacher()).failure(), denied) << c.name;
        EXPECT_EQ(repository_->updateTeacher(changed).failure(), denied) << c.name;
        EXPECT_EQ(repository_->archiveTeacher("t-1").failure(), denied) << c.name;
        EXPECT_EQ(repository_->restoreTeacher("t-1").failure(), denied) << c.name;
        EXPECT_EQ(repository_->deleteTeacher("t-1").failure(), denied) << c.name;
        EXPECT_EQ(repository_->bulkArchive({"t-1"}).failure(), denied) << c.name;
        EXPECT_EQ(repository_->bulkRestore({"t-1"}).failure(), denied) << c.name;
        EXPECT_EQ(repository_->bulkDelete({"t-1"}).failure(), denied) << c.name;
    }
    // One document with its old name shows that no create added one, no delete removed it and no
    // update reached it.
    EXPECT_EQ(storedIds(), QStringList({"t-1"}));
    EXPECT_EQ(stored("t-1").value("firstName"), DocumentValue("Anil"));
}

// Runs each test above once per backend. The backend's name becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, TeacherRepositoryCloud,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
