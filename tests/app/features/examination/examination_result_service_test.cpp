/*
 * Runs the result service against a document database in memory, a local store and a fake student
 * register. The fixture stores an examination, marks and students, signs in an actor and builds
 * services that share this state, so a new service sees what an earlier one wrote. A run reads the
 * examination, the students and their marks, writes ranked report cards in batches, mirrors them
 * locally and leaves an audit record; the tests read all of these back. A counting backend between
 * service and database records the batches and can make a chosen one fail. Other tests cover
 * analytics from stored cards, marks locks and permissions.
 */
#include "app/features/examination/data/examination_result_service.h"

#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/local_database_memory.h"
#include "app/core/logging/audit_logger.h"
#include "app/core/session/user_role.h"
#include "morvik/platform/clock.h"
#include "app/features/examination/data/examination_dto.h"
#include "app/features/examination/data/examination_repository_impl.h"
#include "app/features/examination/domain/examination_result_engine.h"
#include "exam_pages_harness.h"
#include "examination_fixtures.h"
#include "result_test_students.h"

#include "document_database/memory_document_database.h"

#include "support/forwarding_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace morvik {
namespace {

// Forwards to a memory database, counting the writes of each commit; the commit numbered `failCommit`
// (from 1) fails "unavailable" and writes nothing.
class ResultServiceCountingBackend final : public testing::ForwardingBackend {
public:
    // The base class is initialised before the member, so it gets its copy of the pointer before
    // the move empties the parameter.
    explicit ResultServiceCountingBackend(std::shared_ptr<MemoryDocumentDatabase> inner)
        : ForwardingBackend(inner), memory_(std::move(inner)) {}

    // Its length is also the number of the latest commit, so clearing it restarts the numbering
    // that failCommit refers to.
    std::vector<qsizetype> commitSizes;
    // At 0 no commit fails, since the first one already has the number 1.
    int failCommit = 0;

    PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                const std::vector<ReadVersion>& reads) override {
        // The size is noted before the failure is decided: this makes the numbering start at 1 and
        // leaves a failed batch in the list too.
        commitSizes.push_back(qsizetype(writes.size()));
        // The failure is armed in the memory database and used up by the commit forwarded on the
        // next line, so the service meets it as an ordinary database error.
        if (int(commitSizes.size()) == failCommit) memory_->failNextOperations(1, errorCodes::unavailable);
        return ForwardingBackend::commit(caller, writes, reads);
    }

private:
    std::shared_ptr<MemoryDocumentDatabase> memory_;
};

// Works on its own copy, and brings an expected list into the order that cardIds() returns.
QStringList resultServiceSorted(QStringList list) {
    list.sort();
    return list;
}

