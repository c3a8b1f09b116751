#include "document_database_fixture.h"

#include "document_database/postgres_connection.h"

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

} // namespace
} // namespace morvik::testing
