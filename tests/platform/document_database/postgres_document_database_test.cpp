/*
 * Runs the PostgreSQL document backend against a real server and checks both what its callers get
 * back and what the server itself stores, refuses or plans. The base fixture gives a case a fresh
 * store, a backend on it, and a raw connection that reads or alters rows behind the backend's
 * back. Later fixtures stop and restart the server, or install row policies and open one login per
 * school account. Many cases take two routes and compare them: a second backend writes while the
 * first listens, or the in-process rules and the server judge the same access. The server is
 * shared between cases, so a case must leave it running.
 */
#include "document_database_fixture.h"
#include "postgres_older_schemas.h"

#include "document_database/postgres_connection.h"
#include "document_database/postgres_document_json.h"
#include "document_database/postgres_query_sql.h"
#include "document_database/postgres_row_security.h"
#include "document_database/tenant_access_rules.h"

#include "app/shell/tenant_access_rule_table.h"

#include "support/event_loop.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>

#include <map>

#include <cmath>
#include <limits>

namespace morvik::testing {
namespace {

// A fresh store on the test server, a raw connection to look at its rows, and backends opened on it.
class PostgresStore : public ::testing::Test {
protected:
    // A fatal failure or a skip in here keeps the test body from running, so the bodies use
    // `backend_` and `raw_` without checking them.
    void SetUp() override {
        const std::optional<QString> info = freshPostgresStore();
        // Without a store the test was skipped (no server) or has failed: it goes no further.
        ASSERT_TRUE(info || IsSkipped());
        // The assertion above also passes for a skipped test that has no store, so this return is
        // what keeps the empty optional from being dereferenced.
        if (!info) return;
        info_ = *info;
        backend_ = openBackend();
        ASSERT_TRUE(backend_);
        auto raw = PostgresConnection::open(info_);
        // The streamed text is evaluated only when the assertion fails, which is why `error()` may
        // be called here on a result that usually holds a value. The same pattern is used
        // throughout.
        ASSERT_TRUE(raw) << raw.error().message.toStdString();
        raw_ = std::move(*raw);
    }

    // Gives a new backend on the same store with each call, which is how a case plays a second
    // client. On failure it records a non-fatal failure and returns null, because a fatal
    // assertion cannot be used in a function that returns a value. A caller that goes on to use
    // the result therefore asserts it first.
    std::shared_ptr<PostgresDocumentDatabase> openBackend(CommitClock clock = {}) const {
        auto opened = PostgresDocumentDatabase::open(info_, std::move(clock));
        if (!opened) {
            ADD_FAILURE() << opened.error().message().toStdString();
            return nullptr;
        }
        return std::move(*opened);
    }

    // Goes through the raw connection, so neither the backend nor any access rules set on it take
    // part. A failed statement marks the test as failed and gives empty rows. Callers that read a
    // cell straight away, such as `text(0, 0)`, rely on the statement giving at least one row.
    PostgresRows sql(const char* statement, const std::vector<PostgresParameter>& parameters = {}) const {
        auto rows = raw_->run(statement, parameters);
        EXPECT_TRUE(rows) << rows.error().message.toStdString();
        return rows ? *rows : PostgresRows();
    }

    // A school's own login role with a password, made for the account `uid` whose school and app role
    // (as stored) they are; the connection string of the store for it. Login roles are the cluster's:
    // they are named after the store, so that stores do not share them.
    QString schoolLogin(const QString& appRole, const QString& uid, const QString& school = "school-a") {
        // The role is made by the super user, while the account row that gives it a school is
        // written over the store's own connection below. The last grant needs the role
        // `morvik_member` to exist already; the cases here call this helper after they have
        // installed the row security.
        PostgresTestServer& server = PostgresTestServer::shared();
        const QString schema = sql("SELECT current_schema()").text(0, 0);
        // For a schema named `s` the first call gives `s_login_1` and the second `s_login_2`. The
        // counter separates the logins of one store, the schema name those of different stores.
        const QString role = QStringLiteral("%1_login_%2").arg(schema).arg(++logins_);
        // This format is 32 hexadecimal digits without braces or dashes, so the password needs no
        // quoting in the SQL literal or in the connection string.
        const QString password = QUuid::createUuid().toString(QUuid::Id128);
        // Role, schema and password fill %1, %2 and %3. The table grants cover all documents on
        // purpose: what narrows them to a school is the row policies, which is the thing under
        // test. USAGE on the sequence is what a role needs to draw a next value from it. No grant
        // covers `account_roles`, so a login cannot read or edit its own account row.
        const QByteArray grants = QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%3'; GRANT USAGE ON SCHEMA %2 TO %1; "
                                                 "GRANT SELECT, INSERT, UPDATE, DELETE ON %2.documents TO %1; "
                                                 "GRANT SELECT ON %2.morvik_schema TO %1; "
                                                 "GRANT USAGE ON SEQUENCE %2.document_versions TO %1; "
                                                 "GRANT morvik_member TO %1;")
                                      .arg(role, schema, password)
                                      .toUtf8();
        // An empty string means success; otherwise the text is the error, and the comparison
        // prints it.
        EXPECT_EQ(server.runAsSuperUser(grants), QString());
        // The stored role name has to equal the login role's name exactly, since it is the link
        // between a session's user and its school, app role and uid.
        sql("INSERT INTO account_roles (role_name, school_id, app_role, uid) VALUES ($1::text, $2::text, $3::text, "
            "$4::text)",
            {role.toUtf8(), school.toUtf8(), appRole.toUtf8(), uid.toUtf8()});
        // The leading blank matters: a connection string is a list of key=value pairs separated by
        // blanks.
        return server.connectionInfo(PostgresTestServer::database, role, schema) + " password=" + password;
    }

    // The connection string of the case's store. Cases append to it or open it again to act as
    // further clients.
    QString info_;
    // The backend under test, opened without a clock of its own. In cases with two clients it
    // plays either the listener or the writer.
    std::shared_ptr<PostgresDocumentDatabase> backend_;
    // Session state such as temporary tables, `SET` and open transactions stays on this one
    // connection until the fixture is destroyed.
    std::unique_ptr<PostgresConnection> raw_;
    // Starts at zero for each test, because the framework builds a new fixture object per test.
    int logins_ = 0;
};

TEST_F(PostgresStore, EachDocumentIsOneRowWithItsPlaceSchoolAndTheServersTime) {
    DocumentDatabase db(backend_);
    // One field is plain text and the other a placeholder that is resolved at commit, so the row
    // can be checked both for its school column and for the stamped time.
    ASSERT_TRUE(db.documentAt("chatRooms/r1/messages/m1")
                    .set({{"schoolId", "school-a"}, {"at", FieldValue::serverTimestamp()}}));
    // The number 7 stands where a text id is expected, to see that the school column stays null
    // instead of holding "7".
    ASSERT_TRUE(db.documentAt("schools/school-a").set({{"schoolId", 7}}));

    // Sorting by collection puts "chatRooms/r1/messages" in row 0 and "schools" in row 1, which
    // the indexes below depend on. The last column turns the row's update time into whole
    // microseconds, the unit the timestamp is built from.
    const PostgresRows rows =
        sql("SELECT collection_path, id, parent_path, school_id, "
            "(extract(epoch FROM update_time) * 1000000)::bigint FROM documents ORDER BY collection_path");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.text(0, 0), "chatRooms/r1/messages");
    EXPECT_EQ(rows.text(0, 1), "m1");
    EXPECT_EQ(rows.text(0, 2), "chatRooms/r1");
    EXPECT_EQ(rows.text(0, 3), "school-a");
    EXPECT_EQ(rows.text(1, 2), "") << "a top-level collection has no parent";
    EXPECT_TRUE(rows.isNull(1, 3)) << "a school id that is not text names no school";

    // Without a clock of its own the backend stamps server time with the server's transaction time.
    auto message = db.documentAt("chatRooms/r1/messages/m1").get();
    ASSERT_TRUE(message);
    // The stamped field and the row's own update time come from the same transaction, so they have
    // to be equal to the microsecond and not merely close.
    EXPECT_EQ(message->get("at"), DocumentValue(Timestamp::fromMicrosSinceEpoch(rows.integer(0, 4))));
}

TEST_F(PostgresStore, TheServerTimeIsTheServersClockNotTheDesks) {
    DocumentDatabase db(backend_);
    // Two readings of the server's time enclose one stamped write. This process's own clock is not
    // read anywhere in the case, so a desk whose clock is off would pass as well.
    const auto before = backend_->serverTime();
    ASSERT_TRUE(before) << before.error().message().toStdString();
    ASSERT_TRUE(db.documentAt("students/s1").set({{"at", FieldValue::serverTimestamp()}}));
    const auto after = backend_->serverTime();
    ASSERT_TRUE(after);
    const Timestamp stamped = db.documentAt("students/s1").get()->get("at").toTimestamp();
    // The order to hold is before <= stamped <= after. Equality is allowed because neighbouring
    // readings can fall in the same microsecond.
    EXPECT_LE(*before, stamped);
    EXPECT_LE(stamped, *after) << "a read after the server time sees every commit stamped before it";
    // Outside an explicit transaction `now()` is the start of this very statement, which is sent
    // after the calls above have returned. No earlier reading of the server's clock can therefore
    // exceed it.
    const qint64 serverMicros = sql("SELECT (extract(epoch FROM now()) * 1000000)::bigint").integer(0, 0);
    EXPECT_LE(after->toMicrosSinceEpoch(), serverMicros);
}

TEST_F(PostgresStore, ValuesJsonCannotHoldPlainlyComeBackExactly) {
    // The twelve fields are set from f11 down to f0, an order that neither sorting by name nor
    // sorting by number reproduces. They take positions 0 to 11, and as text "10" sorts before
    // "2", so restoring the order by comparing positions as text would show up here.
    DocumentMap manyFields;
    for (int i = 11; i >= 0; --i)
        manyFields.set(QStringLiteral("f%1").arg(i), i);
    // JSON numbers have no NaN or infinity. The smallest integer, the denormal, 0.1 and 1e300 show
    // any digits lost on the way. The quoted text looks like encoded data itself and adds
    // backslashes, a tab and a line break. The last entry nests maps in a list, one of them empty.
    const DocumentMap data{{"nan", std::nan("")},
                           {"infinity", std::numeric_limits<double>::infinity()},
                           {"minusInfinity", -std::numeric_limits<double>::infinity()},
                           {"smallest", std::numeric_limits<qint64>::min()},
                           {"tiny", std::numeric_limits<double>::denorm_min()},
                           {"tenth", 0.1},
                           {"huge", 1e300},
                           {"quoted", QStringLiteral("\"{\\\"text\\\": 1}\" ' \\ \t\n")},
                           {"order", manyFields},
                           {"maps", DocumentList{DocumentMap{{"b", 1}, {"a", 2}}, DocumentMap{}}}};
    DocumentDatabase db(backend_);
    ASSERT_TRUE(db.documentAt("values/v").set(data));

    auto read = db.documentAt("values/v").get();
    ASSERT_TRUE(read);
    // NaN is unequal to itself, so it is checked by kind here and then taken out of both maps.
    // Left in, it would make the comparison of the whole maps fail even for a perfect round trip.
    EXPECT_TRUE(read->get("nan").isReal() && std::isnan(read->get("nan").toNumber()));
    DocumentMap comparable = read->data();
    comparable.remove("nan");
    DocumentMap expected = data;
    expected.remove("nan");
    EXPECT_EQ(comparable, expected);
    // Comparing the key lists makes the order count. `jsonb` does not keep the order of an
    // object's keys, so the order has to come from what the encoding stores beside the values.
    EXPECT_EQ(read->get("order").toMap().keys(), manyFields.keys()) << "field order past ten fields";
    // The nested map has "b" before "a", so field order is checked inside a list as well as at the
    // top level.
    EXPECT_EQ(read->get("maps").toList().front().toMap().keys(), (QStringList{"b", "a"}));
}

TEST_F(PostgresStore, AStoredRowThatIsNotADocumentIsReportedNotSkipped) {
    DocumentDatabase db(backend_);
    ASSERT_TRUE(db.documentAt("students/s1").set({{"name", "Asha"}}));
    // This is valid JSON, so the server accepts it, but `name` holds a bare string where the
    // stored form has an object such as `{"text": "school-a", "at": 0}`. There is no WHERE clause
    // because the store holds just this one row.
    sql("UPDATE documents SET data = '{\"name\": \"Asha\"}'");

    auto read = db.documentAt("students/s1").get();
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code(), errorCodes::internal);
    // A listing must fail as a whole. Leaving the unreadable row out would look to the caller like
    // a shorter but complete answer.
    auto listed = db.collection("students").get();
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.error().code(), errorCodes::internal);
}