// An examination of three subjects of class 10 A in school A, five students: s4 absent in Science, s5
// without marks. Every service call is made by a school administrator of school A unless a test signs
// in someone else.
class ExaminationResultServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Examination exam = testing::sampleExamination(QStringLiteral("e1"));
        exam.subjects = {QStringLiteral("Maths"), QStringLiteral("Science"), QStringLiteral("English")};
        storeExamination(exam);
        // The values follow the order of exam.subjects. The totals are s3 270, s1 240, s2 150 and
        // s4 130 of 300, which gives the ranks the tests expect.
        const std::map<QString, std::vector<qint64>> marks{
            {"s1", {90, 80, 70}}, {"s2", {50, 60, 40}}, {"s3", {95, 85, 90}}, {"s4", {60, 0, 70}}};
        for (const auto& [student, values] : marks)
            for (int i = 0; i < 3; ++i) {
                StudentMark mark = testing::sampleMark(QString(), student, exam.subjects[i], values[std::size_t(i)]);
                // Index 1 is Science, so the 0 of s4 is an absence and not an entered mark of
                // zero.
                mark.isAbsent = student == "s4" && i == 1;
                storeMark(mark);
            }
        for (const char* id : {"s1", "s2", "s3", "s4", "s5"})
            students_->seed(testing::resultTestStudent(QString::fromLatin1(id)));
        signIn(UserRole::schoolAdmin);
    }

    // Without a role there is no actor at all, which stands for nobody signed in. The actor's
    // school is "A" for each role, the super administrator included.
    void signIn(std::optional<UserRole> role) {
        actor_.reset();
        if (role) actor_ = ExaminationResultActor{AppUser{.uid = "admin-1", .role = *role, .schoolId = "A"}, "A"};
    }

    // The actor is handed over as a function, so a service asks for whoever is signed in at the
    // time of the call. The local store and the clock go in as plain pointers into the fixture, so
    // a service must not outlive it.
    ExaminationResultService service() {
        return ExaminationResultService(ExaminationResultService::Sources{
            documents_, std::make_shared<ExaminationRepositoryImpl>(documents_, clock_), students_, &local_,
            std::make_shared<AuditLogger>(documents_, *clock_), [this] { return actor_; }, clock_.get()});
    }

    // A failed ASSERT in this helper ends the helper, not the test that called it.
    void storeExamination(const Examination& exam) {
        ASSERT_TRUE(documents_.collection("examinations").doc(exam.id).set(examinationToDocument(exam)));
    }
    void storeMark(const StudentMark& mark) {
        // The id is made of examination, student and subject, so storing a mark again replaces the
        // earlier one. The rebuild tests change marks in this way.
        const QString id = studentMarkId(mark.examId, mark.studentId, mark.subject);
        ASSERT_TRUE(documents_.collection("student_marks").doc(id).set(studentMarkToDocument(mark)));
    }

    // Reads the whole collection, whatever the school, examination or class, so a card left or
    // written in the wrong place is seen as well. A failed read gives an empty list.
    std::vector<DocumentSnapshot> cards() const {
        auto all = documents_.collection("report_cards").get();
        return all ? all->documents() : std::vector<DocumentSnapshot>();
    }
    QStringList cardIds() const {
        QStringList ids;
        for (const DocumentSnapshot& card : cards())
            ids << card.id();
        ids.sort();
        return ids;
    }
    // Folds each audit record into one line, "action | details | module | userId". The lines are
    // sorted as text, so their order says nothing about the order of the calls.
    QStringList auditLines() const {
        QStringList lines;
        if (auto logs = documents_.collection("audit_logs").get(); logs)
            for (const DocumentSnapshot& log : *logs)
                lines << log.get("action").toText() + " | " + log.get("details").toText() + " | " +
                             log.get("module").toText() + " | " + log.get("userId").toText();
        lines.sort();
        return lines;
    }
    // Fixed to the examination "e1"; tests on another examination call reportCardId themselves.
    QString idOf(const char* student) const {
        return ExaminationResultService::reportCardId("e1", QString::fromLatin1(student));
    }
    // The local result table's row of a student's card, as the desks download the cards.
    QString rowOf(const char* student) const { return QStringLiteral("card_") + idOf(student); }

    // Members are initialised in the order of declaration, and each of these builds on earlier
    // ones: the backend wraps memory_, documents_ uses the backend, and local_ reads the clock.
    // Moving one above what it needs would hand it an object not yet constructed.
    std::shared_ptr<MemoryDocumentDatabase> memory_ = std::make_shared<MemoryDocumentDatabase>();
    std::shared_ptr<ResultServiceCountingBackend> backend_ = std::make_shared<ResultServiceCountingBackend>(memory_);
    DocumentDatabase documents_{backend_};
    std::shared_ptr<ManualClock> clock_ =
        std::make_shared<ManualClock>(QDateTime(QDate(2026, 6, 1), QTime(9, 0), Qt::LocalTime));
    LocalDatabase local_ = LocalDatabase::createForTest(std::make_unique<LocalDatabaseMemory>(*clock_));
    std::shared_ptr<testing::StudentRegisterFake> students_ = std::make_shared<testing::StudentRegisterFake>();
    std::optional<ExaminationResultActor> actor_;
};

TEST_F(ExaminationResultServiceTest, WritesOneRankedCardPerStudentWithMarksWithItsMirrorAndAudit) {
    ExaminationResultService results = service();
    auto written = results.processAndWriteResults("10", "e1", "A", "A");
    ASSERT_TRUE(written) << written.failure().message.toStdString();
    // Five students are in the class, but s5 has no marks and so gets no card.
    EXPECT_EQ(*written, 4);

    // Every active student of the class and section is asked for.
    ASSERT_TRUE(students_->lastAsked());
    EXPECT_EQ(students_->lastAsked()->schoolId, QString("A"));
    EXPECT_EQ(students_->lastAsked()->active, true);
    EXPECT_FALSE(students_->lastAsked()->archived);
    // A lower bound, not an exact value: a large class must not be cut off by a small page.
    EXPECT_GE(students_->lastAsked()->limit, 1000);

    EXPECT_EQ(cardIds(), resultServiceSorted({idOf("s1"), idOf("s2"), idOf("s3"), idOf("s4")}));
    // From 90, 80, 50 and 43.33 percent. s4 has failed through the absence and is ranked all the
    // same.
    const std::map<QString, qint64> expectedRanks{{"s3", 1}, {"s1", 2}, {"s2", 3}, {"s4", 4}};
    for (const DocumentSnapshot& card : cards()) {
        const QString student = card.get("studentId").toText();
        EXPECT_EQ(card.get("rank").toInteger(), expectedRanks.at(student)) << student.toStdString();
        EXPECT_EQ(card.get("id").toText(), card.id());
        EXPECT_TRUE(card.get("createdAt").isTimestamp());
        EXPECT_TRUE(card.get("updatedAt").isTimestamp());
        // The engine's key order, then the two times.
        QStringList keys;
        for (const auto& entry : card.data())
            keys << entry.name;
        QStringList expected;
        // A blank result still gives the full set of keys, so the expected names come from the
        // engine and need no second list here.
        const Json engineCard = ProcessedStudentResult{}.toReportCardMap("", "", "", "", "", "", "");
        for (auto entry = engineCard.begin(); entry != engineCard.end(); ++entry)
            expected << fromStd(entry.key());
        expected << "createdAt"
                 << "updatedAt";
        EXPECT_EQ(keys, expected);
    }
    const auto s4 = documents_.collection("report_cards").doc(idOf("s4")).get();
    ASSERT_TRUE(s4);
    EXPECT_EQ(s4->get("passFailStatus").toText(), QString("Fail"));
    const DocumentValue rows = s4->get("subjectMarks");
    // Checks both directions in one comparison: the Science row is marked absent and the other
    // rows are not.
    for (const DocumentValue& row : rows.toList())
        EXPECT_EQ(row.toMap().find("isAbsent")->toBool(), row.toMap().find("subject")->toText() == "Science");
    EXPECT_EQ(s4->get("academicYear").toText(), QString("2026"));
    EXPECT_EQ(s4->get("term").toText(), QString("Term 1"));

    // One record for the whole run, not one per card; n is the number of cards written.
    EXPECT_EQ(auditLines(), QStringList{"exam.results.process | e1 class=10 section=A n=4 | examination | admin-1"});

    const auto mirror = local_.getById(LocalEntityType::result, rowOf("s3"));
    ASSERT_TRUE(mirror);
    EXPECT_EQ((*mirror)["name"], "s3");
    EXPECT_EQ((*mirror)["schoolId"], "A");
    // The row copies a card that is already in the database, so it must not look like a local
    // change waiting to be sent.
    EXPECT_EQ((*mirror)["dirty"], false);
    EXPECT_EQ((*mirror)["syncStatus"], "synced");
    EXPECT_EQ((*mirror)["kind"], "card");
    EXPECT_EQ((*mirror)["entityId"], toStd(idOf("s3")));
    EXPECT_EQ((*mirror)["payload"]["examId"], "e1");
    // 95 + 85 + 90 = 270 of 300, exactly the 90 percent at which A+ begins.
    EXPECT_EQ((*mirror)["payload"]["marks"], 270);
    EXPECT_EQ((*mirror)["payload"]["grade"], "A+");
    // The time is a timestamp in the stored card but text in the local row.
    EXPECT_TRUE((*mirror)["payload"]["createdAt"].is_string());
    EXPECT_FALSE(local_.getById(LocalEntityType::result, rowOf("s5")));
}

