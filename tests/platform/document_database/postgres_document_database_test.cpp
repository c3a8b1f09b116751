#include "document_database_fixture.h"

#include "document_database/postgres_connection.h"
#include "document_database/postgres_row_security.h"

#include "support/event_loop.h"

#include <cmath>
#include <limits>

namespace morvik::testing {
namespace {

// A fresh store on the test server, a raw connection to look at its rows, and backends opened on it.
class PostgresStore : public ::testing::Test {
protected:
    void SetUp() override {
        PostgresTestServer& server = PostgresTestServer::shared();
        if (!server.isRunning()) {
            skipWithoutPostgresServer(server.failure());
            return;
        }
        QString failure;
        auto info = server.createStore(&failure);
        ASSERT_TRUE(info) << failure.toStdString();
        info_ = *info;
        backend_ = openBackend();
        ASSERT_TRUE(backend_);
        auto raw = PostgresConnection::open(info_);
        ASSERT_TRUE(raw) << raw.error().message.toStdString();
        raw_ = std::move(*raw);
    }

    std::shared_ptr<PostgresDocumentDatabase> openBackend(CommitClock clock = {}) const {
        auto opened = PostgresDocumentDatabase::open(info_, std::move(clock));
        if (!opened) {
            ADD_FAILURE() << opened.error().message().toStdString();
            return nullptr;
        }
        return std::move(*opened);
    }

    PostgresRows sql(const char* statement, const std::vector<PostgresParameter>& parameters = {}) const {
        auto rows = raw_->run(statement, parameters);
        EXPECT_TRUE(rows) << rows.error().message.toStdString();
        return rows ? *rows : PostgresRows();
    }

    QString info_;
    std::shared_ptr<PostgresDocumentDatabase> backend_;
    std::unique_ptr<PostgresConnection> raw_;
};

TEST_F(PostgresStore, EachDocumentIsOneRowWithItsPlaceSchoolAndTheServersTime) {
    DocumentDatabase db(backend_);
    ASSERT_TRUE(db.documentAt("chatRooms/r1/messages/m1")
                    .set({{"schoolId", "school-a"}, {"at", FieldValue::serverTimestamp()}}));
    ASSERT_TRUE(db.documentAt("schools/school-a").set({{"schoolId", 7}}));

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
    EXPECT_EQ(message->get("at"), DocumentValue(Timestamp::fromMicrosSinceEpoch(rows.integer(0, 4))));
}

TEST_F(PostgresStore, ValuesJsonCannotHoldPlainlyComeBackExactly) {
    DocumentMap manyFields;
    for (int i = 11; i >= 0; --i)
        manyFields.set(QStringLiteral("f%1").arg(i), i);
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
    EXPECT_TRUE(read->get("nan").isReal() && std::isnan(read->get("nan").toNumber()));
    DocumentMap comparable = read->data();
    comparable.remove("nan");
    DocumentMap expected = data;
    expected.remove("nan");
    EXPECT_EQ(comparable, expected);
    EXPECT_EQ(read->get("order").toMap().keys(), manyFields.keys()) << "field order past ten fields";
    EXPECT_EQ(read->get("maps").toList().front().toMap().keys(), (QStringList{"b", "a"}));
}

TEST_F(PostgresStore, AStoredRowThatIsNotADocumentIsReportedNotSkipped) {
    DocumentDatabase db(backend_);
    ASSERT_TRUE(db.documentAt("students/s1").set({{"name", "Asha"}}));
    sql("UPDATE documents SET data = '{\"name\": \"Asha\"}'");

    auto read = db.documentAt("students/s1").get();
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code(), errorCodes::internal);
    auto listed = db.collection("students").get();
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.error().code(), errorCodes::internal);
}

TEST_F(PostgresStore, AStoreOfANewerSchemaIsRefused) {
    sql("UPDATE morvik_schema SET version = $1::integer",
        {QByteArray::number(PostgresDocumentDatabase::schemaVersion + 1)});
    auto opened = PostgresDocumentDatabase::open(info_);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().code(), errorCodes::failedPrecondition);
}

