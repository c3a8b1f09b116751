/*
 * Exercises the student lifecycle repository against an in-memory document database: session
 * changes, promotions, teacher assignments, profile extensions and departures. The fixture puts
 * refusable access rules on one shared backend, stores the academic years, and then builds the
 * repository for a signed-in caller. Tests seed and inspect documents through a separate service
 * handle, so what they see does not depend on who is signed in. Most checks compare several places
 * at once, such as the returned value, the stored documents, the local rows and the audit trail,
 * because one action touches them together. Time comes from a manual clock, which makes
 * timestamps, run ids and certificate numbers predictable.
 */
#include "app/features/students/data/student_lifecycle_repository.h"

#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/local_database_memory.h"
#include "app/core/logging/audit_logger.h"
#include "app/shell/tenant_access_rule_table.h"
#include "morvik/platform/clock.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/data/student_lifecycle_dto.h"
#include "app/features/students/data/student_repository_impl.h"
#include "student_fixtures.h"

#include "document_database/memory_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "platform/document_database/document_database_fixture.h"
#include "support/register_cloud_fixture.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::localTime;
using testing::registerUser;
using testing::sampleStudent;

// The 250 milliseconds are deliberate input: they reappear in stored times such as
// 2026-03-14T15:30:00.250, so a format that dropped them would fail. Year and month also give the
// 202603 in certificate numbers.
const QDateTime lifecycleRepoNow = localTime(2026, 3, 14, 15, 30, 0, 250);

// Refuses writes to one document on top of the application's rules: a fault inside a commit.
class LifecycleRefusingRules final : public DocumentAccessRules {
public:
    explicit LifecycleRefusingRules(std::shared_ptr<const DocumentAccessRules> inner) : inner_(std::move(inner)) {}

    // Collection and document id joined by a slash, as in "academic_session_state/ay-new",
    // compared exactly. It is public so that a test can change it between two writes.
    QString refusedPath;

    bool allows(const DocumentAccessRequest& request) const override {
        // Reads fall through to the inner rules, so the repository can still look at the refused
        // document and fails only when it tries to write it.
        if (request.access != DocumentAccess::get && request.access != DocumentAccess::list &&
            request.key.path() == refusedPath)
            return false;
        return inner_->allows(request);
    }
    bool allowsQuery(const CallerIdentity& caller, const QuerySpec& query) const override {
        return inner_->allowsQuery(caller, query);
    }

private:
    std::shared_ptr<const DocumentAccessRules> inner_;
};

