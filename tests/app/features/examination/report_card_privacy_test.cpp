/*
 * Tests that a student or a parent can read only published report cards of their own student and
 * school. The service stores the same five cards for each test, and the signed-in reader then asks
 * for them. One test reads by document id and through the repository's queries, where the access
 * rules decide. The other goes through the providers that the pages use, where a hidden card turns
 * into an ordinary "not found". Both run over the memory, SQLite and PostgreSQL backends.
 */
#include "app/features/examination/presentation/report_card_providers.h"

#include "app/features/examination/data/report_card_dto.h"
#include "app/features/examination/data/report_card_repository_impl.h"

#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::BackendKind;

// Redeclaring `start` here makes it callable from a test body, so a test can store its cards first
// and start the container afterwards.
class ReportCardReaderSession : public testing::RuledSignedInContainer {
public:
    using RuledSignedInContainer::RuledSignedInContainer;
    using RuledSignedInContainer::start;
};

// Cards of student s1 (linked to parent p-1) in school A, published and not, and one of school B.
class ReportCardPrivacy : public ::testing::TestWithParam<BackendKind> {
protected:
    // A skip or a fatal failure raised in SetUp keeps the test body from running, which is why the
    // backend is checked here.
    void SetUp() override { testing::skipWhereBackendCannotStart(GetParam()); }

    // Only id, school, student and status vary. When a reader sees one card and not another, the
    // reason is one of these.
    static ReportCard card(const char* id, const char* school, const char* student, const char* status) {
        ReportCard made;
        made.id = id;
        made.schoolId = school;
        made.studentId = student;
        made.examId = "e1";
        made.status = status;
        made.finalGrade = "A";
        made.createdAt = QDateTime(QDate(2025, 3, 5), QTime(9, 0), Qt::UTC);
        return made;
    }

    // Each card after c-published differs from it in a single thing: two in the status, one in the
    // student and one in the school. Every refusal therefore tests one condition alone.
    static void seed(testing::RuledDocuments& documents) {
        DocumentDatabase service = documents.service();
        // Links the parent's account p-1 to s1. The student reader needs no such document, as
        // their uid is the student id itself.
        ASSERT_TRUE(service.collection("parents").doc("p-1").set(
            {{"schoolId", "A"}, {"linkedStudentIds", DocumentList{"s1"}}}));
        for (const ReportCard& each :
             {card("c-published", "A", "s1", "Published"), card("c-generated", "A", "s1", "Generated"),
              card("c-pending", "A", "s1", "Pending"), card("c-other-student", "A", "s2", "Published"),
              card("c-other-school", "B", "s1", "Published")})
            ASSERT_TRUE(
                service.collection("report_cards").doc(each.id).set(documentMapFromJson(reportCardToJson(each))));
    }
};

// `reader` has to match a name in the test's list of readers, since that is how a row finds its
// user.
struct ReportCardReadCase {
    const char* reader;
    const char* cardId;
    bool allowed;
};

TEST_P(ReportCardPrivacy, AStudentOrAParentReadsOnlyTheirPublishedCardsOfTheirSchool) {
    const std::vector<std::pair<const char*, AppUser>> readers{
        {"parent", AppUser{.uid = "p-1", .role = UserRole::parent, .schoolId = "A"}},
        {"student", AppUser{.uid = "s1", .role = UserRole::student, .schoolId = "A"}}};
    const std::vector<ReportCardReadCase> cases{
        {"parent", "c-published", true},      {"parent", "c-generated", false},
        {"parent", "c-pending", false},       {"parent", "c-other-student", false},
        {"parent", "c-other-school", false},  {"student", "c-published", true},
        {"student", "c-generated", false},    {"student", "c-other-student", false},
        {"student", "c-other-school", false},
    };
    for (const auto& [name, user] : readers) {
        testing::RuledDocuments documents(user, GetParam());
        seed(documents);
        for (const ReportCardReadCase& c : cases) {
            // The table holds the rows of both readers, and only those of the signed-in one apply.
            // The names are compared as text, since == on two char pointers would compare
            // addresses.
            if (QLatin1String(c.reader) != QLatin1String(name)) continue;
            SCOPED_TRACE(std::string(c.reader) + " reads " + c.cardId);
            auto read = documents.asSignedInUser()->collection("report_cards").doc(c.cardId).get();
            EXPECT_EQ(bool(read), c.allowed) << "by id";
            // Checking the code keeps a missing card or a failing backend from passing as a
            // refusal.
            if (!read) EXPECT_EQ(read.error().code(), "permission-denied");
        }
        // A query of theirs must ask for the published cards; then it gives those alone.
        ReportCardRepositoryImpl repository(*documents.asSignedInUser());
        // Without a condition on the status the query could match the generated and pending cards
        // of s1, so it is refused as a whole instead of being filtered.
        EXPECT_FALSE(repository.getReportCardsByStudent("A", "s1")) << name << ": every status asked for";
        auto published = repository.getPublishedReportCardsByStudent("A", "s1");
        ASSERT_TRUE(published) << published.failure().message.toStdString();
        // Three of the five cards belong to s1 in school A, and one of these is published.
        ASSERT_EQ(published->size(), 1u) << name;
        EXPECT_EQ(published->front().id, "c-published") << name;
    }
}

TEST_P(ReportCardPrivacy, TheProvidersShowAParentTheirChildsPublishedCardsAlone) {
    ReportCardReaderSession session(AppUser{.uid = "p-1", .role = UserRole::parent, .schoolId = "A"}, GetParam());
    // The session is passed as the documents to seed, and before `start`, so the cards are in
    // place when a provider first reads.
    seed(session);
    session.start({});
    ProviderContainer& container = session.container();
    const auto idsOf = [](const std::vector<ReportCard>& cards) {
        QStringList ids;
        for (const ReportCard& each : cards)
            ids << each.id;
        return ids;
    };
    const auto student = container.read(studentReportCardsProvider("s1"));
    ASSERT_TRUE(student.hasValue()) << student.failure().message.toStdString();
    EXPECT_EQ(idsOf(student.value()), QStringList({"c-published"}));
    // Examination e1 also has a published card of s2 in this school, so the list must be narrowed
    // to the linked child as well as to the status.
    const auto exam = container.read(reportCardListProvider("e1"));
    ASSERT_TRUE(exam.hasValue()) << exam.failure().message.toStdString();
    EXPECT_EQ(idsOf(exam.value()), QStringList({"c-published"}));
    // Read by id the database answers "permission-denied", but the provider reports the card as
    // not found.
    const auto unpublished = container.read(reportCardDetailProvider("c-generated"));
    ASSERT_TRUE(unpublished.hasError());
    EXPECT_EQ(unpublished.failure().message, "Report card not found");
    EXPECT_TRUE(container.read(reportCardDetailProvider("c-published")).hasValue());
}

INSTANTIATE_TEST_SUITE_P(Backends, ReportCardPrivacy,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                           testing::postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