// Rules that let everything through and, the first time a document is updated, let another client
// change it first: the commit asking has read it already, so the server sees the two conflict.
class PostgresInterleavingRules final : public DocumentAccessRules {
public:
    bool allows(const DocumentAccessRequest& request) const override {
        if (request.access == DocumentAccess::update && interleave) std::exchange(interleave, {})();
        return true;
    }

    mutable std::function<void()> interleave;
};

TEST_F(PostgresStore, ACommitThatConflictsWithAConcurrentOneRunsAgainWithoutLosingEither) {
    const auto other = openBackend();
    ASSERT_TRUE(other);
    DocumentDatabase db(backend_);
    const DocumentReference counter = db.collection("counters").doc("c");
    const DocumentReference otherCounter = DocumentDatabase(other).collection("counters").doc("c");
    auto rules = std::make_shared<PostgresInterleavingRules>();
    backend_->setAccessRules(rules);
    auto competeWith = [&](qint64 value) {
        rules->interleave = [&otherCounter, value] { EXPECT_TRUE(otherCounter.set({{"n", value}})); };
    };

    ASSERT_TRUE(counter.set({{"n", 1}}));
    competeWith(10);
    // A single write read nothing of its own: it is planned again on what the other client stored.
    ASSERT_TRUE(counter.update({{"n", FieldValue::increment(qint64{1})}}));
    EXPECT_FALSE(rules->interleave) << "the competing write was made";
    EXPECT_EQ(counter.get()->get("n"), DocumentValue(11));

    competeWith(20);
    // A transaction read the document: it runs again from its reads.
    int attempts = 0;
    ASSERT_TRUE(db.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        ++attempts;
        auto current = transaction.get(counter);
        if (!current) return current.error();
        transaction.update(counter, {{"n", current->get("n").toInteger() + 1}});
        return {};
    }));
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(counter.get()->get("n"), DocumentValue(21));
}

// One desk listens; another desk (another client of the same store) writes.
struct PostgresLiveReadCase {
    const char* name;
    QString collection;
    QString id;
};

class PostgresLiveReads : public PostgresStore, public ::testing::WithParamInterface<PostgresLiveReadCase> {};

TEST_P(PostgresLiveReads, FollowAnotherClientsWritesThroughTheServer) {
    const PostgresLiveReadCase& each = GetParam();
    const auto otherDesk = openBackend();
    ASSERT_TRUE(otherDesk);
    const CollectionReference mine = DocumentDatabase(backend_).collection(each.collection);
    const CollectionReference theirs = DocumentDatabase(otherDesk).collection(each.collection);

    std::vector<QStringList> listed;
    const Subscription query =
        mine.whereEqualTo("schoolId", "school-a").addSnapshotListener([&](const PlatformResult<QuerySnapshot>& result) {
            listed.push_back(idsOf(result));
        });
    std::vector<bool> followed;
    const Subscription document = mine.doc(each.id).addSnapshotListener(
        [&](const PlatformResult<DocumentSnapshot>& result) { followed.push_back(result && result->exists()); });
    ASSERT_TRUE(waitForEventsUntil([&] { return !listed.empty() && !followed.empty(); }));
    EXPECT_EQ(listed.back(), QStringList());

    ASSERT_TRUE(theirs.doc(each.id).set({{"schoolId", "school-a"}}));
    ASSERT_TRUE(waitForEventsUntil([&] { return listed.back() == QStringList{each.id} && followed.back(); }))
        << "the other desk's new document";

    ASSERT_TRUE(theirs.doc(each.id).remove());
    ASSERT_TRUE(waitForEventsUntil([&] { return listed.back().isEmpty() && !followed.back(); }))
        << "the other desk's removal";
    EXPECT_EQ(listed.size(), 3u) << "one delivery per change";
}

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
    void TearDown() override {
        if (!server().isRunning()) (void)server().startAgain();
    }
    static PostgresTestServer& server() { return PostgresTestServer::shared(); }
};

