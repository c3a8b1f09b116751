/*
 * Runs the parent repository against an in-memory and an SQLite backend, with the same
 * expectations for both. Tests usually seed documents directly through store, call the repository
 * as the signed-in user, then check both its answer and the raw documents that stored and
 * storedIds read. Without a signIn call a test runs as the fixture's first user, who may manage
 * the parents of school-a. Calling signIn changes the user and the school in effect for the calls
 * that follow, so seeding comes before it.
 */
#include "app/features/parents/data/parent_repository_impl.h"

#include "app/features/parents/data/parent_dto.h"
#include "parent_fixtures.h"

#include "support/register_cloud_fixture.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::BackendKind;
using testing::registerUser;
using testing::sampleParent;

// Microseconds below the millisecond, so a time read back whole shows.
const Timestamp parentServerTime = Timestamp::fromMicrosSinceEpoch(1'700'000'000'123'456);

// The parent repository for whoever the test signs in, over either backend under the application's
// access rules.
class ParentRepositoryCloud : public testing::RegisterCloudFixture<ParentRepositoryImpl> {
protected:
    // The fixture gets a fixed server time, so stored times can be compared exactly.
    ParentRepositoryCloud() : RegisterCloudFixture(parentServerTime) {}

    // Writes to the collection without the repository, so a test picks the id and the school
    // itself. A failed assertion here returns from this helper only: the test is marked failed but
    // runs on.
    void store(const Parent& parent, const QString& schoolId = QStringLiteral("school-a")) {
        DocumentMap data = parentToDocument(parent);
        data.set("schoolId", schoolId);
        ASSERT_TRUE(service().collection("parents").doc(parent.id).set(data));
    }

    // A missing document and a failed read both give an empty map, but only the failed read marks
    // the test as failed.
    DocumentMap stored(const QString& id) const {
        auto snapshot = service().collection("parents").doc(id).get();
        EXPECT_TRUE(snapshot);
        return snapshot && snapshot->exists() ? snapshot->data() : DocumentMap();
    }

    // The testing:: qualifier is needed, since the class's own idsOf takes a list of parents and
    // would otherwise be found first.
    QStringList storedIds() const {
        auto all = service().collection("parents").get();
        EXPECT_TRUE(all);
        return all ? testing::idsOf(*all) : QStringList();
    }

    // A failure becomes a one-entry list holding its message, so a comparison with expected ids
    // fails and prints the reason.
    static QStringList idsOf(const FailureOr<std::vector<Parent>>& list) {
        if (!list) return {"failure: " + list.failure().message};
        QStringList ids;
        for (const Parent& p : *list)
            ids << p.id;
        return ids;
    }

    static ParentQueryParams searching(std::optional<QString> text, bool archived = false) {
        ParentQueryParams params;
        params.searchQuery = std::move(text);
        params.archived = archived;
        return params;
    }
};

TEST_P(ParentRepositoryCloud, ACreateStoresTheSchoolAndServerTimesAndGivesTheNewId) {
    Parent parent = sampleParent("ignored");
    // The caller's time lies in 2026 and the fixed server time in 2023, so the checks below can
    // tell which was returned and which was stored.
    parent.createdAt = PreciseDateTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::LocalTime));
    const auto created = repository_->createParent(parent);
    ASSERT_TRUE(created) << created.failure().message.toStdString();
    EXPECT_NE(created->id, "ignored");
    EXPECT_EQ(created->createdAt, parent.createdAt) << "the server times are not read back";
    EXPECT_EQ(storedIds(), QStringList({created->id}));

    const DocumentMap data = stored(created->id);
    // The id is the document's key and isn't repeated as a field.
    EXPECT_FALSE(data.contains("id"));
    EXPECT_EQ(data.value("schoolId"), DocumentValue("school-a"));
    EXPECT_EQ(data.value("createdAt"), DocumentValue(parentServerTime));
    EXPECT_EQ(data.value("updatedAt"), DocumentValue(parentServerTime));
    EXPECT_EQ(data.value("linkedStudentIds"), DocumentValue(DocumentList{}));
}