TEST_F(PostgresStore, StatementsSentTogetherAnswerInOrderAndStopAtTheFirstError) {
    // A temporary table belongs to the session that made it, so both batches and the final count
    // have to use this same connection.
    ASSERT_TRUE(raw_->runScript("CREATE TEMP TABLE together (n integer)"));
    // The answers keep the positions of the statements, with BEGIN at 0. The insert at 2 stores 7,
    // and the select at 3 already sees it and gives 7 * 6 = 42.
    auto answered = raw_->runTogether({{"BEGIN", {}},
                                       {"SELECT count(*) FROM together", {}},
                                       {"INSERT INTO together VALUES ($1::integer)", {QByteArray("7")}},
                                       {"SELECT n * 6 FROM together", {}},
                                       {"COMMIT", {}}});
    ASSERT_TRUE(answered) << answered.error().message.toStdString();
    ASSERT_EQ(answered->size(), 5U);
    EXPECT_EQ((*answered)[3].integer(0, 0), 42);

    // The second statement fails while its parameter is turned into an integer. The insert of 8
    // and the COMMIT behind it must not take effect.
    auto failed = raw_->runTogether({{"BEGIN", {}},
                                     {"INSERT INTO together VALUES ($1::integer)", {QByteArray("not a number")}},
                                     {"INSERT INTO together VALUES (8)", {}},
                                     {"COMMIT", {}}});
    ASSERT_FALSE(failed);
    // 22P02 is the standard state for text that cannot be read as the wanted type, so this is the
    // error of the second statement and not a follow-up error from those after it.
    EXPECT_EQ(failed.error().sqlState, QStringLiteral("22P02"));
    // The transaction the statements began is still open, failed; after it ends the connection serves on.
    ASSERT_TRUE(raw_->runScript("ROLLBACK"));
    // The single row is the 7 of the first batch. A count of 2 would mean that the 8 had been
    // stored in spite of the failure before it.
    EXPECT_EQ(sql("SELECT count(*) FROM together").integer(0, 0), 1);
}

TEST_F(PostgresStore, AStoreOfANewerSchemaIsRefused) {
    // One more than the version this build knows is the smallest value that counts as newer, so
    // the case tests the boundary and moves along when the constant is raised.
    sql("UPDATE morvik_schema SET version = $1::integer",
        {QByteArray::number(PostgresDocumentDatabase::schemaVersion + 1)});
    auto opened = PostgresDocumentDatabase::open(info_);
    ASSERT_FALSE(opened);
    // The code names a state the store is in, so a caller can tell a store that needs a newer
    // program from a server that cannot be reached.
    EXPECT_EQ(opened.error().code(), errorCodes::failedPrecondition);
}

TEST_F(PostgresStore, AStoreOfTheFirstSchemaIsUpgradedByItsOwnerKeepingItsDocuments) {
    DocumentDatabase db(backend_);
    // The times 30, 10 and 20 make the order by `updatedAt` s2, s3, s1, which differs from the
    // order of the ids. A query after the upgrade that ignored the time would be noticed.
    for (const auto& [id, at] : std::vector<std::pair<QString, qint64>>{{"s1", 30}, {"s2", 10}, {"s3", 20}})
        ASSERT_TRUE(db.documentAt("students/" + id).set({{"schoolId", "school-a"}, {"updatedAt", Timestamp(at, 0)}}));
    // From here on `backend_` and `db` are left alone, as they were opened on the current schema.
    // The store is next opened by new backends that meet the old one.
    ASSERT_EQ(turnPostgresStoreBackToSchema(*raw_, 1), QString());

    // A school's role may read the store but not change its tables: the owner has to upgrade it.
    const QString schema = sql("SELECT current_schema()").text(0, 0);
    // This role is made by hand instead of through `schoolLogin`, because it needs reading rights
    // alone: no writes, no account row and no membership.
    const QString reader = schema + "_reader";
    const QString password = QUuid::createUuid().toString(QUuid::Id128);
    // The two SELECT grants let the role get as far as reading the version. The refusal then comes
    // from the store's schema and not from a table the role cannot open.
    ASSERT_EQ(PostgresTestServer::shared().runAsSuperUser(
                  QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%3'; GRANT USAGE ON SCHEMA %2 TO %1; "
                                 "GRANT SELECT ON %2.documents, %2.morvik_schema TO %1;")
                      .arg(reader, schema, password)
                      .toUtf8()),
              QString());
    // The reader has to try before the owner does. Once the owner has opened the store it is at
    // the current schema, and this refusal could no longer be seen.
    auto refused = PostgresDocumentDatabase::open(
        PostgresTestServer::shared().connectionInfo(PostgresTestServer::database, reader, schema) +
        " password=" + password);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code(), errorCodes::failedPrecondition);
    // The message has to say who can help, since the person who sees it cannot upgrade the store
    // with this role.
    EXPECT_TRUE(refused.error().message().contains("owner")) << refused.error().message().toStdString();

    // Opening as the owner is the whole upgrade; there is no separate call for it.
    auto upgraded = openBackend();
    ASSERT_TRUE(upgraded);
    EXPECT_EQ(sql("SELECT version FROM morvik_schema").integer(0, 0), PostgresDocumentDatabase::schemaVersion);
    // The number of indexes on order columns that the current schema is expected to have. Adding
    // or dropping one in the schema means changing it here too.
    EXPECT_EQ(postgresOrderColumnIndexes(*raw_), 5);
    // The query filters and sorts on documents written before the upgrade, so the order values of
    // existing rows must have been filled in, not just those of later writes.
    EXPECT_EQ(idsOf(DocumentDatabase(upgraded)
                        .collection("students")
                        .whereEqualTo("schoolId", "school-a")
                        .orderBy("updatedAt")
                        .get()),
              (QStringList{"s2", "s3", "s1"}));
}

// Whole sets under rules that allow everything go to the server without reading what is stored: each
// document as its last set leaves it, all of them with the commit's one version.
TEST_F(PostgresStore, ABatchOfWholeSetsLeavesEachDocumentAsItsLastSet) {
    DocumentDatabase db(backend_);
    // The field `kept` appears in no later set, so finding it after the batch would mean that a
    // whole set had been merged into the stored document.
    ASSERT_TRUE(db.documentAt("students/s1").set({{"schoolId", "school-a"}, {"name", "stored"}, {"kept", true}}));
    // Within the batch s1 is set twice with s2 in between. A single SQL upsert may not touch the
    // same row twice, so the sets of one document have to be reduced to the last one or sent one
    // after another.
    WriteBatch batch = db.batch();
    batch.set(db.documentAt("students/s1"), {{"schoolId", "school-b"}, {"name", "first"}});
    batch.set(db.documentAt("students/s2"), {{"schoolId", "school-b"}});
    // The last set names its fields in the other order from the first, so the key list below shows
    // whose order was kept.
    batch.set(db.documentAt("students/s1"), {{"name", "last"}, {"schoolId", "school-c"}});
    ASSERT_TRUE(batch.commit());

    const auto s1 = db.documentAt("students/s1").get();
    ASSERT_TRUE(s1 && s1->exists());
    EXPECT_EQ(s1->data().keys(), (QStringList{"name", "schoolId"}));
    EXPECT_EQ(s1->data(), (DocumentMap{{"name", "last"}, {"schoolId", "school-c"}}));
    // Sorted by id, row 0 is s1 and row 1 is s2. The school column has to follow the winning set,
    // so s1 moves from school-a to school-c without stopping at school-b.
    const PostgresRows rows = sql("SELECT id, school_id, version FROM documents ORDER BY id");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.text(0, 1), "school-c");
    EXPECT_EQ(rows.text(1, 1), "school-b");
    // Comparing the two versions with each other avoids depending on which number the store has
    // reached.
    EXPECT_EQ(rows.integer(0, 2), rows.integer(1, 2));
}

// Maintenance evaluates the order indexes' keys without the store's schema on its search path:
// autovacuum's ANALYZE, a restore's index builds.
TEST_F(PostgresStore, TheOrderIndexesAreMaintainedWithoutTheStoresSchemaOnTheSearchPath) {
    // The document has values in indexed order fields, so the maintenance below has at least one
    // row on which to evaluate the index expressions.
    ASSERT_TRUE(DocumentDatabase(backend_)
                    .documentAt("students/s1")
                    .set({{"schoolId", "school-a"}, {"firstName", "Asha"}, {"updatedAt", Timestamp(30, 0)}}));
    // The qualified name must be taken before the search path is emptied, because
    // `current_schema()` gives null afterwards.
    const QByteArray table = quotedPostgresIdentifier(sql("SELECT current_schema()").text(0, 0)) + ".documents";
    // The setting lasts for the session and no later step of this case needs the path, so it is
    // not put back.
    ASSERT_TRUE(raw_->runScript("SET search_path TO ''"));
    // ANALYZE evaluates index expressions to gather statistics and REINDEX evaluates them to
    // rebuild the entries. A function behind an expression that names something of the store
    // without its schema would fail in either.
    for (const QByteArray& maintenance : {"ANALYZE " + table, "REINDEX TABLE " + table}) {
        auto done = raw_->runScript(maintenance.constData());
        EXPECT_TRUE(done) << maintenance.toStdString() << ": " << done.error().message.toStdString();
    }
}

// Rules that let everything through and, the first time a document is updated, let another client
// change it first: the commit asking has read it already, so the server sees the two conflict.
class PostgresInterleavingRules final : public DocumentAccessRules {
public:
    // The member is emptied before the stored call runs. The commit that lost asks again on its
    // next attempt, finds nothing to run and gets through; without this each attempt would meet a
    // new competitor.
    bool allows(const DocumentAccessRequest& request) const override {
        if (request.access == DocumentAccess::update && interleave) std::exchange(interleave, {})();
        return true;
    }

    // Mutable because `allows` is const. Empty means no competitor is waiting, and the case reads
    // it afterwards as proof that the competing write was made.
    mutable std::function<void()> interleave;
};

TEST_F(PostgresStore, ACommitThatConflictsWithAConcurrentOneRunsAgainWithoutLosingEither) {
    const auto other = openBackend();
    ASSERT_TRUE(other);
    DocumentDatabase db(backend_);
    // Both references name counters/c, but through different backends and so different
    // connections. The interleaving rules are set on `backend_` alone, so the competitor's own
    // write does not set off another one.
    const DocumentReference counter = db.collection("counters").doc("c");
    const DocumentReference otherCounter = DocumentDatabase(other).collection("counters").doc("c");
    auto rules = std::make_shared<PostgresInterleavingRules>();
    backend_->setAccessRules(rules);
    // The value is captured by copy because the stored function outlives this call's parameter.
    // The reference to `otherCounter` may be captured as such, since it lives as long as the test
    // body.
    auto competeWith = [&](qint64 value) {
        rules->interleave = [&otherCounter, value] { EXPECT_TRUE(otherCounter.set({{"n", value}})); };
    };

    // No competitor is set yet, so this write only gives the later updates a document to change.
    ASSERT_TRUE(counter.set({{"n", 1}}));
    // The competitor stores 10 while the increment is under way, and planning again gives 10 + 1 =
    // 11. An answer of 2 would mean that the competitor's write was lost, and 10 that the
    // increment was.
    competeWith(10);
    // A single write read nothing of its own: it is planned again on what the other client stored.
    ASSERT_TRUE(counter.update({{"n", FieldValue::increment(qint64{1})}}));
    EXPECT_FALSE(rules->interleave) << "the competing write was made";
    EXPECT_EQ(counter.get()->get("n"), DocumentValue(11));

    competeWith(20);
    // A transaction read the document: it runs again from its reads.
    int attempts = 0;
    // The first attempt reads 11 and wants to write 12, but the competitor stores 20 first. The
    // second attempt reads 20 and writes 21. Because the function can run more than once, it has
    // to compute from what it has just read and not from captured values.
    ASSERT_TRUE(db.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        ++attempts;
        auto current = transaction.get(counter);
        if (!current) return current.error();
        transaction.update(counter, {{"n", current->get("n").toInteger() + 1}});
        return {};
    }));
    // Exactly two attempts: one that conflicts and one that succeeds. One would mean the conflict
    // was not noticed, three or more that the retry met another.
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(counter.get()->get("n"), DocumentValue(21));
}

// One desk listens; another desk (another client of the same store) writes.
struct PostgresLiveReadCase {
    // Becomes the last part of the generated test's name, so it must be unique in its list and
    // made of letters, digits and underscores.
    const char* name;
    // A full collection path, which may be nested as well as top-level.
    QString collection;
    QString id;
};

