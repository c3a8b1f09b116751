/*
 * Runs the examination repository against real document database backends, with the application's
 * access rules in force. Tests seed and inspect documents through a handle with the service
 * identity, and call the repository as a signed-in user, so stored state is checked independently
 * of the code under test. Signing in rebuilds the repository over the same backend, which keeps
 * the data while the caller changes. Most tests run on both the memory and the SQLite backend,
 * while those built on injected faults need the memory one.
 */
#include "app/features/examination/data/examination_repository_impl.h"

#include "app/features/examination/data/examination_dto.h"

#include "app/shell/tenant_access_rule_table.h"
#include "app/core/session/user_role.h"
#include "morvik/platform/clock.h"
#include "support/scoped_time_zone.h"
#include "support/temporary_folder.h"

#include "document_database/tenant_access_rules.h"
#include "platform/document_database/document_database_fixture.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The time is local and has a fraction of 250 milliseconds, so comparing whole records also
// catches a lost fraction or a shift between zones. For example, day 2 gives 2 April 2026,
// 10:15:30.250.
QDateTime examRepoTime(int day, int hour = 10) {
    return QDateTime(QDate(2026, 4, day), QTime(hour, 15, 30, 250), Qt::LocalTime);
}

// Leaves `updatedAt` unset, as for an examination that has never been changed; the creation test
// relies on it.
Examination examRepoExamination(const QString& id, const QString& classId = QStringLiteral("c1"),
                                const QString& term = QStringLiteral("Term 1")) {
    Examination e;
    e.id = id;
    e.schoolId = "school-a";
    e.name = "Unit test " + id;
    e.type = ExamType::unitTest;
    e.academicYear = "2026";
    e.term = term;
    e.classId = classId;
    e.sectionId = "sec-a";
    e.subjects = {"Maths", "Art"};
    e.startDate = examRepoTime(1);
    e.endDate = examRepoTime(3);
    e.maxMarks = 50;
    e.passingMarks = 17;
    e.createdAt = examRepoTime(1, 8);
    return e;
}

// An empty id stands for a mark that has not been stored yet; saving then derives the id of its
// document.
StudentMark examRepoMark(const QString& id, const QString& studentId, const QString& subject, double marks,
                         const QString& examId = QStringLiteral("e1")) {
    return StudentMark{id, "school-a", examId, studentId, subject, marks, false, 0, ""};
}