TEST_P(ParentRepositoryCloud, ACreatedAtReadsTheSameFromATimestampAndFromItsTextAfterAnEdit) {
    const auto created = repository_->createParent(sampleParent());
    ASSERT_TRUE(created) << created.failure().message.toStdString();
    const auto fresh = repository_->getParentById(created->id);
    ASSERT_TRUE(fresh) << fresh.failure().message.toStdString();
    ASSERT_TRUE(fresh->createdAt);
    // The server time ends in 123,456 microseconds; QDateTime holds the 123 milliseconds, and the
    // remaining 456 are kept beside it.
    EXPECT_EQ(fresh->createdAt->extraMicroseconds, 456);

    // The edit starts from the record as read, so createdAt goes back with its microseconds and
    // the second read can be compared with the first.
    Parent edited = *fresh;
    edited.fatherName = QStringLiteral("Ravi K Rao");
    ASSERT_TRUE(repository_->updateParent(edited));
    EXPECT_TRUE(stored(created->id).value("createdAt").isText()) << "an edit writes the time back as text";
    EXPECT_EQ(stored(created->id).value("schoolId"), DocumentValue("school-a")) << "an update merges";

    const auto again = repository_->getParentById(created->id);
    ASSERT_TRUE(again) << again.failure().message.toStdString();
    EXPECT_EQ(again->createdAt, fresh->createdAt);
    EXPECT_EQ(again->fatherName, "Ravi K Rao");
}

TEST_P(ParentRepositoryCloud, ListsHoldTheSchoolsParentsWithTheArchivedValueAndADocumentWithoutItInNeither) {
    store(sampleParent("pa-active"));
    Parent archived = sampleParent("pa-archived");
    archived.archived = true;
    store(archived);
    store(sampleParent("pa-other"), "school-b");
    // The lists match on the stored value of archived, so a document lacking the field is in
    // neither, while reading it by id fills in false.
    DocumentMap noFlag = parentToDocument(sampleParent("pa-noflag"));
    noFlag.remove("archived");
    noFlag.set("schoolId", "school-a");
    ASSERT_TRUE(service().collection("parents").doc("pa-noflag").set(noFlag));

    EXPECT_EQ(idsOf(repository_->getParents(searching(std::nullopt))), QStringList({"pa-active"}));
    EXPECT_EQ(idsOf(repository_->getParents(searching(std::nullopt, true))), QStringList({"pa-archived"}));
    const auto noFlagRead = repository_->getParentById("pa-noflag");
    ASSERT_TRUE(noFlagRead);
    EXPECT_FALSE(noFlagRead->archived) << "although it reads as not archived";
}

TEST_P(ParentRepositoryCloud, TwentyFiveMatchesGiveTheFirstTwentyByIdWhateverTheLimit) {
    // Storing from 25 down to 1 keeps insertion order from passing for id order. The zero padding
    // makes text order follow the numbers; unpadded, pa-10 would sort before pa-2.
    for (int n = 25; n >= 1; --n)
        store(sampleParent(QStringLiteral("pa-%1").arg(n, 2, 10, QChar(u'0'))));
    ParentQueryParams params;
    // Neither value has an effect: a limit of 100 still gives 20 parents, and an offset of 5 still
    // starts at pa-01, not pa-06.
    params.limit = 100;
    params.offset = 5;
    QStringList expected;
    for (int n = 1; n <= 20; ++n)
        expected << QStringLiteral("pa-%1").arg(n, 2, 10, QChar(u'0'));
    EXPECT_EQ(idsOf(repository_->getParents(params)), expected);
}

