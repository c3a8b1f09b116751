#include "app/features/examination/data/examination_result_service.h"

#include "app/core/offline/sync/sync_manager.h"
#include "app/core/reporting/report_data_source.h"
#include "app/core/session/user_role.h"
#include "app/features/examination/data/examination_dto.h"
#include "app/features/examination/data/examination_repository_impl.h"
#include "app/features/examination/data/hybrid_examination_repository.h"
#include "app/shell/tenant_access_rule_table.h"
#include "app/features/examination/data/examination_collections.h"

#include "app/core/offline/memory_offline_stack.h"
#include "document_database/tenant_access_rules.h"
#include "examination_fixtures.h"
#include "platform/document_database/document_database_fixture.h"
#include "result_test_students.h"
#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <memory>

namespace morvik {
namespace {

using testing::processEventsUntil;

const AppUser twoDeskPrincipal{.uid = "principal-a", .role = UserRole::principal, .schoolId = "A"};

// One desk of school A: its own offline stack over the school's shared cloud, and the offline-first
// examinations and marks over it.
class ResultDesk {
public:
    explicit ResultDesk(std::shared_ptr<DocumentDatabase> cloud) {
        offline.cloud = std::move(cloud);
        ready = offline.build() && idle();
        repository = std::make_shared<HybridExaminationRepository>(
            std::make_shared<ExaminationRepositoryImpl>(
                *offline.cloud, std::shared_ptr<const Clock>(std::shared_ptr<void>(), &offline.clock)),
            OfflineRegisterStore::servicesOf(offline.stack));
    }

    bool idle() {
        return processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; });
    }
    // Uploads what the desk holds for the school.
    void sync() {
        testing::drainEvents();
        ASSERT_TRUE(idle());
        const QFuture<void> run = offline.stack.syncManager().syncAll(QStringLiteral("A"), true);
        ASSERT_TRUE(processEventsUntil([&] { return run.isFinished(); }));
        ASSERT_TRUE(idle());
        testing::drainEvents();
    }
    void enter(const QString& subject, const std::vector<std::pair<const char*, double>>& marks) {
        std::vector<StudentMark> entered;
        for (const auto& [student, value] : marks)
            entered.push_back(testing::sampleMark(QString(), QString::fromLatin1(student), subject, value));
        ASSERT_TRUE(repository->saveMarks(entered));
    }
    ExaminationResultService results(std::shared_ptr<StudentRepository> students) {
        return ExaminationResultService(ExaminationResultService::Sources{
            *offline.cloud, repository, std::move(students), &offline.db, nullptr,
            [] {
                return std::optional(ExaminationResultActor{twoDeskPrincipal, QStringLiteral("A")});
            },
            &offline.clock});
    }

    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
    bool ready = false;
    std::shared_ptr<HybridExaminationRepository> repository;
};

// Two desks of school A over one cloud of the given backend under the application's access rules, as its
// principal; examination e1 of class 10 A in Maths and Science, students s1 and s2.
class TwoDeskResults : public ::testing::TestWithParam<testing::BackendKind> {
protected:
    void SetUp() override {
        testing::skipWhereBackendCannotStart(GetParam());
        if (IsSkipped()) return;
        backend_ = GetParam().make(folder_.path(), systemCommitTime);
        ASSERT_TRUE(backend_);
        backend_->setAccessRules(tenantAccessRulesFor(backend_, tenantAccessRuleTable()));
        Examination exam = testing::sampleExamination(QStringLiteral("e1"));
        exam.subjects = {QStringLiteral("Maths"), QStringLiteral("Science")};
        ASSERT_TRUE(service().collection(collections::examinations).doc("e1").set(examinationToDocument(exam)));
        students_->seed({testing::resultTestStudent("s1"), testing::resultTestStudent("s2")});
        const CallerIdentity principal{twoDeskPrincipal.uid, userRoleString(twoDeskPrincipal.role), "A"};
        for (auto* desk : {&deskA_, &deskB_}) {
            *desk = std::make_unique<ResultDesk>(std::make_shared<DocumentDatabase>(backend_, principal));
            ASSERT_TRUE((*desk)->ready);
        }
    }