// The lifecycle repository over a memory database under the application's rules, with the student
// repository, a local store, the audit trail and a standing clock; a school administrator of school A
// is signed in unless a test says otherwise.
class LifecycleRepository : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend and the fixture share this one object, so a refusedPath set later applies to
        // the next write, even halfway through a promotion.
        rules_ = std::make_shared<LifecycleRefusingRules>(tenantAccessRulesFor(backend_, tenantAccessRuleTable()));
        backend_->setAccessRules(rules_);
        local_.initialize();
        // The academic years the steps name, each of its school.
        for (const char* year : {"ay-old", "ay-new", "ay-1", "ay-2", "ay-2026", "ay-2027", "ay-locked"})
            storeYear(year, "school-a");
        // The one year of school B, used to show that school A's steps cannot reach it.
        storeYear("ay-b", "school-b");
        signIn(registerUser(UserRole::schoolAdmin, QStringLiteral("admin-a")));
    }

    // ASSERT_TRUE leaves only this helper when it fails; the calling test carries on with the
    // failure recorded. The same holds for the other store helpers.
    void storeYear(const QString& yearId, const QString& school) {
        ASSERT_TRUE(service().collection("academic_years").doc(yearId).set({{"schoolId", school}, {"name", yearId}}));
    }

    // Switches the caller by rebuilding the logger and the repository, because each gets a
    // database handle made for one identity. Changing user_ alone would leave that handle with the
    // old caller while the access callbacks report the new one. An empty optional means nobody is
    // signed in.
    void signIn(std::optional<AppUser> user) {
        user_ = std::move(user);
        const CallerIdentity caller =
            user_ ? CallerIdentity{user_->uid, userRoleString(user_->role), user_->schoolId.value_or(QString())}
                  : CallerIdentity{};
        const DocumentDatabase db(backend_, caller);
        // These callbacks capture the fixture and read user_ when called, unlike the caller
        // identity above, which is filled in once from its fields.
        const RegisterAccessSources access{[this] { return user_; },
                                           [this] { return user_ ? user_->schoolId : std::nullopt; }};
        // Made before the repository, which receives it as a raw pointer.
        audit_ = std::make_unique<AuditLogger>(db, clock_);
        // New ids count up from ids_ as eight zero-padded hex digits: the first is
        // 00000001-0000-4000-8000-000000000000 and the tenth begins 0000000a. The counter belongs
        // to the fixture, so signing in again within a test does not restart it.
        repository_ = std::make_unique<StudentLifecycleRepository>(StudentLifecycleServices{
            .database = db,
            .students = std::make_shared<StudentRepositoryImpl>(db, access),
            .local = &local_,
            .audit = audit_.get(),
            .access = access,
            .clock = &clock_,
            .newId = [this] { return QStringLiteral("%1-0000-4000-8000-000000000000").arg(++ids_, 8, 16, QChar('0')); },
        });
    }

    // Handle with the service identity, used for seeding and checking. It needs no signed-in user,
    // which lets SetUp store the years before signIn and lets the refusal test read documents
    // while nobody is signed in.
    DocumentDatabase service() const { return DocumentDatabase(backend_, serviceCallerIdentity()); }

    void storeStudent(const Student& student) {
        ASSERT_TRUE(service().collection("students").doc(student.id).set(studentToDocument(student)));
    }

    // Writes just four fields and no opened or locked time, so further fields found on the
    // document later were put there by the repository.
    void storeSession(const QString& yearId, const QString& school, bool current, bool locked = false) {
        ASSERT_TRUE(
            service()
                .collection("academic_session_state")
                .doc(yearId)
                .set({{"academicYearId", yearId}, {"schoolId", school}, {"isCurrent", current}, {"isLocked", locked}}));
    }

    // Gives an empty map both for a document that does not exist and for a read that failed; the
    // failed read is also reported as a test failure, so the two cannot be confused unnoticed.
    DocumentMap stored(const QString& collection, const QString& id) const {
        auto snapshot = service().collection(collection).doc(id).get();
        EXPECT_TRUE(snapshot);
        return snapshot && snapshot->exists() ? snapshot->data() : DocumentMap();
    }

    QStringList idsIn(const QString& collection) const {
        return testing::idsOf(service().collection(collection).get());
    }

    // "action details" of every audit record.
    QStringList auditTrail() const {
        QStringList trail;
        auto all = service().collection("audit_logs").get();
        // A failed read must not look like an empty trail, since several tests assert that nothing
        // was audited.
        if (!all) return {"error"};
        for (const DocumentSnapshot& record : *all)
            trail << record.get("action").toText() + QLatin1Char(' ') + record.get("details").toText();
        // Sorted by text so that expectations do not depend on the order the database returns
        // records. The result therefore says nothing about which action came first.
        trail.sort();
        return trail;
    }

    // Ids of the lifecycle rows in the local store, sorted. Tests use it to check that local rows
    // appear with a successful write and are absent after a refused one.
    QStringList localRowIds() const {
        QStringList ids;
        for (const Json& row : local_.getAll(LocalEntityType::studentLifecycle))
            ids << QString::fromStdString(row["id"].get<std::string>());
        ids.sort();
        return ids;
    }

    // Declaration order matters here. clock_ precedes local_, whose initialiser uses it, and
    // repository_ comes after audit_, local_ and clock_, so it is destroyed before the objects it
    // points to.
    ManualClock clock_{lifecycleRepoNow};
    std::shared_ptr<MemoryDocumentDatabase> backend_ = std::make_shared<MemoryDocumentDatabase>();
    std::shared_ptr<LifecycleRefusingRules> rules_;
    LocalDatabase local_ = LocalDatabase::createForTest(std::make_unique<LocalDatabaseMemory>(clock_));
    std::optional<AppUser> user_;
    std::unique_ptr<AuditLogger> audit_;
    std::unique_ptr<StudentLifecycleRepository> repository_;
    int ids_ = 0;
};

