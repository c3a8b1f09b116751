/*
 * Tests the admission repository over memory, SQLite and PostgreSQL stores, under the
 * application's access rules. Each client has its own signed-in user, clock and repository;
 * seeding and checking go through a service caller on the first client's backend. To interleave
 * two clients, a test hangs the second one's call on the first one's clock, which the repository
 * reads in the middle of its transaction. To break a commit, a test makes the rules refuse writes
 * to one collection.
 */
#include "app/features/admissions/data/admission_repository_impl.h"

#include "app/features/admissions/data/admission_dto.h"
#include "app/features/admissions/domain/admission_workflow.h"
#include "app/features/students/data/student_dto.h"
#include "admission_fixtures.h"

#include "support/register_cloud_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace morvik {
namespace {

using testing::AdmissionHookClock;
using testing::admissionTime;
using testing::BackendKind;
using testing::registerUser;
using testing::sampleAdmission;
using testing::TemporaryFolder;

// The stores' own time, 2026-05-28T20:26:40 UTC. It differs from the client's clock below, so a
// number or time taken from the wrong one would show.
const Timestamp admissionServerTime = Timestamp::fromMicrosSinceEpoch(1'780'000'000'000'000);
const QDateTime admissionNow = admissionTime(2026, 6, 15, 11, 20, 30, 125);
// New admission and enquiry numbers are this count of milliseconds behind "ADM-" or "ENQ-", plus
// one or more when the school has already used it.
const qint64 admissionNowMs = admissionNow.toMSecsSinceEpoch();

// Refuses every write to one collection, on top of the application's rules: a fault in the middle of
// a commit that the rules of the moment would let through.
class AdmissionRefusingRules final : public DocumentAccessRules {
public:
    explicit AdmissionRefusingRules(std::shared_ptr<const DocumentAccessRules> inner) : inner_(std::move(inner)) {}

    // The path of the collection to refuse. While it is empty it matches no collection and the
    // inner rules alone decide. A test may change it at any time, since it is looked at on each
    // request.
    QString refused;

    // Only writes are held back. Reads still reach the inner rules, so a transaction gets through
    // its reads and fails at its writes.
    bool allows(const DocumentAccessRequest& request) const override {
        const bool write = request.access == DocumentAccess::create || request.access == DocumentAccess::update ||
                           request.access == DocumentAccess::remove;
        if (write && request.key.collectionPath == refused) return false;
        return inner_->allows(request);
    }
    bool allowsQuery(const CallerIdentity& caller, const QuerySpec& query) const override {
        return inner_->allowsQuery(caller, query);
    }
    // Passed on unchanged, as are the queries above, so the wrapper alters nothing a caller can
    // see.
    void restrictToVisible(const CallerIdentity& caller, const DocumentKey& key, DocumentMap& data) const override {
        inner_->restrictToVisible(caller, key, data);
    }

private:
    std::shared_ptr<const DocumentAccessRules> inner_;
};

// One client of the cloud: its database handle, the user it signs in and its clock.
struct AdmissionClient {
    // The repository is given functions that hold this object's address, and the clock beside it.
    // A client must therefore stay where it is once someone has signed in.
    std::shared_ptr<DocumentDatabaseBackend> backend;
    std::optional<AppUser> user;
    std::optional<QString> school;
    AdmissionHookClock clock{admissionNow};
    std::unique_ptr<AdmissionRepositoryImpl> repository;

    // The school in effect is the one given, else the user's own, else none. The identity sent to
    // the database always carries the user's own school: a platform user previewing school B has
    // "school-b" in effect but an empty school in the identity.
    void signIn(std::optional<AppUser> signedIn, std::optional<QString> schoolInEffect = std::nullopt) {
        user = std::move(signedIn);
        school = schoolInEffect ? schoolInEffect : (user ? user->schoolId : std::nullopt);
        const CallerIdentity caller =
            user ? CallerIdentity{user->uid, userRoleString(user->role), user->schoolId.value_or(QString())}
                 : CallerIdentity{};
        // A new repository is needed for each user, because the identity is fixed in its database
        // handle. The user and the school are read again at each call.
        repository = std::make_unique<AdmissionRepositoryImpl>(
            DocumentDatabase(backend, caller),
            RegisterAccessSources{[this] { return user; }, [this] { return school; }}, clock);
    }
};

// The admission repository over either backend under the application's access rules, for a school
// administrator of school A unless a test signs in someone else; a second client of the same cloud on
// demand (a second connection to the same store for SQLite).
class AdmissionRepositoryCloud : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override {
        client_.backend = makeBackend();
        // Stops here when no store could be opened, before anything uses the backend. A skipped
        // PostgreSQL test gets past this line on its memory database.
        ASSERT_TRUE(client_.backend);
        client_.signIn(registerUser(UserRole::schoolAdmin, QStringLiteral("admin-a")));
        testing::storeClass3A(service());
    }

    // Opens one more connection with its own set of refusing rules. SQLite is given the same
    // folder each time, which is how a second call reaches the same store.
    std::shared_ptr<DocumentDatabaseBackend> makeBackend() {
        auto backend = isPostgres() ? connectToPostgresStore()
                                    : GetParam().make(folder_.path(), [] { return admissionServerTime; });
        if (!backend) return nullptr;
        auto rules = std::make_shared<AdmissionRefusingRules>(tenantAccessRulesFor(backend, tenantAccessRuleTable()));
        // Kept in the order of creation, so rules_.front() belongs to the first client.
        rules_.push_back(rules);
        backend->setAccessRules(rules);
        return backend;
    }

    bool isPostgres() const { return QString(GetParam().name) == "Postgres"; }

    // A connection to the test's one PostgreSQL store, made on first use (without a server the test is
    // skipped and a memory database stands in).
    std::shared_ptr<DocumentDatabaseBackend> connectToPostgresStore() {
        if (!postgresStore_) postgresStore_ = testing::freshPostgresStore();
        // Asked before the null check: a missing server marks the test as skipped, and must not be
        // reported as a store that failed to open.
        if (::testing::Test::IsSkipped()) return std::make_shared<MemoryDocumentDatabase>();
        if (!postgresStore_) return nullptr;
        auto opened = PostgresDocumentDatabase::open(*postgresStore_, [] { return admissionServerTime; });
        if (!opened) {
            ADD_FAILURE() << opened.error().message().toStdString();
            return nullptr;
        }
        return std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened));
    }

    // Another client of the same cloud, signed in as the same administrator: a second connection to
    // the same store for SQLite and PostgreSQL.
    AdmissionClient& secondClient() {
        // Replaces an earlier second client, so a reference returned before would no longer be
        // valid.
        second_ = std::make_unique<AdmissionClient>();
        // A memory database has no store to connect to a second time, so both clients share the
        // one object and its rules. For the other kinds the new connection has rules of its own,
        // and a refusal set on the first client does not reach it. The backend may be null, which
        // the tests check before they use the client.
        second_->backend = QString(GetParam().name) == "Memory" ? client_.backend : makeBackend();
        second_->signIn(client_.user);
        return *second_;
    }

    AdmissionRepositoryImpl& repository() { return *client_.repository; }
    DocumentDatabase service() const { return DocumentDatabase(client_.backend, serviceCallerIdentity()); }

    // Stores past the repository, so a test can choose the id, the status and the school freely,
    // which a create would not allow.
    void store(const Admission& admission, const QString& schoolId = QStringLiteral("school-a")) {
        DocumentMap data = admissionToDocument(admission);
        data.set("schoolId", schoolId);
        ASSERT_TRUE(service().collection("admissions").doc(admission.id).set(data));
    }

    DocumentMap stored(const QString& collection, const QString& id) const {
        auto snapshot = service().collection(collection).doc(id).get();
        // A read that fails is reported here, while a document that does not exist just gives an
        // empty map.
        EXPECT_TRUE(snapshot);
        return snapshot && snapshot->exists() ? snapshot->data() : DocumentMap();
    }

    QStringList idsIn(const QString& collection) const {
        return testing::idsOf(service().collection(collection).get());
    }

    QString statusOf(const QString& id) const { return stored("admissions", id).value("status").toText(); }

    // Declared first so that it is destroyed last, after the clients whose SQLite connections use
    // the folder.
    TemporaryFolder folder_;
    std::optional<QString> postgresStore_;
    std::vector<std::shared_ptr<AdmissionRefusingRules>> rules_;
    AdmissionClient client_;
    std::unique_ptr<AdmissionClient> second_;
};

