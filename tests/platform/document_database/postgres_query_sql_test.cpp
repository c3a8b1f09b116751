/*
 * Compares the SQL made for document queries with the shared evaluator, and checks that the
 * application's ordered pages can be read from an index. The first suite writes the same documents
 * to a PostgreSQL store and a memory store, runs each query on both, and then runs the generated
 * statement by itself. A recorder around a backend keeps the query as the client completed it, and
 * postgresQuerySql is given that completed query. A separate test orders text in a database with a
 * language collation. The last suite asks the planner for the plan of each application query and
 * looks for the index name and for a sort.
 */
#include "document_database_fixture.h"

#include "document_database/postgres_connection.h"
#include "document_database/postgres_query_sql.h"

#include "app/core/session/core_collections.h"
#include "app/features/accounting/data/accounting_collections.h"
#include "app/features/payments/data/payment_collections.h"
#include "app/features/students/data/student_collections.h"

#include "support/forwarding_backend.h"

#include <cmath>
#include <limits>

namespace morvik::testing {
namespace {

using SqlOrderDirection = Query::Direction;

constexpr double sqlOrderNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double sqlOrderInfinity = std::numeric_limits<double>::infinity();
// As a double this rounds up to 2^63, so a comparison made in doubles would tie it with the real
// 9223372036854775808.0, although the integer is one less.
constexpr qint64 sqlOrderLargest = std::numeric_limits<qint64>::max();
constexpr qint64 sqlOrderSmallest = std::numeric_limits<qint64>::min();

// Documents whose field "v" holds a value of every type, with ties (1 and 1.0, -0 and 0, two NaNs),
// integers next to the doubles that round to them, text that UTF-16 order sorts otherwise than code
// points, lists and maps (which SQL orders by type alone) and a document without it. "w" gives a
// second order with ties, "m.x" a nested one, "updatedAt" a school's page.
std::vector<std::pair<QString, DocumentMap>> sqlOrderDocuments() {
    // The list holds 31 scalars, then 4 lists and 2 maps, and the limits of the cases below rely
    // on these counts. The emoji and U+E000 show the two text orders apart: in UTF-16 the emoji
    // begins with the unit D83D and sorts before E000, while by code point 1F600 comes after it.
    const std::vector<std::pair<QString, DocumentValue>> values{
        {"null", DocumentValue()},
        {"false", false},
        {"true", true},
        {"nan-a", sqlOrderNaN},
        {"nan-b", -sqlOrderNaN},
        {"minus-infinity", -sqlOrderInfinity},
        {"smallest", sqlOrderSmallest},
        {"minus-two-to-63", -9223372036854775808.0},
        {"minus-two-and-a-half", -2.5},
        {"minus-zero", -0.0},
        {"zero", qint64{0}},
        {"zero-real", 0.0},
        {"tiny", std::numeric_limits<double>::denorm_min()},
        {"one", qint64{1}},
        {"one-real", 1.0},
        {"two-to-53-real", 9007199254740992.0},
        {"two-to-53-and-1", qint64{9007199254740993}},
        {"largest-but-one", sqlOrderLargest - 1},
        {"largest", sqlOrderLargest},
        {"two-to-63", 9223372036854775808.0},
        {"infinity", sqlOrderInfinity},
        {"before-epoch", Timestamp(-5, 999'999'999)},
        {"epoch", Timestamp(0, 0)},
        {"epoch-and-1ns", Timestamp(0, 1)},
        {"empty-text", QString()},
        {"upper-a", QStringLiteral("A")},
        {"lower-a", QStringLiteral("a")},
        {"e-acute", QStringLiteral("\u00e9")},
        {"private-use", QStringLiteral("\ue000")},
        {"emoji", QStringLiteral("\U0001F600")},
        {"quote", QStringLiteral("it's \\ here")},
        {"list-empty", DocumentList{}},
        {"list-1", DocumentList{1}},
        {"list-1-2", DocumentList{1, 2}},
        {"list-text", DocumentList{QStringLiteral("a")}},
        {"map-empty", DocumentMap{}},
        {"map-a", DocumentMap{{"a", 1}}},
    };
    std::vector<std::pair<QString, DocumentMap>> documents;
    // The place in the list decides a document's other fields, so inserting a value in the middle
    // changes the school, "w", "m" and update time of those after it, and with them what the cases
    // with a cursor cover.
    int n = 0;
    for (const auto& [id, value] : values) {
        DocumentMap data{{"v", value}, {"schoolId", n % 3 == 0 ? "school-b" : "school-a"}};
        // Every fifth document has no "w". In the others it is the text "x" or the integer 0 or 1,
        // so an order by "w" has long ties and meets two types. "epoch" is number 22: 22 % 5 is 2
        // and 22 % 3 is 1, so its "w" is "x".
        if (n % 5 != 4)
            data.set(QStringLiteral("w"), n % 3 == 1 ? DocumentValue(QStringLiteral("x")) : DocumentValue(n % 2));
        if (n % 4 == 0) data.set(QStringLiteral("m"), DocumentMap{{"x", value}});
        // Pairs of documents share an update time.
        data.set(QStringLiteral("updatedAt"), Timestamp(1'700'000'000 + n / 2, 0));
        // The id comes from the value's label, so a failed comparison of id lists shows at once
        // which values were out of place.
        documents.emplace_back(id, std::move(data));
        ++n;
    }
    documents.emplace_back("no-v", DocumentMap{{"schoolId", "school-a"}, {"w", 1}});
    return documents;
}

// A backend that hands everything to another and keeps the last query it was asked, as the client
// completed it.
class QuerySpecRecorder final : public ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;

    PlatformResult<std::vector<StoredDocument>> runQuery(const CallerIdentity& caller,
                                                         const QuerySpec& query) override {
        // Each query replaces the one before, so a test must read this before it runs another
        // query through the same recorder.
        last = query;
        return ForwardingBackend::runQuery(caller, query);
    }

    std::optional<QuerySpec> last;
};

// A query of the collection, optionally after one of its documents.
struct SqlOrderCase {
    // Also used as the name of the generated test, where GoogleTest accepts only letters, digits
    // and underscores.
    const char* name;
    // A plain function pointer, so the lambdas cannot capture anything. It is called once for each
    // store, which gives both the same query.
    Query (*build)(const CollectionReference& collection);
    // The id of a document in the collection that the results start after, or null to start at the
    // beginning. The document must exist and should hold the fields the query orders by.
    const char* after = nullptr;
    // SQL gives the result itself; otherwise the evaluator finishes it (a list or map to order).
    bool sqlAnswers = true;

    friend void PrintTo(const SqlOrderCase& each, std::ostream* out) { *out << each.name; }
};

// The same documents in a PostgreSQL store and in the memory store, whose queries are the shared
// evaluator's over every document.
class PostgresSqlOrder : public ::testing::TestWithParam<SqlOrderCase> {
protected:
    // Runs once for all the cases, which only read the documents. When something cannot be opened
    // it returns with the pointers still empty, and SetUp decides what that means for each case.
    static void SetUpTestSuite() {
        PostgresTestServer& server = PostgresTestServer::shared();
        if (!server.isRunning()) return;
        auto info = server.createStore();
        if (!info) return;
        auto opened = PostgresDocumentDatabase::open(*info);
        auto raw = PostgresConnection::open(*info);
        // Both connections are kept or neither is, so a case does not run with a store it can
        // query only one way.
        if (!opened || !raw) return;
        postgres_ = std::move(*opened);
        raw_ = std::move(*raw);
        evaluated_ = std::make_shared<QuerySpecRecorder>(std::make_shared<MemoryDocumentDatabase>());
        for (const auto& [id, data] : sqlOrderDocuments()) {
            // Both stores are written through the same client calls, so a later difference comes
            // from the queries and not from how the documents were put in. A failed write is
            // reported and the loop goes on.
            for (const auto& backend : {postgres_, std::shared_ptr<DocumentDatabaseBackend>(evaluated_)})
                if (auto written = DocumentDatabase(backend).collection("mixed").doc(id).set(data); !written)
                    ADD_FAILURE() << id.toStdString() << ": " << written.error().message().toStdString();
        }
    }
    // The members are static, so without this the connections would stay open until the program
    // ends.
    static void TearDownTestSuite() {
        postgres_.reset();
        evaluated_.reset();
        raw_.reset();
    }

    // Tells two situations apart: with no server running the reason goes to
    // skipWithoutPostgresServer, while a running server that gave no store fails the case.
    void SetUp() override {
        if (!PostgresTestServer::shared().isRunning()) {
            skipWithoutPostgresServer(PostgresTestServer::shared().failure());
            return;
        }
        ASSERT_TRUE(postgres_ && raw_) << "no store of documents";
    }

    // The cursor document is read from the same backend the query runs on, so each store pages
    // from its own copy. The result of that read is dereferenced unchecked, which is why the id in
    // a case has to exist.
    static Query queryOf(const std::shared_ptr<DocumentDatabaseBackend>& backend, const SqlOrderCase& each) {
        const CollectionReference collection = DocumentDatabase(backend).collection("mixed");
        Query query = each.build(collection);
        if (each.after) query = query.startAfter(*collection.doc(each.after).get());
        return query;
    }

    static inline std::shared_ptr<DocumentDatabaseBackend> postgres_;
    static inline std::shared_ptr<QuerySpecRecorder> evaluated_;
    static inline std::unique_ptr<PostgresConnection> raw_;
};

TEST_P(PostgresSqlOrder, GivesTheEvaluatorsDocumentsInItsOrder) {
    const SqlOrderCase& each = GetParam();
    const Query query = queryOf(postgres_, each);
    const Query evaluatedQuery = queryOf(evaluated_, each);
    const QStringList expected = idsOf(evaluatedQuery.get());
    // Two empty lists, or two lists with the same error, would compare equal below and prove
    // nothing, so the evaluator must first have found documents.
    ASSERT_FALSE(expected.isEmpty() || expected.front().startsWith("error")) << expected.join(' ').toStdString();

    // This goes through the whole backend, which may let the evaluator finish what SQL only
    // narrows down, so it must agree in every case, whoever gives the final order.
    EXPECT_EQ(idsOf(query.get()), expected);
    EXPECT_EQ(*query.count(), *evaluatedQuery.count());

    // The statement alone, as SQL orders it, of the query as the client completed it.
    ASSERT_TRUE(evaluated_->last);
    // The completed query is taken from the memory side's recorder, and only the id is selected
    // because the comparison is between lists of ids.
    const PostgresQuerySql sql = postgresQuerySql(*evaluated_->last, PostgresQueryForm::documents, "id");
    // Run on the raw connection, the rows arrive as SQL ordered them, with no evaluator after it.
    auto rows = raw_->run(sql.statement.sql.constData(), sql.statement.parameters);
    ASSERT_TRUE(rows) << rows.error().message.toStdString() << "\n" << sql.statement.sql.toStdString();
    QStringList ordered;
    for (int row = 0; row < rows->size(); ++row)
        ordered << rows->text(row, 0);
    if (each.sqlAnswers) {
        EXPECT_TRUE(sql.answered);
        EXPECT_EQ(ordered, expected) << sql.statement.sql.toStdString();
    } else {
        // A case marked for the evaluator must really need it. This fails when SQL both claims the
        // whole answer and gives the right order, so a change that teaches SQL such a query also
        // has to change the mark.
        EXPECT_TRUE(!sql.answered || ordered != expected) << "a case SQL answers alone";
    }
}

// The limits follow from the list of values. Ascending, 31 documents are exactly the scalars;
// descending, the first 4 are the 2 maps and 2 of the lists, whose order among themselves needs
// the evaluator. Descending after "quote", 12 documents are 3 texts, 3 timestamps and the 6
// largest numbers, so the page crosses two changes of type. After "one-real", 6 documents run from
// the real 2^53 to infinity and pass both places where an integer lies beside the double it rounds
// to.
INSTANTIATE_TEST_SUITE_P(
    Cases, PostgresSqlOrder,
    ::testing::Values(
        SqlOrderCase{"ValuesOfEveryTypeAscending", [](const CollectionReference& c) { return c.orderBy("v"); }, nullptr,
                     false},
        SqlOrderCase{"ScalarsAscendingUpToTheLists",
                     [](const CollectionReference& c) { return c.orderBy("v").limit(31); }},
        SqlOrderCase{
            "ListsAndMapsFirstDescending",
            [](const CollectionReference& c) { return c.orderBy("v", SqlOrderDirection::descending).limit(4); },
            nullptr, false},
        SqlOrderCase{
            "DescendingAfterTheLists",
            [](const CollectionReference& c) { return c.orderBy("v", SqlOrderDirection::descending).limit(12); },
            "quote"},
        SqlOrderCase{"AfterANaNTheOtherNaNThenNumbers",
                     [](const CollectionReference& c) { return c.orderBy("v").limit(5); }, "nan-a"},
        SqlOrderCase{"AfterMinusZeroTheZerosThatTieWithIt",
                     [](const CollectionReference& c) { return c.orderBy("v").limit(4); }, "minus-zero"},
        SqlOrderCase{"IntegersBesideTheDoublesTheyRoundTo",
                     [](const CollectionReference& c) { return c.orderBy("v").limit(6); }, "one-real"},
        SqlOrderCase{
            "DescendingAfterTheLargestIntegerButOne",
            [](const CollectionReference& c) { return c.orderBy("v", SqlOrderDirection::descending).limit(5); },
            "largest-but-one"},
        SqlOrderCase{"TextInCodePointOrder", [](const CollectionReference& c) { return c.orderBy("v").limit(7); },
                     "epoch-and-1ns"},
        SqlOrderCase{
            "DescendingAfterATimestamp",
            [](const CollectionReference& c) { return c.orderBy("v", SqlOrderDirection::descending).limit(6); },
            "epoch"},
        SqlOrderCase{"AfterAListTheEvaluatorOrders", [](const CollectionReference& c) { return c.orderBy("v"); },
                     "list-1", false},
        SqlOrderCase{"NumbersAboveZero", [](const CollectionReference& c) { return c.whereGreaterThan("v", 0); }},
        SqlOrderCase{"NumbersFromMinusZero",
                     [](const CollectionReference& c) { return c.whereGreaterThanOrEqualTo("v", -0.0).limit(5); }},
        SqlOrderCase{"NumbersBelowTheLargestDouble",
                     [](const CollectionReference& c) { return c.whereLessThan("v", 9223372036854775808.0); }},
        SqlOrderCase{"AnIntegerEqualsItsReal", [](const CollectionReference& c) { return c.whereEqualTo("v", 1.0); }},
        SqlOrderCase{"NaNEqualsNaN", [](const CollectionReference& c) { return c.whereEqualTo("v", sqlOrderNaN); }},
        SqlOrderCase{"IntegersAboveTheDoubleTheyRoundTo",
                     [](const CollectionReference& c) { return c.whereGreaterThan("v", 9007199254740992.0); }},
        SqlOrderCase{"TextBelowLowerB",
                     [](const CollectionReference& c) { return c.whereLessThan("v", QStringLiteral("b")); }},
        SqlOrderCase{"TimestampsUpToTheEpoch",
                     [](const CollectionReference& c) { return c.whereLessThanOrEqualTo("v", Timestamp(0, 0)); }},
        SqlOrderCase{"BooleansBelowTrue", [](const CollectionReference& c) { return c.whereLessThan("v", true); }},
        SqlOrderCase{"RangeOfAListIsTheEvaluators",
                     [](const CollectionReference& c) { return c.whereGreaterThan("v", DocumentList{1}); }, nullptr,
                     false},
        SqlOrderCase{"TwoOrdersInOneDirection",
                     [](const CollectionReference& c) { return c.orderBy("w").orderBy("v").limit(9); }, "epoch"},
        SqlOrderCase{"TwoOrdersInMixedDirections",
                     [](const CollectionReference& c) {
                         // With mixed directions, "after the cursor" cannot be a single row
                         // comparison in SQL, because that compares all its columns the same way.
                         // From "one", whose "w" is "x", the page takes the five remaining
                         // documents with "x" and then four whose "w" is 1, so it also crosses a
                         // change of the first order.
                         return c.orderBy("w", SqlOrderDirection::descending).orderBy("v").limit(9);
                     },
                     "one"},
        SqlOrderCase{
            "IdsDescending",
            [](const CollectionReference& c) { return c.orderByDocumentId(SqlOrderDirection::descending).limit(6); },
            "minus-zero"},
        SqlOrderCase{"ASchoolsPageByUpdateTime",
                     [](const CollectionReference& c) {
                         // "epoch" and "epoch-and-1ns" are numbers 22 and 23, both of school-a,
                         // and share the update time 1,700,000,011. The page therefore starts in
                         // the middle of a tie, where the time alone cannot say what comes after
                         // the cursor.
                         return c.whereEqualTo("schoolId", "school-a").orderBy("updatedAt").limit(5);
                     },
                     "epoch"},
        SqlOrderCase{"ASchoolsPageSinceATime",
                     [](const CollectionReference& c) {
                         // The time is that of numbers 8 and 9, and 9 belongs to school-b. The
                         // four documents are numbers 8, 10, 11 and 13: the first lies exactly on
                         // the bound, which must be included, and the next two share a time.
                         return c.whereEqualTo("schoolId", "school-a")
                             .whereGreaterThanOrEqualTo("updatedAt", Timestamp(1'700'000'004, 0))
                             .orderBy("updatedAt")
                             .limit(4);
                     }},
        SqlOrderCase{"ANestedField", [](const CollectionReference& c) { return c.orderBy("m.x").limit(7); }}),
    [](const ::testing::TestParamInfo<SqlOrderCase>& info) { return std::string(info.param.name); });

// A school's server sorts its own text by language (the test server's is "C"): the order key keeps the
// service's code-point order in a database whose default collation sorts "a" before "B".
TEST(PostgresSqlTextOrder, IsCodePointOrderWhateverTheDatabasesCollation) {
    PostgresTestServer& server = PostgresTestServer::shared();
    if (!server.isRunning()) {
        skipWithoutPostgresServer(server.failure());
        return;
    }
    // PostgreSQL lets a new database have another locale than its template only when the template
    // is template0. The ICU root locale 'und' sorts these names a, B, é, f, Z, which differs from
    // code-point order.
    const QString created = server.runAsSuperUser(
        "CREATE DATABASE morvik_language_order LOCALE_PROVIDER icu ICU_LOCALE 'und' TEMPLATE template0");
    // An empty string means the statement succeeded; otherwise the comparison prints the server's
    // message.
    ASSERT_EQ(created, QString());
    auto opened =
        PostgresDocumentDatabase::open(server.connectionInfo("morvik_language_order", PostgresTestServer::superUser));
    ASSERT_TRUE(opened) << opened.error().message().toStdString();
    const CollectionReference names =
        DocumentDatabase(std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened))).collection("names");
    // Each name is its document's id as well, so the lists of ids below can be read directly as
    // the order of the names.
    for (const char* name : {"a", "B", "\u00e9", "f", "Z"})
        ASSERT_TRUE(names.doc(QString::fromUtf8(name)).set({{"name", QString::fromUtf8(name)}}));

    // The code points are 66, 90, 97, 102 and 233, so both capitals come before the small letters
    // and é is last.
    const QStringList codePoints{"B", "Z", "a", "f", "\u00e9"};
    EXPECT_EQ(idsOf(names.orderBy("name").get()), codePoints);
    // The cursor has to follow the same order: after "Z" come three names, while in the language
    // order "Z" is the last and nothing would follow.
    EXPECT_EQ(idsOf(names.orderBy("name").startAfter(*names.doc("Z").get()).get()), codePoints.mid(2));
    // A range needs it as well: "B" and "Z" are below "a" by code point, while in the language
    // order no name is.
    EXPECT_EQ(idsOf(names.whereLessThan("name", QStringLiteral("a")).get()), codePoints.mid(0, 2));
}

// A query the application makes and the index that gives its documents in order.
struct OrderIndexCase {
    const char* name;
    // The name PostgreSQL prints in the plan, so renaming an index in the schema means changing it
    // here too.
    const char* index;
    // Takes the database rather than a collection, because the cases query different collections.
    Query (*build)(const DocumentDatabase& db);
    // The query starts after the student "s1".
    bool afterStudent = false;

    friend void PrintTo(const OrderIndexCase& each, std::ostream* out) { *out << each.name; }
};

class PostgresOrderIndexes : public ::testing::TestWithParam<OrderIndexCase> {};

// The planner reads such a query's page from its index, without sorting the school's documents: with
// sequential scans and sorts priced out, a plan that still sorts has no index to give the order.
TEST_P(PostgresOrderIndexes, GiveTheApplicationsPagesWithoutASort) {
    const OrderIndexCase& each = GetParam();
    PostgresTestServer& server = PostgresTestServer::shared();
    if (!server.isRunning()) {
        skipWithoutPostgresServer(server.failure());
        return;
    }
    // Each case gets a store of its own, so the documents and plans of one case do not affect
    // another.
    QString failure;
    auto info = server.createStore(&failure);
    ASSERT_TRUE(info) << failure.toStdString();
    auto opened = PostgresDocumentDatabase::open(*info);
    ASSERT_TRUE(opened) << opened.error().message().toStdString();
    // Here the recorder stands around the PostgreSQL store itself, because only the completed
    // query is needed and there is no second store to compare with.
    const auto recorder =
        std::make_shared<QuerySpecRecorder>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened)));
    const DocumentDatabase db(recorder);
    const DocumentReference student = db.collection("students").doc("s1");
    // The student carries the school and update time that the cursor cases filter and order by, so
    // it can serve as their starting point. The queries of other collections find nothing, which
    // does not matter for a plan.
    ASSERT_TRUE(student.set({{"schoolId", "school-a"}, {"firstName", "Asha"}, {"updatedAt", Timestamp(1, 0)}}));