TEST_P(ParentRepositoryCloud, TheSearchLooksAtTheNamesAndCodeOnlyIgnoringCase) {
    Parent capitals = sampleParent("pa-1", "P-001");
    capitals.fatherName = QStringLiteral("ARJUN MEHTA");
    // This address contains "zar" too, so the search for it finding only pa-2 shows that emails
    // aren't searched.
    capitals.fatherEmail = QStringLiteral("zara@example.com");
    store(capitals);
    Parent mother = sampleParent("pa-2", "P-002");
    mother.motherName = QStringLiteral("Zara Khan");
    store(mother);
    store(sampleParent("pa-3", "ZX-9"));

    // The text is used untrimmed: "arjun " matches because a space follows that name in pa-1,
    // while "mehta " matches nothing because the name ends there.
    const struct {
        std::optional<QString> text;
        QStringList ids;
    } cases[] = {
        {std::nullopt, {"pa-1", "pa-2", "pa-3"}}, {QString(), {"pa-1", "pa-2", "pa-3"}},
        {QStringLiteral("arjun"), {"pa-1"}},      {QStringLiteral("zar"), {"pa-2"}},
        {QStringLiteral("zx"), {"pa-3"}},         {QStringLiteral("arjun "), {"pa-1"}},
        {QStringLiteral("mehta "), {}},           {QStringLiteral("9000000001"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(idsOf(repository_->getParents(searching(c.text))), c.ids) << c.text.value_or("(none)").toStdString();
}

TEST_P(ParentRepositoryCloud, OneDocumentThatDoesNotFitFailsTheWholeList) {
    store(sampleParent("pa-1"));
    DocumentMap broken = parentToDocument(sampleParent("pa-2"));
    // The number 5 among the texts makes pa-2 unreadable, and the valid pa-1 is then not returned
    // either. The failure names the field at fault.
    broken.set("linkedStudentIds", DocumentList{"st-1", 5});
    broken.set("schoolId", "school-a");
    ASSERT_TRUE(service().collection("parents").doc("pa-2").set(broken));

    const auto list = repository_->getParents({});
    ASSERT_FALSE(list);
    EXPECT_EQ(list.failure(), ServerFailure("\"linkedStudentIds\" is not a text"));
}

TEST_P(ParentRepositoryCloud, BulkWritesAreOneBatchSoOneDeletedIdChangesNone) {
    for (const char* id : {"pa-1", "pa-2", "pa-3"})
        store(sampleParent(id));
    ASSERT_TRUE(repository_->bulkDelete({"pa-3"}));

    // The deleted id stands between the two existing ones, so a write that stopped halfway would
    // show on pa-1, and one that skipped the missing id on both.
    const auto archived = repository_->bulkArchive({"pa-1", "pa-3", "pa-2"});
    ASSERT_FALSE(archived);
    EXPECT_EQ(archived.failure().kind, Failure::Kind::server);
    EXPECT_EQ(stored("pa-1").value("archived"), DocumentValue(false));
    EXPECT_EQ(stored("pa-2").value("archived"), DocumentValue(false));

    ASSERT_TRUE(repository_->bulkArchive({"pa-1", "pa-2"}));
    EXPECT_EQ(idsOf(repository_->getParents(searching(std::nullopt, true))), QStringList({"pa-1", "pa-2"}));
    EXPECT_EQ(stored("pa-1").value("updatedAt"), DocumentValue(parentServerTime));
    // One parent comes back through the single restore and the other through the bulk one, so the
    // list below covers both paths.
    ASSERT_TRUE(repository_->restoreParent("pa-1"));
    ASSERT_TRUE(repository_->bulkRestore({"pa-2"}));
    EXPECT_EQ(idsOf(repository_->getParents({})), QStringList({"pa-1", "pa-2"}));

    EXPECT_TRUE(repository_->bulkArchive({})) << "an empty list commits an empty batch";
    ASSERT_TRUE(repository_->bulkDelete({"pa-1", "pa-2"}));
    EXPECT_TRUE(storedIds().isEmpty());
}

TEST_P(ParentRepositoryCloud, AMissingParentIsNotFoundToReadAndADatabaseErrorToUpdate) {
    EXPECT_EQ(repository_->getParentById("ghost").failure(), GenericFailure("Parent not found"));
    // Reading turns absence into the repository's own failure, whereas updating passes on the
    // database's error, whose message starts with its code. The update must not create the
    // document, which the last check confirms.
    const auto updated = repository_->updateParent(sampleParent("ghost"));
    ASSERT_FALSE(updated);
    EXPECT_EQ(updated.failure().kind, Failure::Kind::server);
    EXPECT_TRUE(updated.failure().message.startsWith("not-found")) << updated.failure().message.toStdString();
    EXPECT_TRUE(storedIds().isEmpty());
}

TEST_P(ParentRepositoryCloud, ASuperAdministratorPreviewingASchoolIsRefusedAParentOfAnother) {
    store(sampleParent("pa-a"));
    store(sampleParent("pa-b"), "school-b");
    // This user has no school of their own; the second argument puts school-a in effect, and the
    // repository works within that school.
    signIn(registerUser(UserRole::superAdmin, "root", std::nullopt), QStringLiteral("school-a"));

    EXPECT_TRUE(repository_->getParentById("pa-a"));
    // A parent of another school gives the same failure as an id that doesn't exist.
    const Failure notFound = GenericFailure("Parent not found");
    EXPECT_EQ(repository_->getParentById("pa-b").failure(), notFound);
    Parent foreign = sampleParent("pa-b");
    foreign.fatherName = QStringLiteral("Changed");
    EXPECT_EQ(repository_->updateParent(foreign).failure(), notFound);
    EXPECT_EQ(repository_->restoreParent("pa-b").failure(), notFound);
    // pa-a belongs to the previewed school, yet one foreign id refuses the whole batch, so pa-a
    // must stay unarchived.
    EXPECT_EQ(repository_->bulkArchive({"pa-a", "pa-b"}).failure(), notFound);
    EXPECT_EQ(repository_->bulkDelete({"pa-b"}).failure(), notFound);
    EXPECT_EQ(stored("pa-b").value("fatherName"), DocumentValue("Ravi Rao"));
    EXPECT_EQ(stored("pa-a").value("archived"), DocumentValue(false));
    EXPECT_EQ(idsOf(repository_->getParents({})), QStringList({"pa-a"}));

    const auto created = repository_->createParent(sampleParent());
    ASSERT_TRUE(created) << created.failure().message.toStdString();
    EXPECT_EQ(stored(created->id).value("schoolId"), DocumentValue("school-a")) << "the previewed school";
}

TEST_P(ParentRepositoryCloud, WithoutASchoolInEffectACreateIsRefusedAndTheListsHoldSchoollessParents) {
    store(sampleParent("pa-a"));
    store(sampleParent("pa-none"), "");
    // No second argument this time, so no school is in effect for the calls below.
    signIn(registerUser(UserRole::superAdmin, "root", std::nullopt));

    EXPECT_EQ(repository_->createParent(sampleParent()).failure(), ServerFailure("No school in effect"));
    // The refused create left nothing behind. Listing still succeeds, but leaves out pa-a, which
    // belongs to a school.
    EXPECT_EQ(storedIds(), QStringList({"pa-a", "pa-none"}));
    EXPECT_EQ(idsOf(repository_->getParents({})), QStringList({"pa-none"}));
}

TEST_P(ParentRepositoryCloud, WritesWithoutParentManageAreRefusedWithNothingWritten) {
    store(sampleParent("pa-1"));
    const struct {
        std::optional<AppUser> user;
        const char* name;
    } callers[] = {
        {registerUser(UserRole::teacher, "teacher-a"), "a teacher"},
        {registerUser(UserRole::parent, "pa-1"), "the parent themself"},
        {std::nullopt, "nobody signed in"},
    };
    const Failure denied = ServerFailure("Permission denied: parentManage");
    for (const auto& c : callers) {
        // With school-a in effect for each caller, a create can't be refused for want of a school,
        // and the failure comes from the permission alone.
        signIn(c.user, QStringLiteral("school-a"));
        Parent changed = sampleParent("pa-1");
        changed.fatherName = QStringLiteral("Changed");
        EXPECT_EQ(repository_->createParent(sampleParent()).failure(), denied) << c.name;
        EXPECT_EQ(repository_->updateParent(changed).failure(), denied) << c.name;
        EXPECT_EQ(repository_->restoreParent("pa-1").failure(), denied) << c.name;
        EXPECT_EQ(repository_->bulkArchive({"pa-1"}).failure(), denied) << c.name;
        EXPECT_EQ(repository_->bulkRestore({"pa-1"}).failure(), denied) << c.name;
        EXPECT_EQ(repository_->bulkDelete({"pa-1"}).failure(), denied) << c.name;
    }
    // Checked once after the loop, since a write let through for one of the callers would still
    // show here as an extra, missing or changed document.
    EXPECT_EQ(storedIds(), QStringList({"pa-1"}));
    EXPECT_EQ(stored("pa-1").value("fatherName"), DocumentValue("Ravi Rao"));
}

TEST_P(ParentRepositoryCloud, ASignedInParentReadsTheirOwnRecord) {
    Parent own = sampleParent("parent-uid");
    own.linkedStudentIds = {QStringLiteral("st-1")};
    store(own);
    // Stored in the same school as the parent's own record, so the refusal below isn't due to a
    // difference of school.
    store(sampleParent("pa-other"));
    signIn(registerUser(UserRole::parent, "parent-uid"));

    const auto read = repository_->getParentById("parent-uid");
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    EXPECT_EQ(read->linkedStudentIds, QStringList({"st-1"}));
    EXPECT_FALSE(repository_->getParentById("pa-other")) << "another parent's record stays closed";
}

// Each test above runs once per backend. The backend's name becomes part of the test name, so it
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, ParentRepositoryCloud,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