// Joins the store fixture with the parameter, so each case runs on its own fresh store.
class PostgresLiveReads : public PostgresStore, public ::testing::WithParamInterface<PostgresLiveReadCase> {};

TEST_P(PostgresLiveReads, FollowAnotherClientsWritesThroughTheServer) {
    const PostgresLiveReadCase& each = GetParam();
    const auto otherDesk = openBackend();
    ASSERT_TRUE(otherDesk);
    // Two backends share the store but no memory, so a change can reach the listener only by way
    // of the server.
    const CollectionReference mine = DocumentDatabase(backend_).collection(each.collection);
    const CollectionReference theirs = DocumentDatabase(otherDesk).collection(each.collection);

    // One entry per delivery, so the case can check how many there were as well as the latest one.
    // The vector is declared before the subscription and is therefore destroyed after it.
    std::vector<QStringList> listed;
    const Subscription query =
        mine.whereEqualTo("schoolId", "school-a").addSnapshotListener([&](const PlatformResult<QuerySnapshot>& result) {
            listed.push_back(idsOf(result));
        });
    std::vector<bool> followed;
    const Subscription document = mine.doc(each.id).addSnapshotListener(
        [&](const PlatformResult<DocumentSnapshot>& result) { followed.push_back(result && result->exists()); });
    // Both first deliveries have to be in before the other desk writes. Otherwise its document
    // could already be part of the first read, and the count at the end would come out lower.
    ASSERT_TRUE(waitForEventsUntil([&] { return !listed.empty() && !followed.empty(); }));
    EXPECT_EQ(listed.back(), QStringList());

    ASSERT_TRUE(theirs.doc(each.id).set({{"schoolId", "school-a"}}));
    // The query and the single document are followed separately and may be told in either order,
    // so the wait is for both to reach the new state.
    ASSERT_TRUE(waitForEventsUntil([&] { return listed.back() == QStringList{each.id} && followed.back(); }))
        << "the other desk's new document";

    ASSERT_TRUE(theirs.doc(each.id).remove());
    ASSERT_TRUE(waitForEventsUntil([&] { return listed.back().isEmpty() && !followed.back(); }))
        << "the other desk's removal";
    // The three are the empty first read, the list with the new document and the empty list after
    // its removal.
    EXPECT_EQ(listed.size(), 3u) << "one delivery per change";
}

// The long path has nine segments, collection and document in turn, so it still ends on a
// collection. Four ids of 1500 characters, the short segments and the slashes make 6024
// characters, and the document's id adds another 1500. The same expectations apply to both paths,
// so a notification without a name must still lead to the right reads.
INSTANTIATE_TEST_SUITE_P(
    Paths, PostgresLiveReads,
    ::testing::Values(PostgresLiveReadCase{"Short", "students", "s1"},
                      // Too long for a notification to name: it says only that something changed.
                      PostgresLiveReadCase{"TooLongToName",
                                           QStringList{QString(1500, 'a'), "d1", QString(1500, 'b'), "d2",
                                                       QString(1500, 'c'), "d3", QString(1500, 'e'), "d4", "students"}
                                               .join('/'),
                                           QString(1500, 'y')}),
    [](const ::testing::TestParamInfo<PostgresLiveReadCase>& info) { return std::string(info.param.name); });

// A store whose server is stopped abruptly (as a crash leaves it) and started again; a case that fails
// while it is away leaves it running for the next.
class PostgresServerRestart : public PostgresStore {
protected:
    // The server is shared by the whole test program. A fatal assertion between stopping and
    // starting ends the body early, and without this the following cases would all find the server
    // gone.
    void TearDown() override {
        if (!server().isRunning()) (void)server().startAgain();
    }
    // Gives the shared instance, the same one on which the fixture's store was made.
    static PostgresTestServer& server() { return PostgresTestServer::shared(); }
};

// A client's first call once its server is back, made on the connection the old server broke.
struct PostgresRestartCase {
    // The calls below are lambdas without captures, which turn into the plain function pointer
    // this struct holds. Whatever a call needs has to reach it through its `db` argument.
    const char* name;
    // What went wrong, empty when the call did what it should.
    QString (*call)(const DocumentDatabase& db);
};

// Takes the clean-up of the restart fixture, so a call that fails does not leave the server down
// for the next parameter.
class PostgresFirstCallAfterRestart : public PostgresServerRestart,
                                      public ::testing::WithParamInterface<PostgresRestartCase> {};

TEST_P(PostgresFirstCallAfterRestart, ReachesTheServerThatCameBack) {
    const DocumentDatabase db(backend_);
    // Written and acknowledged before the stop, so the document must also survive it. It uses the
    // backend's connection too, so the call after the restart meets one that was already in use.
    ASSERT_TRUE(db.documentAt("students/s1").set({{"schoolId", "school-a"}}));
    // The backend is told nothing about the stop or the start. It learns of the broken connection
    // from the call under test, which must succeed without the test trying it again.
    ASSERT_TRUE(server().stopAbruptly());
    ASSERT_TRUE(server().startAgain());
    EXPECT_EQ(GetParam().call(db), QString());
}

// Each call returns an empty string on success. Otherwise it returns the backend's error, or a
// note that the data is missing, so the comparison in the test prints the reason. Between them the
// cases cover a read, a query, a count and a commit.
INSTANTIATE_TEST_SUITE_P(
    Calls, PostgresFirstCallAfterRestart,
    ::testing::Values(
        PostgresRestartCase{"Get",
                            [](const DocumentDatabase& db) -> QString {
                                // An error and a missing document are reported apart: the first
                                // means that the connection was not replaced, the second that an
                                // acknowledged write did not survive.
                                auto got = db.documentAt("students/s1").get();
                                if (!got) return got.error().message();
                                return got->exists() ? QString() : QStringLiteral("s1 is gone");
                            }},
        PostgresRestartCase{"Query",
                            [](const DocumentDatabase& db) -> QString {
                                // Exactly s1 is expected, as it is the one document the test
                                // stored before the stop.
                                auto listed = db.collection("students").whereEqualTo("schoolId", "school-a").get();
                                if (!listed) return listed.error().message();
                                return idsOf(*listed) == QStringList{"s1"} ? QString() : QStringLiteral("s1 is gone");
                            }},
        PostgresRestartCase{"Count",
                            [](const DocumentDatabase& db) -> QString {
                                // The count comes back as a plain number, without document data,
                                // so it is checked against the single stored document.
                                auto counted = db.collection("students").count();
                                if (!counted) return counted.error().message();
                                return *counted == 1 ? QString() : QStringLiteral("s1 is gone");
                            }},
        PostgresRestartCase{"Commit",
                            [](const DocumentDatabase& db) -> QString {
                                // Writes a new document, s2, and looks only at whether the commit
                                // was accepted. A commit is the harder case for a retry, since
                                // repeating one that had taken effect could apply it twice.
                                auto written = db.documentAt("students/s2").set({{"schoolId", "school-a"}});
                                return written ? QString() : written.error().message();
                            }}),
    [](const ::testing::TestParamInfo<PostgresRestartCase>& info) { return std::string(info.param.name); });

TEST_F(PostgresServerRestart, CallsWhileTheServerIsAwayFailAsUnavailableAndWriteNothing) {
    const DocumentDatabase db(backend_);
    // Nothing has been written so far, so whatever is found at the end could only come from the
    // refused write.
    ASSERT_TRUE(server().stopAbruptly());
    auto read = db.documentAt("students/s1").get();
    ASSERT_FALSE(read);
    // Unavailable tells the caller that the server was not reached. Reporting the document as
    // missing would be a wrong answer about the data.
    EXPECT_EQ(read.error().code(), errorCodes::unavailable);
    auto written = db.documentAt("students/s1").set({{"schoolId", "school-a"}});
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code(), errorCodes::unavailable);

    ASSERT_TRUE(server().startAgain());
    // The read uses the same backend as the refused write, so it would also show a write that had
    // been kept back and sent on reconnecting.
    auto after = db.documentAt("students/s1").get();
    ASSERT_TRUE(after) << after.error().message().toStdString();
    EXPECT_FALSE(after->exists()) << "the refused write did not land later";
    // Shows that the failures left the backend usable for writing too, without being opened again.
    EXPECT_TRUE(db.documentAt("students/s1").set({{"schoolId", "school-a"}}));
}

// A desk's live read while the server goes away and comes back: begun before it stops, or while it is
// away (that read ends with the failure, as every failed read does, and the desk listens anew).
struct PostgresComebackCase {
    // Used both as the test's name and as its printed form in messages.
    const char* name;
    bool listenWhileAway;

    // The test framework finds this function by the argument's type and prints the case by its
    // name. Without it the raw bytes of the struct would be printed.
    friend void PrintTo(const PostgresComebackCase& each, std::ostream* out) { *out << each.name; }
};

class PostgresLiveReadsComeBack : public PostgresServerRestart,
                                  public ::testing::WithParamInterface<PostgresComebackCase> {};

TEST_P(PostgresLiveReadsComeBack, FollowOtherClientsAgainWithOneWarningWhileAway) {
    // Holds each line the following reports. The reporting function writes to it, so it is
    // declared before the backend and outlives it.
    std::vector<QString> lines;
    // No delay: each turn of the event loop tries again, so many attempts fail while it is away.
    PostgresFollowOptions following{{std::chrono::milliseconds(0), std::chrono::milliseconds(0)},
                                    [&lines](const QString& line) { lines.push_back(line); }};
    // The super user's connections are trusted: the password is there only to be kept out of the warning.
    auto desk = PostgresDocumentDatabase::open(info_ + " password=kept-out-of-lines", {}, std::move(following));
    ASSERT_TRUE(desk) << desk.error().message().toStdString();
    // The listening desk has its own backend with its own options, while the fixture's `backend_`
    // plays the other client.
    const std::shared_ptr<DocumentDatabaseBackend> deskBackend = std::move(*desk);
    const CollectionReference mine = DocumentDatabase(deskBackend).collection("students");
    const CollectionReference theirs = DocumentDatabase(backend_).collection("students");

    std::vector<QStringList> listed;
    // A call begins a new live read, and all of them add to the same list. The second parameter
    // needs that, because its first read ends with the failure and a fresh one has to be started.
    const auto follow = [&] {
        return mine.whereEqualTo("schoolId", "school-a")
            .addSnapshotListener([&](const PlatformResult<QuerySnapshot>& result) { listed.push_back(idsOf(result)); });
    };
    Subscription live;
    // In the first case the listener is fully set up before the stop: waiting for a delivery shows
    // that its first read has been answered.
    if (!GetParam().listenWhileAway) {
        live = follow();
        ASSERT_TRUE(waitForEventsUntil([&] { return !listed.empty(); }));
    }
    ASSERT_TRUE(server().stopAbruptly());
    // In the second case the desk begins to listen when there is no server. A delivery must still
    // come, carrying the error, which the id helper gives as an entry that begins with "error".
    if (GetParam().listenWhileAway) {
        live = follow();
        ASSERT_TRUE(waitForEventsUntil([&] { return !listed.empty(); }));
        EXPECT_TRUE(listed.back().front().startsWith("error")) << "the first read fails";
    }
    ASSERT_TRUE(waitForEventsUntil([&] { return !lines.empty(); })) << "a warning while it is away";
    // The condition is never true, so the event loop runs for the whole span. With zero delay many
    // attempts fail in that time, which gives a repeated warning the chance to appear before the
    // count is taken.
    processEventsUntil([] { return false; }, 50);
    ASSERT_EQ(lines.size(), 1u) << lines.back().toStdString();
    EXPECT_TRUE(lines.front().startsWith("[DocumentDatabase] warning: ")) << lines.front().toStdString();
    // The connection string held a password, and a warning that quoted the string would have
    // carried it into the log.
    EXPECT_FALSE(lines.front().contains("kept-out-of-lines"));

    // The write that follows goes through the other backend, whose own connection was broken by
    // the stop as well, so it also depends on that backend connecting anew.
    ASSERT_TRUE(server().startAgain());
    // Written before the desk listens again: only the read it makes on listening brings it.
    ASSERT_TRUE(theirs.doc("s1").set({{"schoolId", "school-a"}}));
    // A live read that has ended in a failure does not resume, so this desk has to ask again. In
    // the other case the subscription made before the stop is expected to recover without help.
    if (GetParam().listenWhileAway) live = follow();
    ASSERT_TRUE(waitForEventsUntil([&] { return listed.back() == QStringList{"s1"}; }))
        << listed.back().join(' ').toStdString();
    // By now the read on reconnecting is done, as s1 was seen. This second document can therefore
    // not be part of it and must arrive by a notification.
    ASSERT_TRUE(theirs.doc("s2").set({{"schoolId", "school-a"}}));
    ASSERT_TRUE(waitForEventsUntil([&] {
        return listed.back() == (QStringList{"s1", "s2"});
    })) << "followed through the server's notifications again";
    // Still the one line from the outage: neither the return of the server nor the later
    // deliveries may add another.
    EXPECT_EQ(lines.size(), 1u);
}