TEST_P(AdmissionRepositoryCloud, ACreateStoresANewDocumentWithTheSchoolAndItsNextNumbers) {
    store(sampleAdmission("taken"));
    // Has the id of the admission stored above, so a create that kept the caller's id would
    // overwrite it.
    Admission enquiry = sampleAdmission("taken");
    enquiry.admissionNumber = enquiry.enquiryNumber = QString();
    const auto first = repository().createAdmission(enquiry);
    ASSERT_TRUE(first) << first.failure().message.toStdString();
    EXPECT_NE(first->id, "taken") << "a create never replaces a document";
    EXPECT_EQ(first->id.size(), 20);
    EXPECT_EQ(first->admissionNumber, QStringLiteral("ADM-%1").arg(admissionNowMs));
    EXPECT_EQ(first->enquiryNumber, QStringLiteral("ENQ-%1").arg(admissionNowMs));
    EXPECT_EQ(stored("admissions", "taken").value("firstName"), DocumentValue("Asha"));

    const DocumentMap data = stored("admissions", first->id);
    EXPECT_EQ(data.value("schoolId"), DocumentValue("school-a"));
    EXPECT_EQ(data.value("id"), DocumentValue(first->id));
    EXPECT_EQ(data.value("admissionNumber"), DocumentValue(first->admissionNumber));
    // The time of creation is the one the caller gave, not the clock's.
    EXPECT_EQ(data.value("createdAt"), DocumentValue("2026-05-02T10:00:00.000"));

    // In the same millisecond, and after the clock went back, the school's numbers still differ.
    const auto second = repository().createAdmission(enquiry);
    ASSERT_TRUE(second) << second.failure().message.toStdString();
    // The clock stands still, so its milliseconds are already used and the number is the last one
    // plus one.
    EXPECT_EQ(second->admissionNumber, QStringLiteral("ADM-%1").arg(admissionNowMs + 1));
    client_.clock.set(admissionNow.addSecs(-60));
    const auto third = repository().createAdmission(enquiry);
    ASSERT_TRUE(third);
    // A minute back on the clock would give a lower number. The last number used wins instead, and
    // the count goes on to plus two.
    EXPECT_EQ(third->enquiryNumber, QStringLiteral("ENQ-%1").arg(admissionNowMs + 2));
    client_.clock.set(admissionNow.addSecs(60));
    const auto later = repository().createAdmission(enquiry);
    ASSERT_TRUE(later);
    // The clock is now 60,000 ms past the start, well ahead of the last number at plus two, so the
    // number follows the clock again.
    EXPECT_EQ(later->admissionNumber, QStringLiteral("ADM-%1").arg(admissionNowMs + 60'000)) << "the clock again";

    // Another school's numbers are its own.
    client_.signIn(registerUser(UserRole::principal, "principal-b", QStringLiteral("school-b")));
    // Back to the first instant, which school A has long passed. School B still gets exactly that
    // number, so its count starts on its own.
    client_.clock.set(admissionNow);
    const auto other = repository().createAdmission(enquiry);
    ASSERT_TRUE(other) << other.failure().message.toStdString();
    EXPECT_EQ(other->admissionNumber, QStringLiteral("ADM-%1").arg(admissionNowMs));
    // The one stored directly, four created for school A and one for school B.
    EXPECT_EQ(idsIn("admissions").size(), 6);
}

TEST_P(AdmissionRepositoryCloud, TwoClientsSavingInOneMillisecondGetDifferentIdsAndNumbers) {
    AdmissionClient& other = secondClient();
    ASSERT_TRUE(other.backend);
    // Stays empty if the clock is never read, so the check below can tell "did not run" from "ran
    // and failed".
    std::optional<FailureOr<Admission>> theirs;
    // The other client saves while this one's transaction is between its reads and its writes.
    client_.clock.onNextReading([&] { theirs = other.repository->createAdmission(sampleAdmission("")); });
    // The first reading of the clock takes the hook out before running it, so it fires once. The
    // other client has a clock of its own and does not set it off again.
    const auto mine = repository().createAdmission(sampleAdmission(""));
    ASSERT_TRUE(mine) << mine.failure().message.toStdString();
    ASSERT_TRUE(theirs && *theirs) << "the other save ran and succeeded";
    EXPECT_NE(mine->id, (*theirs)->id);
    // The sample arrives with the number ADM-1, but a create gives its own. The other client
    // commits first and gets the bare millisecond.
    EXPECT_EQ((*theirs)->admissionNumber, QStringLiteral("ADM-%1").arg(admissionNowMs));
    // This client started first but has to count on from the number the other one stored
    // meanwhile. Had it kept what it read before, both would have the same number.
    EXPECT_EQ(mine->admissionNumber, QStringLiteral("ADM-%1").arg(admissionNowMs + 1));
    EXPECT_EQ(mine->enquiryNumber, QStringLiteral("ENQ-%1").arg(admissionNowMs + 1));
    EXPECT_EQ(idsIn("admissions").size(), 2);
    const auto list = repository().getAdmissions();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2u);
}

TEST_P(AdmissionRepositoryCloud, AnUpdateSetsEveryFieldKeepsOtherKeysAndFailsForAMissingOrForeignAdmission) {
    store(sampleAdmission("ad-1"));
    // A key that no admission has, to show that an update changes its own fields and does not
    // replace the document.
    ASSERT_TRUE(service().collection("admissions").doc("ad-1").update({{"note", "kept"}}));
    Admission rejected = sampleAdmission("ad-1", AdmissionStatus::rejected);
    rejected.updatedAt = PreciseDateTime(admissionNow);
    ASSERT_TRUE(repository().updateAdmission(rejected));
    const DocumentMap data = stored("admissions", "ad-1");
    EXPECT_EQ(data.value("status"), DocumentValue("rejected"));
    EXPECT_EQ(data.value("updatedAt"), DocumentValue("2026-06-15T11:20:30.125"));
    EXPECT_EQ(data.value("note"), DocumentValue("kept"));
    EXPECT_EQ(data.value("schoolId"), DocumentValue("school-a"));

    const auto missing = repository().updateAdmission(sampleAdmission("ghost"));
    ASSERT_FALSE(missing);
    // The database's own error comes through here, unlike the repository's "Admission not found"
    // for another school's admission below.
    EXPECT_TRUE(missing.failure().message.startsWith("not-found")) << missing.failure().message.toStdString();
    // The failed update must not have created the document either.
    EXPECT_FALSE(stored("admissions", "ghost").contains("id"));

    store(sampleAdmission("ad-b"), "school-b");
    // A platform user may act for whichever school is in effect, here school A. So the refusal for
    // school B's admission comes from comparing schools and not from a lack of permission.
    client_.signIn(registerUser(UserRole::superAdmin, "root", std::nullopt), QStringLiteral("school-a"));
    EXPECT_EQ(repository().updateAdmission(sampleAdmission("ad-b", AdmissionStatus::cancelled)).failure(),
              GenericFailure("Admission not found"));
    EXPECT_EQ(stored("admissions", "ad-b").value("schoolId"), DocumentValue("school-b"));
    EXPECT_EQ(statusOf("ad-b"), "enquiry");
}

TEST_P(AdmissionRepositoryCloud, AnApprovalMarksTheAdmissionAndCreatesTheStudentInItsPlaceWithNothingMadeUp) {
    Admission admission = sampleAdmission("ad-1", AdmissionStatus::pending);
    // Optional fields that the sample leaves out. The checks below show which of them reach the
    // student.
    admission.guardianName = QStringLiteral("Uma Rao");
    admission.previousSchool = QStringLiteral("Hill School");
    admission.emergencyContact = QStringLiteral("9111111111");
    admission.email = QStringLiteral("asha@example.com");
    store(admission);

    const auto approved = repository().approveAdmissionAndCreateStudent(admission, testing::class3A);
    ASSERT_TRUE(approved) << approved.failure().message.toStdString();
    EXPECT_EQ(idsIn("students"), QStringList({*approved}));

    // The local name hides the fixture's method, hence this-> in the call.
    const DocumentMap stored = this->stored("admissions", "ad-1");
    EXPECT_EQ(stored.value("status"), DocumentValue("approved"));
    // The approval sets the time of the change from the client's clock and leaves the time of
    // creation alone.
    EXPECT_EQ(stored.value("updatedAt"), DocumentValue("2026-06-15T11:20:30.125"));
    EXPECT_EQ(stored.value("createdAt"), DocumentValue("2026-05-02T10:00:00.000"));
    EXPECT_EQ(stored.value("schoolId"), DocumentValue("school-a"));

    // Read back through the student's own conversion, so the test also shows that the new document
    // is a complete student.
    auto snapshot = service().collection("students").doc(*approved).get();
    ASSERT_TRUE(snapshot);
    const auto student = studentFromDocument(*snapshot);
    ASSERT_TRUE(student) << student.failure().message.toStdString();
    EXPECT_EQ(student->admissionNumber, "ADM-1");
    EXPECT_EQ(student->fullName(), "Asha Rao");
    EXPECT_EQ(student->gender, "Female");
    EXPECT_EQ(student->dateOfBirth, PreciseDateTime(admissionTime(2015, 8, 20)));
    EXPECT_EQ(student->guardianName, QStringLiteral("Uma Rao"));
    EXPECT_EQ(student->email, QStringLiteral("asha@example.com"));
    EXPECT_EQ(student->schoolId, "school-a");
    EXPECT_EQ(*approved, "ad-1") << "the student's id is the admission's";
    // The year comes from the chosen class, "ay-2026", and not from the session text "2026-27" on
    // the admission.
    EXPECT_EQ(student->academicYearId, "ay-2026") << "the class's year";
    EXPECT_EQ(student->classId, "cls-3");
    EXPECT_EQ(student->sectionId, "sec-3a");
    // An admission has nothing to fill these with, so they stay empty instead of getting a
    // default.
    for (const QString& empty : {student->city, student->state, student->country, student->pincode})
        EXPECT_TRUE(empty.isEmpty()) << empty.toStdString();
    EXPECT_EQ(student->admissionDate, PreciseDateTime(admissionNow));
    EXPECT_TRUE(student->active);
    EXPECT_FALSE(student->archived);
    // These two were set on the admission but are not carried into the student's document.
    EXPECT_FALSE(snapshot->data().contains("emergencyContact"));
    EXPECT_FALSE(snapshot->data().contains("previousSchool"));
}

// Every step on every stored status, from a caller's copy that is stale (an enquiry): the stored status
// decides. Undecided admissions take every step; decided ones none, with a message naming their status.
TEST_P(AdmissionRepositoryCloud, EveryStepReadsTheStoredStatusAndADecidedAdmissionTakesNoFurtherStep) {
    const struct {
        AdmissionStatus stored;
        std::optional<QString> refusal;
    } statuses[] = {
        {AdmissionStatus::enquiry, std::nullopt},
        {AdmissionStatus::pending, std::nullopt}, // documents verified
        {AdmissionStatus::approved, QStringLiteral("Admission already approved")},
        {AdmissionStatus::rejected, QStringLiteral("Admission already rejected")},
        {AdmissionStatus::cancelled, QStringLiteral("Admission already cancelled")},
    };
    // A running total over the whole table. Only a confirmed admission adds to it, so an extra
    // student shows up at the very step that made it.
    int students = 0;
    for (const auto& c : statuses) {
        for (const AdmissionStepRow& step : admissionWorkflow()) {
            // One admission for each pair of status and step, with an id such as "pending-0", so
            // no pair sees what another one left behind.
            const QString id = admissionStatusName(c.stored) + QLatin1Char('-') + QString::number(int(step.step));
            store(sampleAdmission(id, c.stored));
            const Admission stale = sampleAdmission(id);
            FailureOr<void> outcome;
            // Confirming has a method of its own, which also makes the student. The other steps
            // are plain updates that carry the step's target status.
            if (step.step == AdmissionStep::confirm) {
                const auto approved = repository().approveAdmissionAndCreateStudent(stale, testing::class3A);
                outcome = approved ? FailureOr<void>() : FailureOr<void>(approved.failure());
            } else {
                Admission moved = stale;
                moved.status = step.to;
                outcome = repository().updateAdmission(moved);
            }
            const std::string name = id.toStdString() + " " + step.label;
            if (c.refusal) {
                // The copy handed in says enquiry, so a repository that believed it would let the
                // step through here.
                ASSERT_FALSE(outcome) << name;
                EXPECT_EQ(outcome.failure(), ServerFailure(*c.refusal)) << name;
                // A refused step must leave the stored status as it was, not just report a
                // failure.
                EXPECT_EQ(statusOf(id), admissionStatusName(c.stored)) << name;
            } else {
                EXPECT_TRUE(outcome) << name << ": " << outcome.failure().message.toStdString();
                EXPECT_EQ(statusOf(id), admissionStatusName(step.to)) << name;
                if (step.step == AdmissionStep::confirm) ++students;
            }
            EXPECT_EQ(idsIn("students").size(), students) << name;
        }
    }

    // Reuses an admission the loop left behind, the pending one that took step 0. Going back to
    // enquiry has a message of its own, apart from those for decided admissions.
    Admission backToEnquiry = sampleAdmission("pending-0");
    EXPECT_EQ(repository().updateAdmission(backToEnquiry).failure(),
              ServerFailure("An admission cannot return to enquiry"));
    const auto missing = repository().approveAdmissionAndCreateStudent(sampleAdmission("deleted"), testing::class3A);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.failure().message.startsWith("not-found")) << missing.failure().message.toStdString();
    EXPECT_EQ(idsIn("students").size(), students);
    EXPECT_FALSE(stored("admissions", "deleted").contains("id"));
}