// Making a session current clears the flag on the other session of the same school and leaves
// school B's alone. The current session goes from ay-old to ay-new and back again, with each move
// checked in the stored documents.
TEST_F(LifecycleRepository, SetCurrentLeavesTheSchoolOneCurrentSessionAndOpenAlsoClearsTheLock) {
    storeSession("ay-old", "school-a", true);
    storeSession("ay-b", "school-b", true);
    storeSession("ay-new", "school-a", false, true);
    const auto current = repository_->mutateSession("ay-new", "set_current", "school-a");
    ASSERT_TRUE(current) << current.failure().message.toStdString();
    EXPECT_TRUE(current->isCurrent);
    EXPECT_TRUE(current->isLocked) << "set_current keeps the lock";
    EXPECT_EQ(stored("academic_session_state", "ay-old").value("isCurrent"), DocumentValue(false));
    EXPECT_EQ(stored("academic_session_state", "ay-new").value("isCurrent"), DocumentValue(true));
    EXPECT_EQ(stored("academic_session_state", "ay-b").value("isCurrent"), DocumentValue(true)) << "another school";

    const auto opened = repository_->mutateSession("ay-old", "open", "school-a");
    ASSERT_TRUE(opened) << opened.failure().message.toStdString();
    EXPECT_EQ(stored("academic_session_state", "ay-new").value("isCurrent"), DocumentValue(false));
    const DocumentMap old = stored("academic_session_state", "ay-old");
    EXPECT_EQ(old.value("isCurrent"), DocumentValue(true));
    EXPECT_EQ(old.value("openedAt"), DocumentValue("2026-03-14T15:30:00.250"));
    // storeSession wrote four fields, so a count of nine shows that the repository stores the
    // complete session and not only the flag it changed.
    EXPECT_EQ(old.keys().size(), 9);
    // In sorted order: "session.open" precedes "session.set_current" although it happened second.
    EXPECT_EQ(auditTrail(), (QStringList{"session.open ay-old", "session.set_current ay-new"}));
}

TEST_F(LifecycleRepository, AFaultInTheSessionWriteChangesNoSession) {
    storeSession("ay-old", "school-a", true);
    // Only the write to ay-new is refused. Clearing the flag on ay-old is not refused by this
    // path, so finding ay-old still current shows that both changes stand or fall in one commit;
    // otherwise the school could end up with no current session.
    rules_->refusedPath = QStringLiteral("academic_session_state/ay-new");
    const auto failed = repository_->mutateSession("ay-new", "set_current", "school-a");
    ASSERT_FALSE(failed);
    // This prefix marks a refusal by the database rules. The repository's own check of the caller
    // reads "Permission denied: studentManage" instead.
    EXPECT_TRUE(failed.failure().message.startsWith("permission-denied")) << failed.failure().message.toStdString();
    EXPECT_EQ(stored("academic_session_state", "ay-old").value("isCurrent"), DocumentValue(true));
    EXPECT_EQ(idsIn("academic_session_state"), QStringList({"ay-old"}));
    EXPECT_TRUE(auditTrail().isEmpty());
}

TEST_F(LifecycleRepository, LockCreatesAMissingSessionAndRefusedOrUnreadableOnesWriteNothing) {
    // No session document exists for ay-1, only its academic year, so the lock has to create one,
    // with the school filled in and no opened time.
    const auto locked = repository_->mutateSession("ay-1", "lock", "school-a");
    ASSERT_TRUE(locked) << locked.failure().message.toStdString();
    const DocumentMap created = stored("academic_session_state", "ay-1");
    EXPECT_EQ(created.value("schoolId"), DocumentValue("school-a"));
    EXPECT_EQ(created.value("isLocked"), DocumentValue(true));
    EXPECT_EQ(created.value("lockedAt"), DocumentValue("2026-03-14T15:30:00.250"));
    EXPECT_TRUE(created.value("openedAt").isNull());

    // Action names are matched exactly, so "Open" is refused although "open" is known. The
    // document is then compared whole with its earlier copy to show that refusals leave it as it
    // was.
    for (const char* action : {"close", "Open", "archive"})
        EXPECT_EQ(repository_->mutateSession("ay-1", action, "school-a").failure(),
                  ServerFailure(QStringLiteral("Action %1 is not allowed for this session").arg(action)));
    EXPECT_EQ(stored("academic_session_state", "ay-1"), created);

    // The lock flag is stored as text here. The repository must fail to read it and stop; taking
    // it for false and writing back would destroy the stored value.
    ASSERT_TRUE(service()
                    .collection("academic_session_state")
                    .doc("ay-2")
                    .set({{"schoolId", "school-a"}, {"isLocked", "yes"}}));
    EXPECT_EQ(repository_->mutateSession("ay-2", "unlock", "school-a").failure(),
              ServerFailure("\"isLocked\" is not a boolean"));
    EXPECT_EQ(stored("academic_session_state", "ay-2").value("isLocked"), DocumentValue("yes"));
    EXPECT_EQ(auditTrail(), QStringList({"session.lock ay-1"}));
}

