/*
 * Tests what is particular to the storage on a PostgreSQL server: the bytes in its table, the
 * local copies it makes for downloads, the server's clock, its schema version and the errors of
 * opening it. The fixture supplies a fresh store and a second, raw connection, which lets a test
 * read or change the tables behind the storage's back. A second desk is played by opening another
 * storage on the same store with a cache folder of its own.
 */
#include "platform/storage/file_storage_fixture.h"

#include "document_database/postgres_document_database.h"

#include "support/file_modes.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QUrl>

namespace morvik::testing {
namespace {

// What only the storage on the PostgreSQL server does: its table, its schema and its download copies.
class PostgresFileStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Made directly and not through a StorageKind, which would give the base type: the tests
        // below need sql() and connectionInfo() of the concrete one.
        under_ = PostgresStorageUnderTest::make(folder);
        if (IsSkipped()) return;
        ASSERT_TRUE(under_);
    }

    FileStorage& storage() { return under_->storage(); }
    // Has to name the same folder that PostgresStorageUnderTest::make hands to the storage as its
    // cache.
    QString cacheFolder() const { return folder.filePath(QStringLiteral("storage-cache")); }

    TemporaryFolder folder;
    std::unique_ptr<PostgresStorageUnderTest> under_;
};

TEST_F(PostgresFileStorageTest, ALargeObjectRoundTripsByteForByte) {
    // Every byte value, NUL among them, over a few megabytes; the same bytes each run.
    QByteArray bytes(6 * 1024 * 1024 + 7, Qt::Uninitialized);
    QRandomGenerator generator(20240611);
    for (char& byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    const QString path = QStringLiteral("documents/s1/scan.tiff");

    auto uploaded = storage().putData(path, bytes, {QStringLiteral("image/tiff"), {}});
    ASSERT_TRUE(uploaded) << uploaded.error().message().toStdString();
    EXPECT_EQ(uploaded->size, bytes.size());
    // Asked of the table over the raw connection. For these 6291463 bytes a hexadecimal text form
    // would take two characters a byte, more than 12 million.
    EXPECT_EQ(under_->sql("SELECT octet_length(bytes) FROM storage_objects").integer(0, 0), bytes.size())
        << "the server holds the bytes themselves, not a text form of them";
    auto read = storage().getData(path);
    ASSERT_TRUE(read);
    // Compared as a plain bool, which keeps the bytes themselves out of a failure message.
    EXPECT_TRUE(*read == bytes);

    auto url = storage().downloadUrl(path);
    ASSERT_TRUE(url);
    QFile copy(QUrl(*url).toLocalFile());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll() == bytes);
}

TEST_F(PostgresFileStorageTest, TheDownloadCopyIsTheDesksUsersAloneAndFollowsTheObject) {
    const QString path = QStringLiteral("documents/s1/report.pdf");
    ASSERT_TRUE(storage().putData(path, "first"));
    auto url = storage().downloadUrl(path);
    ASSERT_TRUE(url) << url.error().message().toStdString();
    const QString copy = QUrl(*url).toLocalFile();
    EXPECT_TRUE(copy.startsWith(cacheFolder() + QLatin1Char('/')));
    // 0700 lets the owner alone list and enter a folder, 0600 lets the owner alone read and write
    // the file. The folder directly around the copy is checked as well as the cache's top folder.
    if (hasPosixModes) {
        EXPECT_EQ(posixMode(cacheFolder()), 0700u);
        EXPECT_EQ(posixMode(QFileInfo(copy).absolutePath()), 0700u);
        EXPECT_EQ(posixMode(copy), 0600u);
    }

    // Objects of one name in different folders get copies of their own.
    ASSERT_TRUE(storage().putData(QStringLiteral("documents/s2/report.pdf"), "other school"));
    auto other = storage().downloadUrl(QStringLiteral("documents/s2/report.pdf"));
    ASSERT_TRUE(other);
    EXPECT_NE(QUrl(*other).toLocalFile(), copy);

    ASSERT_TRUE(storage().putData(path, "second"));
    // A replaced object keeps its address. The address is asked for again before the file is read,
    // so the test promises fresh bytes after such a call and says nothing about a copy nobody
    // asked for.
    ASSERT_EQ(storage().downloadUrl(path).value(), *url);
    QFile replaced(copy);
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_EQ(replaced.readAll(), QByteArray("second"));

    ASSERT_TRUE(storage().remove(path));
    EXPECT_FALSE(QFileInfo::exists(copy)) << "a deleted object leaves no copy behind";
}

// An object put on one desk must be read and described alike on the other, and a removal by the
// second desk must be seen by the first, though each has its own cache.
TEST_F(PostgresFileStorageTest, DesksOnOneServerShareTheObjects) {
    auto otherDesk = PostgresFileStorage::open(under_->connectionInfo(), folder.filePath(QStringLiteral("desk-2")));
    ASSERT_TRUE(otherDesk) << otherDesk.error().message().toStdString();
    ASSERT_TRUE(storage().putData(QStringLiteral("hr/s1/e1/contract.pdf"), "signed",
                                  {QStringLiteral("application/pdf"), {{QStringLiteral("by"), QStringLiteral("u1")}}}));
    EXPECT_EQ((*otherDesk)->getData(QStringLiteral("hr/s1/e1/contract.pdf")).value(), QByteArray("signed"));
    EXPECT_EQ((*otherDesk)->metadata(QStringLiteral("hr/s1/e1/contract.pdf")).value(),
              storage().metadata(QStringLiteral("hr/s1/e1/contract.pdf")).value());
    ASSERT_TRUE((*otherDesk)->remove(QStringLiteral("hr/s1/e1/contract.pdf")));
    EXPECT_EQ(storage().getData(QStringLiteral("hr/s1/e1/contract.pdf")).error().code(),
              storageErrorCodes::objectNotFound);
}