// The examination repository over either backend under the application's access rules, for a school
// administrator of school A unless a test signs in someone else.
class ExaminationRepositoryCloud : public ::testing::TestWithParam<testing::BackendKind> {
protected:
    // The order matters: the rules need the backend they are installed on, and the repository is
    // created last, over a backend that already enforces them. The backend's own time is fixed and
    // separate from `clock_`, which the repository uses.
    void SetUp() override {
        backend_ =
            GetParam().make(folder_.path(), [] { return Timestamp::fromMicrosSinceEpoch(1'770'000'000'000'000); });
        ASSERT_TRUE(backend_);
        backend_->setAccessRules(tenantAccessRulesFor(backend_, tenantAccessRuleTable()));
        signIn(UserRole::schoolAdmin, "admin-a", "school-a");
    }

    // Replaces the repository with one for another caller. The backend is shared, so documents
    // stored earlier remain, and a test can seed as one user and read as another.
    void signIn(UserRole role, const QString& uid, const QString& schoolId) {
        repository_ = std::make_unique<ExaminationRepositoryImpl>(
            DocumentDatabase(backend_, CallerIdentity{uid, userRoleString(role), schoolId}), clock_);
    }

    // Works outside the signed-in user, which lets tests seed documents of school B and look at
    // collections whatever the current role may see.
    DocumentDatabase service() const { return DocumentDatabase(backend_, serviceCallerIdentity()); }

    // A failed ASSERT in this helper ends only the helper, not the calling test, which runs on
    // with the failure recorded. The same holds for the two store helpers below.
    void store(const Examination& examination) {
        ASSERT_TRUE(service().collection("examinations").doc(examination.id).set(examinationToDocument(examination)));
    }

    void storeMark(const StudentMark& mark) {
        ASSERT_TRUE(service().collection("student_marks").doc(mark.id).set(studentMarkToDocument(mark)));
    }

    void storeSchedule(const QString& id, const QString& examinationId, const QString& schoolId = "school-a") {
        DocumentMap data = documentMapFromJson(examScheduleToJson(
            ExamSchedule{id, schoolId, examinationId, "c1", "Maths", examRepoTime(2), "09:30", "12:30"}));
        // The id is the document's name, not one of its fields, so it is taken out of the data.
        data.remove("id");
        // The JSON form of the date is replaced by a database timestamp, the form in which the
        // repository is expected to read it back.
        data.set("date", Timestamp::fromDateTime(examRepoTime(2)));
        ASSERT_TRUE(service().collection("exam_schedules").doc(id).set(data));
    }

    QStringList storedIds(const QString& collection) const {
        return testing::idsOf(service().collection(collection).get());
    }

    // A failure turns into a single entry with its message, so it cannot be mistaken for an empty
    // result and the message shows in the test output.
    template <class Record> static QStringList idsOf(const FailureOr<std::vector<Record>>& list) {
        if (!list) return {"failure: " + list.failure().message};
        QStringList ids;
        for (const Record& record : list.value())
            ids << record.id;
        ids.sort();
        return ids;
    }

    // Null on any backend other than the memory one, so callers must test the result before
    // injecting faults.
    MemoryDocumentDatabase* memory() const { return dynamic_cast<MemoryDocumentDatabase*>(backend_.get()); }

    // Declared first so that the zone is in force before `clock_` is built from a local time, and
    // is restored only after the other members are gone.
    testing::ScopedTimeZone zone_{"Asia/Kolkata"};
    // Stands before the backend, so the folder is removed only after the backend and the
    // repository using it have been destroyed.
    testing::TemporaryFolder folder_;
    // A manual clock, so the time stamped by an update can be compared exactly.
    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>(examRepoTime(20, 11));
    std::shared_ptr<DocumentDatabaseBackend> backend_;
    std::unique_ptr<ExaminationRepositoryImpl> repository_;
};

TEST_P(ExaminationRepositoryCloud, ExaminationsFollowTheFiltersAndAnEmptyTextFiltersNothing) {
    store(examRepoExamination("e1", "c1", "Term 1"));
    store(examRepoExamination("e2", "c1", "Term 2"));
    store(examRepoExamination("e3", "c2", "Term 1"));
    // Shares class c1 and Term 1 with e1 and differs in the school, so it would slip into several
    // results if the school were not filtered.
    Examination other = examRepoExamination("e4");
    other.schoolId = "school-b";
    store(other);

    struct Filter {
        std::optional<QString> classId;
        std::optional<QString> term;
        QStringList ids;
    };
    // An empty text is a value that is present, unlike nullopt, yet must filter nothing either: an
    // empty class with Term 1 gives e1 and e3, just as no class would. An unknown class gives an
    // empty list, not a failure.
    for (const Filter& f : std::vector<Filter>{{std::nullopt, std::nullopt, {"e1", "e2", "e3"}},
                                               {QString(), QString(), {"e1", "e2", "e3"}},
                                               {"c1", std::nullopt, {"e1", "e2"}},
                                               {"c1", "Term 2", {"e2"}},
                                               {QString(), "Term 1", {"e1", "e3"}},
                                               {"c9", std::nullopt, {}}})
        EXPECT_EQ(idsOf(repository_->getExaminations("school-a", f.classId, f.term)), f.ids)
            << f.classId.value_or("none").toStdString() << " " << f.term.value_or("none").toStdString();
    EXPECT_EQ(repository_->getExaminations("school-a", "c1")->front(), examRepoExamination("e1"))
        << "the record reads back whole";
}

TEST_P(ExaminationRepositoryCloud, OneUnreadableDocumentFailsTheWholeList) {
    store(examRepoExamination("e1"));
    // A complete document with one required field removed, so the failure can come only from that
    // field. The sound e1 beside it does not rescue the list.
    DocumentMap broken = examinationToDocument(examRepoExamination("e2"));
    broken.remove("status");
    ASSERT_TRUE(service().collection("examinations").doc("e2").set(broken));
    const auto list = repository_->getExaminations("school-a");
    ASSERT_FALSE(list);
    EXPECT_EQ(list.failure().kind, Failure::Kind::unknown);
    EXPECT_EQ(list.failure().message, "Failed to fetch examinations: \"status\" is not a text");

    // Here m1 is readable and m2 has a text where a number belongs. The second query below asks
    // for s2, whose only mark is the unreadable one.
    storeMark(examRepoMark("m1", "s1", "Maths", 40));
    ASSERT_TRUE(service()
                    .collection("student_marks")
                    .doc("m2")
                    .set(DocumentMap{{"schoolId", "school-a"},
                                     {"examId", "e1"},
                                     {"studentId", "s2"},
                                     {"subject", "Art"},
                                     {"marksObtained", "forty"}}));
    EXPECT_TRUE(repository_->getStudentMarks("school-a", "e1").failure().message.startsWith("Failed to fetch marks: "));
    EXPECT_TRUE(repository_->getMarksForStudent("school-a", "s2")
                    .failure()
                    .message.startsWith("Failed to fetch student marks: "));
}

TEST_P(ExaminationRepositoryCloud, CreateStoresUnderAGeneratedIdAndUpdateStampsNow) {
    const auto created = repository_->createExamination(examRepoExamination("x"));
    ASSERT_TRUE(created) << created.failure().message.toStdString();
    // The id given by the caller is ignored in favour of a generated one.
    EXPECT_NE(created->id, "x");
    EXPECT_EQ(storedIds("examinations"), QStringList({created->id}));
    // Apart from the id, the returned record must equal what was passed in, so only that field is
    // adjusted before comparing.
    Examination expected = examRepoExamination("x");
    expected.id = created->id;
    EXPECT_EQ(*created, expected);
    auto stored = service().collection("examinations").doc(created->id).get();
    ASSERT_TRUE(stored);
    // The id lives in the document's name alone, and a new examination has no time of update yet.
    EXPECT_FALSE(stored->contains("id"));
    EXPECT_TRUE(stored->get("updatedAt").isNull());
    EXPECT_TRUE(stored->get("createdAt").isTimestamp());

    Examination changed = *created;
    changed.name = "Renamed";
    const auto updated = repository_->updateExamination(changed);
    ASSERT_TRUE(updated) << updated.failure().message.toStdString();
    // The update takes its time from the repository's clock and leaves the time of creation
    // untouched.
    EXPECT_EQ(updated->updatedAt, clock_->now());
    EXPECT_EQ(updated->createdAt, created->createdAt);
    stored = service().collection("examinations").doc(created->id).get();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->get("updatedAt"), DocumentValue(Timestamp::fromDateTime(clock_->now())));
    // What the update returned equals what a fresh read gives, so a caller may show the returned
    // record without reading again.
    EXPECT_EQ(repository_->getExaminations("school-a")->front(), *updated);

    // Updating an id that is not stored fails instead of creating a document, as the unchanged
    // list of ids below confirms.
    const auto missing = repository_->updateExamination(examRepoExamination("gone"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().kind, Failure::Kind::unknown);
    EXPECT_TRUE(missing.failure().message.startsWith("Failed to update examination: not-found"))
        << missing.failure().message.toStdString();
    EXPECT_EQ(storedIds("examinations"), QStringList({created->id}));
}

// Deletion does not cascade: only the examination's own document goes, and records that refer to
// it stay.
TEST_P(ExaminationRepositoryCloud, DeleteLeavesMarksSchedulesAndCards) {
    store(examRepoExamination("e1"));
    storeMark(examRepoMark("m1", "s1", "Maths", 40));
    storeSchedule("sch1", "e1");
    ASSERT_TRUE(service().collection("report_cards").doc("r1").set(DocumentMap{{"schoolId", "school-a"}}));
    ASSERT_TRUE(repository_->deleteExamination("e1"));
    EXPECT_TRUE(storedIds("examinations").isEmpty());
    EXPECT_EQ(storedIds("student_marks"), QStringList({"m1"}));
    EXPECT_EQ(storedIds("exam_schedules"), QStringList({"sch1"}));
    EXPECT_EQ(storedIds("report_cards"), QStringList({"r1"}));
}

TEST_P(ExaminationRepositoryCloud, SchedulesAndMarksAreThoseOfTheSchoolExaminationAndSubject) {
    // sch2 differs from sch1 only in the examination and sch3 only in the school, so each filter
    // has one schedule to reject.
    storeSchedule("sch1", "e1");
    storeSchedule("sch2", "e2");
    storeSchedule("sch3", "e1", "school-b");
    const auto schedules = repository_->getExamSchedules("school-a", "e1");
    EXPECT_EQ(idsOf(schedules), QStringList({"sch1"}));
    EXPECT_EQ(schedules->front().date, examRepoTime(2));
    EXPECT_EQ(schedules->front().startTime, "09:30");

    storeMark(examRepoMark("m1", "s1", "Maths", 40));
    storeMark(examRepoMark("m2", "s1", "Art", 30));
    storeMark(examRepoMark("m3", "s2", "Maths", 20));
    // A mark of s1 in another examination: it must be absent from the marks of e1 but present in
    // those of the student.
    storeMark(examRepoMark("m4", "s1", "Maths", 10, "e2"));
    EXPECT_EQ(idsOf(repository_->getStudentMarks("school-a", "e1")), QStringList({"m1", "m2", "m3"}));
    // An empty subject filters nothing, like an absent one.
    EXPECT_EQ(idsOf(repository_->getStudentMarks("school-a", "e1", QString())), QStringList({"m1", "m2", "m3"}));
    EXPECT_EQ(idsOf(repository_->getStudentMarks("school-a", "e1", "Maths")), QStringList({"m1", "m3"}));
    EXPECT_EQ(idsOf(repository_->getMarksForStudent("school-a", "s1")), QStringList({"m1", "m2", "m4"}));
    EXPECT_EQ(repository_->getMarksForStudent("school-a", "s2")->front(), examRepoMark("m3", "s2", "Maths", 20));
}

TEST_P(ExaminationRepositoryCloud, SavingNewMarksTwiceLeavesOneDocumentEach) {
    // Both marks have empty ids, so each document's id is derived from examination, student and
    // subject. The second save arrives at the same two ids and overwrites instead of adding.
    const std::vector<StudentMark> marks{examRepoMark("", "s1", "Maths", 40), examRepoMark("", "s1", "Art", 30)};
    ASSERT_TRUE(repository_->saveMarks(marks));
    std::vector<StudentMark> corrected = marks;
    // Only the Maths mark changes, from 40 to 45; Art is saved again with its old 30.
    corrected[0].marksObtained = 45;
    ASSERT_TRUE(repository_->saveMarks(corrected));
    const auto stored = repository_->getStudentMarks("school-a", "e1");
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 2u);
    EXPECT_EQ(idsOf(stored), QStringList({studentMarkId("e1", "s1", "Art"), studentMarkId("e1", "s1", "Maths")}));
    for (const StudentMark& mark : *stored)
        EXPECT_EQ(mark.marksObtained, mark.subject == "Maths" ? 45 : 30);
    // An empty batch counts as a success.
    EXPECT_TRUE(repository_->saveMarks({}));
}

TEST_P(ExaminationRepositoryCloud, ASavedMarkIsMergedIntoItsDocument) {
    // Stores a document with a field that StudentMark does not carry, to see whether a save
    // replaces the document or merges into it.
    ASSERT_TRUE(service()
                    .collection("student_marks")
                    .doc("m1")
                    .set(documentMapFromJson(Json{{"schoolId", "school-a"},
                                                  {"examId", "e1"},
                                                  {"studentId", "s1"},
                                                  {"subject", "Maths"},
                                                  {"marksObtained", 10},
                                                  {"clientDeviceId", "desk-7"}})));
    ASSERT_TRUE(repository_->saveMarks({examRepoMark("m1", "s1", "Maths", 44)}));
    auto stored = service().collection("student_marks").doc("m1").get();
    ASSERT_TRUE(stored);
    // The mark was passed as a double, yet the stored value has to equal the integer 44.
    EXPECT_EQ(stored->get("marksObtained"), DocumentValue(qint64(44)));
    EXPECT_EQ(stored->get("clientDeviceId"), DocumentValue("desk-7")) << "fields the form does not name stay";
    EXPECT_FALSE(stored->contains("id"));
}

TEST_P(ExaminationRepositoryCloud, SaveMarksWritesAllOrNothing) {
    storeMark(examRepoMark("m1", "s1", "Maths", 10));
    std::vector<StudentMark> tooMany;
    // The bound is included, so the batch holds one mark more than a single commit accepts. Each
    // has its own student and hence its own document id, so none of them collapse into one write.
    for (qsizetype n = 0; n <= maxWritesPerCommit; ++n)
        tooMany.push_back(examRepoMark("", QStringLiteral("s%1").arg(n), "Maths", 40));
    auto saved = repository_->saveMarks(tooMany);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.failure().kind, Failure::Kind::unknown);
    EXPECT_TRUE(saved.failure().message.startsWith("Failed to save marks: ")) << saved.failure().message.toStdString();
    // Only m1, stored beforehand, remains: the batch is not split into several commits that could
    // partly succeed.
    EXPECT_EQ(storedIds("student_marks"), QStringList({"m1"}));

    // The change to m1 would be allowed by itself. Its mark staying at 10 shows that the refusal
    // of the second mark undid it as well.
    StudentMark foreign = examRepoMark("", "s9", "Art", 30);
    foreign.schoolId = "school-b";
    saved = repository_->saveMarks({examRepoMark("m1", "s1", "Maths", 44), foreign});
    ASSERT_FALSE(saved) << "a mark of another school is refused, and with it the whole batch";
    EXPECT_EQ(repository_->getStudentMarks("school-a", "e1")->front().marksObtained, 10);

    // Only the memory backend can be told to fail, so this part is passed over on SQLite.
    if (MemoryDocumentDatabase* db = memory()) {
        db->failNextOperations(1, "unavailable");
        saved = repository_->saveMarks({examRepoMark("m1", "s1", "Maths", 44), examRepoMark("", "s2", "Maths", 5)});
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.failure().message, "Failed to save marks: unavailable: Injected failure");
        EXPECT_EQ(storedIds("student_marks"), QStringList({"m1"}));
    }
}