TEST_P(AdmissionRepositoryCloud, AnApprovalNeedsAClassOfTheSchoolAndOneOfItsSections) {
    // These make the wrong choices real: "sec-4a" exists but belongs to another class, and "cls-b"
    // has the right name but belongs to school B. Just checking that the documents exist would
    // accept both.
    testing::storeAdmissionClass(service(), "cls-4", "Class 4");
    testing::storeAdmissionSection(service(), "sec-4a", "cls-4", "A");
    testing::storeAdmissionClass(service(), "cls-b", "Class 3", "school-b");
    store(sampleAdmission("ad-1"));
    // Each row breaks one part of the placement. A missing class and another school's class give
    // the same message, so the caller does not learn that the other one exists.
    const struct {
        const char* name;
        AdmissionPlacement placement;
        Failure failure;
    } cases[] = {
        {"no class", {"", "sec-3a"}, GenericFailure("Choose the class and section of the new student")},
        {"no section", {"cls-3", ""}, GenericFailure("Choose the class and section of the new student")},
        {"a missing class", {"cls-9", "sec-3a"}, GenericFailure("Class not found")},
        {"another school's class", {"cls-b", "sec-3a"}, GenericFailure("Class not found")},
        {"a missing section", {"cls-3", "sec-9"}, GenericFailure("Section not found")},
        {"another class's section", {"cls-3", "sec-4a"}, GenericFailure("Section not found")},
    };
    // Each row tries the same admission, which works because a refused approval leaves it open for
    // the next one.
    for (const auto& c : cases)
        EXPECT_EQ(repository().approveAdmissionAndCreateStudent(sampleAdmission("ad-1"), c.placement).failure(),
                  c.failure)
            << c.name;
    EXPECT_EQ(statusOf("ad-1"), "enquiry");
    EXPECT_TRUE(idsIn("students").isEmpty());
}