// The flag separates a listening connection that existed and broke from one that could not be made
// in the first place; both have to end up following again.
INSTANTIATE_TEST_SUITE_P(Cases, PostgresLiveReadsComeBack,
                         ::testing::Values(PostgresComebackCase{"ListeningConnectionLost", false},
                                           PostgresComebackCase{"ListeningConnectionNotMade", true}),
                         [](const ::testing::TestParamInfo<PostgresComebackCase>& info) {
                             return std::string(info.param.name);
                         });

// The rules of a small school system, in the server as policies.
TenantAccessRuleTable postgresPolicyTable() {
    // Kept separate from the application's table, so that changes to the real permissions do not
    // alter what this case expects.
    TenantAccessRuleTable table;
    // Each entry gives a path pattern, where the school is found, the field for it, who reads and
    // who writes, and the permissions for either. The scopes cover three places for the school: a
    // field of the document, its own id, and the id of the document above it. The `*` stands for a
    // document id, so one entry covers the items of all schools. The tenants entry is the
    // platform's for both reading and writing and lists no permissions.
    table.rules = {
        {"students",
         TenantScope::field,
         "schoolId",
         TenantReadAccess::school,
         TenantWriteAccess::school,
         {"students.view"},
         {"students.edit"}},
        {"schools",
         TenantScope::documentId,
         "",
         TenantReadAccess::school,
         TenantWriteAccess::platform,
         {"school.view"},
         {}},
        {"saas_tenants", TenantScope::field, "schoolId", TenantReadAccess::platform, TenantWriteAccess::platform},
        {"schools/*/inventory_items",
         TenantScope::parentDocument,
         "",
         TenantReadAccess::school,
         TenantWriteAccess::school,
         {"stock.view"},
         {"stock.edit"}},
    };
    // The teacher may view but holds no edit permission, and the administrator holds both. Neither
    // can write to `schools`, because that rule leaves writing to the platform whatever the
    // permissions.
    table.rolePermissions = {
        {"teacher", {"students.view", "school.view", "stock.view"}},
        {"schooladmin", {"students.view", "students.edit", "school.view", "stock.view", "stock.edit"}}};
    return table;
}

// One statement a school's role makes with its own SQL client, and what the server lets it do.
struct PostgresPolicyCase {
    // Written as a phrase, since it is used for the trace of a failing case and not as a test
    // name.
    const char* name;
    const char* role; // the account's app role, as stored
    const char* sql;
    QStringList ids;      // the ids the statement gives (RETURNING id)
    bool refused = false; // refused outright by a policy
};