TEST_F(ExaminationResultServiceTest, ARebuildReplacesTheClassCardsInPlaceAndRemovesOnlyItsLeftovers) {
    ExaminationResultService results = service();
    ASSERT_TRUE(results.processAndWriteResults("10", "e1", "A", "A"));
    // Kept for the comparison after the rebuild: card ids depend on examination and student, so
    // the second run must land on the same documents.
    const QStringList firstIds = cardIds();
    // A card of the class the run will not write (from an older run), and one of another class.
    ASSERT_TRUE(documents_.collection("report_cards")
                    .doc("stale")
                    .set({{"schoolId", "A"}, {"examId", "e1"}, {"classId", "10"}, {"sectionId", "A"}}));
    // Local rows exist under two forms of id here, "card_" plus the card's id and the bare id.
    // Cleaning up has to reach both, or a card would be counted twice or outlive its document.
    ASSERT_TRUE(local_.put(LocalEntityType::result, Json{{"id", "card_stale"}, {"schoolId", "A"}}));
    // Rows an earlier version kept under the bare card ids, without a kind, and a mark row of its own kind.
    ASSERT_TRUE(local_.put(LocalEntityType::result, Json{{"id", "stale"}, {"schoolId", "A"}}));
    ASSERT_TRUE(local_.put(LocalEntityType::result, Json{{"id", toStd(idOf("s2"))}, {"schoolId", "A"}}));
    // Shares the table and the school with the cards, but its kind sets it apart, so the cleanup
    // must leave it.
    ASSERT_TRUE(local_.put(LocalEntityType::result, Json{{"id", "mark-1"}, {"schoolId", "A"}, {"kind", "mark"}}));
    ASSERT_TRUE(documents_.collection("report_cards")
                    .doc("other-class")
                    .set({{"schoolId", "A"}, {"examId", "e1"}, {"classId", "11"}, {"sectionId", "A"}}));
    // s2 does better this time.
    storeMark(testing::sampleMark(QString(), "s2", "Maths", 100));

    auto again = results.processAndWriteResults("10", "e1", "A", "A");
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, 4);
    // "stale" is gone because it matches the run's school, examination, class and section without
    // being written by it. "other-class" differs in the class alone and stays.
    EXPECT_EQ(cardIds(), resultServiceSorted(firstIds + QStringList{"other-class"}));
    EXPECT_FALSE(local_.getById(LocalEntityType::result, "card_stale"));
    EXPECT_FALSE(local_.getById(LocalEntityType::result, "stale")) << "a removed card's earlier row goes too";
    EXPECT_FALSE(local_.getById(LocalEntityType::result, idOf("s2"))) << "a rewritten card is counted once";
    EXPECT_TRUE(local_.getById(LocalEntityType::result, "mark-1"));
    const auto s2 = documents_.collection("report_cards").doc(idOf("s2")).get();
    ASSERT_TRUE(s2);
    // The new Maths mark of 100 replaces the 50: 100 + 60 + 40 = 200. The local row has to follow,
    // as checked below.
    EXPECT_EQ(s2->get("totalMarksObtained").toInteger(), 200);
    EXPECT_EQ((*local_.getById(LocalEntityType::result, rowOf("s2")))["payload"]["marks"], 200);
}