    DocumentDatabase service() const { return DocumentDatabase(backend_, serviceCallerIdentity()); }
    // The subjects and marks of a student's card as "<subject> <marks>", in the card's order.
    QStringList cardRows(const char* student) const {
        auto card = service()
                        .collection(collections::reportCards)
                        .doc(ExaminationResultService::reportCardId("e1", QString::fromLatin1(student)))
                        .get();
        if (!card || !card->exists()) return {QStringLiteral("no card")};
        QStringList rows;
        const DocumentValue subjectRows = card->get("subjectMarks");
        for (const DocumentValue& row : subjectRows.toList())
            rows << row.toMap().find("subject")->toText() + QLatin1Char(' ') +
                        QString::number(row.toMap().find("marksObtained")->toNumber());
        return rows;
    }

    testing::ConsoleCapture console_;
    testing::TemporaryFolder folder_;
    std::shared_ptr<DocumentDatabaseBackend> backend_;
    std::shared_ptr<testing::StudentRegisterFake> students_ = std::make_shared<testing::StudentRegisterFake>();
    std::unique_ptr<ResultDesk> deskA_;
    std::unique_ptr<ResultDesk> deskB_;
};

TEST_P(TwoDeskResults, OnlineCardsHoldEveryDesksMarksAndOfflineProcessingIsRefused) {
    deskA_->enter(QStringLiteral("Maths"), {{"s1", 80}, {"s2", 60}});
    deskB_->enter(QStringLiteral("Science"), {{"s1", 70.5}, {"s2", 50}});
    deskA_->sync();
    deskB_->sync();
    auto stored = service().collection(collections::studentMarks).get();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 4u) << "both desks' marks reached the cloud";

    // Desk A holds its own Maths marks locally: the run still reads desk B's Science from the cloud.
    ExaminationResultService results = deskA_->results(students_);
    auto run = results.processResults("10", "e1", "A", "A");
    ASSERT_TRUE(run) << run.failure().message.toStdString();
    EXPECT_EQ(run->cards, 2);
    EXPECT_TRUE(run->subjectsWithoutMarks.empty());
    EXPECT_EQ(cardRows("s1"), (QStringList{"Maths 80", "Science 70.5"}));
    EXPECT_EQ(cardRows("s2"), (QStringList{"Maths 60", "Science 50"}));

    // A change desk A has not sent yet (its uploads stopped) is laid over the cloud's marks.
    deskA_->offline.stack.syncManager().pause();
    deskA_->enter(QStringLiteral("Maths"), {{"s1", 95}});
    run = results.processResults("10", "e1", "A", "A");
    ASSERT_TRUE(run) << run.failure().message.toStdString();
    EXPECT_EQ(cardRows("s1"), (QStringList{"Maths 95", "Science 70.5"}));

    // Offline the run is refused before anything is written.
    deskA_->offline.network->set(false);
    testing::drainEvents();
    deskA_->enter(QStringLiteral("Maths"), {{"s2", 10}});
    auto refused = results.processResults("10", "e1", "A", "A");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message,
              QString("Results need a connection: marks entered on other desks may be missing"));
    EXPECT_FALSE(results.processAndWriteResults("10", "e1", "A", "A"));
    EXPECT_EQ(cardRows("s2"), (QStringList{"Maths 60", "Science 50"}));

    // Marks entry offline reads desk A's copy and knows it is one.
    auto copy = deskA_->repository->readExamMarks("A", "e1", QStringLiteral("Maths"));
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->complete);
    deskA_->offline.network->set(true);
    testing::drainEvents();
    auto whole = deskA_->repository->readExamMarks("A", "e1");
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->complete);
    EXPECT_EQ(whole->marks.size(), 4u) << "the unsent changes are laid over the cloud's, not added";
}

