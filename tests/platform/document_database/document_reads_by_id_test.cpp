/*
 * Reads many documents by id in one call and checks that each id gets what its own single read
 * gives, on the memory, SQLite and PostgreSQL backends. The fixture puts the application's access
 * rules on a fresh backend, then stores two schools' documents as the service caller. The tests
 * read them back as an admin, a teacher, a student, the platform or nobody, and compare lists of
 * outcomes in the order of the ids. A denied, missing or malformed id fails only in its own place,
 * while a malformed collection path fails the whole call.
 */
#include "document_database/tenant_access_rules.h"
#include "document_database_fixture.h"

#include "app/shell/tenant_access_rule_table.h"

#include <tuple>

namespace morvik::testing {
namespace {

// The uid, role and school of the first three match the user documents that `SetUp` stores; the
// super admin has no school and no such document.
const CallerIdentity readsAdminOfA{"admin-a", "schooladmin", "school-a"};
const CallerIdentity readsTeacherOfA{"teacher-a", "teacher", "school-a"};
const CallerIdentity readsStudentOfA{"student-a", "student", "school-a"};
const CallerIdentity readsSuperAdmin{"root", "superadmin", ""};

// What one read gave: the document found, missing, or the error's code.
QString readOutcome(const PlatformResult<DocumentSnapshot>& read) {
    // A failed read holds no snapshot to ask, so the error comes first. As plain text, found,
    // missing and denied fit in one comparable list.
    if (!read) return read.error().code();
    return read->exists() ? QStringLiteral("found") : QStringLiteral("missing");
}

// `ids` and `outcomes` run in parallel and have the same length; an id may repeat and then has an
// outcome at each of its places.
struct ReadsByIdCase {
    const char* name;
    CallerIdentity caller;
    QString collection;
    QStringList ids;
    // The outcome of each id's read, in order.
    QStringList outcomes;
};

// A collection's documents read by id in one call, under the application's rules: school A's and
// school B's students and attendance.
class DocumentReadsById : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override {
        // The skip inside the helper returns only from the helper, so `SetUp` has to ask
        // `IsSkipped` and leave by itself.
        skipWhereBackendCannotStart(GetParam());
        if (IsSkipped()) return;
        // The clock stands still at one second after the epoch, so no result depends on when the
        // test runs.
        backend_ = GetParam().make(folder_.path(), [] { return Timestamp::fromMicrosSinceEpoch(1'000'000); });
        ASSERT_TRUE(backend_);
        backend_->setAccessRules(tenantAccessRulesFor(backend_, tenantAccessRuleTable()));
        // The rules already hold at this point, and the data spans both schools, so it is written
        // as the service caller.
        DocumentDatabase service(backend_, serviceCallerIdentity());
        // Two student ids carry quotes, a backslash, a comma and braces, to catch a backend that
        // joins ids into text without escaping them. `at-own` targets `student-a`, the student
        // caller's uid, which makes it that student's own record.
        for (const auto& [collection, id, data] : std::vector<std::tuple<QString, QString, DocumentMap>>{
                 {"users", "admin-a", {{"schoolId", "school-a"}, {"role", "schooladmin"}}},
                 {"users", "teacher-a", {{"schoolId", "school-a"}, {"role", "teacher"}}},
                 {"users", "student-a", {{"schoolId", "school-a"}, {"role", "student"}}},
                 {"students", "st-a1", {{"schoolId", "school-a"}, {"name", "Asha"}}},
                 {"students", "st-a2", {{"schoolId", "school-a"}, {"name", "Chetan"}}},
                 {"students", "st-b1", {{"schoolId", "school-b"}, {"name", "Bilal"}}},
                 {"students", R"(q"u\o'te)", {{"schoolId", "school-a"}, {"name", "Quote"}}},
                 {"students", "{c,1}", {{"schoolId", "school-a"}, {"name", "Braces"}}},
                 {"attendance", "at-a1", {{"schoolId", "school-a"}, {"targetId", "st-a1"}, {"status", "present"}}},
                 {"attendance", "at-own", {{"schoolId", "school-a"}, {"targetId", "student-a"}, {"status", "absent"}}},
                 {"attendance", "at-b1", {{"schoolId", "school-b"}, {"targetId", "st-b1"}, {"status", "present"}}},
             })
            ASSERT_TRUE(service.collection(collection).doc(id).set(data)) << id.toStdString();
    }