TEST_F(ExaminationResultServiceTest, BatchesHoldFourHundredWritesAndAFailedBatchLeavesEveryStudentACard) {
    // This empties the register but not the marks of s1 to s4. Those marks are still read, and the
    // count of 450 shows that marks of students outside the class make no card.
    students_->clear();
    for (int i = 0; i < 450; ++i) {
        const QString id = QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0'));
        students_->seed(testing::resultTestStudent(id));
        storeMark(testing::sampleMark(QString(), id, "Maths", 40 + i % 50));
    }
    ExaminationResultService results = service();
    // Drops what was counted while the marks were stored, so the sizes below are those of the run
    // alone.
    backend_->commitSizes.clear();
    auto first = results.processAndWriteResults("10", "e1", "A", "A");
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, 450);
    // Then the audit record.
    EXPECT_EQ(backend_->commitSizes, (std::vector<qsizetype>{400, 50, 1}));

    // Everyone's marks change; the second batch of the rebuild fails.
    for (const Student& student : students_->stored())
        storeMark(testing::sampleMark(QString(), student.id, "Maths", 99));
    backend_->commitSizes.clear();
    backend_->failCommit = 2;
    auto failed = results.processAndWriteResults("10", "e1", "A", "A");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.failure().kind, Failure::Kind::server);
    // The failed batch of 50 is in the list, and no commit follows it: the run stops there,
    // without an audit record.
    EXPECT_EQ(backend_->commitSizes, (std::vector<qsizetype>{400, 50}));
    const std::vector<DocumentSnapshot> after = cards();
    // Still 450 cards, so old cards are overwritten in place and not deleted first. The 50
    // students of the failed batch keep the card of the first run.
    ASSERT_EQ(after.size(), 450u);
    qsizetype renewed = 0;
    for (const DocumentSnapshot& card : after)
        renewed += card.get("totalMarksObtained").toInteger() == 99 ? 1 : 0;
    EXPECT_EQ(renewed, 400);
    // Only the run that finished is audited.
    EXPECT_EQ(auditLines().size(), 1);
}

// The cards the engine makes of each student's own marks, in the order they are read, ranked: what a run
// over the students writes, less its two times.
std::map<QString, DocumentMap> resultServiceExpectedCards(DocumentDatabase& documents,
                                                          const std::shared_ptr<const Clock>& clock,
                                                          const std::vector<Student>& students) {
    auto examination = examinationFromDocument(*documents.collection("examinations").doc("e1").get());
    auto marks = ExaminationRepositoryImpl(documents, clock).readExamMarks("A", "e1");
    // An empty map makes the comparison of sizes in the calling test fail, so a failed read here
    // does not pass unnoticed.
    if (!examination || !marks) return {};
    const ExaminationResultEngine& engine = examinationResultEngine();
    std::map<QString, std::vector<StudentMark>> own;
    // Marks of students who are not in the given list are left out. The fixture's own marks for
    // the same examination would otherwise add cards of their own.
    for (const StudentMark& mark : marks->marks)
        if (std::any_of(students.begin(), students.end(), [&](const Student& s) { return s.id == mark.studentId; }))
            own[mark.studentId].push_back(mark);
    std::vector<ProcessedStudentResult> results;
    for (const auto& [student, theirs] : own) {
        ProcessedStudentResult result = engine.processStudent(*examination, theirs, student);
        // A subject without a mark still gets a row, with 0 marks, the examination's maximum and
        // the "not entered" grade. The rows are added after processStudent, so its totals stay as
        // they were, and before assignRanks, which sees the finished rows.
        for (const QString& subject : examination->subjects)
            if (std::none_of(theirs.begin(), theirs.end(), [&](const StudentMark& m) { return m.subject == subject; }))
                result.subjectMarks.push_back(SubjectMark{subject, 0, examination->maxMarks, notEnteredGrade, false});
        results.push_back(std::move(result));
    }
    std::map<QString, DocumentMap> cards;
    // Ranking must come after all results are collected, since a rank depends on the whole list.
    // The own map hands the students over in the order of their ids, and the engine keeps that
    // order among ties.
    for (const ProcessedStudentResult& result : engine.assignRanks(results)) {
        const QString id = ExaminationResultService::reportCardId("e1", result.studentId);
        cards[id] = documentMapFromJson(
            result.toReportCardMap(examination->academicYear, "10", "e1", id, "A", "A", examination->term));
    }
    return cards;
}

// The stored cards less the two times a run stamps.
std::map<QString, DocumentMap> resultServiceStoredCards(const std::vector<DocumentSnapshot>& stored) {
    // The times are removed because the expected cards have none; what remains must be equal field
    // by field.
    std::map<QString, DocumentMap> cards;
    for (const DocumentSnapshot& card : stored) {
        DocumentMap data = card.data();
        data.remove("createdAt");
        data.remove("updatedAt");
        cards[card.id()] = std::move(data);
    }
    return cards;
}