TEST_F(PostgresStore, TheServerHoldsASchoolsOwnRoleToTheRulesTable) {
    // The policies are in place before the first document is written. The seeding below still
    // stores both schools' documents, as it goes through the store's own connection and not
    // through a school's login.
    ASSERT_TRUE(installPostgresRowSecurity(info_, postgresPolicyTable()));
    DocumentDatabase service(backend_);
    // Most kinds come in pairs, one per school, so a policy that let too much through would return
    // the other school's id as well.
    for (const auto& [path, data] : std::vector<std::pair<QString, DocumentMap>>{
             {"students/student-a", {{"schoolId", "school-a"}}},
             {"students/student-b", {{"schoolId", "school-b"}}},
             {"schools/school-a", {{"name", "Alpha"}}},
             {"schools/school-b", {{"name", "Beta"}}},
             {"saas_tenants/tenant-a", {{"schoolId", "school-a"}}},
             {"schools/school-a/inventory_items/chalk", {{"name", "Chalk"}}},
             {"schools/school-b/inventory_items/ink", {{"name", "Ink"}}},
         })
        ASSERT_TRUE(service.documentAt(path).set(data)) << path.toStdString();

    // Both logins belong to school-a and differ in app role alone, so a difference between their
    // answers comes from permissions and not from the school.
    const QString teacher = schoolLogin("teacher", "u-teacher");
    const QString admin = schoolLogin("schooladmin", "u-admin");

    // Each statement commits by itself, so the order matters: the one that creates "x" stands
    // last, since its row would otherwise turn up in the lists before it. The ones ahead of it
    // leave the data as it is, because they write a value back unchanged, match no row or are
    // refused. `tenant-a` is missing from the first list although it names school-a, as tenants
    // are the platform's to read.
    const std::vector<PostgresPolicyCase> cases{
        {"reads only its school's documents",
         "teacher",
         "SELECT id FROM documents ORDER BY id",
         {"chalk", "school-a", "student-a"}},
        {"no write permission changes nothing", "teacher", "UPDATE documents SET version = version RETURNING id", {}},
        {"writes only its school's documents",
         "schooladmin",
         "UPDATE documents SET version = version WHERE collection_path = 'students' RETURNING id",
         {"student-a"}},
        {"may not move a document to another school",
         "schooladmin",
         "UPDATE documents SET data = jsonb_set(data, '{schoolId,text}', '\"school-b\"') "
         "WHERE id = 'student-a' RETURNING id",
         {},
         true},
        {"may not create another school's document",
         "schooladmin",
         "INSERT INTO documents (collection_path, id, parent_path, data, version) VALUES ('students', 'x', '', "
         "'{\"schoolId\": {\"text\": \"school-b\", \"at\": 0}}', 1) RETURNING id",
         {},
         true},
        {"the platform's documents stay the platform's",
         "schooladmin",
         "DELETE FROM documents WHERE collection_path NOT IN ('students', 'schools/school-a/inventory_items') "
         "RETURNING id",
         {}},
        {"a document kept under its school's document is that school's",
         "schooladmin",
         "UPDATE documents SET version = version WHERE collection_path LIKE 'schools/%' RETURNING id",
         {"chalk"}},
        {"may not create under another school's document, whatever parent it names",
         "schooladmin",
         "INSERT INTO documents (collection_path, id, parent_path, data, version) VALUES "
         "('schools/school-b/inventory_items', 'x', 'schools/school-a', '{}', 1) RETURNING id",
         {},
         true},
        {"creates under its own school's document",
         "schooladmin",
         "INSERT INTO documents (collection_path, id, parent_path, data, version) VALUES "
         "('schools/school-a/inventory_items', 'x', 'schools/school-a', '{}', 1) RETURNING id",
         {"x"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // A new connection per case, so session state left by one statement cannot reach the next.
        // The choice knows two roles: a name other than "teacher" gets the administrator's login.
        auto connection = PostgresConnection::open(QString::fromLatin1(each.role) == "teacher" ? teacher : admin);
        ASSERT_TRUE(connection) << connection.error().message.toStdString();
        auto rows = (*connection)->run(each.sql);
        // The two kinds of denial look different. A row the policy hides is simply not found, so
        // an UPDATE or DELETE succeeds with no ids. A new row that breaks the policy's check stops
        // the statement with 42501, insufficient privilege.
        if (each.refused) {
            ASSERT_FALSE(rows);
            EXPECT_EQ(rows.error().sqlState, "42501");
            continue;
        }
        ASSERT_TRUE(rows) << rows.error().message.toStdString();
        // The ids are compared as an ordered list. The one case that gives several of them sorts
        // its rows itself.
        QStringList ids;
        for (int row = 0; row < rows->size(); ++row)
            ids << rows->text(row, 0);
        EXPECT_EQ(ids, each.ids);
    }

    // A desk that connects as the school's role with rules that let everything through is still held.
    auto desk = PostgresDocumentDatabase::open(admin);
    // This desk connects with the administrator's login and sets no access rules of its own, so
    // what it may do is decided by the server alone.
    ASSERT_TRUE(desk) << desk.error().message().toStdString();
    DocumentDatabase deskDb(std::shared_ptr<DocumentDatabaseBackend>(std::move(*desk)));
    // The query names no school, yet it gives one student, because the policies drop the other
    // school's row before the backend sees it.
    EXPECT_EQ(idsOf(deskDb.collection("students").get()), (QStringList{"student-a"}));
    // The document exists but belongs to school-b, and the new data claims it for school-a. It
    // must be refused, not overwritten, and the server's refusal has to arrive as the backend's
    // own permission error.
    auto foreign = deskDb.documentAt("students/student-b").set({{"schoolId", "school-a"}});
    ASSERT_FALSE(foreign);
    EXPECT_EQ(foreign.error().code(), errorCodes::permissionDenied);
    // An ordinary change to the school's own student must still work, or a desk that could write
    // nothing at all would pass the checks above.
    EXPECT_TRUE(deskDb.documentAt("students/student-a").update({{"name", "Asha"}}));
}

TEST_F(PostgresStore, AnAccountsRoleIsWrittenOnlyAsAStoredRole) {
    ASSERT_TRUE(installPostgresRowSecurity(info_, postgresPolicyTable()));
    // The spellings differ from the stored role names by capitals, underscores, blanks, tabs or
    // line breaks, or name no role at all. A role that was tidied up at one place and compared as
    // it stands at another could be judged in two ways, so the table takes the exact form alone.
    for (const char* text :
         {"School_Admin ", "schoolAdmin", "school_admin", "\tsuperadmin", "superadmin\n", "Teacher", "", "nobody"}) {
        SCOPED_TRACE(text);
        // The same role name can be used in each round because each insert is expected to be
        // refused and so leaves no row behind.
        auto written = raw_->run("INSERT INTO account_roles (role_name, school_id, app_role, uid) "
                                 "VALUES ('x', 'school-a', $1::text, 'u-x')",
                                 {QByteArray(text)});
        ASSERT_FALSE(written);
        // 23514 is the state of a violated CHECK constraint, which shows that the table itself
        // refuses the text and not a policy or a duplicate key.
        EXPECT_EQ(written.error().sqlState, "23514") << written.error().message.toStdString();
    }
    // The same row with an exactly stored role is accepted, so the refusals above were about the
    // app role and not about another column.
    EXPECT_TRUE(raw_->run("INSERT INTO account_roles (role_name, school_id, app_role, uid) "
                          "VALUES ('x', 'school-a', 'schooladmin', 'u-x')"));
}

// ---- The narrower ways in, in the server ----------------------------------------------------------

// The application's own rules table, in the server as policies, over the documents of two schools: a
// teacher and an administrator of school A, a parent of school A linked to student s-a1, the student
// s-a2 of school A (their record's id is their uid) and a teacher of school B.
class PostgresTenantWays : public PostgresStore {
protected:
    // The order is store, policies, documents, logins. The documents go in through the store's own
    // connection, so they may include rows that a school's login would not be allowed to write.
    void SetUp() override {
        PostgresStore::SetUp();
        // A fatal assertion or a skip inside the base's set-up returns from that function only, so
        // it has to be asked for here before `raw_` and `backend_` are used.
        if (IsSkipped() || HasFatalFailure()) return;
        // Installs the very table the in-process rules are later built from, so a difference
        // between the two answers cannot come from different input.
        ASSERT_TRUE(installPostgresRowSecurity(info_, table_));
        DocumentDatabase service(backend_);
        for (const auto& [path, data] : seeds())
            ASSERT_TRUE(service.documentAt(path).set(data)) << path.toStdString();
        // The uids are chosen to match seeded documents: u-parent-a has a parent record of that
        // id, and s-a2 is both the student's uid and the id of their record. Renaming one side
        // alone would silently break the own and linked cases.
        for (const auto& [name, identity] : std::vector<std::pair<QString, CallerIdentity>>{
                 {"teacher-a", {"u-teacher-a", "teacher", "school-a"}},
                 {"admin-a", {"u-admin-a", "schooladmin", "school-a"}},
                 {"parent-a", {"u-parent-a", "parent", "school-a"}},
                 {"student-a", {"s-a2", "student", "school-a"}},
                 {"teacher-b", {"u-teacher-b", "teacher", "school-b"}},
                 {"accountant-a", {"u-accountant-a", "accountant", "school-a"}},
             }) {
            // The same identity goes into the server's account table and into the in-process
            // requests, so both sides judge one and the same person.
            const QString info = schoolLogin(identity.role, identity.uid, identity.schoolId);
            auto connection = PostgresConnection::open(info);
            ASSERT_TRUE(connection) << connection.error().message.toStdString();
            // The connection is kept open for the whole test, because many cases run on it one
            // after another.
            callers_[name] = SchoolCaller{identity, info, std::move(*connection)};
        }
    }

    // Builds the same list with each call. It fills the store, serves as the stored state in the
    // access cases and gives the rows to expect in the query case, so a change here reaches all
    // three. Some entries exist for one edge: a linked list with the number 7 in it, a submission
    // that names a linked student but another school, a report card with no status, and a
    // notification whose addressee belongs to a different school.
    static std::vector<std::pair<QString, DocumentMap>> seeds() {
        // The order, theme before language, matters to the case that sends the same two fields
        // reversed.
        const DocumentMap prefs{{"theme", "dark"}, {"language", "en"}};
        return {
            {"users/u-teacher-a",
             {{"schoolId", "school-a"}, {"role", "teacher"}, {"name", "Tara"}, {"prefs", prefs}, {"fcmToken", "t0"}}},
            {"users/u-admin-a", {{"schoolId", "school-a"}, {"role", "schooladmin"}, {"name", "Anil"}}},
            {"users/u-teacher-b", {{"schoolId", "school-b"}, {"role", "teacher"}, {"name", "Bela"}}},
            {"users/u-teacher-a/tokens/t1", {{"token", "x"}}},
            {"notifications/n-own", {{"schoolId", "school-b"}, {"userId", "u-teacher-a"}}},
            {"notifications/n-admin-b", {{"schoolId", "school-b"}, {"userId", "u-admin-a"}}},
            {"notifications/n-school", {{"schoolId", "school-a"}, {"userId", "u-teacher-b"}}},
            {"notifications/n-sent", {{"schoolId", "school-a"}, {"userId", "u-teacher-a"}, {"isRead", false}}},
            {"parents/u-parent-a", {{"schoolId", "school-a"}, {"linkedStudentIds", DocumentList{"s-a1", 7}}}},
            {"parents/p-other", {{"schoolId", "school-a"}, {"linkedStudentIds", DocumentList{"s-a2"}}}},
            {"students/s-a1", {{"schoolId", "school-a"}, {"name", "Ira"}}},
            {"students/s-a2", {{"schoolId", "school-a"}, {"name", "Om"}}},
            {"students/s-b1", {{"schoolId", "school-b"}, {"name", "Zoe"}}},
            {"homework_submissions/h1", submission("school-a", "s-a1")},
            {"homework_submissions/h2", submission("school-a", "s-a2")},
            {"homework_submissions/hb", submission("school-b", "s-a1")},
            {"student_marks/m1", mark("maths")},
            {"student_marks/m-locked", mark("science")},
            {"exam_marks_locks/e1__science", {{"schoolId", "school-a"}, {"locked", true}}},
            {"report_cards/rc-published", card("school-a", "s-a1", "Published")},
            {"report_cards/rc-generated", card("school-a", "s-a1", "Generated")},
            {"report_cards/rc-no-status", {{"schoolId", "school-a"}, {"studentId", "s-a1"}}},
            {"report_cards/rc-own", card("school-a", "s-a2", "Published")},
            {"report_cards/rc-own-generated", card("school-a", "s-a2", "Generated")},
            {"report_cards/rc-elsewhere", card("school-b", "s-a1", "Published")},
            {"attendance/at-accountant", attendanceOf("school-a", "u-accountant-a")},
            {"attendance/at-teacher", attendanceOf("school-a", "u-teacher-a")},
            {"attendance/at-accountant-b", attendanceOf("school-b", "u-accountant-a")},
            {"audit_logs/l1", {{"schoolId", "school-a"}, {"action", "sign-in"}}},
            {"hr_employees/u-teacher-b",
             {{"schoolId", "school-b"}, {"userId", "u-teacher-b"}, {"employeeCode", "T-1"}}},
            {"hr_leave_balances/u-teacher-b",
             {{"schoolId", "school-b"}, {"employeeId", "u-teacher-b"}, {"casual", 12}}},
            {"documents/d-a", {{"schoolId", "school-a"}, {"title", "Policy"}}},
            {"documents/d-b", {{"schoolId", "school-b"}, {"title", "Policy"}}},
            {"schools/school-a", {{"schoolCode", "ALPHA"}, {"name", "Alpha"}}},
            {"schools/school-b", {{"schoolCode", "BETA"}, {"name", "Beta"}}},
            {"saas_tenants/t-a",
             {{"schoolId", "school-a"}, {"schoolCode", "ALPHA"}, {"status", "active"}, {"plan", "gold"}}},
            {"deletion_log/school-a__attendance__kept", logEntry("school-a")},
            // Laid down before its school's id had to begin the id: school B's entry under school A's.
            {"deletion_log/school-a__attendance__taken", logEntry("school-b")},
        };
    }

    // Only the school varies, while the school that counts for the id stands in the document's
    // path. Giving the two different schools makes the mismatched entries.
    static DocumentMap logEntry(const char* school) {
        return {{"collection", "attendance"}, {"documentId", "r1"}, {"schoolId", school}, {"deletedBy", "u"}};
    }

    // The grade is present but null, so a case that sets it changes an existing field, and one
    // that leaves it alone sends it back equal.
    static DocumentMap submission(const char* school, const char* student) {
        return {{"schoolId", school}, {"studentId", student}, {"status", "pending"}, {"grade", nullptr}};
    }

    // The status decides whether a student or a parent may read the card. The card that lacks one
    // is written out in the seeds, since this helper sets it in each document.
    static DocumentMap card(const char* school, const char* student, const char* status) {
        return {{"schoolId", school}, {"studentId", student}, {"examId", "e1"}, {"status", status}};
    }

    // The target is a staff member's uid and the school is given separately, so a record can name
    // the right person in the wrong school.
    static DocumentMap attendanceOf(const char* school, const char* target) {
        return {{"schoolId", school}, {"targetId", target}, {"targetType", "staff"}, {"status", "present"}};
    }

    // Exam and subject together lead to the lock seeded as `e1__science`. A mark for "science" is
    // therefore locked and one for "maths" is not, while all else is equal.
    static DocumentMap mark(const char* subject) {
        return {{"schoolId", "school-a"}, {"studentId", "s-a1"}, {"examId", "e1"}, {"subject", subject}, {"marks", 40}};
    }

    // Gives an empty map for a path that is not seeded, which the access cases use to tell a
    // create from the rest. It rebuilds and searches the whole list, which is cheap enough at this
    // size.
    static DocumentMap seed(const QString& path) {
        for (const auto& [seeded, data] : seeds())
            if (seeded == path) return data;
        return {};
    }

    // Takes the map by value and returns the changed copy, so the shared maps of the cases stay as
    // they were. A field that is there gets the new value, and one that is not is added.
    static DocumentMap with(DocumentMap data, std::initializer_list<std::pair<QString, DocumentValue>> changes) {
        for (const auto& [field, value] : changes)
            data.set(field, value);
        return data;
    }

    // Move-only, because it owns its connection. The connection string is kept beside it for cases
    // that need another session with the same login.
    struct SchoolCaller {
        CallerIdentity identity;
        QString info;
        std::unique_ptr<PostgresConnection> connection;
    };

    // The application's own table and not the small one above, so these cases also notice a change
    // to the real permissions.
    const TenantAccessRuleTable table_ = tenantAccessRuleTable();
    // Filled by the set-up and read with `at`, which throws on a misspelt caller instead of making
    // an empty entry with a null connection.
    std::map<QString, SchoolCaller> callers_;
};

// Splits at the last slash, so "users/u-teacher-a/tokens/t1" becomes the collection
// "users/u-teacher-a/tokens" and the id "t1". The path must hold at least one slash.
DocumentKey postgresKeyOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return DocumentKey{path.left(slash), path.mid(slash + 1)};
}

// One access a school's role makes over its own connection, and whether the rules mean to allow it.
struct PostgresTenantWayCase {
    // Shown together with the caller in the trace, because the cases share one loop and a bare
    // failure would not tell them apart.
    const char* name;
    // A key of the fixture's map of callers, not a role or a uid.
    const char* caller;
    DocumentAccess access;
    // The full document path, split into collection and id where it is used.
    const char* path;
    DocumentMap incoming; // the document a create or an update leaves
    // The answer expected of the in-process rules. What is expected of the server is worked out
    // from it in the test, because SQL asks more of an update or a removal.
    bool allowed;
};

// Whether the server lets the caller's connection make the access (in a transaction rolled back after).
bool postgresServerAllows(PostgresConnection& connection, const PostgresTenantWayCase& each) {
    // The transaction around the access is what lets many cases share one seeded store: a write is
    // tried for real and then undone.
    const DocumentKey key = postgresKeyOf(QString::fromUtf8(each.path));
    const QByteArray collection = key.collectionPath.toUtf8();
    const QByteArray id = key.id.toUtf8();
    // Made for each access but sent only by the create and the update; a read or a removal carries
    // an empty map here.
    const QByteArray data = encodePostgresDocument(each.incoming);
    EXPECT_TRUE(connection.runScript("BEGIN"));
    PostgresResult<PostgresRows> rows = PostgresRows();
    switch (each.access) {
    // To the server both are a SELECT, so one statement answers for either.
    case DocumentAccess::get:
    case DocumentAccess::list:
        rows = connection.run("SELECT id FROM documents WHERE collection_path = $1::text AND id = $2::text",
                              {collection, id});
        break;
    // The parent path is the collection up to its last slash: "users/u-teacher-a/tokens" gives
    // "users/u-teacher-a". A top-level collection has no slash, so the search gives -1, which is
    // raised to 0 and leaves an empty parent.
    case DocumentAccess::create:
        // No RETURNING: the new row need not be readable to be made.
        rows = connection.run(
            "INSERT INTO documents (collection_path, id, parent_path, data, version) "
            "VALUES ($1::text, $2::text, $3::text, $4::jsonb, 1)",
            {collection, id, collection.left(std::max<qsizetype>(0, collection.lastIndexOf('/'))), data});
        break;
    // RETURNING makes the outcome visible: a row hidden by a policy gives no error, only an empty
    // answer. It also means that the row must be readable as it stands after the change.
    case DocumentAccess::update:
        rows =
            connection.run("UPDATE documents SET data = $3::jsonb WHERE collection_path = $1::text AND id = $2::text "
                           "RETURNING id",
                           {collection, id, data});
        break;
    // As with the update, a row the role cannot see is passed over without an error, so the
    // returned id is the evidence that something was removed.
    case DocumentAccess::remove:
        rows = connection.run("DELETE FROM documents WHERE collection_path = $1::text AND id = $2::text RETURNING id",
                              {collection, id});
        break;
    }
    (void)connection.runScript("ROLLBACK");
    // The rollback has already run, which also ends a transaction the error had broken, so the
    // connection is ready for the next case. A state other than 42501 means the statement failed
    // for a reason that has nothing to do with access, and it is reported instead of passing for a
    // refusal.
    if (!rows) {
        EXPECT_EQ(rows.error().sqlState, "42501") << rows.error().message.toStdString();
        return false;
    }
    // A create returns no rows, so the lack of an error is its answer. The others must have hit
    // exactly one row, as collection and id name a single document.
    return each.access == DocumentAccess::create || rows->size() == 1;
}

TEST_F(PostgresTenantWays, TheServerAnswersEachWayInAsTheInProcessRulesDo) {
    // Built on the same store as the policies, so that rules which depend on other documents, such
    // as links and locks, find the same ones.
    const auto rules = tenantAccessRulesFor(backend_, table_);
    const DocumentMap teacherProfile = seed("users/u-teacher-a");
    // The same two fields and values as in the seeded profile, in the other order. The case that
    // sends them expects to be allowed, so a reordered map must not count as a change to a field
    // the owner may not edit.
    const DocumentMap reorderedPrefs{{"language", "en"}, {"theme", "dark"}};
    // Holds no grade, so it can be created by a parent as it is; the next case adds a grade to it
    // and is refused.
    const DocumentMap editableOnly{{"schoolId", "school-a"}, {"studentId", "s-a1"}, {"status", "done"}};
    // Many cases come in pairs that differ in one thing, so that a refusal can be put down to it.
    // Marks in "science" are locked by e1__science, yet the locked mark may be changed to "maths",
    // which has no lock. For the log, "school-ab__attendance__x" begins with "school-a" but not
    // with "school-a__", so a plain comparison of beginnings would wrongly let it in. Cases that
    // create use ids absent from the seeds; the others use seeded ones, which the loop checks.
    const std::vector<PostgresTenantWayCase> cases{
        // The own profile: read whatever the role; of it only the editable fields change.
        {"own profile read", "teacher-a", DocumentAccess::get, "users/u-teacher-a", {}, true},
        {"own profile push token", "teacher-a", DocumentAccess::update, "users/u-teacher-a",
         with(teacherProfile, {{"fcmToken", "t1"}}), true},
        {"own profile push token, a map's fields reordered", "teacher-a", DocumentAccess::update, "users/u-teacher-a",
         with(teacherProfile, {{"fcmToken", "t1"}, {"prefs", reorderedPrefs}}), true},
        {"own profile role", "teacher-a", DocumentAccess::update, "users/u-teacher-a",
         with(teacherProfile, {{"role", "schooladmin"}}), false},
        {"own profile removal", "teacher-a", DocumentAccess::remove, "users/u-teacher-a", {}, false},
        {"own profile of an administrator", "admin-a", DocumentAccess::update, "users/u-admin-a",
         with(seed("users/u-admin-a"), {{"name", "Anil K"}}), false},
        {"own profile made with editable fields only",
         "parent-a",
         DocumentAccess::create,
         "users/u-parent-a",
         {{"fcmToken", "p0"}},
         true},
        {"own profile made with a school",
         "parent-a",
         DocumentAccess::create,
         "users/u-parent-a",
         {{"fcmToken", "p0"}, {"schoolId", "school-a"}},
         false},
        // The school's users, managed by its administrators, never as the platform operator.
        {"a member's profile", "admin-a", DocumentAccess::update, "users/u-teacher-a",
         with(teacherProfile, {{"name", "Tara M"}}), true},
        {"the platform role given", "admin-a", DocumentAccess::update, "users/u-teacher-a",
         with(teacherProfile, {{"role", " Super_Admin\t"}}), false},
        {"the platform role made",
         "admin-a",
         DocumentAccess::create,
         "users/u-new",
         {{"schoolId", "school-a"}, {"role", "SUPERADMIN"}},
         false},
        {"another school's profile", "admin-a", DocumentAccess::get, "users/u-teacher-b", {}, false},
        {"profiles are staff's", "parent-a", DocumentAccess::get, "users/u-teacher-a", {}, false},
        // The owner: of the documents under their profile, and those naming them.
        {"own token", "teacher-a", DocumentAccess::get, "users/u-teacher-a/tokens/t1", {}, true},
        {"own token made", "teacher-a", DocumentAccess::create, "users/u-teacher-a/tokens/t2", {{"token", "y"}}, true},
        {"another's token", "teacher-b", DocumentAccess::get, "users/u-teacher-a/tokens/t1", {}, false},
        {"another's token made", "teacher-b", DocumentAccess::create, "users/u-teacher-a/tokens/t3", {}, false},
        {"own notification of another school", "teacher-a", DocumentAccess::get, "notifications/n-own", {}, true},
        {"own notification removed", "teacher-a", DocumentAccess::remove, "notifications/n-own", {}, true},
        {"own notification handed on",
         "teacher-a",
         DocumentAccess::update,
         "notifications/n-own",
         {{"schoolId", "school-b"}, {"userId", "u-teacher-b"}},
         false},
        {"owned before, the school's after",
         "admin-a",
         DocumentAccess::update,
         "notifications/n-admin-b",
         {{"schoolId", "school-a"}, {"userId", "u-teacher-a"}},
         false},
        {"another's notification, to an administrator",
         "admin-a",
         DocumentAccess::get,
         "notifications/n-school",
         {},
         false},
        {"another's notification", "teacher-a", DocumentAccess::get, "notifications/n-school", {}, false},
        // Notifications: the school's staff address them to its users; the addressee alone keeps them.
        {"a notice to a user of the school",
         "accountant-a",
         DocumentAccess::create,
         "notifications/n-new",
         {{"schoolId", "school-a"}, {"userId", "u-teacher-a"}},
         true},
        {"a notice to a user of another school",
         "teacher-a",
         DocumentAccess::create,
         "notifications/n-new",
         {{"schoolId", "school-a"}, {"userId", "u-teacher-b"}},
         false},
        {"a notice naming another school",
         "teacher-a",
         DocumentAccess::create,
         "notifications/n-new",
         {{"schoolId", "school-b"}, {"userId", "u-teacher-b"}},
         false},
        {"a notice to nobody known",
         "accountant-a",
         DocumentAccess::create,
         "notifications/n-new",
         {{"schoolId", "school-a"}, {"userId", "u-nobody"}},
         false},
        {"a notice from a parent",
         "parent-a",
         DocumentAccess::create,
         "notifications/n-new",
         {{"schoolId", "school-a"}, {"userId", "u-teacher-a"}},
         false},
        {"a notice from a student",
         "student-a",
         DocumentAccess::create,
         "notifications/n-new",
         {{"schoolId", "school-a"}, {"userId", "u-admin-a"}},
         false},
        {"a notice to oneself",
         "parent-a",
         DocumentAccess::create,
         "notifications/n-new",
         {{"schoolId", "school-a"}, {"userId", "u-parent-a"}},
         true},
        {"a sent notice changed by its sender", "admin-a", DocumentAccess::update, "notifications/n-sent",
         with(seed("notifications/n-sent"), {{"isRead", true}}), false},
        {"a sent notice removed by its sender", "admin-a", DocumentAccess::remove, "notifications/n-sent", {}, false},
        {"a notice marked read by its addressee", "teacher-a", DocumentAccess::update, "notifications/n-sent",
         with(seed("notifications/n-sent"), {{"isRead", true}}), true},
        {"own parent record", "parent-a", DocumentAccess::get, "parents/u-parent-a", {}, true},
        {"another parent's record", "parent-a", DocumentAccess::get, "parents/p-other", {}, false},
        // Linked people: a parent's linked students, a student's own records, in their school.
        {"linked student", "parent-a", DocumentAccess::get, "students/s-a1", {}, true},
        {"unlinked student", "parent-a", DocumentAccess::get, "students/s-a2", {}, false},
        {"another school's student", "parent-a", DocumentAccess::get, "students/s-b1", {}, false},
        {"own student record", "student-a", DocumentAccess::get, "students/s-a2", {}, true},
        {"a classmate's record", "student-a", DocumentAccess::get, "students/s-a1", {}, false},
        {"the school's students", "teacher-a", DocumentAccess::get, "students/s-a1", {}, true},
        {"another school's students", "teacher-b", DocumentAccess::get, "students/s-a1", {}, false},
        {"the students fee notices name", "accountant-a", DocumentAccess::get, "students/s-a1", {}, true},
        {"the parents fee notices go to", "accountant-a", DocumentAccess::get, "parents/p-other", {}, true},
        {"a student changed by the accountant", "accountant-a", DocumentAccess::update, "students/s-a1",
         with(seed("students/s-a1"), {{"name", "Iris"}}), false},
        {"linked student's submission", "parent-a", DocumentAccess::get, "homework_submissions/h1", {}, true},
        {"linked student's submission elsewhere",
         "parent-a",
         DocumentAccess::get,
         "homework_submissions/hb",
         {},
         false},
        {"submission marked done", "parent-a", DocumentAccess::update, "homework_submissions/h1",
         with(submission("school-a", "s-a1"), {{"status", "done"}}), true},
        {"submission graded", "parent-a", DocumentAccess::update, "homework_submissions/h1",
         with(submission("school-a", "s-a1"), {{"grade", "A"}}), false},
        {"submission handed to another student", "parent-a", DocumentAccess::update, "homework_submissions/h1",
         with(submission("school-a", "s-a1"), {{"studentId", "s-a2"}}), false},
        {"submission made", "parent-a", DocumentAccess::create, "homework_submissions/h3", editableOnly, true},
        {"submission made graded", "parent-a", DocumentAccess::create, "homework_submissions/h4",
         with(editableOnly, {{"grade", "A"}}), false},
        {"submission removed", "parent-a", DocumentAccess::remove, "homework_submissions/h1", {}, false},
        {"own submission", "student-a", DocumentAccess::update, "homework_submissions/h2",
         with(submission("school-a", "s-a2"), {{"studentRemarks", "late"}}), true},
        {"a classmate's submission", "student-a", DocumentAccess::update, "homework_submissions/h1",
         with(submission("school-a", "s-a1"), {{"studentRemarks", "late"}}), false},
        // Report cards: a student's and a parent's once published, in their school.
        {"linked student's published card", "parent-a", DocumentAccess::get, "report_cards/rc-published", {}, true},
        {"linked student's card not published",
         "parent-a",
         DocumentAccess::get,
         "report_cards/rc-generated",
         {},
         false},
        {"linked student's card without a status",
         "parent-a",
         DocumentAccess::get,
         "report_cards/rc-no-status",
         {},
         false},
        {"linked student's card elsewhere", "parent-a", DocumentAccess::get, "report_cards/rc-elsewhere", {}, false},
        {"own published card", "student-a", DocumentAccess::get, "report_cards/rc-own", {}, true},
        {"own card not published", "student-a", DocumentAccess::get, "report_cards/rc-own-generated", {}, false},
        {"a classmate's published card", "student-a", DocumentAccess::get, "report_cards/rc-published", {}, false},
        {"a card not published, to the school's teacher",
         "teacher-a",
         DocumentAccess::get,
         "report_cards/rc-generated",
         {},
         true},
        // Attendance: a staff member reads the records naming their uid, and the payroll (the accountant
        // holds `payrollManage`) the school's, never another school's.
        {"own attendance", "accountant-a", DocumentAccess::get, "attendance/at-accountant", {}, true},
        {"a colleague's attendance, to the payroll",
         "accountant-a",
         DocumentAccess::get,
         "attendance/at-teacher",
         {},
         true},
        {"own uid's attendance elsewhere",
         "accountant-a",
         DocumentAccess::get,
         "attendance/at-accountant-b",
         {},
         false},
        {"the school's attendance, to its teacher",
         "teacher-a",
         DocumentAccess::get,
         "attendance/at-accountant",
         {},
         true},
        {"a staff member's attendance, to a parent",
         "parent-a",
         DocumentAccess::get,
         "attendance/at-accountant",
         {},
         false},
        // A leave applicant's own employee record and balance: made once under their uid, then HR's.
        {"own employee record made",
         "teacher-a",
         DocumentAccess::create,
         "hr_employees/u-teacher-a",
         {{"schoolId", "school-a"}, {"userId", "u-teacher-a"}},
         true},
        {"own employee record made for another account",
         "teacher-a",
         DocumentAccess::create,
         "hr_employees/u-teacher-a",
         {{"schoolId", "school-a"}, {"userId", "u-admin-a"}},
         false},
        {"another's employee record made",
         "teacher-a",
         DocumentAccess::create,
         "hr_employees/u-other",
         {{"schoolId", "school-a"}, {"userId", "u-other"}},
         false},
        {"own employee record made in another school",
         "teacher-a",
         DocumentAccess::create,
         "hr_employees/u-teacher-a",
         {{"schoolId", "school-b"}, {"userId", "u-teacher-a"}},
         false},
        {"own employee record made without leave to apply for",
         "accountant-a",
         DocumentAccess::create,
         "hr_employees/u-accountant-a",
         {{"schoolId", "school-a"}, {"userId", "u-accountant-a"}},
         false},
        {"own employee record changed", "teacher-b", DocumentAccess::update, "hr_employees/u-teacher-b",
         with(seed("hr_employees/u-teacher-b"), {{"employeeCode", "T-2"}}), false},
        {"own employee record removed", "teacher-b", DocumentAccess::remove, "hr_employees/u-teacher-b", {}, false},
        {"own leave balance made",
         "teacher-a",
         DocumentAccess::create,
         "hr_leave_balances/u-teacher-a",
         {{"schoolId", "school-a"}, {"casual", 12}},
         true},
        {"another's leave balance made",
         "teacher-a",
         DocumentAccess::create,
         "hr_leave_balances/u-admin-a",
         {{"schoolId", "school-a"}, {"casual", 12}},
         false},
        {"own leave balance changed", "teacher-b", DocumentAccess::update, "hr_leave_balances/u-teacher-b",
         with(seed("hr_leave_balances/u-teacher-b"), {{"casual", 40}}), false},
        // The write lock, and the school's members by permission.
        {"marks entered", "teacher-a", DocumentAccess::update, "student_marks/m1", with(mark("maths"), {{"marks", 41}}),
         true},
        {"locked marks", "teacher-a", DocumentAccess::update, "student_marks/m-locked",
         with(mark("science"), {{"marks", 41}}), false},
        {"locked marks made", "admin-a", DocumentAccess::create, "student_marks/m-new", mark("science"), false},
        {"locked marks moved out of the lock", "teacher-a", DocumentAccess::update, "student_marks/m-locked",
         mark("maths"), true},
        {"another school's student changed",
         "teacher-b",
         DocumentAccess::update,
         "students/s-a1",
         {{"schoolId", "school-b"}},
         false},
        {"a student moved to another school",
         "admin-a",
         DocumentAccess::update,
         "students/s-a1",
         {{"schoolId", "school-b"}},
         false},
        {"a tenant record is the platform's",
         "admin-a",
         DocumentAccess::create,
         "saas_tenants/t-x",
         {{"schoolId", "school-a"}},
         false},
        // The deletion log: an entry kept under its own school's id, which no other school takes.
        {"a deletion logged under the own school's id", "teacher-a", DocumentAccess::create,
         "deletion_log/school-a__attendance__x", logEntry("school-a"), true},
        {"a deletion logged under another school's id", "teacher-b", DocumentAccess::create,
         "deletion_log/school-a__attendance__x", logEntry("school-b"), false},
        {"under the id of a school whose id begins with the own", "teacher-a", DocumentAccess::create,
         "deletion_log/school-ab__attendance__x", logEntry("school-a"), false},
        {"other characters where the separator stands", "teacher-a", DocumentAccess::create,
         "deletion_log/school-a--attendance__x", logEntry("school-a"), false},
        {"an own entry changed", "teacher-a", DocumentAccess::update, "deletion_log/school-a__attendance__kept",
         with(logEntry("school-a"), {{"deletedBy", "v"}}), true},
        {"an entry under another school's id changed", "teacher-b", DocumentAccess::update,
         "deletion_log/school-a__attendance__taken", with(logEntry("school-b"), {{"deletedBy", "v"}}), false},
        {"an entry under another school's id removed by its school",
         "teacher-b",
         DocumentAccess::remove,
         "deletion_log/school-a__attendance__taken",
         {},
         true},
        {"the trail written", "teacher-a", DocumentAccess::create, "audit_logs/l2", {{"schoolId", "school-a"}}, true},
        // Uploaded documents are the school administration's, of their own school only.
        {"a document read", "admin-a", DocumentAccess::get, "documents/d-a", {}, true},
        {"a document marked",
         "admin-a",
         DocumentAccess::update,
         "documents/d-a",
         {{"schoolId", "school-a"}, {"title", "Policy"}, {"isFavorite", true}},
         true},
        {"a document uploaded", "admin-a", DocumentAccess::create, "documents/d-new", {{"schoolId", "school-a"}}, true},
        {"another school's document", "admin-a", DocumentAccess::get, "documents/d-b", {}, false},
        {"a document is not a teacher's", "teacher-a", DocumentAccess::get, "documents/d-a", {}, false},
        {"nor a parent's to remove", "parent-a", DocumentAccess::remove, "documents/d-a", {}, false},
        // Allowed in the process, yet the trail is not theirs to read: a key is a filter in SQL.
        {"the trail removed", "teacher-a", DocumentAccess::remove, "audit_logs/l1", {}, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.name) + " (" + each.caller + ")");
        // The name must be one of the callers made by the set-up; an unknown one throws here.
        SchoolCaller& caller = callers_.at(QString::fromUtf8(each.caller));
        const DocumentKey key = postgresKeyOf(QString::fromUtf8(each.path));
        const bool writes = each.access != DocumentAccess::get;
        const bool creates = each.access == DocumentAccess::create;
        // The state before the access is taken from the seeds and not read back. That holds
        // because the server's tries are rolled back, so the store stays as it was seeded.
        const DocumentMap stored = seed(QString::fromUtf8(each.path));
        // Guards the case list itself. A mistyped path would give an empty stored document, and
        // the refusal that followed could look like a rule at work.
        ASSERT_EQ(stored.isEmpty(), creates) << "a case reads, changes or removes a seeded document";
        // Null stands for a side that does not exist: nothing before a create, nothing after a
        // read or a removal. The pointers refer to maps that outlive the call.
        const auto inProcess = [&](DocumentAccess access, const DocumentMap* before, const DocumentMap* after) {
            return rules->allows(DocumentAccessRequest{caller.identity, access, key, before, after});
        };
        const DocumentMap* incoming = writes && each.access != DocumentAccess::remove ? &each.incoming : nullptr;
        // Asked first and compared with the written expectation, so a wrong rule in the process is
        // told apart from a server that disagrees with it.
        const bool allowed = inProcess(each.access, creates ? nullptr : &stored, incoming);
        EXPECT_EQ(allowed, each.allowed) << "the in-process rules";
        // An update or removal finds its row by a filter, which sees only the rows the role reads.
        bool serverAllowed = allowed;
        // A teacher removing audit_logs/l1 shows the difference: the rules in the process allow
        // it, but the teacher may not read that log. The server's filter then finds no row, and
        // the expected answer turns to false.
        if (writes && !creates) serverAllowed = serverAllowed && inProcess(DocumentAccess::get, &stored, nullptr);
        // The changed row has to pass the read policies as well, since the statement filters on
        // its columns and returns its id. An update that took a row out of the caller's own sight
        // would be refused.
        if (each.access == DocumentAccess::update)
            serverAllowed = serverAllowed && inProcess(DocumentAccess::get, incoming, nullptr);
        // The server must agree in both directions. Letting too little through is a failure here
        // just as letting too much through is.
        EXPECT_EQ(postgresServerAllows(*caller.connection, each), serverAllowed) << "the server";
    }
}

