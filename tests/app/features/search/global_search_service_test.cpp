/*
 * Runs live student searches against a database in memory. search() starts one subscription, whose
 * answers arrive through the event loop and overwrite the one before; foundIds() turns the latest
 * into ids for comparison. The parameterised suites vary the query and the user's reach, and the
 * single tests take up the limit, refusals, failed reads, later changes and the texts of a row.
 * The backend stays within reach of the tests, so that they can cut it off beneath the same
 * database.
 */
#include "app/features/search/data/global_search_service.h"

#include "document_database/memory_document_database.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include <memory>
#include <ostream>

namespace morvik {
namespace {

using testing::processEventsUntil;

// The school given here is the user's own. The school in effect is handed to the search
// separately, and the two differ when the operator previews a school.
AppUser userOf(UserRole role, std::optional<QString> schoolId = std::nullopt) {
    return AppUser{.uid = QStringLiteral("u-search"), .role = role, .schoolId = std::move(schoolId)};
}

// A student register in memory and the latest answer of one live search over it.
class GlobalSearch : public ::testing::Test {
protected:
    // firstName and schoolId are set last and win over equal keys in `more`. The default school s1
    // is the one most searches here run in.
    void putStudent(const QString& id, const QString& firstName, const QString& schoolId = QStringLiteral("s1"),
                    DocumentMap more = {}) {
        more.set(QStringLiteral("firstName"), firstName);
        more.set(QStringLiteral("schoolId"), schoolId);
        ASSERT_TRUE(documents.collection(QStringLiteral("students")).doc(id).set(more));
    }

    // Starts the search and waits for its first answer.
    void search(const std::optional<AppUser>& user, const std::optional<QString>& schoolId, const QString& query) {
        // Without the reset, the answer of an earlier search in the same test would end the wait
        // below at once.
        answer.reset();
        answers = 0;
        // The service is a temporary and is gone after this statement, while the subscription goes
        // on delivering. The callback writes to the fixture, so it must not run after the fixture
        // has ended.
        registration = GlobalSearchService(documents).watchStudents(
            user, schoolId, query, [this](const FailureOr<std::vector<StudentSearchHit>>& hits) {
                answer = hits;
                ++answers;
            });
        ASSERT_TRUE(processEventsUntil([this] { return answer.has_value(); }));
    }

    QStringList foundIds() const {
        QStringList ids;
        // Two layers are tested: whether an answer came at all, and whether it holds hits or a
        // failure. The marker keeps a failure from passing for an empty result, which several
        // cases expect.
        if (!answer || !*answer) return {QStringLiteral("<failed>")};
        for (const StudentSearchHit& hit : **answer)
            ids << hit.id;
        return ids;
    }

    // Declared before `documents`, which is initialised from it. Kept as its own member so that
    // setUnreachable() can be called on the store behind the database.
    std::shared_ptr<MemoryDocumentDatabase> backend = std::make_shared<MemoryDocumentDatabase>();
    DocumentDatabase documents{backend};
    std::optional<FailureOr<std::vector<StudentSearchHit>>> answer;
    // Counts the answers since search() began, which shows whether a cancelled search still
    // delivers.
    int answers = 0;
    // Declared last and so destroyed first, before the members that the callback writes to.
    Subscription registration;
};

// The expected ids are in the order of the answer, so a case checks the sorting as well as the
// match.
struct PrefixCase {
    const char* name;
    QString query;
    QStringList ids;