// One student who cannot be promoted does not fail the run. Of the four ids, one is archived, one
// does not exist and one belongs to school B; these go to the failed list and the remaining
// student moves.
TEST_F(LifecycleRepository, PromotingArchivedMissingAndActiveStudentsPromotesOneAndFailsTwoInOrder) {
    Student archived = sampleStudent("st-archived");
    archived.archived = true;
    storeStudent(archived);
    storeStudent(sampleStudent("st-active"));
    storeStudent(sampleStudent("st-foreign", "school-b"));

    const auto run = repository_->promoteStudents(
        "annual", "school-a", {"st-archived", "st-missing", "st-active", "st-foreign"}, "ay-2027", "class-6", "sec-b");
    ASSERT_TRUE(run) << run.failure().message.toStdString();
    EXPECT_EQ(run->promoted, QStringList({"st-active"}));
    // The failed list keeps the order of the request, which here is not alphabetical: st-missing
    // comes before st-foreign.
    EXPECT_EQ(run->failed, QStringList({"st-archived", "st-missing", "st-foreign"}));
    EXPECT_TRUE(run->detained.isEmpty());
    EXPECT_TRUE(run->runId.startsWith(QStringLiteral("PROM-%1-").arg(lifecycleRepoNow.toMSecsSinceEpoch())));
    // After the milliseconds the run id has a six-character suffix. Its content is not fixed here,
    // only the total length, so the tests take the id from the result and never spell it out.
    EXPECT_EQ(run->runId.size(), QStringLiteral("PROM-%1-000001").arg(lifecycleRepoNow.toMSecsSinceEpoch()).size());

    const DocumentMap document = stored("student_promotion_runs", run->runId);
    EXPECT_EQ(document.value("promoted"), DocumentValue(DocumentList{"st-active"}));
    EXPECT_EQ(document.value("failed"), DocumentValue(DocumentList{"st-archived", "st-missing", "st-foreign"}));
    EXPECT_EQ(document.value("detained"), DocumentValue(DocumentList{}));
    EXPECT_EQ(document.value("performedBy"), DocumentValue("admin-a"));

    auto moved = service().collection("students").doc("st-active").get();
    const auto student = studentFromDocument(*moved);
    ASSERT_TRUE(student);
    EXPECT_EQ(student->academicYearId, "ay-2027");
    EXPECT_EQ(student->classId, "class-6");
    EXPECT_EQ(student->sectionId, "sec-b");
    // A failed student keeps the old class, even though the same run moved another.
    EXPECT_EQ(stored("students", "st-archived").value("classId"), DocumentValue("class-5"));

    const QStringList history = idsIn("student_status_history");
    ASSERT_EQ(history.size(), 1);
    const DocumentMap entry = stored("student_status_history", history[0]);
    EXPECT_EQ(entry.value("toStatus"), DocumentValue("promoted"));
    EXPECT_EQ(entry.value("performedBy"), DocumentValue("admin-a"));
    // The class before the move is kept in the history metadata, since the student document now
    // holds only the new one.
    EXPECT_EQ(entry.value("metadata").toMap().value("fromClass"), DocumentValue("class-5"));
    // A promotion also creates the profile extension when there is none. The code is built from
    // the school and the student id: school-a and st-active give UID-SCHO-st-active.
    EXPECT_EQ(stored("student_profile_extensions", "st-active").value("uniqueStudentCode"),
              DocumentValue("UID-SCHO-st-active"));
    // Two local rows for the one promoted student: the history entry under its own id, and the
    // extension under "profile_" plus the student id. The three failed students leave none.
    EXPECT_EQ(localRowIds(), (QStringList{history[0], "profile_st-active"}));
    EXPECT_EQ(auditTrail(), QStringList({"student.promotion " + run->runId + " promoted=1 detained=0"}));
}