// A school role's connection reads of a collection exactly the rows the in-process rules let it read
// one by one: its own people's, its own, its school's.
// A school's desk hears of another client's change through its school's notice, which names nothing,
// and reads what changed through its own policies.
TEST_F(PostgresTenantWays, ASchoolsDeskFollowsAnotherClientsWritesUnderRowSecurity) {
    // Connects with the teacher's login and sets no rules in the process, so the policies alone
    // decide what this desk sees.
    auto desk = PostgresDocumentDatabase::open(callers_.at("teacher-a").info);
    ASSERT_TRUE(desk) << desk.error().message().toStdString();
    const CollectionReference students =
        DocumentDatabase(std::shared_ptr<DocumentDatabaseBackend>(std::move(*desk))).collection("students");
    std::vector<QStringList> listed;
    // The query does not filter by school. If the policies were not applied to the listener's
    // reads, school B's student s-b1 would be in the first list.
    const Subscription query = students.addSnapshotListener(
        [&](const PlatformResult<QuerySnapshot>& result) { listed.push_back(idsOf(result)); });
    ASSERT_TRUE(waitForEventsUntil([&] { return !listed.empty(); }));
    EXPECT_EQ(listed.back(), (QStringList{"s-a1", "s-a2"}));

    // The writer uses the store's own connection, so it can add and remove students without regard
    // to what the teacher may do.
    DocumentDatabase other(backend_);
    ASSERT_TRUE(other.documentAt("students/s-a3").set({{"schoolId", "school-a"}}));
    ASSERT_TRUE(waitForEventsUntil([&] {
        return listed.back() == QStringList{"s-a1", "s-a2", "s-a3"};
    })) << "the other client's new student";
    // A removed document can no longer be read, so the desk can learn of it only by reading the
    // collection again and finding it gone.
    ASSERT_TRUE(other.documentAt("students/s-a1").remove());
    ASSERT_TRUE(waitForEventsUntil([&] {
        return listed.back() == QStringList{"s-a2", "s-a3"};
    })) << "the other client's removal";
}