// Faults are injected into the memory backend.
class ExaminationRepositoryFaults : public ExaminationRepositoryCloud {};

TEST_P(ExaminationRepositoryFaults, FailuresCarryTheOperationsPrefix) {
    MemoryDocumentDatabase* db = memory();
    ASSERT_TRUE(db);
    struct Call {
        const char* prefix;
        std::function<std::optional<Failure>()> run;
    };
    // The operations return different value types; this reduces each result to its failure, or
    // nothing on success, so one table can hold them all.
    auto failureOf = [](const auto& result) -> std::optional<Failure> {
        if (result) return std::nullopt;
        return result.failure();
    };
    ExaminationRepositoryImpl& r = *repository_;
    // Each entry pairs an operation with the prefix its failures must carry. Ids such as x need
    // not exist, because the injected failure comes before the database could report a missing
    // document.
    const std::vector<Call> calls{
        {"Failed to fetch examinations: ", [&] { return failureOf(r.getExaminations("school-a")); }},
        {"Failed to create examination: ", [&] { return failureOf(r.createExamination(examRepoExamination("x"))); }},
        {"Failed to update examination: ", [&] { return failureOf(r.updateExamination(examRepoExamination("x"))); }},
        {"Failed to delete examination: ", [&] { return failureOf(r.deleteExamination("x")); }},
        {"Failed to fetch schedules: ", [&] { return failureOf(r.getExamSchedules("school-a", "e1")); }},
        {"Failed to fetch marks: ", [&] { return failureOf(r.getStudentMarks("school-a", "e1")); }},
        {"Failed to fetch student marks: ", [&] { return failureOf(r.getMarksForStudent("school-a", "s1")); }},
        {"Failed to save marks: ", [&] { return failureOf(r.saveMarks({examRepoMark("", "s1", "Maths", 1)})); }},
    };
    for (const Call& call : calls) {
        // One failure is armed for each call and used up by it, so no failure carries over into
        // the next entry.
        db->failNextOperations(1, "unavailable");
        const auto failure = call.run();
        ASSERT_TRUE(failure) << call.prefix;
        EXPECT_EQ(failure->kind, Failure::Kind::unknown) << call.prefix;
        EXPECT_EQ(failure->message, QString::fromLatin1(call.prefix) + "unavailable: Injected failure");
    }
}