// The promotion's steps move one student each, in order, and the last records the run.
TEST_F(LifecycleRepository, APromotionGoesAStudentPerStepThenRecordsTheRun) {
    for (const char* id : {"st-1", "st-2", "st-3"})
        storeStudent(sampleStudent(id));
    const auto steps =
        repository_->beginPromotion("annual", "school-a", {"st-1", "st-2", "st-3"}, "ay-2027", "c-6", "A");
    ASSERT_TRUE(steps) << steps.failure().message.toStdString();
    const auto classOf = [this](const char* id) { return stored("students", id).value("classId"); };
    EXPECT_EQ(classOf("st-1"), DocumentValue("class-5")) << "nothing moves before the first step";
    // step() returns true only on the call that finishes the run, so three students take four
    // calls: false, false, false, then true. result() is read after that.
    EXPECT_FALSE((*steps)->step());
    EXPECT_EQ(classOf("st-1"), DocumentValue("c-6"));
    EXPECT_EQ(classOf("st-2"), DocumentValue("class-5"));
    EXPECT_FALSE((*steps)->step());
    EXPECT_FALSE((*steps)->step());
    EXPECT_EQ(classOf("st-3"), DocumentValue("c-6"));
    EXPECT_TRUE(idsIn("student_promotion_runs").isEmpty()) << "the run is recorded by the last step";
    EXPECT_TRUE((*steps)->step());
    const auto run = (*steps)->result();
    ASSERT_TRUE(run) << run.failure().message.toStdString();
    EXPECT_EQ(run->promoted, QStringList({"st-1", "st-2", "st-3"}));
    EXPECT_EQ(idsIn("student_promotion_runs"), QStringList({run->runId}));
    EXPECT_EQ(auditTrail(), QStringList({"student.promotion " + run->runId + " promoted=3 detained=0"}));
}

// A run whose record cannot be written is a failure, with no record and no audit of it.
TEST_F(LifecycleRepository, APromotionWhoseRecordFailsIsReportedAsAFailure) {
    for (const char* id : {"st-1", "st-2"})
        storeStudent(sampleStudent(id));
    const auto steps = repository_->beginPromotion("annual", "school-a", {"st-1", "st-2"}, "ay-2027", "c-6", "A");
    ASSERT_TRUE(steps);
    EXPECT_FALSE((*steps)->step());
    // The run id is not known before the run starts, so it is read from the history entry that the
    // first step has just written. Only then can the path of the run's record be refused, in time
    // for the last step.
    const QStringList history = idsIn("student_status_history");
    ASSERT_EQ(history.size(), 1);
    const DocumentValue runId = stored("student_status_history", history[0]).value("metadata").toMap().value("runId");
    rules_->refusedPath = "student_promotion_runs/" + runId.toText();
    // The steps still come to an end when the record is refused; the error shows in result(), not
    // in the value step() returns.
    while (!(*steps)->step()) {
    }
    const auto run = (*steps)->result();
    ASSERT_FALSE(run);
    EXPECT_TRUE(run.failure().message.startsWith("permission-denied")) << run.failure().message.toStdString();
    EXPECT_TRUE(idsIn("student_promotion_runs").isEmpty());
    EXPECT_TRUE(auditTrail().isEmpty());
}

// These checks concern the run as a whole and come before any student is touched, so they return a
// failure and not a list of failed students. A section made up of a single space counts as
// missing.
TEST_F(LifecycleRepository, APromotionWithAMissingTargetOrIntoALockedSessionChangesNoStudent) {
    storeStudent(sampleStudent("st-1"));
    storeSession("ay-locked", "school-a", false, true);
    EXPECT_EQ(repository_->promoteStudents("r", "school-a", {"st-1"}, "ay-2027", "class-6", " ").failure(),
              ServerFailure("Target section required"));
    EXPECT_EQ(repository_->promoteStudents("r", "school-a", {"st-1"}, "ay-locked", "class-6", "A").failure(),
              ServerFailure("Target academic session is locked"));
    EXPECT_EQ(stored("students", "st-1").value("classId"), DocumentValue("class-5"));
    EXPECT_TRUE(idsIn("student_promotion_runs").isEmpty());
    EXPECT_TRUE(idsIn("student_status_history").isEmpty());
    EXPECT_TRUE(auditTrail().isEmpty());
}