// A client's first call once its server is back, made on the connection the old server broke.
struct PostgresRestartCase {
    const char* name;
    // What went wrong, empty when the call did what it should.
    QString (*call)(const DocumentDatabase& db);
};

class PostgresFirstCallAfterRestart : public PostgresServerRestart,
                                      public ::testing::WithParamInterface<PostgresRestartCase> {};

TEST_P(PostgresFirstCallAfterRestart, ReachesTheServerThatCameBack) {
    const DocumentDatabase db(backend_);
    ASSERT_TRUE(db.documentAt("students/s1").set({{"schoolId", "school-a"}}));
    ASSERT_TRUE(server().stopAbruptly());
    ASSERT_TRUE(server().startAgain());
    EXPECT_EQ(GetParam().call(db), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, PostgresFirstCallAfterRestart,
    ::testing::Values(
        PostgresRestartCase{"Get",
                            [](const DocumentDatabase& db) -> QString {
                                auto got = db.documentAt("students/s1").get();
                                if (!got) return got.error().message();
                                return got->exists() ? QString() : QStringLiteral("s1 is gone");
                            }},
        PostgresRestartCase{"Query",
                            [](const DocumentDatabase& db) -> QString {
                                auto listed = db.collection("students").whereEqualTo("schoolId", "school-a").get();
                                if (!listed) return listed.error().message();
                                return idsOf(*listed) == QStringList{"s1"} ? QString() : QStringLiteral("s1 is gone");
                            }},
        PostgresRestartCase{"Count",
                            [](const DocumentDatabase& db) -> QString {
                                auto counted = db.collection("students").count();
                                if (!counted) return counted.error().message();
                                return *counted == 1 ? QString() : QStringLiteral("s1 is gone");
                            }},
        PostgresRestartCase{"Commit",
                            [](const DocumentDatabase& db) -> QString {
                                auto written = db.documentAt("students/s2").set({{"schoolId", "school-a"}});
                                return written ? QString() : written.error().message();
                            }}),
    [](const ::testing::TestParamInfo<PostgresRestartCase>& info) { return std::string(info.param.name); });

TEST_F(PostgresServerRestart, CallsWhileTheServerIsAwayFailAsUnavailableAndWriteNothing) {
    const DocumentDatabase db(backend_);
    ASSERT_TRUE(server().stopAbruptly());
    auto read = db.documentAt("students/s1").get();
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code(), errorCodes::unavailable);
    auto written = db.documentAt("students/s1").set({{"schoolId", "school-a"}});
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code(), errorCodes::unavailable);

    ASSERT_TRUE(server().startAgain());
    auto after = db.documentAt("students/s1").get();
    ASSERT_TRUE(after) << after.error().message().toStdString();
    EXPECT_FALSE(after->exists()) << "the refused write did not land later";
    EXPECT_TRUE(db.documentAt("students/s1").set({{"schoolId", "school-a"}}));
}

// The rules of a small school system, in the server as policies.
TenantAccessRuleTable postgresPolicyTable() {
    TenantAccessRuleTable table;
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
    };
    table.rolePermissions = {{"teacher", {"students.view", "school.view"}},
                             {"schooladmin", {"students.view", "students.edit", "school.view"}}};
    return table;
}

// One statement a school's role makes with its own SQL client, and what the server lets it do.
struct PostgresPolicyCase {
    const char* name;
    const char* role; // the account's app role, as stored
    const char* sql;
    QStringList ids;      // the ids the statement gives (RETURNING id)
    bool refused = false; // refused outright by a policy
};