    Query query = each.build(db);
    if (each.afterStudent) query = query.startAfter(*student.get());
    // The query is run for its side effect: the client completes it on the way, and the recorder
    // then holds the form that the SQL is made from.
    ASSERT_TRUE(query.get());
    ASSERT_TRUE(recorder->last);
    const PostgresQuerySql sql = postgresQuerySql(*recorder->last, PostgresQueryForm::documents, "id, data, version");
    // If the evaluator still had to finish the result, the plan would say little about how the
    // page is really read.
    ASSERT_TRUE(sql.answered);
    auto raw = PostgresConnection::open(*info);
    ASSERT_TRUE(raw);
    // On a table this small the planner would choose a sequential scan and a sort whatever the
    // indexes are. These settings make such plans very costly but do not forbid them, so a sort
    // still appears when no index gives the order. Bitmap scans are off because they return rows
    // in table order. The settings last for the session, so they stay on this separate connection.
    ASSERT_TRUE((*raw)->runScript("SET enable_seqscan = off; SET enable_sort = off; SET enable_bitmapscan = off"));
    // EXPLAIN plans the statement without running it. It still needs the same parameters, since
    // the text refers to them.
    const QByteArray explain = "EXPLAIN (COSTS OFF) " + sql.statement.sql;
    auto plan = (*raw)->run(explain.constData(), sql.statement.parameters);
    ASSERT_TRUE(plan) << plan.error().message.toStdString();
    QString text;
    // The server returns the plan as one row per line; they are joined so that a failure prints it
    // whole.
    for (int row = 0; row < plan->size(); ++row)
        text += plan->text(row, 0) + '\n';
    // The words match a forward scan, a backward one and an index-only scan alike, since each
    // prints "using", the index and the table.
    EXPECT_TRUE(text.contains(QStringLiteral("using %1 on documents").arg(each.index))) << text.toStdString();
    // Also catches an incremental sort, which would mean the index gives only the first part of
    // the order.
    EXPECT_FALSE(text.contains("Sort")) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PostgresOrderIndexes,
    ::testing::Values(OrderIndexCase{"SyncPageSinceATime", "documents_by_school_and_updated_at",
                                     [](const DocumentDatabase& db) {
                                         // The cursor "s1" has the update time (1, 0), which is
                                         // above the bound (0, 0), so the range and the cursor
                                         // both limit the same index column.
                                         return db.collection(collections::students)
                                             .whereEqualTo("schoolId", "school-a")
                                             .whereGreaterThanOrEqualTo("updatedAt", Timestamp(0, 0))
                                             .orderBy("updatedAt")
                                             .orderByDocumentId()
                                             .limit(200);
                                     },
                                     true},
                      OrderIndexCase{"SyncPageById", "documents_by_school",
                                     [](const DocumentDatabase& db) {
                                         // With the school fixed, the order is by id alone, so the
                                         // index must have the id directly after the school and
                                         // the collection.
                                         return db.collection(collections::students)
                                             .whereEqualTo("schoolId", "school-a")
                                             .orderByDocumentId()
                                             .limit(200);
                                     },
                                     true},
                      OrderIndexCase{"PaymentHistory", "documents_by_school_and_created_at",
                                     [](const DocumentDatabase& db) {
                                         // The order is descending, but no descending index is
                                         // needed: PostgreSQL can read a B-tree backwards.
                                         return db.collection(collections::paymentTransactions)
                                             .whereEqualTo("schoolId", "school-a")
                                             .orderBy("createdAt", Query::Direction::descending)
                                             .limit(50);
                                     }},
                      OrderIndexCase{"SingleEntryBook", "documents_by_school_and_date",
                                     [](const DocumentDatabase& db) {
                                         // This query has no limit, so the index must give the
                                         // order of the school's whole book and not only of a
                                         // first page.
                                         return db.collection(collections::accountingTransactions)
                                             .whereEqualTo("schoolId", "school-a")
                                             .orderBy("date", Query::Direction::descending);
                                     }},
                      OrderIndexCase{"AuditTrail", "documents_by_school_and_timestamp",
                                     [](const DocumentDatabase& db) {
                                         return db.collection(collections::auditLogs)
                                             .whereEqualTo("schoolId", "school-a")
                                             .orderBy("timestamp", Query::Direction::descending)
                                             .limit(100);
                                     }},
                      OrderIndexCase{"StudentNameSearch", "documents_by_school_and_first_name",
                                     [](const DocumentDatabase& db) {
                                         // A prefix search written as a range: U+F8FF is a high
                                         // code point, so names that begin with "As" and go on
                                         // with a lower character, such as "Asha", fall between
                                         // the two bounds. The range and the order are on the same
                                         // field, so one index serves both.
                                         return db.collection(collections::students)
                                             .whereEqualTo("schoolId", "school-a")
                                             .whereGreaterThanOrEqualTo("firstName", QStringLiteral("As"))
                                             .whereLessThanOrEqualTo("firstName", QStringLiteral("As\uf8ff"))
                                             .orderBy("firstName")
                                             .limit(20);
                                     }}),
    [](const ::testing::TestParamInfo<OrderIndexCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik::testing