TEST_P(AdmissionRepositoryCloud, TwoApprovalsOfOneAdmissionMakeOneStudentInTurnAndInterleaved) {
    store(sampleAdmission("ad-1"));
    ASSERT_TRUE(repository().approveAdmissionAndCreateStudent(sampleAdmission("ad-1"), testing::class3A));
    EXPECT_EQ(repository().approveAdmissionAndCreateStudent(sampleAdmission("ad-1"), testing::class3A).failure(),
              ServerFailure("Admission already approved"));
    EXPECT_EQ(idsIn("students").size(), 1);

    store(sampleAdmission("ad-2"));
    AdmissionClient& other = secondClient();
    ASSERT_TRUE(other.backend);
    std::optional<FailureOr<QString>> theirs;
    // The other approval runs to its end when this client's transaction reads the clock, which is
    // after it has read the admission as still open.
    client_.clock.onNextReading([&] {
        theirs = other.repository->approveAdmissionAndCreateStudent(sampleAdmission("ad-2"), testing::class3A);
    });
    const auto mine = repository().approveAdmissionAndCreateStudent(sampleAdmission("ad-2"), testing::class3A);
    ASSERT_TRUE(theirs && *theirs) << "the other approval ran first and succeeded";
    ASSERT_FALSE(mine);
    // The refusal names the new status, so this approval was decided on what the other client
    // stored and not on its own first read.
    EXPECT_EQ(mine.failure(), ServerFailure("Admission already approved"));
    // One for ad-1 from the calls made in turn, and one for ad-2 from the interleaved pair.
    EXPECT_EQ(idsIn("students").size(), 2) << "one student per admission";
    EXPECT_TRUE(idsIn("students").contains(**theirs));
}