// The refusal goes by academic year alone: the second run asks for another class and section, yet
// both students are turned away because the first run already put them in ay-2027.
TEST_F(LifecycleRepository, AStudentAlreadyInTheTargetSessionIsRefusedSoASecondRunMovesNobody) {
    storeStudent(sampleStudent("st-1"));
    storeStudent(sampleStudent("st-2"));
    const auto first = repository_->promoteStudents("annual", "school-a", {"st-1", "st-2"}, "ay-2027", "c-6", "A");
    ASSERT_TRUE(first) << first.failure().message.toStdString();
    EXPECT_EQ(first->promoted, QStringList({"st-1", "st-2"}));
    EXPECT_TRUE(first->refused.empty());

    // Run ids contain the clock's milliseconds, so one second makes that part differ by 1000
    // between the two runs.
    clock_.advanceSeconds(1);
    const auto second = repository_->promoteStudents("annual", "school-a", {"st-2", "st-1"}, "ay-2027", "c-7", "B");
    ASSERT_TRUE(second) << second.failure().message.toStdString();
    EXPECT_TRUE(second->promoted.isEmpty());
    EXPECT_EQ(second->failed, QStringList({"st-2", "st-1"}));
    // The refused list gives the reason for each failed student, in the same order as the failed
    // ids.
    ASSERT_EQ(second->refused.size(), 2u);
    EXPECT_EQ(second->refused[0].studentId, "st-2");
    EXPECT_EQ(second->refused[0].message, "Already in the target academic session");
    EXPECT_EQ(stored("students", "st-1").value("classId"), DocumentValue("c-6")) << "not moved again";
    EXPECT_EQ(idsIn("student_status_history").size(), 2) << "one promotion each";
    // A run that moves nobody still succeeds and is recorded, with its failed students listed.
    EXPECT_EQ(stored("student_promotion_runs", second->runId).value("failed"),
              DocumentValue(DocumentList{"st-2", "st-1"}));
}

// A session or promotion step naming an academic year, and the school it acts for.
struct LifecycleYearCase {
    const char* name;
    const char* yearId;
};

class LifecycleRepositoryYears : public LifecycleRepository, public ::testing::WithParamInterface<LifecycleYearCase> {};

TEST_P(LifecycleRepositoryYears, EveryStepRefusesAnAcademicYearThatIsNotTheSchoolsAndWritesNothing) {
    const LifecycleYearCase& c = GetParam();
    storeStudent(sampleStudent("st-1"));
    // School B's year gets a session of its own, so the refusal cannot be due to a missing session
    // document, and there is something to compare afterwards.
    storeSession("ay-b", "school-b", false);
    const DocumentMap otherSchools = stored("academic_session_state", "ay-b");
    // Both cases expect the same message, so a caller cannot tell another school's year from one
    // that does not exist.
    const Failure notFound = ServerFailure("Academic year not found");
    EXPECT_EQ(repository_->getSessionState("school-a", c.yearId).failure(), notFound) << c.name;
    // "close" fails here with the year's message and not with "not allowed", as it does for ay-1
    // in the lock test, so the year is checked before the action.
    for (const char* action : {"open", "set_current", "lock", "close"})
        EXPECT_EQ(repository_->mutateSession(c.yearId, action, "school-a").failure(), notFound) << c.name << action;
    EXPECT_EQ(repository_->promoteStudents("r", "school-a", {"st-1"}, c.yearId, "c-6", "A").failure(), notFound)
        << c.name;
    EXPECT_EQ(stored("academic_session_state", "ay-b"), otherSchools) << c.name;
    EXPECT_EQ(stored("students", "st-1").value("classId"), DocumentValue("class-5")) << c.name;
    EXPECT_TRUE(idsIn("student_promotion_runs").isEmpty()) << c.name;
    EXPECT_TRUE(auditTrail().isEmpty()) << c.name;
}

// Test names may not contain a hyphen, so the "ay-" prefix is cut off: ay-b becomes b and ay-none
// becomes none. A new case needs an id of at least three characters, as substr throws beyond the
// end, and the remainder must be a valid, unique name.
INSTANTIATE_TEST_SUITE_P(Cases, LifecycleRepositoryYears,
                         ::testing::Values(LifecycleYearCase{"another school's year", "ay-b"},
                                           LifecycleYearCase{"a year that does not exist", "ay-none"}),
                         [](const auto& info) { return std::string(info.param.yearId).substr(3); });