TEST_F(PostgresStore, TheServerHoldsASchoolsOwnRoleToTheRulesTable) {
    ASSERT_TRUE(installPostgresRowSecurity(info_, postgresPolicyTable()));
    DocumentDatabase service(backend_);
    for (const auto& [path, data] : std::vector<std::pair<QString, DocumentMap>>{
             {"students/student-a", {{"schoolId", "school-a"}}},
             {"students/student-b", {{"schoolId", "school-b"}}},
             {"schools/school-a", {{"name", "Alpha"}}},
             {"schools/school-b", {{"name", "Beta"}}},
             {"saas_tenants/tenant-a", {{"schoolId", "school-a"}}},
         })
        ASSERT_TRUE(service.documentAt(path).set(data)) << path.toStdString();

    PostgresTestServer& server = PostgresTestServer::shared();
    const QString schema = sql("SELECT current_schema()").text(0, 0);
    // Login roles are the cluster's: named after the store, so that stores do not share them.
    auto accountOf = [&](const QString& appRole) {
        const QString role = schema + QLatin1Char('_') + QString(appRole).remove(QLatin1Char('_')).toLower();
        const QByteArray grants = QStringLiteral("CREATE ROLE %1 LOGIN; GRANT USAGE ON SCHEMA %2 TO %1; "
                                                 "GRANT SELECT, INSERT, UPDATE, DELETE ON %2.documents TO %1; "
                                                 "GRANT SELECT ON %2.morvik_schema TO %1; "
                                                 "GRANT USAGE ON SEQUENCE %2.document_versions TO %1;")
                                      .arg(role, schema)
                                      .toUtf8();
        EXPECT_EQ(server.runAsSuperUser(grants), QString());
        sql("INSERT INTO account_roles (role_name, school_id, app_role) VALUES ($1::text, 'school-a', $2::text)",
            {role.toUtf8(), appRole.toUtf8()});
        return server.connectionInfo(PostgresTestServer::database, role, schema);
    };
    const QString teacher = accountOf("Teacher");
    const QString admin = accountOf("school_admin");

    const std::vector<PostgresPolicyCase> cases{
        {"reads only its school's documents",
         "Teacher",
         "SELECT id FROM documents ORDER BY id",
         {"school-a", "student-a"}},
        {"no write permission changes nothing", "Teacher", "UPDATE documents SET version = version RETURNING id", {}},
        {"writes only its school's documents",
         "school_admin",
         "UPDATE documents SET version = version WHERE collection_path = 'students' RETURNING id",
         {"student-a"}},
        {"may not move a document to another school",
         "school_admin",
         "UPDATE documents SET data = jsonb_set(data, '{schoolId,text}', '\"school-b\"') "
         "WHERE id = 'student-a' RETURNING id",
         {},
         true},
        {"may not create another school's document",
         "school_admin",
         "INSERT INTO documents (collection_path, id, parent_path, data, version) VALUES ('students', 'x', '', "
         "'{\"schoolId\": {\"text\": \"school-b\", \"at\": 0}}', 1) RETURNING id",
         {},
         true},
        {"the platform's documents stay the platform's",
         "school_admin",
         "DELETE FROM documents WHERE collection_path <> 'students' RETURNING id",
         {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        auto connection = PostgresConnection::open(QString::fromLatin1(each.role) == "Teacher" ? teacher : admin);
        ASSERT_TRUE(connection) << connection.error().message.toStdString();
        auto rows = (*connection)->run(each.sql);
        if (each.refused) {
            ASSERT_FALSE(rows);
            EXPECT_EQ(rows.error().sqlState, "42501");
            continue;
        }
        ASSERT_TRUE(rows) << rows.error().message.toStdString();
        QStringList ids;
        for (int row = 0; row < rows->size(); ++row)
            ids << rows->text(row, 0);
        EXPECT_EQ(ids, each.ids);
    }

    // A desk that connects as the school's role with rules that let everything through is still held.
    auto desk = PostgresDocumentDatabase::open(admin);
    ASSERT_TRUE(desk) << desk.error().message().toStdString();
    DocumentDatabase deskDb(std::shared_ptr<DocumentDatabaseBackend>(std::move(*desk)));
    EXPECT_EQ(idsOf(deskDb.collection("students").get()), (QStringList{"student-a"}));
    auto foreign = deskDb.documentAt("students/student-b").set({{"schoolId", "school-a"}});
    ASSERT_FALSE(foreign);
    EXPECT_EQ(foreign.error().code(), errorCodes::permissionDenied);
    EXPECT_TRUE(deskDb.documentAt("students/student-a").update({{"name", "Asha"}}));
}

} // namespace
} // namespace morvik::testing