// Marks stored subject after subject, the students' interleaved: each card holds its own student's marks
// and no other's, and a failed batch leaves each card the old or the new one whole.
TEST_F(ExaminationResultServiceTest, EachCardIsTheEnginesCardOfItsOwnStudentsMarks) {
    students_->clear();
    const QStringList subjects{"Maths", "Science", "English"};
    // With the subjects in the outer loop, the marks of one student are stored far apart. A run
    // that took neighbouring marks for one student's would mix the cards up.
    for (int subject = 0; subject < 3; ++subject)
        for (int i = 0; i < 420; ++i) {
            const QString id = QStringLiteral("q%1").arg(i, 3, 10, QLatin1Char('0'));
            if (subject == 0) students_->seed(testing::resultTestStudent(id));
            // Every seventh student has no Science mark; marks differ by student and subject.
            if (subject == 1 && i % 7 == 0) continue;
            // Spreads the marks over 0 to 100. Student 10, for example, gets (130 + 29) % 101 = 58
            // in Science.
            storeMark(testing::sampleMark(QString(), id, subjects[subject], (i * 13 + subject * 29) % 101));
        }
    ExaminationResultService results = service();
    auto first = results.processAndWriteResults("10", "e1", "A", "A");
    ASSERT_TRUE(first) << first.failure().message.toStdString();
    // 60 of the 420 students lack a Science mark, and they get a card too.
    EXPECT_EQ(*first, 420);
    const std::map<QString, DocumentMap> expected = resultServiceExpectedCards(documents_, clock_, students_->stored());
    const std::map<QString, DocumentMap> stored = resultServiceStoredCards(cards());
    ASSERT_EQ(stored.size(), expected.size());
    for (const auto& [id, card] : stored)
        EXPECT_EQ(card, expected.at(id)) << id.toStdString();

    // A rebuild whose second batch fails: each card is the old or the new one whole, the first batch's new.
    for (int i = 0; i < 420; ++i)
        storeMark(testing::sampleMark(QString(), QStringLiteral("q%1").arg(i, 3, 10, QLatin1Char('0')), "Maths",
                                      ((i * 13) % 101 + 50) % 101));
    // Worked out after the marks changed but before the run, so it holds what a complete rebuild
    // would have written. Each Maths mark moved by 50 modulo 101 and so differs from its old
    // value, which makes every new card distinct from the old one.
    const std::map<QString, DocumentMap> renewedCards =
        resultServiceExpectedCards(documents_, clock_, students_->stored());
    // The list was not cleared here and already holds earlier commits, so the second batch of the
    // coming run has the current count plus 2.
    backend_->failCommit = int(backend_->commitSizes.size()) + 2;
    ASSERT_FALSE(results.processAndWriteResults("10", "e1", "A", "A"));
    qsizetype renewed = 0;
    for (const auto& [id, card] : resultServiceStoredCards(cards())) {
        const bool isNew = card == renewedCards.at(id);
        // A card with new marks and an old rank, or the other way round, would equal neither
        // version and fail here.
        EXPECT_TRUE(isNew || card == stored.at(id)) << id.toStdString();
        renewed += isNew ? 1 : 0;
    }
    // The first batch is full and went through. The remaining 20 cards belong to the failed second
    // batch.
    EXPECT_EQ(renewed, ExaminationResultService::batchLimit);
}

TEST_F(ExaminationResultServiceTest, RunsThatCannotStartWriteNothing) {
    // An examination of another school gets the same message as a missing one, so the answer does
    // not reveal that it exists.
    Examination otherSchool = testing::sampleExamination("e-b", "B");
    storeExamination(otherSchool);
    // A card of class 12, the class whose run finds no active students. It must survive, which
    // shows that leftovers are not removed when a run cannot start.
    ASSERT_TRUE(documents_.collection("report_cards")
                    .doc("kept")
                    .set({{"schoolId", "A"}, {"examId", "e1"}, {"classId", "12"}, {"sectionId", "A"}}));
    Student gone = testing::resultTestStudent("gone", "12");
    // The one student of class 12 is inactive, so the class counts as empty.
    gone.active = false;
    students_->seed(gone);
    const struct {
        const char* examId;
        const char* classId;
        const char* message;
    } cases[] = {
        {"missing", "10", "Examination not found"},
        {"e-b", "10", "Examination not found"},
        {"e1", "99", "No active students in class/section"},
        {"e1", "12", "No active students in class/section"},
    };
    ExaminationResultService results = service();
    for (const auto& c : cases) {
        auto run = results.processAndWriteResults(c.classId, c.examId, "A", "A");
        ASSERT_FALSE(run) << c.examId << ' ' << c.classId;
        EXPECT_EQ(run.failure().kind, Failure::Kind::server);
        EXPECT_EQ(run.failure().message, QString(c.message)) << c.examId << ' ' << c.classId;
    }
    EXPECT_EQ(cardIds(), QStringList{"kept"});
    EXPECT_TRUE(auditLines().isEmpty());
}