    // Reads the case's ids in one call and one at a time; both must give the case's outcomes and the
    // same documents.
    void expectReads(const ReadsByIdCase& each) const {
        // One test runs many cases, so a failure needs the case's name.
        SCOPED_TRACE(each.name);
        const CollectionReference collection = DocumentDatabase(backend_, each.caller).collection(each.collection);
        const auto many = collection.getAll(each.ids);
        // The call as a whole succeeds even where single ids fail, and gives one result for each
        // id asked, repeats included.
        ASSERT_TRUE(many) << many.error().message().toStdString();
        ASSERT_EQ(many->size(), static_cast<std::size_t>(each.ids.size()));
        QStringList manyOutcomes;
        QStringList singleOutcomes;
        for (qsizetype i = 0; i < each.ids.size(); ++i) {
            const PlatformResult<DocumentSnapshot>& read = (*many)[static_cast<std::size_t>(i)];
            const auto single = collection.doc(each.ids[i]).get();
            manyOutcomes << readOutcome(read);
            singleOutcomes << readOutcome(single);
            // Only two successful reads have data to compare; where just one of them fails, the
            // outcome lists below differ.
            if (read && single) {
                EXPECT_EQ(read->id(), each.ids[i]);
                EXPECT_TRUE(read->data() == single->data()) << each.ids[i].toStdString();
            }
        }
        EXPECT_EQ(manyOutcomes, each.outcomes);
        EXPECT_EQ(singleOutcomes, each.outcomes);
    }

    TemporaryFolder folder_;
    std::shared_ptr<DocumentDatabaseBackend> backend_;
};

TEST_P(DocumentReadsById, EachDocumentIsReadAsItsOwnGetReadsIt) {
    const QString denied = errorCodes::permissionDenied;
    // `{"ghost", "st-a1", "ghost"}` gives missing, found, missing: repeats are neither merged nor
    // moved. `c` and `q"u` are pieces of stored ids and must be missing, which they would not be
    // if an id were split at its comma or cut at its quote. An empty list gives an empty result,
    // not an error.
    for (const ReadsByIdCase& each : std::vector<ReadsByIdCase>{
             {"the school's own", readsAdminOfA, "students", {"st-a2", "st-a1"}, {"found", "found"}},
             {"missing ones", readsAdminOfA, "students", {"ghost", "st-a1", "ghost"}, {"missing", "found", "missing"}},
             {"ids with quotes, commas and braces",
              readsAdminOfA,
              "students",
              {R"(q"u\o'te)", "{c,1}", "c", R"(q"u)"},
              {"found", "found", "missing", "missing"}},
             {"another school's", readsAdminOfA, "students", {"st-b1"}, {denied}},
             {"a mix for a teacher",
              readsTeacherOfA,
              "students",
              {"st-a1", "ghost", "st-b1", "st-a2", "st-a1"},
              {"found", "missing", denied, "found", "found"}},
             {"a student's own attendance and no other",
              readsStudentOfA,
              "attendance",
              {"at-own", "at-a1", "at-b1"},
              {"found", denied, denied}},
             {"every school for the platform",
              readsSuperAdmin,
              "attendance",
              {"at-b1", "at-a1", "ghost"},
              {"found", "found", "missing"}},
             {"nobody signed in", CallerIdentity{}, "students", {"st-a1"}, {errorCodes::unauthenticated}},
             {"bad ids fail their own reads",
              readsAdminOfA,
              "students",
              {"st-a1", "a/b", "", "st-a2"},
              {"found", errorCodes::invalidArgument, errorCodes::invalidArgument, "found"}},
             {"none", readsAdminOfA, "students", {}, {}},
         })
        expectReads(each);
}

// More ids than one statement asks for: every part of the read is answered in place.
TEST_P(DocumentReadsById, AReadOfThousandsOfIdsAnswersEveryOne) {
    QStringList ids;
    QStringList outcomes;
    for (int i = 0; i < 2500; ++i) {
        // Holds for i = 0, 997 and 1994, which ask for `st-a2`, `st-a1` and `st-a2`; the other
        // 2497 ids are missing. The few hits lie far apart, so an answer put in the wrong place
        // shows.
        const bool found = i % 997 == 0;
        ids << (found ? (i % 2 ? QStringLiteral("st-a1") : QStringLiteral("st-a2")) : QStringLiteral("none-%1").arg(i));
        outcomes << (found ? "found" : "missing");
    }
    // The last of the 2501 ids is one the teacher may not read, so the end of the list is checked
    // for a denial too.
    ids << QStringLiteral("st-b1");
    outcomes << errorCodes::permissionDenied;
    expectReads({"thousands", readsTeacherOfA, "students", ids, outcomes});
}

TEST_P(DocumentReadsById, ABadCollectionFailsTheWholeRead) {
    // The empty segment in `a//b` makes the path invalid for every id alike, so there is one error
    // and no list of results.
    const auto read = DocumentDatabase(backend_, readsAdminOfA).collection("a//b").getAll({"x"});
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code(), errorCodes::invalidArgument);
}

// Runs each test once per backend, with names that end in the backend, such as `/Sqlite`.
INSTANTIATE_TEST_SUITE_P(Backends, DocumentReadsById, everyBackend(), backendCaseName);

} // namespace
} // namespace morvik::testing