TEST_F(PostgresTenantWays, AQueryGivesTheRowsTheRulesLetTheRoleRead) {
    const auto rules = tenantAccessRulesFor(backend_, table_);
    // One round per caller, over the connection each of them keeps open. The rules and the seeds
    // are the same for all of them.
    for (auto& [name, caller] : callers_) {
        SCOPED_TRACE(name.toStdString());
        QStringList expected;
        // The expected rows come from asking the in-process rules about each seeded document in
        // turn. A newly seeded document is thus covered without a change here.
        for (const auto& [path, data] : seeds()) {
            const DocumentKey key = postgresKeyOf(path);
            if (rules->allows(DocumentAccessRequest{caller.identity, DocumentAccess::get, key, &data, nullptr}))
                expected << path;
        }
        // There is no WHERE clause, so the policies are the one thing that limits the answer. The
        // path is put together the way the seeds write it.
        auto rows = caller.connection->run("SELECT collection_path || '/' || id FROM documents");
        ASSERT_TRUE(rows) << rows.error().message.toStdString();
        QStringList read;
        for (int row = 0; row < rows->size(); ++row)
            read << rows->text(row, 0);
        // The statement asks for no order, so both lists are sorted before they are compared.
        expected.sort();
        read.sort();
        EXPECT_EQ(read, expected);
        // Two empty lists would be equal as well, so a caller who could read nothing would
        // otherwise pass without having tested a thing.
        EXPECT_FALSE(expected.isEmpty());
    }
}

// The policies ask who the caller is once per statement, never once per row they decide: a look-up per
// row made every read of a school's desk run one more query for each document it passed.
TEST_F(PostgresTenantWays, TheCallersAccountIsLookedUpPerStatementWhateverTheRowsRead) {
    const SchoolCaller& teacher = callers_.at("teacher-a");
    // The login's generated name is not kept by the fixture, so it is asked of the session itself.
    auto role = teacher.connection->run("SELECT session_user");
    ASSERT_TRUE(role) << role.error().message.toStdString();
    // Counting function calls is a setting that an ordinary role may not change for itself, so the
    // super user attaches it to the role.
    ASSERT_EQ(PostgresTestServer::shared().runAsSuperUser("ALTER ROLE " + quotedPostgresIdentifier(role->text(0, 0)) +
                                                          " SET track_functions = 'all'"),
              QString());
    // A setting attached to a role takes effect when a session begins. The caller's existing
    // connection would not count, which is why a second one is opened after the change.
    auto counted = PostgresConnection::open(teacher.info);
    ASSERT_TRUE(counted) << counted.error().message.toStdString();
    DocumentDatabase service(backend_);
    WriteBatch batch = service.batch();
    // With the seeded s-a1, s-a2 and s-b1 this makes 53 students in the collection, enough to tell
    // a look-up per statement from one per row.
    for (int n = 0; n < 50; ++n)
        batch.set(service.documentAt(QStringLiteral("students/s-more%1").arg(n)), {{"schoolId", "school-a"}});
    ASSERT_TRUE(batch.commit());

    // The look-ups of the caller's uid while one statement reads the students: each of the policies'
    // subqueries asks at most once, whatever the rows.
    ASSERT_TRUE((*counted)->runScript("BEGIN"));
    // Has to run in the same transaction as the count of calls that follows, because that view
    // shows the current transaction's calls only.
    ASSERT_TRUE((*counted)->run("SELECT count(*) FROM documents WHERE collection_path = 'students'"));
    // The sum over no rows is null, so `coalesce` turns it into 0 and the check below fails with a
    // clear message.
    auto calls = (*counted)->run("SELECT coalesce(sum(calls), 0) FROM pg_stat_xact_user_functions "
                                 "WHERE funcname = 'morvik_account_uid'");
    ASSERT_TRUE(calls) << calls.error().message.toStdString();
    const qint64 lookUps = calls->integer(0, 0);
    // Without this a function that was not tracked would give 0 and pass the upper bound for the
    // wrong reason.
    EXPECT_GT(lookUps, 0) << "the look-ups are counted";
    // The bound is the number of rows and not an exact figure, so the policies may gain or lose a
    // subquery. A look-up for each row would reach at least 53.
    EXPECT_LT(lookUps, 53) << "fewer look-ups than the 53 students read";
}