TEST_F(ExaminationResultServiceTest, AnExaminationTheListDoesNotGiveIsReadFromItsDocument) {
    ExaminationResultService results = service();
    // The failure hits the first database operation of the run, whichever that is. The test
    // therefore depends on the list of examinations being read before anything else from this
    // database.
    memory_->failNextOperations(1, errorCodes::unavailable); // the school's list of examinations
    auto run = results.processAndWriteResults("10", "e1", "A", "A");
    ASSERT_TRUE(run) << run.failure().message.toStdString();
    EXPECT_EQ(*run, 4);
    const auto card = documents_.collection("report_cards").doc(idOf("s1")).get();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->get("term").toText(), QString("Term 1"));
}

TEST_F(ExaminationResultServiceTest, AnalyticsReadStoredCardsWithTheDefaultsOfMissingFields) {
    ExaminationResultService results = service();
    auto empty = results.analyticsFromCards("e1", "A");
    ASSERT_TRUE(empty);
    EXPECT_EQ((*empty)["classResultSummary"], (Json{{"pass", 0}, {"fail", 0}}));
    EXPECT_EQ((*empty)["highestMarks"], 0);
    EXPECT_EQ((*empty)["averageMarks"], 0);
    EXPECT_EQ((*empty)["passPercentage"], 0.0);

    // These cards are written by hand, with fields that a run would have filled left out.
    const CollectionReference stored = documents_.collection("report_cards");
    // No promotion status and no maximum in its row, yet "Pass": it counts as passed.
    ASSERT_TRUE(stored.doc("c1").set(
        {{"schoolId", "A"},
         {"examId", "e1"},
         {"studentId", "s1"},
         {"totalMarksObtained", 437.9},
         {"percentage", 87.58},
         {"finalGrade", "A"},
         {"passFailStatus", "Pass"},
         {"subjectMarks", DocumentList{DocumentMap{{"subject", "Maths"}, {"marksObtained", 90}}, "not a row"}}}));
    // Nothing but its school and examination: no status reads as failed, no totals as 0.
    ASSERT_TRUE(stored.doc("c2").set({{"schoolId", "A"}, {"examId", "e1"}}));
    // Another school's card of the same examination id is not counted.
    ASSERT_TRUE(stored.doc("c3").set({{"schoolId", "B"}, {"examId", "e1"}, {"passFailStatus", "Pass"}}));

    auto analytics = results.analyticsFromCards("e1", "A");
    ASSERT_TRUE(analytics);
    EXPECT_EQ((*analytics)["classResultSummary"], (Json{{"pass", 1}, {"fail", 1}}));
    // 437.9 is cut to a whole number and not rounded to 438. The lowest is 0 because the bare card
    // counts with a total of 0.
    EXPECT_EQ((*analytics)["highestMarks"], 437);
    EXPECT_EQ((*analytics)["lowestMarks"], 0);
    EXPECT_EQ((*analytics)["passPercentage"], 50.0);
    EXPECT_EQ((*analytics)["gradeDistribution"], (Json{{"A", 1}, {"", 1}}));
    // The text "not a row" among the subject rows is passed over, and the Maths row counts
    // although it has no maximum.
    EXPECT_EQ((*analytics)["strongSubjects"], Json::array({"Maths"}));
    // The top performers name the student, or the document of a card without one.
    QStringList top;
    for (const Json& performer : (*analytics)["topPerformers"])
        top << fromStd(performer["studentId"].get<std::string>());
    EXPECT_EQ(top, (QStringList{"s1", "c2"}));
}

TEST_F(ExaminationResultServiceTest, LocksAreMergedUnderTheExaminationAndSubjectAndAudited) {
    ExaminationResultService results = service();
    // The lock document exists beforehand with a field the service does not know. It must still be
    // there afterwards, which a write replacing the document would not allow.
    ASSERT_TRUE(documents_.collection("exam_marks_locks").doc("e1__Maths").set({{"note", "kept"}}));
    ASSERT_TRUE(results.setMarksLock("e1", true, "A", "Maths"));
    ASSERT_TRUE(results.setMarksLock("e1", false, "A", "Maths"));
    // An empty subject names the document "<examId>__".
    ASSERT_TRUE(results.setMarksLock("e1", true, "A", ""));

    const auto maths = documents_.collection("exam_marks_locks").doc("e1__Maths").get();
    ASSERT_TRUE(maths);
    EXPECT_EQ(maths->get("locked").toBool(), false);
    EXPECT_EQ(maths->get("note").toText(), QString("kept"));
    EXPECT_EQ(maths->get("schoolId").toText(), QString("A"));
    EXPECT_EQ(maths->get("examId").toText(), QString("e1"));
    EXPECT_EQ(maths->get("updatedBy").toText(), QString("admin-1"));
    EXPECT_TRUE(maths->get("updatedAt").isTimestamp());
    const auto blank = documents_.collection("exam_marks_locks").doc("e1__").get();
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->exists());
    EXPECT_EQ(blank->get("subject").toText(), QString());
    // Locking and unlocking are separate actions, and the unlock adds a record without touching
    // that of the lock. All three calls are found here.
    EXPECT_EQ(auditLines(), (QStringList{"exam.marks.lock | e1  | examination | admin-1",
                                         "exam.marks.lock | e1 Maths | examination | admin-1",
                                         "exam.marks.unlock | e1 Maths | examination | admin-1"}));
}