// The address an upload gives names the uploading desk's copy; another desk fetches its own.
TEST_F(PostgresFileStorageTest, AnAddressGivenOnOneDeskOpensOnAnother) {
    auto otherDesk = PostgresFileStorage::open(under_->connectionInfo(), folder.filePath(QStringLiteral("desk-2")));
    ASSERT_TRUE(otherDesk) << otherDesk.error().message().toStdString();
    const QString path = QStringLiteral("homework_attachments/A/17_sheet.pdf");
    ASSERT_TRUE(storage().putData(path, "first"));
    // Has the same file name but other content, so an address resolved by its file name alone
    // could be noticed by the wrong bytes.
    ASSERT_TRUE(storage().putData(QStringLiteral("homework_attachments/B/17_sheet.pdf"), "another school's"));
    const QString address = storage().downloadUrl(path).value();

    auto opened = (*otherDesk)->localFileOf(address);
    ASSERT_TRUE(opened) << opened.error().message().toStdString();
    EXPECT_TRUE(opened->startsWith(folder.filePath(QStringLiteral("desk-2")) + QLatin1Char('/')));
    // Gives the text "unreadable" when the file does not open, so that a failure to open cannot be
    // taken for an empty object.
    const auto contentOf = [](const QString& file) {
        QFile copy(file);
        return copy.open(QIODevice::ReadOnly) ? copy.readAll() : QByteArray("unreadable");
    };
    EXPECT_EQ(contentOf(*opened), QByteArray("first"));
    // The address was taken before this upload and is not asked for again: the old string must
    // lead the other desk to the new bytes.
    ASSERT_TRUE(storage().putData(path, "second"));
    EXPECT_EQ(contentOf((*otherDesk)->localFileOf(address).value()), QByteArray("second"))
        << "each opening fetches the object as it stands";
}

// The upload is bracketed by two readings of the server's clock, so a desk whose clock is wrong
// does not disturb the test. clock_timestamp() gives the moment of the call itself, and floor cuts
// it to whole milliseconds, as QDateTime counts them: 1000.9 becomes 1000.
TEST_F(PostgresFileStorageTest, TheTimesAreTheServersClock) {
    const qint64 before =
        under_->sql("SELECT floor(extract(epoch FROM clock_timestamp()) * 1000)::bigint").integer(0, 0);
    auto uploaded = storage().putData(QStringLiteral("a/b.txt"), "b");
    const qint64 after =
        under_->sql("SELECT floor(extract(epoch FROM clock_timestamp()) * 1000)::bigint").integer(0, 0);
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->timeCreated.timeSpec(), Qt::UTC);
    EXPECT_GE(uploaded->timeCreated.toMSecsSinceEpoch(), before);
    EXPECT_LE(uploaded->timeCreated.toMSecsSinceEpoch(), after);
    // A first upload sets both times to the same moment; they part when the object is replaced.
    EXPECT_EQ(uploaded->updated, uploaded->timeCreated);
}

// SetUp has already made the storage, so the document store arrives second in a database that is
// in use. The storage is then opened once more, now with both present.
TEST_F(PostgresFileStorageTest, SharesItsDatabaseWithTheDocumentStore) {
    // Each keeps its own schema version, so either may be made first.
    auto documents = PostgresDocumentDatabase::open(under_->connectionInfo());
    ASSERT_TRUE(documents) << documents.error().message().toStdString();
    auto reopened = PostgresFileStorage::open(under_->connectionInfo(), cacheFolder());
    ASSERT_TRUE(reopened) << reopened.error().message().toStdString();
}

TEST_F(PostgresFileStorageTest, AStorageOfANewerSchemaIsRefused) {
    // Raises the stored version by one, as a newer program would leave it. Opening must then fail
    // instead of working on tables whose form this program does not know. The number travels as
    // text and the server casts it.
    under_->sql("UPDATE storage_schema SET version = $1::integer",
                {QByteArray::number(PostgresFileStorage::schemaVersion + 1)});
    auto opened = PostgresFileStorage::open(under_->connectionInfo(), cacheFolder());
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().code(), errorCodes::failedPrecondition);
}

// The code must be unavailable, which sets a server out of reach apart from one that answers but
// cannot be used, as in the newer schema case. The timeout bounds the wait to 5 seconds should the
// refusal not come at once.
TEST_F(PostgresFileStorageTest, AServerThatCannotBeReachedIsUnavailable) {
    // Port 1 of this machine: nothing listens there, so the connection is refused at once.
    auto opened =
        PostgresFileStorage::open(QStringLiteral("host=127.0.0.1 port=1 dbname=x connect_timeout=5"), cacheFolder());
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().code(), errorCodes::unavailable);
}

} // namespace
} // namespace morvik::testing