TEST_F(LifecycleRepository, AssignmentsAndExtensionsAreStoredUnderTheirIdsWithTheirCodes) {
    // The empty id asks for a new one. Saving again with the returned id replaces the same
    // document, so the collection still holds one assignment, now for t-10.
    TeacherAssignment assignment{"",           "school-a",   "t-9", AcademicRole::classTeacher, "ay-1", "c-5",
                                 std::nullopt, std::nullopt, true};
    const auto saved = repository_->saveTeacherAssignment(assignment);
    ASSERT_TRUE(saved) << saved.failure().message.toStdString();
    EXPECT_EQ(saved->id, "00000001-0000-4000-8000-000000000000");
    EXPECT_EQ(stored("teacher_assignments", saved->id).value("teacherId"), DocumentValue("t-9"));
    assignment.id = saved->id;
    assignment.teacherId = "t-10";
    ASSERT_TRUE(repository_->saveTeacherAssignment(assignment));
    EXPECT_EQ(idsIn("teacher_assignments"), QStringList({saved->id}));
    EXPECT_EQ(stored("teacher_assignments", saved->id).value("teacherId"), DocumentValue("t-10"));

    // The existing extension carries a field the repository's type does not set here. It must
    // survive the save, which therefore has to merge into the document and not replace it.
    ASSERT_TRUE(service()
                    .collection("student_profile_extensions")
                    .doc("st-1")
                    .set({{"schoolId", "school-a"}, {"note", "kept"}}));
    StudentProfileExtension extension;
    extension.studentId = "st-1";
    extension.schoolId = "school-a";
    const auto withCode = repository_->saveProfileExtension(extension);
    ASSERT_TRUE(withCode) << withCode.failure().message.toStdString();
    EXPECT_EQ(withCode->uniqueStudentCode, QStringLiteral("UID-SCHO-st-1"));
    const DocumentMap merged = stored("student_profile_extensions", "st-1");
    EXPECT_EQ(merged.value("note"), DocumentValue("kept"));
    EXPECT_EQ(merged.value("lifecycleStatus"), DocumentValue("promoted"));
    // Saving an assignment leaves no local lifecycle row; the only one comes from the extension.
    EXPECT_EQ(localRowIds(), QStringList({"profile_st-1"}));
    // Sorted as text, so t-10 comes before t-9 although it was saved later.
    EXPECT_EQ(auditTrail(),
              (QStringList{"teacher.assign classTeacher t-10 class=c-5", "teacher.assign classTeacher t-9 class=c-5"}));
}

// A migration keeps its own type on the transfer record and in the audit trail, while the history
// and the profile extension treat it as a transfer.
TEST_F(LifecycleRepository, EveryDepartureArchivesTheStudentAndAMigrationIsRecordedAsATransfer) {
    const struct {
        const char* type;
        const char* toStatus;
        const char* eventType;
    } cases[] = {
        {"transfer", "transferred", "transfer"},
        {"withdrawal", "withdrawn", "withdrawal"},
        {"migration", "transferred", "transfer"},
    };
    for (const auto& c : cases) {
        const QString id = QStringLiteral("st-") + c.type;
        storeStudent(sampleStudent(id));
        const auto transfer =
            repository_->transferOrWithdraw(QStringLiteral("Hill School"), "moving", sampleStudent(id), c.type);
        ASSERT_TRUE(transfer) << transfer.failure().message.toStdString();
        EXPECT_EQ(transfer->type, c.type);
        // The number is "TC-", year and month, and the last six characters of the student id in
        // capitals: st-transfer gives TC-202603-ANSFER and st-withdrawal gives TC-202603-DRAWAL.
        // The three ids end differently, so no number needs a suffix.
        EXPECT_EQ(transfer->tcNumber, ("TC-202603-" + id.right(6)).toUpper());
        const DocumentMap record = stored("student_transfers", transfer->id);
        EXPECT_EQ(record.value("type"), DocumentValue(c.type));
        EXPECT_EQ(record.value("status"), DocumentValue("completed"));
        EXPECT_EQ(record.value("destinationSchool"), DocumentValue("Hill School"));

        const DocumentMap student = stored("students", id);
        EXPECT_EQ(student.value("active"), DocumentValue(false)) << c.type;
        EXPECT_EQ(student.value("archived"), DocumentValue(true)) << c.type;
        EXPECT_EQ(student.value("tcNumber"), DocumentValue(transfer->tcNumber)) << c.type;
        EXPECT_EQ(stored("student_profile_extensions", id).value("lifecycleStatus"), DocumentValue(c.toStatus));
        // Queried by student because entries from the earlier cases are still in the collection.
        auto history = service().collection("student_status_history").whereEqualTo("studentId", id).get();
        ASSERT_TRUE(history);
        ASSERT_EQ(history->size(), 1) << c.type;
        const DocumentSnapshot& entry = history->documents()[0];
        EXPECT_EQ(entry.get("toStatus"), DocumentValue(c.toStatus));
        EXPECT_EQ(entry.get("eventType"), DocumentValue(c.eventType));
        EXPECT_EQ(entry.get("metadata").toMap().value("tcNumber"), DocumentValue(transfer->tcNumber));
        EXPECT_TRUE(auditTrail().contains(QStringLiteral("student.%1 %2 %3").arg(c.type, id, transfer->tcNumber)));
    }
    EXPECT_EQ(localRowIds().size(), 6) << "a history row and an extension row per departure";
}