// A run that cannot read the marks fails and leaves the stored cards: it never reports cards over marks
// it did not read.
TEST_F(ExaminationResultServiceTest, AMarksReadThatFailsFailsTheRunAndKeepsTheCards) {
    ASSERT_TRUE(service().processAndWriteResults("10", "e1", "A", "A"));
    // A repository that refuses to read marks, over the same database, so the cards of the first
    // run are there to be lost.
    auto refusing = std::make_shared<testing::ExamPagesRepository>(documents_, clock_);
    refusing->refusals["getStudentMarks"] = QStringLiteral("Failed to fetch marks: unavailable");
    ExaminationResultService results(ExaminationResultService::Sources{
        documents_, refusing, students_, &local_, nullptr, [this] { return actor_; }, clock_.get()});
    auto run = results.processResults("10", "e1", "A", "A");
    ASSERT_FALSE(run);
    // The repository's own message comes through unchanged.
    EXPECT_EQ(run.failure().message, QString("Failed to fetch marks: unavailable"));
    EXPECT_EQ(cardIds(), resultServiceSorted({idOf("s1"), idOf("s2"), idOf("s3"), idOf("s4")}));
}

TEST_F(ExaminationResultServiceTest, ASubjectWithoutMarksIsNotEnteredOnTheCardAndCountedNeverDropped) {
    Examination exam = testing::sampleExamination(QStringLiteral("e2"));
    exam.subjects = {QStringLiteral("Maths"), QStringLiteral("Science")};
    storeExamination(exam);
    storeMark(testing::sampleMark(QString(), "s1", "Maths", 80, "e2"));
    storeMark(testing::sampleMark(QString(), "s1", "Science", 45.5, "e2"));
    // Full marks in the one subject entered: on the entered subjects only s2 would rank first.
    storeMark(testing::sampleMark(QString(), "s2", "Maths", 100, "e2"));

    auto run = service().processResults("10", "e2", "A", "A");
    ASSERT_TRUE(run) << run.failure().message.toStdString();
    EXPECT_EQ(run->cards, 2);
    using Gap = std::pair<QString, qint64>;
    // Counted over all five students, including those without a card. Maths is entered for s1 and
    // s2, so 3 are missing; Science for s1 alone, so 4 are.
    EXPECT_EQ(run->subjectsWithoutMarks, (std::vector<Gap>{{"Maths", 3}, {"Science", 4}}));

    const auto s2 = documents_.collection("report_cards").doc(ExaminationResultService::reportCardId("e2", "s2")).get();
    ASSERT_TRUE(s2 && s2->exists());
    const DocumentList rows = s2->get("subjectMarks").toList();
    ASSERT_EQ(rows.size(), 2u);
    // The second row has no stored mark behind it: it comes from the examination's list of
    // subjects.
    EXPECT_EQ(rows[1].toMap().find("subject")->toText(), QString("Science"));
    EXPECT_EQ(rows[1].toMap().find("grade")->toText(), QString("Not entered"));
    EXPECT_EQ(s2->get("totalMaxMarks").toInteger(), 100) << "a subject not entered counts in no total";
    EXPECT_EQ(s2->get("rank").toInteger(), 0) << "a card missing a subject is not ranked";
    const auto s1 = documents_.collection("report_cards").doc(ExaminationResultService::reportCardId("e2", "s1")).get();
    ASSERT_TRUE(s1);
    // 80 + 45.5. A total cut to whole marks would give 125.
    EXPECT_DOUBLE_EQ(s1->get("totalMarksObtained").toNumber(), 125.5) << "half marks are kept";
    // s1 leads with 62.75 percent although s2 stands at 100, because s2 takes no part in the
    // ranking.
    EXPECT_EQ(s1->get("rank").toInteger(), 1);

    auto analytics = service().analyticsFromCards("e2", "A");
    ASSERT_TRUE(analytics);
    // Maths averages (80 + 100) / 2 = 90. Science averages 45.5, from s1 alone; with a 0 for s2 it
    // would be 22.75.
    EXPECT_EQ((*analytics)["strongSubjects"], Json::array({"Maths"}));
    EXPECT_EQ((*analytics)["weakSubjects"], Json::array({"Science"})) << "the row not entered is no 0";
}

// An empty list of students has a message of its own, "No active students in class/section". A
// failed read must not turn into that, or an access problem would look like an empty class.
TEST_F(ExaminationResultServiceTest, AFailedReadOfTheStudentsFailsWithItsOwnMessage) {
    students_->failNextCall(ServerFailure(QStringLiteral("Permission denied: students")),
                            QStringLiteral("getStudents"));
    auto run = service().processResults("10", "e1", "A", "A");
    ASSERT_FALSE(run);
    EXPECT_EQ(run.failure().message, QStringLiteral("Permission denied: students"))
        << "not taken for a class without students";
    EXPECT_TRUE(cards().empty());
}