// Desk A's rows of the cards, by student: "<total> <grade>" as the local results report gives them; a
// row the report does not hold is left out.
QStringList localCardTotals(const ResultDesk& desk, const QStringList& students) {
    QStringList totals;
    auto rows =
        ReportDataSource(desk.offline.db, nullptr, nullptr).load(QStringLiteral("results"), QStringLiteral("A"));
    EXPECT_TRUE(rows);
    for (const QString& student : students)
        for (const Json& row : rows.valueOr({}))
            if (row.value("kind", "") == "card" && row.value("studentId", "") == toStd(student))
                totals << student + QLatin1Char(' ') + QString::number(row["marks"].get<double>()) + QLatin1Char(' ') +
                              fromStd(row["grade"].get<std::string>());
    return totals;
}

// Each desk's copies of the cards follow the cloud's: a card processed again on the other desk replaces
// this desk's row at its next sync, and a card that run removed takes its row with it.
TEST_P(TwoDeskResults, CardRowsFollowTheCardsProcessedOnAnotherDesk) {
    deskA_->enter(QStringLiteral("Maths"), {{"s1", 80}, {"s2", 60}});
    deskA_->enter(QStringLiteral("Science"), {{"s1", 70}, {"s2", 50}});
    deskA_->sync();
    ExaminationResultService onA = deskA_->results(students_);
    ASSERT_TRUE(onA.processResults("10", "e1", "A", "A"));
    EXPECT_EQ(localCardTotals(*deskA_, {"s1", "s2"}), (QStringList{"s1 150 B+", "s2 110 C"}));
    deskA_->sync();
    deskB_->sync();
    EXPECT_EQ(localCardTotals(*deskB_, {"s1", "s2"}), (QStringList{"s1 150 B+", "s2 110 C"}))
        << "desk B downloads desk A's cards";

    // Desk B raises s1's Maths (its run lays the unsent mark over the cloud's) and processes the class
    // again without s2, who has left.
    deskB_->offline.stack.syncManager().pause();
    deskB_->enter(QStringLiteral("Maths"), {{"s1", 100}});
    ASSERT_TRUE(students_->deleteStudent(QStringLiteral("s2")));
    ASSERT_TRUE(deskB_->results(students_).processResults("10", "e1", "A", "A"));
    EXPECT_EQ(localCardTotals(*deskB_, {"s1", "s2"}), (QStringList{"s1 170 A"}));

    deskA_->sync();
    EXPECT_EQ(localCardTotals(*deskA_, {"s1", "s2"}), (QStringList{"s1 170 A"}));
    const QString s2Row = QStringLiteral("card_") + ExaminationResultService::reportCardId("e1", "s2");
    EXPECT_FALSE(deskA_->offline.db.getById(LocalEntityType::result, s2Row)) << "the removed card's row goes";
}

// Failures injected into the memory cloud.
class TwoDeskCloudFailure : public TwoDeskResults {};

// Online a cloud that cannot be read fails the marks read, never answered by this desk's copy.
TEST_P(TwoDeskCloudFailure, ACloudReadFailureFailsTheMarksRead) {
    auto memory = std::dynamic_pointer_cast<MemoryDocumentDatabase>(backend_);
    ASSERT_TRUE(memory);
    deskA_->enter(QStringLiteral("Maths"), {{"s1", 80}});
    deskA_->sync();
    deskA_->offline.stack.syncManager().pause();
    auto read = deskA_->repository->readExamMarks("A", "e1");
    ASSERT_TRUE(read);
    memory->failNextOperations(1, errorCodes::unavailable);
    auto failed = deskA_->repository->readExamMarks("A", "e1");
    EXPECT_FALSE(failed) << "not this desk's copy in its place";
}

INSTANTIATE_TEST_SUITE_P(Backends, TwoDeskResults,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                           testing::postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Backends, TwoDeskCloudFailure, ::testing::Values(testing::memoryBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