    friend void PrintTo(const PrefixCase& c, std::ostream* out) { *out << c.name; }
};

class GlobalSearchPrefix : public GlobalSearch, public ::testing::WithParamInterface<PrefixCase> {};

// Each stored name tries one rule. "Ra" equals the query and must be included, "ravi" and "RAVI"
// differ from it in case, " Raman" begins with a blank, and "Kiran Rao" has the letters further
// in. All are in one school, and the user is one who may search it, so the query alone decides.
TEST_P(GlobalSearchPrefix, FindsFirstNamesBeginningWithTheQueryAsTyped) {
    putStudent(QStringLiteral("rahul"), QStringLiteral("Rahul"));
    putStudent(QStringLiteral("raj"), QStringLiteral("Raj"));
    putStudent(QStringLiteral("ra"), QStringLiteral("Ra"));
    putStudent(QStringLiteral("lower"), QStringLiteral("ravi"));
    putStudent(QStringLiteral("upper"), QStringLiteral("RAVI"));
    putStudent(QStringLiteral("blank"), QStringLiteral(" Raman"));
    putStudent(QStringLiteral("priya"), QStringLiteral("Priya"));
    putStudent(QStringLiteral("inner"), QStringLiteral("Kiran Rao"));
    search(userOf(UserRole::schoolAdmin, QStringLiteral("s1")), QStringLiteral("s1"), GetParam().query);
    EXPECT_EQ(foundIds(), GetParam().ids);
}

// An empty list of ids stands for a search that succeeded and found nobody; a failure would show
// as the marker from foundIds() and not match.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlobalSearchPrefix,
    ::testing::Values(
        PrefixCase{"upper-case prefix, in name order",
                   QStringLiteral("Ra"),
                   {QStringLiteral("ra"), QStringLiteral("rahul"), QStringLiteral("raj")}},
        PrefixCase{"lower-case prefix finds only lower-case names", QStringLiteral("ra"), {QStringLiteral("lower")}},
        PrefixCase{"a whole name", QStringLiteral("Raj"), {QStringLiteral("raj")}},
        PrefixCase{"a blank is not trimmed", QStringLiteral(" "), {QStringLiteral("blank")}},
        PrefixCase{"the middle of a name does not match", QStringLiteral("Rao"), {}},
        PrefixCase{"no such beginning", QStringLiteral("Z"), {}}));

TEST_F(GlobalSearch, GivesAtMostTenStudentsInOrderOfFirstName) {
    // The numbers are stored out of order, so the order of writing cannot pass for the order of
    // names. Padding to two digits makes text order equal number order: unpadded, "Ra10" would
    // sort before "Ra2".
    for (const int n : {7, 12, 1, 10, 3, 11, 5, 9, 2, 8, 4, 6})
        putStudent(QStringLiteral("st%1").arg(n, 2, 10, QLatin1Char('0')),
                   QStringLiteral("Ra%1").arg(n, 2, 10, QLatin1Char('0')));
    search(userOf(UserRole::principal, QStringLiteral("s1")), QStringLiteral("s1"), QStringLiteral("Ra"));
    // Twelve names match and Ra11 and Ra12 must be the ones left out, so the sorting has to come
    // before the cut.
    QStringList firstTen;
    for (int n = 1; n <= 10; ++n)
        firstTen << QStringLiteral("st%1").arg(n, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(foundIds(), firstTen);
    EXPECT_EQ(GlobalSearchService::resultLimit, 10);
}

// `user` carries the user's own school and `effectiveSchool` the one the search is told to use;
// both are given so that a case can set them apart.
struct ReachCase {
    const char* name;
    AppUser user;
    std::optional<QString> effectiveSchool;
    QStringList ids;

    friend void PrintTo(const ReachCase& c, std::ostream* out) { *out << c.name; }
};

class GlobalSearchReach : public GlobalSearch, public ::testing::WithParamInterface<ReachCase> {};

// Both names begin with "A", so the school alone decides who is found. Aarav sorts before Asha,
// which is why the case across all schools expects beta before alpha, the reverse of the order of
// writing.
TEST_P(GlobalSearchReach, KeepsToTheSchoolInEffect) {
    putStudent(QStringLiteral("alpha"), QStringLiteral("Asha"), QStringLiteral("s1"));
    putStudent(QStringLiteral("beta"), QStringLiteral("Aarav"), QStringLiteral("s2"));
    const ReachCase& c = GetParam();
    search(c.user, c.effectiveSchool, QStringLiteral("A"));
    EXPECT_EQ(foundIds(), c.ids);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlobalSearchReach,
    ::testing::Values(ReachCase{"a user of one school never sees another's",
                                userOf(UserRole::schoolAdmin, QStringLiteral("s1")),
                                QStringLiteral("s1"),
                                {QStringLiteral("alpha")}},
                      ReachCase{"the operator previewing a school sees that school",
                                userOf(UserRole::superAdmin),
                                QStringLiteral("s2"),
                                {QStringLiteral("beta")}},
                      ReachCase{"the operator without a school sees every school",
                                userOf(UserRole::superAdmin),
                                std::nullopt,
                                {QStringLiteral("beta"), QStringLiteral("alpha")}},
                      ReachCase{"a user without a school sees nobody", userOf(UserRole::principal), std::nullopt, {}}));

TEST_F(GlobalSearch, RefusesAParentWithoutReadingAnyDocument) {
    putStudent(QStringLiteral("alpha"), QStringLiteral("Asha"));
    backend->setUnreachable(true); // a read would fail "unavailable" instead
    search(userOf(UserRole::parent, QStringLiteral("s1")), QStringLiteral("s1"), QStringLiteral("A"));
    ASSERT_FALSE(*answer);
    EXPECT_EQ(answer->failure(), ServerFailure(QStringLiteral("Permission denied: studentView")));
    // A refusal comes as an answer like any other, but leaves nothing to follow.
    EXPECT_FALSE(registration.isActive());

    // The backend is still unreachable here, so an attempted read would give the failure marker
    // instead of the empty list.
    search(userOf(UserRole::principal), std::nullopt, QStringLiteral("A"));
    EXPECT_EQ(foundIds(), QStringList()) << "nobody in reach needs no read either";
}

TEST_F(GlobalSearch, ReportsAFailedReadWithItsCode) {
    backend->setUnreachable(true);
    search(userOf(UserRole::principal, QStringLiteral("s1")), QStringLiteral("s1"), QStringLiteral("A"));
    ASSERT_FALSE(*answer);
    // The code leads the message; comparing only the beginning leaves the wording after it free.
    EXPECT_TRUE(answer->failure().message.startsWith(QStringLiteral("unavailable")))
        << answer->failure().message.toStdString();
}

TEST_F(GlobalSearch, FollowsChangesUntilTheRegistrationGoes) {
    putStudent(QStringLiteral("alpha"), QStringLiteral("Asha"));
    search(userOf(UserRole::principal, QStringLiteral("s1")), QStringLiteral("s1"), QStringLiteral("A"));
    ASSERT_EQ(foundIds(), QStringList{QStringLiteral("alpha")});

    putStudent(QStringLiteral("beta"), QStringLiteral("Aarav"));
    // A failure would give a list of one marker, so a size of two can come only from a real answer
    // holding both students.
    ASSERT_TRUE(processEventsUntil([this] { return foundIds().size() == 2; }));
    EXPECT_EQ(foundIds(), (QStringList{QStringLiteral("beta"), QStringLiteral("alpha")}));

    registration.cancel();
    // Taken after the cancel. "Anu" matches the query and would be delivered to a live search, and
    // draining the events gives such an answer the chance to arrive before the counts are
    // compared.
    const int heard = answers;
    putStudent(QStringLiteral("gamma"), QStringLiteral("Anu"));
    testing::drainEvents();
    EXPECT_EQ(answers, heard);
}

TEST_F(GlobalSearch, RowsShowMissingFieldsAsEmpty) {
    putStudent(QStringLiteral("full"), QStringLiteral("Asha"), QStringLiteral("s1"),
               {{"lastName", "Rao"}, {"classId", "c5"}, {"sectionId", "A"}});
    putStudent(QStringLiteral("bare"), QStringLiteral("Aarav"), QStringLiteral("s1"), {{"classId", "c5"}});
    search(userOf(UserRole::principal, QStringLiteral("s1")), QStringLiteral("s1"), QStringLiteral("A"));
    ASSERT_TRUE(*answer);
    ASSERT_EQ((*answer)->size(), 2u);
    // Aarav sorts before Asha, so the bare student comes first although it was stored second. Its
    // title has no trailing blank for the missing last name, whereas the subtitle keeps its dash
    // with nothing after it.
    const StudentSearchHit& bare = (**answer)[0];
    EXPECT_EQ(bare.title(), QStringLiteral("Aarav"));
    EXPECT_EQ(bare.subtitle(), QStringLiteral("Admissions > Grade c5 - "));
    const StudentSearchHit& full = (**answer)[1];
    EXPECT_EQ(full.title(), QStringLiteral("Asha Rao"));
    EXPECT_EQ(full.subtitle(), QStringLiteral("Admissions > Grade c5 - A"));
}

} // namespace
} // namespace morvik