// Just the status "Published" counts; a run writes its cards as "Generated". The count is limited
// to the class, examination, school and section asked for.
TEST_F(ExaminationResultServiceTest, PublishedCardsOfTheClassAreCountedBeforeAReprocess) {
    EXPECT_EQ(*service().publishedCardCount("10", "e1", "A", "A"), 0);
    ASSERT_TRUE(service().processResults("10", "e1", "A", "A"));
    EXPECT_EQ(*service().publishedCardCount("10", "e1", "A", "A"), 0) << "written cards are not published";
    // Merged, so the school, examination, class and section by which the count finds a card stay
    // in the document.
    for (const char* student : {"s1", "s3"})
        ASSERT_TRUE(documents_.collection("report_cards")
                        .doc(idOf(student))
                        .set({{"status", "Published"}}, SetOptions::merged()));
    EXPECT_EQ(*service().publishedCardCount("10", "e1", "A", "A"), 2);
    EXPECT_EQ(*service().publishedCardCount("10", "e1", "A", "B"), 0) << "another section's cards are its own";
}

TEST_F(ExaminationResultServiceTest, ASubjectNamedWithASlashLocksAndUnlocksUnderAnEncodedId) {
    ExaminationResultService results = service();
    ASSERT_TRUE(results.setMarksLock("e1", true, "A", "Hindi/Sanskrit"));
    auto lock = documents_.collection("exam_marks_locks").doc(marksLockId("e1", "Hindi/Sanskrit")).get();
    ASSERT_TRUE(lock && lock->exists());
    // The slash becomes %2F in the id alone; the subject field keeps the name as it was given.
    EXPECT_EQ(lock->id(), QString("e1__Hindi%2FSanskrit"));
    EXPECT_EQ(lock->get("subject").toText(), QString("Hindi/Sanskrit"));
    EXPECT_TRUE(lock->get("locked").toBool());
    // Unlocking has to arrive at the same encoded id, or the lock would stay closed beside a
    // second document.
    ASSERT_TRUE(results.setMarksLock("e1", false, "A", "Hindi/Sanskrit"));
    EXPECT_FALSE(documents_.collection("exam_marks_locks").doc("e1__Hindi%2FSanskrit").get()->get("locked").toBool());
    // Every other subject keeps the id its lock always had.
    EXPECT_EQ(marksLockId("e1", "Maths"), QString("e1__Maths"));
    // A percent sign is encoded only when the name also holds a slash. This name has none and
    // stays as it is, while the next one turns its "%" into "%25" along with the slash.
    EXPECT_EQ(marksLockId("e1", "50% Maths"), QString("e1__50% Maths"));
    EXPECT_EQ(marksLockId("e1", "A/B 50%"), QString("e1__A%2FB 50%25"));
}

// Rebuilding results and locking marks are for those who manage examinations.
struct ResultServicePermissionCase {
    // Empty means that nobody is signed in, which must be refused like a role without the right.
    std::optional<UserRole> role;
    bool allowed;
};

// The fixture already derives from ::testing::Test, so the parameter comes through
// WithParamInterface. TestWithParam would bring in Test a second time.
class ExaminationResultServicePermissions : public ExaminationResultServiceTest,
                                            public ::testing::WithParamInterface<ResultServicePermissionCase> {};

TEST_P(ExaminationResultServicePermissions, WritesNeedExamManage) {
    // Replaces the school administrator whom SetUp signed in, before the service is built and
    // used.
    signIn(GetParam().role);
    ExaminationResultService results = service();
    auto run = results.processAndWriteResults("10", "e1", "A", "A");
    auto lock = results.setMarksLock("e1", true, "A", "Maths");
    EXPECT_EQ(bool(run), GetParam().allowed);
    EXPECT_EQ(bool(lock), GetParam().allowed);
    // Besides the message, a refusal must leave nothing behind: no card and no lock document. The
    // failure may be read only in this branch, since an allowed call has none.
    if (!GetParam().allowed) {
        EXPECT_EQ(run.failure().message, QString("Permission denied: examManage"));
        EXPECT_EQ(lock.failure().message, QString("Permission denied: examManage"));
        EXPECT_TRUE(cards().empty());
        EXPECT_FALSE(documents_.collection("exam_marks_locks").doc("e1__Maths").get()->exists());
    }
}

// The school administrator is not listed, because the other tests of the fixture run in that role.
INSTANTIATE_TEST_SUITE_P(Roles, ExaminationResultServicePermissions,
                         ::testing::Values(ResultServicePermissionCase{UserRole::teacher, false},
                                           ResultServicePermissionCase{UserRole::student, false},
                                           ResultServicePermissionCase{std::nullopt, false},
                                           ResultServicePermissionCase{UserRole::principal, true},
                                           ResultServicePermissionCase{UserRole::superAdmin, true}));

} // namespace
} // namespace morvik
