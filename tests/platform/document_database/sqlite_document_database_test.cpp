#include "document_database_fixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>

#include <sqlite3.h>

namespace morvik::testing {
namespace {

std::unique_ptr<SqliteDocumentDatabase> openIn(const QString& folder) {
    auto opened = SqliteDocumentDatabase::open(folder);
    if (!opened) {
        ADD_FAILURE() << opened.error().message().toStdString();
        return nullptr;
    }
    return std::move(*opened);
}

void runSql(const QString& file, const char* sql) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &handle), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
    sqlite3_close(handle);
}

TEST(SqliteDocumentDatabase, TypesSurviveARestart) {
    TemporaryFolder folder;
    const DocumentMap data{{"integer", 5},
                           {"real", 5.0},
                           {"nan", std::nan("")},
                           {"text", QStringLiteral("ज्ञान 😀")},
                           {"flag", false},
                           {"nothing", nullptr},
                           {"at", Timestamp(1'700'000'000, 123'456'789)},
                           {"list", DocumentList{1, 2.0, "3", DocumentMap{{"k", Timestamp(-1, 5)}}}},
                           {"map", DocumentMap{{"empty", DocumentMap()}, {"none", DocumentList()}}}};
    {
        DocumentDatabase db(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
        ASSERT_TRUE(db.documentAt("schools/s1/terms/t1").set(data));
        ASSERT_TRUE(db.collection("students").doc("a").set({{"updatedAt", Timestamp(2, 0)}}));
        ASSERT_TRUE(db.collection("students").doc("b").set({{"updatedAt", Timestamp(1, 0)}}));
    }
    DocumentDatabase reopened(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
    auto read = reopened.documentAt("schools/s1/terms/t1").get();
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->exists());
    EXPECT_TRUE(read->get("nan").isReal());
    EXPECT_TRUE(std::isnan(read->get("nan").toNumber()));
    DocumentMap withoutNan = read->data();
    withoutNan.remove("nan");
    DocumentMap expected = data;
    expected.remove("nan");
    EXPECT_EQ(withoutNan, expected);
    EXPECT_EQ(read->data().keys(), data.keys());
    EXPECT_EQ(idsOf(reopened.collection("students").orderBy("updatedAt").get()), (QStringList{"b", "a"}));
}

TEST(SqliteDocumentDatabase, UsesAWriteAheadLogInTheGivenFolder) {
    TemporaryFolder folder;
    const QString cloud = folder.filePath("cloud");
    auto backend = openIn(cloud);
    ASSERT_TRUE(backend);
    EXPECT_EQ(backend->filePath(), QDir(cloud).filePath("documents.sqlite3"));
    DocumentDatabase db(std::shared_ptr<DocumentDatabaseBackend>(std::move(backend)));
    ASSERT_TRUE(db.collection("x").doc("y").set({{"n", 1}}));
    EXPECT_TRUE(QFile::exists(QDir(cloud).filePath("documents.sqlite3-wal")));
}

TEST(SqliteDocumentDatabase, RefusesAStoreOfANewerSchemaAndLeavesItAlone) {
    TemporaryFolder folder;
    {
        DocumentDatabase db(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
        ASSERT_TRUE(db.collection("x").doc("y").set({{"n", 1}}));
    }
    const QString file = QDir(folder.path()).filePath(SqliteDocumentDatabase::fileName);
    runSql(file, "UPDATE schema_version SET version = 2");
    auto refused = SqliteDocumentDatabase::open(folder.path());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code(), errorCodes::failedPrecondition);
    EXPECT_TRUE(refused.error().message().contains("schema 2"));
    runSql(file, "UPDATE schema_version SET version = 1");
    DocumentDatabase db(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
    EXPECT_EQ(db.collection("x").doc("y").get()->get("n"), DocumentValue(1));
}

TEST(SqliteDocumentDatabase, RefusesAFileThatIsNoStoreAndLeavesItAlone) {
    TemporaryFolder folder;
    const QByteArray garbage(4096, 'g');
    folder.write(SqliteDocumentDatabase::fileName, garbage);
    auto refused = SqliteDocumentDatabase::open(folder.path());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code(), errorCodes::internal);
    EXPECT_EQ(folder.read(SqliteDocumentDatabase::fileName), garbage);
}

TEST(SqliteDocumentDatabase, UnreadableStoredDocumentIsReportedNotSkipped) {
    TemporaryFolder folder;
    {
        DocumentDatabase db(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
        ASSERT_TRUE(db.collection("x").doc("y").set({{"n", 1}}));
    }
    runSql(QDir(folder.path()).filePath(SqliteDocumentDatabase::fileName), "UPDATE documents SET data = x'0108'");
    DocumentDatabase db(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
    EXPECT_EQ(db.collection("x").doc("y").get().error().message(), "internal: The stored document x/y cannot be read");
    EXPECT_EQ(db.collection("x").get().error().code(), errorCodes::internal);
}

// Runs the event loop until `done` holds or `timeoutMs` pass.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

TEST(SqliteDocumentDatabase, ListenerSeesCommitsOfAnotherConnection) {
    TemporaryFolder folder;
    DocumentDatabase watcher(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
    DocumentDatabase writer(std::shared_ptr<DocumentDatabaseBackend>(openIn(folder.path())));
    QStringList seen;
    auto registration = watcher.collection("notices").addSnapshotListener(
        [&](const PlatformResult<QuerySnapshot>& snapshot) { seen = idsOf(snapshot); });
    ASSERT_TRUE(waitFor([&] { return seen.isEmpty(); }, 1000));
    ASSERT_TRUE(writer.collection("notices").doc("n1").set({{"title", "Holiday"}}));
    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(waitFor([&] { return seen == QStringList{"n1"}; }, 3000));
    EXPECT_LT(elapsed.elapsed(), 1000);
}

} // namespace
} // namespace morvik::testing
