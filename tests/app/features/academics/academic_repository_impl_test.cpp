/*
 * Checks the repository of terms and exams against a database with access rules, on an in-memory
 * and on an SQLite backend. Tests sign in a user, sometimes with a previewed school, and call the
 * repository. They then look at the stored documents directly, so the result returned and the data
 * kept are checked separately. The server's time is fixed by the fixture, which makes the written
 * times predictable. Refused writes are followed by a check that nothing stored has changed.
 */
#include "app/features/academics/data/academic_repository_impl.h"

#include "app/features/academics/data/academic_dto.h"

#include "support/register_cloud_fixture.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::registerUser;

// Microseconds below the millisecond, so a time read back whole shows.
const Timestamp academicServerTime = Timestamp::fromMicrosSinceEpoch(1'700'000'000'123'456);

PreciseDateTime academicDay(int month, int day) {
    return PreciseDateTime(QDateTime(QDate(2026, month, day), QTime(0, 0), Qt::LocalTime));
}

// The id matters for updates and for direct storing; a create replaces it with a new one.
Term academicTerm(const QString& id, const QString& name = QStringLiteral("Term 1")) {
    return Term{.id = id,
                .academicYearId = "ay-1",
                .name = name,
                .startDate = academicDay(4, 1),
                .endDate = academicDay(9, 30)};
}

Exam academicExam(const QString& id) {
    return Exam{.id = id,
                .termId = "t-1",
                .name = "Mid-term",
                .startDate = academicDay(7, 1),
                .endDate = academicDay(7, 10),
                .description = "Written papers"};
}

class AcademicRepositoryCloud : public testing::RegisterCloudFixture<AcademicRepositoryImpl> {
protected:
    // Hands over the fixed server time, so a time set by the server can be compared exactly.
    AcademicRepositoryCloud() : RegisterCloudFixture(academicServerTime) {}

    // Goes around the repository, so a test can place a term in a school the user does not belong
    // to.
    void storeTerm(const Term& term, const QString& schoolId = QStringLiteral("school-a")) {
        DocumentMap data = termToDocument(term);
        data.set("schoolId", schoolId);
        ASSERT_TRUE(service().collection("terms").doc(term.id).set(data));
    }

    // A missing document gives an empty map, so a later value comparison fails instead of reading
    // a snapshot that has no data. A failed read is reported as well.
    DocumentMap stored(const QString& collection, const QString& id) const {
        auto snapshot = service().collection(collection).doc(id).get();
        EXPECT_TRUE(snapshot);
        return snapshot && snapshot->exists() ? snapshot->data() : DocumentMap();
    }

    QStringList storedIds(const QString& collection) const {
        auto all = service().collection(collection).get();
        EXPECT_TRUE(all);
        return all ? testing::idsOf(*all) : QStringList();
    }

    // A failed list becomes one entry with its message, so a comparison of ids also shows why the
    // reading failed.
    template <class Record> static QStringList idsOf(const FailureOr<std::vector<Record>>& list) {
        if (!list) return {"failure: " + list.failure().message};
        QStringList ids;
        for (const Record& record : *list)
            ids << record.id;
        return ids;
    }
};

// The id passed in is "ignored", and the returned term has to carry the id under which the
// document was really stored.
TEST_P(AcademicRepositoryCloud, ACreateGetsTheNewIdTheSchoolAndTheServerTimesReadBack) {
    const auto term = repository_->createTerm(academicTerm("ignored"));
    ASSERT_TRUE(term) << term.failure().message.toStdString();
    EXPECT_NE(term->id, "ignored");
    EXPECT_EQ(storedIds("terms"), QStringList({term->id}));
    // A QDateTime holds milliseconds, so the last three digits of the server time, 456, are given
    // separately. Leaving them out would make the comparison miss by 456 microseconds.
    const PreciseDateTime server(academicServerTime.toDateTime(), 456);
    EXPECT_EQ(term->createdAt, server);
    EXPECT_EQ(term->updatedAt, server);
    EXPECT_EQ(term->startDate, academicDay(4, 1));
    const DocumentMap data = stored("terms", term->id);
    // The id is the document's name and is not repeated among its fields, while the school is a
    // stored field that the term itself does not carry.
    EXPECT_FALSE(data.contains("id"));
    EXPECT_EQ(data.value("schoolId"), DocumentValue("school-a"));
    EXPECT_TRUE(data.value("startDate").isTimestamp());

    const auto exam = repository_->createExam(academicExam("ignored"));
    ASSERT_TRUE(exam) << exam.failure().message.toStdString();
    EXPECT_EQ(exam->description, "Written papers");
    EXPECT_EQ(stored("exams", exam->id).value("schoolId"), DocumentValue("school-a"));
}

TEST_P(AcademicRepositoryCloud, AnUpdateReplacesTheFieldsAndKeepsTheStoredSchoolAndCreationTime) {
    const auto created = repository_->createTerm(academicTerm("new"));
    ASSERT_TRUE(created) << created.failure().message.toStdString();
    Term changed = *created;
    changed.name = QStringLiteral("Autumn");
    // A false creation time, which the update has to disregard in favour of the stored one.
    changed.createdAt = academicDay(1, 1);
    changed.active = false;
    const auto updated = repository_->updateTerm(changed);
    ASSERT_TRUE(updated) << updated.failure().message.toStdString();
    EXPECT_EQ(updated->name, "Autumn");
    EXPECT_FALSE(updated->active);
    EXPECT_EQ(updated->createdAt, created->createdAt);
    EXPECT_EQ(stored("terms", created->id).value("schoolId"), DocumentValue("school-a"));

    // Updating an id that is not stored must fail rather than create the document, which the list
    // of ids below confirms.
    const auto missing = repository_->updateTerm(academicTerm("t-missing"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().kind, Failure::Kind::server) << "the database refuses it";
    EXPECT_EQ(storedIds("terms"), QStringList({created->id}));
}

TEST_P(AcademicRepositoryCloud, ListsHoldEveryTermOfTheSchoolAndOneUnreadableDocumentFailsThem) {
    // The number is padded to two digits, so 3 gives t-03. The 25 terms are all expected back,
    // although the default parameters carry a limit.
    for (int n = 1; n <= 25; ++n)
        storeTerm(academicTerm(QStringLiteral("t-%1").arg(n, 2, 10, QChar(u'0'))));
    storeTerm(academicTerm("t-other"), "school-b");
    const auto list = repository_->getTerms({});
    ASSERT_TRUE(list) << list.failure().message.toStdString();
    EXPECT_EQ(list->size(), 25u) << "the parameters' limit is not applied";
    EXPECT_FALSE(idsOf(list).contains("t-other"));
    EXPECT_TRUE(idsOf(repository_->getExams({})).isEmpty());

    // A well-formed term except for the number in its name. This one document turns the whole list
    // into a failure instead of being left out.
    DocumentMap broken = termToDocument(academicTerm("t-broken"));
    broken.set("name", 7);
    broken.set("schoolId", "school-a");
    ASSERT_TRUE(service().collection("terms").doc("t-broken").set(broken));
    EXPECT_EQ(idsOf(repository_->getTerms({})), QStringList({"failure: \"name\" is not a text"}));
    EXPECT_EQ(repository_->getTerms({}).failure().kind, Failure::Kind::server);
}

TEST_P(AcademicRepositoryCloud, ARecordIsFoundOnlyInItsOwnSchoolAlsoWhenPreviewed) {
    storeTerm(academicTerm("t-a"));
    storeTerm(academicTerm("t-b"), "school-b");
    // This user has no school of their own; the second argument puts school-a in effect as a
    // preview.
    signIn(registerUser(UserRole::superAdmin, "root", std::nullopt), QStringLiteral("school-a"));

    EXPECT_EQ(idsOf(repository_->getTerms({})), QStringList({"t-a"}));
    EXPECT_TRUE(repository_->getTermById("t-a"));
    // A term of another school gets the same answer as one that does not exist, so the reply does
    // not reveal that it is there.
    const Failure notFound = GenericFailure("Term not found");
    EXPECT_EQ(repository_->getTermById("t-b").failure(), notFound);
    EXPECT_EQ(repository_->getTermById("t-none").failure(), notFound);
    EXPECT_EQ(repository_->getExamById("e-none").failure(), GenericFailure("Exam not found"));
    // The update is refused in the same way, and the stored name is read directly to show that it
    // was not touched.
    EXPECT_EQ(repository_->updateTerm(academicTerm("t-b", "Changed")).failure(), notFound);
    EXPECT_EQ(stored("terms", "t-b").value("name"), DocumentValue("Term 1"));

    const auto created = repository_->createTerm(academicTerm("new"));
    ASSERT_TRUE(created) << created.failure().message.toStdString();
    EXPECT_EQ(stored("terms", created->id).value("schoolId"), DocumentValue("school-a")) << "the previewed school";
}

TEST_P(AcademicRepositoryCloud, WritesNeedTheSchoolsAdministrationAndASchoolInEffect) {
    storeTerm(academicTerm("t-1"));
    const Failure denied = ServerFailure("Permission denied: dashboardAdminView");
    // Two members of the school without administrative rights, and nobody signed in at all.
    for (const std::optional<AppUser>& user :
         {std::optional(registerUser(UserRole::teacher, "teacher-a")),
          std::optional(registerUser(UserRole::accountant, "accountant-a")), std::optional<AppUser>()}) {
        signIn(user, QStringLiteral("school-a"));
        EXPECT_EQ(repository_->createTerm(academicTerm("new")).failure(), denied);
        EXPECT_EQ(repository_->updateTerm(academicTerm("t-1", "Changed")).failure(), denied);
        EXPECT_EQ(repository_->createExam(academicExam("new")).failure(), denied);
        // No exam is stored under this id, yet the answer is the denial and not "Exam not found",
        // so the missing right takes precedence.
        EXPECT_EQ(repository_->updateExam(academicExam("t-1")).failure(), denied);
    }
    signIn(registerUser(UserRole::teacher, "teacher-a"));
    EXPECT_EQ(idsOf(repository_->getTerms({})), QStringList({"t-1"})) << "every member reads them";

    // The role would allow the write, but without a previewed school there is none to store the
    // term under, so a different failure is expected.
    signIn(registerUser(UserRole::superAdmin, "root", std::nullopt));
    EXPECT_EQ(repository_->createTerm(academicTerm("new")).failure(), ServerFailure("No school in effect"));
    // After all the refused writes, the one term stored at the start is still alone and still has
    // its first name.
    EXPECT_EQ(storedIds("terms"), QStringList({"t-1"}));
    EXPECT_TRUE(storedIds("exams").isEmpty());
    EXPECT_EQ(stored("terms", "t-1").value("name"), DocumentValue("Term 1"));
}

// Runs each test of the fixture once per backend and puts the backend's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, AcademicRepositoryCloud,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