// When the month's number for a student is taken, a counter starting at 2 is appended, giving
// TC-202603-9XYZ81, then -2, then -3. The stored student is already archived after the first
// round, and a repeat is still accepted.
TEST_F(LifecycleRepository, TwoTransfersOfOneStudentInAMonthGetDifferentNumbers) {
    storeStudent(sampleStudent("st-9xyz81"));
    QStringList numbers;
    for (int n = 0; n < 3; ++n) {
        const auto transfer =
            repository_->transferOrWithdraw(std::nullopt, "r", sampleStudent("st-9xyz81"), "transfer");
        ASSERT_TRUE(transfer) << transfer.failure().message.toStdString();
        numbers << transfer->tcNumber;
    }
    EXPECT_EQ(numbers, (QStringList{"TC-202603-9XYZ81", "TC-202603-9XYZ81-2", "TC-202603-9XYZ81-3"}));
    // The month is part of the number, so in April the plain form is free again.
    clock_.set(localTime(2026, 4, 1));
    const auto april = repository_->transferOrWithdraw(std::nullopt, "r", sampleStudent("st-9xyz81"), "transfer");
    ASSERT_TRUE(april);
    EXPECT_EQ(april->tcNumber, "TC-202604-9XYZ81");
}

TEST_F(LifecycleRepository, ADepartureWhoseStudentUpdateFailsWritesNothingElse) {
    // This student was never stored, so the update of the student document fails. No other part of
    // the departure may remain, including the entry in transfer_certificate_numbers and the local
    // rows.
    const auto failed = repository_->transferOrWithdraw(std::nullopt, "r", sampleStudent("st-missing"), "withdrawal");
    ASSERT_FALSE(failed);
    for (const char* collection : {"student_transfers", "student_status_history", "student_profile_extensions",
                                   "transfer_certificate_numbers", "audit_logs", "students"})
        EXPECT_TRUE(idsIn(collection).isEmpty()) << collection;
    EXPECT_TRUE(localRowIds().isEmpty());
}

TEST_F(LifecycleRepository, NobodySignedInAndATeacherAreRefusedWithNothingWritten) {
    storeStudent(sampleStudent("st-1"));
    storeSession("ay-1", "school-a", false);
    // Copied whole before the attempts, so that a change to any field would show.
    const DocumentMap session = stored("academic_session_state", "ay-1");
    const Failure refused = ServerFailure("Permission denied: studentManage");
    for (std::optional<AppUser> user :
         {std::optional<AppUser>(), std::optional(registerUser(UserRole::teacher, "t-1"))}) {
        // Builds a new repository for this caller, so each round tests a different identity over
        // the same stored data.
        signIn(user);
        const char* who = user ? "a teacher" : "nobody";
        EXPECT_EQ(repository_->mutateSession("ay-1", "lock", "school-a").failure(), refused) << who;
        EXPECT_EQ(repository_->promoteStudents("r", "school-a", {"st-1"}, "ay-2", "c-6", "A").failure(), refused)
            << who;
        // Even an empty assignment gets the permission failure, so the caller is checked before
        // the content. The empty extension below shows the same.
        EXPECT_EQ(repository_->saveTeacherAssignment({}).failure(), refused) << who;
        EXPECT_EQ(repository_->transferOrWithdraw(std::nullopt, "r", sampleStudent("st-1"), "transfer").failure(),
                  refused)
            << who;
        EXPECT_EQ(repository_->saveProfileExtension({}).failure(), refused) << who;
    }
    EXPECT_EQ(stored("academic_session_state", "ay-1"), session);
    EXPECT_EQ(stored("students", "st-1").value("classId"), DocumentValue("class-5"));
    EXPECT_EQ(stored("students", "st-1").value("archived"), DocumentValue(false));
    for (const char* collection : {"student_promotion_runs", "student_status_history", "teacher_assignments",
                                   "student_profile_extensions", "student_transfers", "audit_logs"})
        EXPECT_TRUE(idsIn(collection).isEmpty()) << collection;
    EXPECT_TRUE(localRowIds().isEmpty());
}

} // namespace
} // namespace morvik