// The records are seeded while the administrator of school A is signed in, then the repository is
// rebuilt for a teacher of school B, who still asks for school A's data.
TEST_P(ExaminationRepositoryCloud, ATeacherOfAnotherSchoolIsRefused) {
    store(examRepoExamination("e1"));
    storeMark(examRepoMark("m1", "s1", "Maths", 40));
    storeSchedule("sch1", "e1");
    signIn(UserRole::teacher, "teacher-b", "school-b");
    // A refusal by the database reaches the caller as an unknown failure whose message contains
    // the code, so both are checked.
    const auto denied = [](const Failure& failure) {
        return failure.message.contains("permission-denied") && failure.kind == Failure::Kind::unknown;
    };
    EXPECT_TRUE(denied(repository_->getExaminations("school-a").failure()));
    EXPECT_TRUE(denied(repository_->getExamSchedules("school-a", "e1").failure()));
    EXPECT_TRUE(denied(repository_->getStudentMarks("school-a", "e1").failure()));
    EXPECT_TRUE(denied(repository_->getMarksForStudent("school-a", "s1").failure()));
    EXPECT_TRUE(denied(repository_->saveMarks({examRepoMark("m1", "s1", "Maths", 0)}).failure()));
    EXPECT_TRUE(denied(repository_->updateExamination(examRepoExamination("e1")).failure()));
    EXPECT_TRUE(denied(repository_->deleteExamination("e1").failure()));
    // The refused deletion must leave the document in place.
    EXPECT_EQ(storedIds("examinations"), QStringList({"e1"}));

    // Report cards are read here straight from the database, so these checks test the access rules
    // alone.
    ASSERT_TRUE(service()
                    .collection("report_cards")
                    .doc("r1")
                    .set(DocumentMap{{"schoolId", "school-a"}, {"studentId", "s1"}, {"status", "Published"}}));
    const DocumentDatabase teacherB(backend_,
                                    CallerIdentity{"teacher-b", userRoleString(UserRole::teacher), "school-b"});
    auto card = teacherB.collection("report_cards").doc("r1").get();
    ASSERT_FALSE(card);
    // Without the repository in between, the error code itself is available and is compared
    // directly.
    EXPECT_EQ(card.error().code(), errorCodes::permissionDenied);
    // The caller's uid equals the card's studentId. The classmate below has the same role and
    // school and differs only in the uid, so the refusal rests on that.
    const DocumentDatabase student(backend_, CallerIdentity{"s1", userRoleString(UserRole::student), "school-a"});
    EXPECT_TRUE(student.collection("report_cards").doc("r1").get()) << "a student reads their own card";
    const DocumentDatabase classmate(backend_, CallerIdentity{"s2", userRoleString(UserRole::student), "school-a"});
    EXPECT_FALSE(classmate.collection("report_cards").doc("r1").get());
}

// Each test runs once for each backend, and the backend's name becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, ExaminationRepositoryCloud,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend()),
                         [](const auto& info) { return std::string(info.param.name); });
// The derived fixture gets its own instantiation limited to memory. Tests written for the base
// fixture are not repeated under it, because they are registered by the fixture named in TEST_P.
INSTANTIATE_TEST_SUITE_P(Backends, ExaminationRepositoryFaults, ::testing::Values(testing::memoryBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