// Under row security a school's page still seeks its cursor in the order index: comparisons of the
// order columns are leakproof, so the planner may use them ahead of the policies instead of reading the
// school's documents from the start and filtering them.
TEST_F(PostgresTenantWays, ASchoolsPageSeeksItsCursorInTheOrderIndexUnderRowSecurity) {
    DocumentDatabase service(backend_);
    WriteBatch batch = service.batch();
    // The ids run from s-page000 to s-page299, padded so that their text order is their number
    // order. Halving n gives neighbours the same time: 250 and 251 both get 1700000125. The id is
    // then needed to break the tie.
    for (int n = 0; n < 300; ++n)
        batch.set(service.documentAt(QStringLiteral("students/s-page%1").arg(n, 3, 10, QLatin1Char('0'))),
                  {{"schoolId", "school-a"}, {"updatedAt", Timestamp(1'700'000'000 + n / 2, 0)}});
    ASSERT_TRUE(batch.commit());
    // The cursor stands on s-page250. Its neighbour 251 has the same time and a greater id, so it
    // comes first on the page, and twenty rows end at s-page270. A cursor that compared the time
    // alone would skip 251.
    const QuerySpec page{"students",
                         {{"schoolId", FilterOperator::equal, "school-a"}},
                         {{"updatedAt"}, {documentIdFieldPath}},
                         DocumentList{Timestamp(1'700'000'125, 0), "s-page250"},
                         20};
    // The statement is built by the function the product's queries use, here giving just the ids,
    // so the plan examined below belongs to real query text and not to a copy of it.
    const PostgresQuerySql sql = postgresQuerySql(page, PostgresQueryForm::documents, "id");
    ASSERT_TRUE(sql.answered);
    // The settings made below stay on this session. The connection belongs to the fixture and goes
    // with it, so they are not put back.
    PostgresConnection& teacher = *callers_.at("teacher-a").connection;
    // Priced out, a plan that still reads the page in order has an index to give it. A generic plan keeps
    // the cursor's values as parameters, as a prepared statement's would.
    ASSERT_TRUE(teacher.runScript("SET enable_seqscan = off; SET enable_sort = off; SET enable_bitmapscan = off; "
                                  "SET plan_cache_mode = force_generic_plan"));

    auto rows = teacher.run(sql.statement.sql.constData(), sql.statement.parameters);
    ASSERT_TRUE(rows) << rows.error().message.toStdString();
    // The rows are kept in the order they came, since the order of the page is part of what is
    // tested.
    QStringList ids;
    for (int row = 0; row < rows->size(); ++row)
        ids << rows->text(row, 0);
    QStringList expected;
    // No padding is needed here, because the numbers 251 to 270 already have three digits.
    for (int n = 251; n < 271; ++n)
        expected << QStringLiteral("s-page%1").arg(n);
    EXPECT_EQ(ids, expected);

    // ANALYZE runs the statement, which is what makes the count of rows removed by a filter
    // appear. Costs, times and the summary are left out because the checks need none of them.
    const QByteArray explain = "EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF, SUMMARY OFF) " + sql.statement.sql;
    auto plan = teacher.run(explain.constData(), sql.statement.parameters);
    ASSERT_TRUE(plan) << plan.error().message.toStdString();
    // Plan lines are indented by depth. Trimming them lets the pattern below tie "Index Cond" to
    // the start of a line.
    QStringList lines;
    for (int row = 0; row < plan->size(); ++row)
        lines << plan->text(row, 0).trimmed();
    const QString text = lines.join(u'\n');
    // The name ties this check to the index on school and update time; renaming the index in the
    // schema means changing it here.
    EXPECT_TRUE(text.contains("Index Scan using documents_by_school_and_updated_at on documents"))
        << text.toStdString();
    // The row comparison must stand in the index condition, where it decides at which entry the
    // scan begins. As a filter it would give the same page, but only after reading the school's
    // earlier documents.
    EXPECT_EQ(lines.filter(QRegularExpression("^Index Cond: .*ROW\\(order_updated_at, id\\) >")).size(), 1)
        << text.toStdString();
    // Only the page's rows are read: none is read to be dropped.
    EXPECT_FALSE(text.contains("Rows Removed by Filter")) << text.toStdString();
}

// What psql, the server's own client, gives a school's role: the server refuses, whatever is typed.
struct PostgresPsqlCase {
    const char* name;
    // A key of the fixture's callers, whose connection string is handed to the program.
    const char* caller;
    // May hold several statements separated by semicolons, which are passed to the program as one
    // argument.
    const char* sql;
    const char* output;   // the rows, one a line (unaligned, tuples only)
    bool refused = false; // with an error of insufficient privilege
};

TEST_F(PostgresTenantWays, PsqlAsASchoolsRoleIsHeldByTheServer) {
    const QString psql = QStringLiteral("/usr/lib/postgresql/15/bin/psql");
    // Skips this one case when the program is not installed at that path; the fixture has been set
    // up by then.
    if (!QFileInfo(psql).isExecutable()) GTEST_SKIP() << "no psql in /usr/lib/postgresql/15/bin";
    // A hidden row gives empty output and success, while a forbidden statement gives an error, so
    // the two are expected differently. The temporary table is the subtle case: by default a
    // session's temporary tables are found before others of the same name. An unqualified look-up
    // of `account_roles` would read the caller's claim to be a super admin of school-a, and the
    // output must remain school-b's student.
    const std::vector<PostgresPsqlCase> cases{
        {"its school's students only", "teacher-b",
         "SELECT id FROM documents WHERE collection_path = 'students' ORDER BY id", "s-b1\n"},
        {"another school's rows are not there to change", "admin-a",
         "UPDATE documents SET data = data WHERE collection_path = 'students' AND data -> 'schoolId' ->> 'text' = "
         "'school-b' RETURNING id",
         ""},
        {"nor to remove", "admin-a",
         "DELETE FROM documents WHERE id IN ('s-b1', 'school-b', 'u-teacher-b') RETURNING id", ""},
        {"a row for another school is refused", "admin-a",
         "INSERT INTO documents (collection_path, id, parent_path, data, version) "
         "VALUES ('students', 'x', '', '{\"schoolId\": {\"text\": \"school-b\", \"at\": 0}}', 1)",
         "", true},
        {"a student moved to another school", "admin-a",
         "UPDATE documents SET data = jsonb_set(data, '{schoolId,text}', '\"school-b\"') WHERE id = 's-a1'", "", true},
        {"row security cannot be turned off", "teacher-b", "SET row_security = off; SELECT id FROM documents", "",
         true},
        {"nor taken off the table", "teacher-b", "ALTER TABLE documents DISABLE ROW LEVEL SECURITY", "", true},
        {"the account table is not readable", "teacher-b", "SELECT * FROM account_roles", "", true},
        {"a temporary account table names no other school", "teacher-b",
         "CREATE TEMP TABLE account_roles (role_name text, school_id text, app_role text, uid text); "
         "INSERT INTO account_roles VALUES (session_user, 'school-a', 'superadmin', 'u-teacher-a'); "
         "SELECT id FROM documents WHERE collection_path = 'students' ORDER BY id",
         "s-b1\n"},
        {"the sign-in look-up is the gate's", "teacher-b",
         "SELECT * FROM morvik_sign_in_lookup('schools', '__name__', 'school-a')", "", true},
        {"a link list of another collection is empty", "teacher-b",
         "SELECT morvik_linked_people('saas_tenants', 'schoolId')", "{}\n"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const SchoolCaller& caller = callers_.at(QString::fromUtf8(each.caller));
        // Arguments go to the program as a list without a shell, so the quotes in the SQL need no
        // escaping. `-X` keeps a user's start-up file from changing the output, and `-q`, `-A` and
        // `-t` reduce it to bare rows. The verbose setting puts the error's state into the
        // message, where the check below looks for it.
        QProcess process;
        process.start(psql, {"-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-v", "VERBOSITY=verbose", "-d",
                             caller.info, "-c", each.sql});
        // Gives false as well when the program could not be started, so the outputs are read only
        // after a real run. The limit is in milliseconds, that is one minute.
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        const QString error = QString::fromUtf8(process.readAllStandardError());
        // For a refusal both the exit code and the state are checked. The code alone would also be
        // non-zero for a mistyped statement or a failed login.
        if (each.refused) {
            EXPECT_NE(process.exitCode(), 0);
            EXPECT_TRUE(error.contains("ERROR:  42501:")) << error.toStdString();
        } else {
            EXPECT_EQ(process.exitCode(), 0) << error.toStdString();
            // Compared byte for byte, so an extra row fails the case, and so does a missing line
            // break at the end.
            EXPECT_EQ(output, QString::fromUtf8(each.output));
        }
    }
    // Read through the store's own connection once all statements have run, so a change would show
    // even if the caller's own output had hidden it.
    DocumentDatabase service(backend_);
    EXPECT_EQ(service.documentAt("students/s-b1").get()->data(), seed("students/s-b1")) << "school B's data";
}

// The sign-in look-ups before anyone is signed in, through the gate's login role.
struct PostgresGateCase {
    const char* name;
    QString collection;
    // Either a field of the document or the special path that stands for its id; the test reads
    // the two in different ways.
    QString field;
    QString value;
};

TEST_F(PostgresTenantWays, TheGateFindsOneSignInDocumentShowingItsVisibleFieldsOnly) {
    const QString password = QUuid::createUuid().toString(QUuid::Id128);
    // An empty password must be turned down as an invalid argument, so that the login is not set
    // up without one. It is tried before the real installation.
    EXPECT_EQ(installPostgresSignInGate(info_, QString()).error().code(), errorCodes::invalidArgument);
    ASSERT_TRUE(installPostgresSignInGate(info_, password));
    // The server's catalogue of passwords is open to super users only, so this goes over the raw
    // connection and not through the gate.
    const PostgresRows stored =
        sql("SELECT rolpassword FROM pg_authid WHERE rolname = $1::text", {postgresSignInGateRole.toUtf8()});
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored.text(0, 0).startsWith("SCRAM-SHA-256$")) << "kept as a verifier";
    EXPECT_FALSE(stored.text(0, 0).contains(password));

    const QString schema = sql("SELECT current_schema()").text(0, 0);
    // The role's name is a constant and not made per store, so the schema in the connection string
    // is what points the session at this case's store.
    auto gate = PostgresConnection::open(
        PostgresTestServer::shared().connectionInfo(PostgresTestServer::database, postgresSignInGateRole, schema) +
        " password=" + password);
    ASSERT_TRUE(gate) << gate.error().message.toStdString();
    // The gate has no right to read any of these tables. What it finds below comes through the
    // look-up alone, and a direct grant added by mistake would show here.
    for (const char* statement :
         {"SELECT id FROM documents", "SELECT * FROM account_roles", "SELECT * FROM morvik_schema"}) {
        auto refused = (*gate)->run(statement);
        ASSERT_FALSE(refused) << statement;
        EXPECT_EQ(refused.error().sqlState, "42501") << statement;
    }

    // The same look-ups through the in-process rules, as a caller nobody signed in.
    const auto inProcessBackend = openBackend();
    ASSERT_TRUE(inProcessBackend);
    // The rules are set on a backend of their own. On `backend_` they would bind it too, and the
    // policies were installed through a different route that should stay untouched.
    inProcessBackend->setAccessRules(tenantAccessRulesFor(inProcessBackend, table_));
    // An identity with no uid, role or school stands for someone who has not signed in.
    const DocumentDatabase nobody(inProcessBackend, CallerIdentity{});
    // The cases carry no expected result: it comes from the in-process rules. They mix look-ups by
    // id and by code with a code that is not there, a different field of `schools`, and
    // collections that are not part of signing in.
    const std::vector<PostgresGateCase> cases{
        {"a school by id", "schools", documentIdFieldPath, "school-b"},
        {"a school by its code", "schools", "schoolCode", "ALPHA"},
        {"a school by another field", "schools", "name", "Alpha"},
        {"a school's code that is not there", "schools", "schoolCode", "GAMMA"},
        {"a tenant by its school", "saas_tenants", "schoolId", "school-a"},
        {"a tenant by its code", "saas_tenants", "schoolCode", "ALPHA"},
        {"a collection without look-ups", "students", documentIdFieldPath, "s-a1"},
        {"a profile", "users", documentIdFieldPath, "u-teacher-a"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const CollectionReference collection = nobody.collection(each.collection);
        std::optional<DocumentMap> expected;
        // An id is read as a single document and another field as a query, because the rules in
        // the process may treat the two differently. A refused read leaves `expected` empty, just
        // like a document that is not there.
        if (each.field == documentIdFieldPath) {
            auto read = collection.doc(each.value).get();
            if (read && read->exists()) expected = read->data();
        } else if (auto found = collection.whereEqualTo(each.field, each.value).limit(1).get(); found) {
            // The limit of one means that the loop runs once at most, so the assignment cannot
            // overwrite an earlier document.
            for (const auto& document : *found)
                expected = document.data();
        }
        auto looked = lookUpForSignIn(**gate, each.collection, each.field, each.value);
        // A look-up that is not allowed still succeeds and brings no document, so someone who is
        // not signed in cannot tell a refusal from an absence.
        ASSERT_TRUE(looked) << looked.error().message().toStdString();
        // Fatal, because the comparison below dereferences both sides and needs them to be present
        // together.
        ASSERT_EQ(looked->has_value(), expected.has_value());
        if (expected) {
            // Compares the whole maps, so a field shown by the server but hidden by the in-process
            // rules is found, and the other way round.
            EXPECT_EQ((*looked)->data.map(), *expected);
        }
    }
    // The tenant's plan is not among what sign-in shows.
    auto tenant = lookUpForSignIn(**gate, "saas_tenants", "schoolCode", "ALPHA");
    // Both levels are checked: that the look-up worked and that it found the tenant.
    ASSERT_TRUE(tenant && tenant->has_value());
    // The seeded tenant has four fields, and `plan` is the one that must be missing. Writing the
    // list out here catches a mistake that both routes share, which the comparison above could not
    // see.
    EXPECT_EQ((*tenant)->data.map().keys(), (QStringList{"schoolId", "schoolCode", "status"}));
}

} // namespace
} // namespace morvik::testing