TEST_P(AdmissionRepositoryCloud, AFaultInTheApprovalsCommitLeavesTheAdmissionAndTheStudentsAsTheyWere) {
    store(sampleAdmission("ad-1"));
    const DocumentMap before = stored("admissions", "ad-1");
    // Set on the first client's rules, which the repository under test writes through. The change
    // to the admission is still allowed; only the student is refused.
    rules_.front()->refused = QStringLiteral("students");
    const auto failed = repository().approveAdmissionAndCreateStudent(sampleAdmission("ad-1"), testing::class3A);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.failure().message.startsWith("permission-denied")) << failed.failure().message.toStdString();
    // The approval changes two documents in one commit. With the student refused, the admission
    // must not be left approved without one, so the whole document is compared.
    EXPECT_EQ(stored("admissions", "ad-1"), before);
    EXPECT_TRUE(idsIn("students").isEmpty());

    // An empty path matches no collection, so the application's rules alone decide again. The
    // retry works because the admission is still undecided.
    rules_.front()->refused.clear();
    EXPECT_TRUE(repository().approveAdmissionAndCreateStudent(sampleAdmission("ad-1"), testing::class3A))
        << "a retry goes ahead";
    EXPECT_EQ(idsIn("students").size(), 1);
}

TEST_P(AdmissionRepositoryCloud, WritesWithoutThePermissionOrASchoolAreRefusedWritingNothing) {
    store(sampleAdmission("ad-1"));
    const DocumentMap before = stored("admissions", "ad-1");
    // The first three users fail on the permission. The platform user has it but no school to
    // write for, and gets a different message.
    const struct {
        const char* name;
        std::optional<AppUser> user;
        std::optional<QString> school;
        Failure failure;
    } cases[] = {
        {"nobody signed in", std::nullopt, std::nullopt, ServerFailure("Permission denied: admissionsManage")},
        {"a teacher", registerUser(UserRole::teacher, "t-1"), std::nullopt,
         ServerFailure("Permission denied: admissionsManage")},
        {"the front desk", registerUser(UserRole::receptionist, "r-1"), std::nullopt,
         ServerFailure("Permission denied: admissionsManage")},
        {"the platform without a school", registerUser(UserRole::superAdmin, "root", std::nullopt), std::nullopt,
         ServerFailure("No school in effect")},
    };
    for (const auto& c : cases) {
        // Builds a new repository for the user. Without a school given, the user's own is in
        // effect, and the platform user has none.
        client_.signIn(c.user, c.school);
        EXPECT_EQ(repository().createAdmission(sampleAdmission("new")).failure(), c.failure) << c.name;
        EXPECT_EQ(repository().updateAdmission(sampleAdmission("ad-1", AdmissionStatus::rejected)).failure(), c.failure)
            << c.name;
        EXPECT_EQ(repository().approveAdmissionAndCreateStudent(sampleAdmission("ad-1"), testing::class3A).failure(),
                  c.failure)
            << c.name;
    }
    EXPECT_EQ(idsIn("admissions"), QStringList({"ad-1"}));
    EXPECT_EQ(stored("admissions", "ad-1"), before);
    EXPECT_TRUE(idsIn("students").isEmpty());
    // Also empty, so a refused create has not used up a number.
    EXPECT_TRUE(idsIn("admission_numbers").isEmpty());
}

TEST_P(AdmissionRepositoryCloud, TheListHoldsTheSchoolInEffectsAdmissionsAlsoForAPreviewingOperator) {
    store(sampleAdmission("ad-a"));
    store(sampleAdmission("ad-b"), "school-b");
    // Belongs to no school, and so must stay out of the lists of schools A and B.
    store(sampleAdmission("ad-none"), "");
    // A failed read becomes a list with one entry holding its message, so a comparison fails with
    // the reason in view.
    const auto idsOf = [](const FailureOr<std::vector<Admission>>& list) {
        if (!list) return QStringList{"failure: " + list.failure().message};
        QStringList ids;
        for (const Admission& a : *list)
            ids << a.id;
        return ids;
    };
    EXPECT_EQ(idsOf(repository().getAdmissions()), QStringList({"ad-a"}));
    client_.signIn(registerUser(UserRole::superAdmin, "root", std::nullopt), QStringLiteral("school-b"));
    EXPECT_EQ(idsOf(repository().getAdmissions()), QStringList({"ad-b"}));
    const auto created = repository().createAdmission(sampleAdmission(""));
    ASSERT_TRUE(created) << created.failure().message.toStdString();
    // The platform user has no school of its own, so the new admission takes the school in effect.
    EXPECT_EQ(stored("admissions", created->id).value("schoolId"), DocumentValue("school-b"));
    client_.signIn(registerUser(UserRole::superAdmin, "root", std::nullopt));
    // Reading without a school is not refused, as a write is: it lists what was stored with an
    // empty school id.
    EXPECT_EQ(idsOf(repository().getAdmissions()), QStringList({"ad-none"})) << "no school in effect";
}

// Runs every test above once for each store, with the store's name at the end of the test's name.
// The fixture compares the same names, "Memory" and "Postgres", to decide how to connect, so
// renaming one changes how its tests run.
INSTANTIATE_TEST_SUITE_P(Backends, AdmissionRepositoryCloud,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                           testing::postgresBackend()),
                         [](const ::testing::TestParamInfo<BackendKind>& info) { return info.param.name; });

} // namespace
} // namespace morvik
