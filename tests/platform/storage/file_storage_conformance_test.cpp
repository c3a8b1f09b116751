/*
 * Puts one set of questions to a storage on folders and to a storage on a PostgreSQL server, and
 * expects the same answers from both. A kind's make function builds a fresh storage inside a
 * temporary folder; the cases then speak to it through the FileStorage interface alone. A second
 * suite crosses both kinds with a list of malformed paths and looks beneath the interface to see
 * that nothing was stored. When make skips the test it returns null, so IsSkipped has to be asked
 * before the pointer is checked.
 */
#include "platform/storage/file_storage_fixture.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

#include <tuple>

namespace morvik::testing {
namespace {

// The cases every file storage answers alike, run against each kind.
class FileStorageConformance : public ::testing::TestWithParam<StorageKind> {
protected:
    void SetUp() override {
        under_ = GetParam().make(folder);
        // A skip inside make marks the test but does not leave this function. Without this return
        // the null pointer would fail the assertion below and a missing server would count as a
        // failure. A null without a skip is a real failure and keeps the case's body from running.
        if (IsSkipped()) return;
        ASSERT_TRUE(under_);
    }

    FileStorage& storage() { return under_->storage(); }

    // Declared before the storage so that it is destroyed after it: both kinds place files in this
    // folder, and members go in reverse order of declaration.
    TemporaryFolder folder;
    std::unique_ptr<StorageUnderTest> under_;
};

TEST_P(FileStorageConformance, UploadsBytesWithMetadataAndGivesThemBack) {
    // The name is chosen for the address: a # that is not escaped starts a URL fragment, which
    // would cut the file name off after "(final) ".
    const QString path = QStringLiteral("documents/s1/7f3c/Term report (final) #2.pdf");
    auto uploaded = storage().putData(path, "%PDF-1.7 report",
                                      {QStringLiteral("application/pdf"),
                                       {{QStringLiteral("title"), QStringLiteral("Term report")},
                                        {QStringLiteral("category"), QStringLiteral("academic")}}});
    ASSERT_TRUE(uploaded) << uploaded.error().message().toStdString();
    EXPECT_EQ(uploaded->fullPath, path);
    EXPECT_EQ(uploaded->name, QStringLiteral("Term report (final) #2.pdf"));
    // Bytes of the content: 8 for %PDF-1.7, 1 for the space and 6 for report.
    EXPECT_EQ(uploaded->size, 15);

    auto described = storage().metadata(path);
    ASSERT_TRUE(described);
    EXPECT_EQ(*described, *uploaded) << "the upload answers with the description it stored";
    EXPECT_EQ(described->contentType, QStringLiteral("application/pdf"));
    EXPECT_EQ(described->customMetadata.at(QStringLiteral("title")), QStringLiteral("Term report"));
    EXPECT_EQ(storage().getData(path).value(), QByteArray("%PDF-1.7 report"));

    // The address is a local file that other programs can read, keeping the object's name.
    auto url = storage().downloadUrl(path);
    ASSERT_TRUE(url);
    const QUrl address(*url);
    EXPECT_TRUE(address.isLocalFile());
    EXPECT_EQ(QFileInfo(address.toLocalFile()).fileName(), QStringLiteral("Term report (final) #2.pdf"));
    QFile object(address.toLocalFile());
    ASSERT_TRUE(object.open(QIODevice::ReadOnly));
    EXPECT_EQ(object.readAll(), QByteArray("%PDF-1.7 report"));
}

// Goes from the object to its address and back to a file. Once the object is removed, the same
// address must answer object-not-found, while a string that is no address of this storage is an
// invalid argument, so callers can tell the two apart.
TEST_P(FileStorageConformance, AnAddressOpensAsTheObjectsFileUntilTheObjectGoes) {
    const QString path = QStringLiteral("homework_attachments/A/17_sheet (1).pdf");
    ASSERT_TRUE(storage().putData(path, "sheet"));
    auto url = storage().downloadUrl(path);
    ASSERT_TRUE(url);
    auto file = storage().localFileOf(*url);
    ASSERT_TRUE(file) << file.error().message().toStdString();
    QFile object(*file);
    ASSERT_TRUE(object.open(QIODevice::ReadOnly));
    EXPECT_EQ(object.readAll(), QByteArray("sheet"));
    // Closed before the removal, since some platforms, Windows among them, do not let an open file
    // be deleted.
    object.close();

    ASSERT_TRUE(storage().remove(path));
    EXPECT_EQ(storage().localFileOf(*url).error().code(), storageErrorCodes::objectNotFound);
    // A web address, a local file outside the storage and a bare name without a scheme.
    for (const QString& foreign : {QStringLiteral("https://example.org/sheet.pdf"), QStringLiteral("file:///etc/hosts"),
                                   QStringLiteral("sheet.pdf")})
        EXPECT_EQ(storage().localFileOf(foreign).error().code(), errorCodes::invalidArgument) << foreign.toStdString();
}

TEST_P(FileStorageConformance, UploadsALocalFileAndReplacesTheObjectWhole) {
    folder.write(QStringLiteral("picked.png"), "png bytes");
    const QString path = QStringLiteral("homework_attachments/s1/1775000000000_picked.png");
    // The older object has 32 bytes, another type and custom metadata, so whatever survives the
    // replacement shows: the new content is 9 bytes, and a write over the old one without cutting
    // it would leave 23 of the old bytes behind.
    auto first = storage().putData(path, "an older and much longer content",
                                   {QStringLiteral("text/plain"), {{QStringLiteral("draft"), QStringLiteral("yes")}}});
    ASSERT_TRUE(first);
    auto uploaded =
        storage().putFile(path, folder.filePath(QStringLiteral("picked.png")), {QStringLiteral("image/png"), {}});
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->size, 9);
    EXPECT_EQ(storage().getData(path).value(), QByteArray("png bytes"));
    auto replaced = storage().metadata(path);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->contentType, QStringLiteral("image/png"));
    EXPECT_TRUE(replaced->customMetadata.empty()) << "no metadata of the older upload is kept";
    EXPECT_EQ(replaced->timeCreated, first->timeCreated) << "a replaced object keeps its creation time";
    // Equal times are allowed, because both uploads can fall within one tick of the clock.
    EXPECT_GE(replaced->updated, first->updated);

    // A local file that is not there is the caller's bad argument. The metadata lookup afterwards
    // makes sure the failed upload left no empty object at the path.
    auto missing = storage().putFile(QStringLiteral("hr/s1/e1/x.pdf"), folder.filePath(QStringLiteral("gone.pdf")));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code(), errorCodes::invalidArgument);
    EXPECT_EQ(storage().metadata(QStringLiteral("hr/s1/e1/x.pdf")).error().code(), storageErrorCodes::objectNotFound);
}

// A file of several pieces, uploaded on another thread while the storage serves this one, arrives whole;
// an empty file is an empty object.
TEST_P(FileStorageConformance, ALocalFileUploadsWholeOnAnotherThreadBesideOtherCalls) {
    // 2621440 + 7 = 2621447 bytes. The total is odd, so it does not divide into pieces of any even
    // size and the last piece is a short one.
    QByteArray bytes(5 * 1024 * 1024 / 2 + 7, Qt::Uninitialized);
    // Multiplying alone would repeat every 251 bytes; the second term moves the pattern on by one
    // every 4099 bytes, which makes misplaced pieces visible. Byte 1 is 131, byte 2 is 262 % 251 =
    // 11, and byte 4099 is 81 where it would otherwise be 80.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131 + i / 4099) % 251);
    folder.write(QStringLiteral("scan.pdf"), bytes);
    folder.write(QStringLiteral("blank.pdf"), QByteArray());
    const QString path = QStringLiteral("documents/s1/d1/scan.pdf");
    // Starts as an error, so the check after the join fails unless the thread stored its result.
    // The thread alone writes it meanwhile, and this one reads it after the join, so it needs no
    // lock.
    PlatformResult<StorageMetadata> uploaded = PlatformError(errorCodes::internal, QStringLiteral("not run"));
    std::thread upload([&] { uploaded = storage().putFile(path, folder.filePath(QStringLiteral("scan.pdf"))); });
    // These calls use paths of their own, so the threads share the storage but no object. How far
    // they overlap with the upload depends on timing; the answers must be the same either way.
    for (int i = 0; i < 20; ++i) {
        const QString beside = QStringLiteral("documents/s1/d2/note%1.txt").arg(i);
        ASSERT_TRUE(storage().putData(beside, "note"));
        EXPECT_EQ(storage().getData(beside).value(), QByteArray("note"));
    }
    upload.join();
    ASSERT_TRUE(uploaded) << uploaded.error().message().toStdString();
    EXPECT_EQ(uploaded->size, bytes.size());
    EXPECT_EQ(storage().getData(path).value(), bytes);

    auto blank =
        storage().putFile(QStringLiteral("documents/s1/d3/blank.pdf"), folder.filePath(QStringLiteral("blank.pdf")));
    ASSERT_TRUE(blank) << blank.error().message().toStdString();
    EXPECT_EQ(blank->size, 0);
    EXPECT_EQ(storage().getData(QStringLiteral("documents/s1/d3/blank.pdf")).value(), QByteArray());
}

// The upload leaves the metadata argument out, and the storage must report the generic type for
// unknown bytes instead of an empty one.
TEST_P(FileStorageConformance, AnObjectWithoutAContentTypeIsOctetStream) {
    ASSERT_TRUE(storage().putData(QStringLiteral("a/b.bin"), "x"));
    EXPECT_EQ(storage().metadata(QStringLiteral("a/b.bin"))->contentType, QStringLiteral("application/octet-stream"));
}

// Empty content must be stored as an object of size 0 and not be mistaken for a missing one.
TEST_P(FileStorageConformance, AnEmptyObjectIsAnObject) {
    auto uploaded = storage().putData(QStringLiteral("a/empty.txt"), QByteArray());
    ASSERT_TRUE(uploaded) << uploaded.error().message().toStdString();
    EXPECT_EQ(uploaded->size, 0);
    EXPECT_EQ(storage().getData(QStringLiteral("a/empty.txt")).value(), QByteArray());
}

TEST_P(FileStorageConformance, DeletesTheObject) {
    const QString path = QStringLiteral("documents/platform/u1/notes.txt");
    ASSERT_TRUE(storage().putData(path, "notes"));
    ASSERT_TRUE(storage().remove(path));
    // A braced list is evaluated from left to right, so the removal comes last. It is the second
    // one for this path: removing an absent object is an error, not a silent success.
    for (const auto& code : {storage().getData(path).error().code(), storage().metadata(path).error().code(),
                             storage().downloadUrl(path).error().code(), storage().remove(path).error().code()})
        EXPECT_EQ(code, storageErrorCodes::objectNotFound);
}

// The folder storage names a metadata file after its object with .json added, so the metadata of
// x/a and the object x/a.json have the same relative name. The object x/a is checked after
// x/a.json was written, because that second write is the one that could overwrite its metadata.
TEST_P(FileStorageConformance, AnObjectNamedLikeAMetadataFileStaysApart) {
    ASSERT_TRUE(storage().putData(QStringLiteral("x/a"), "object a", {QStringLiteral("text/plain"), {}}));
    ASSERT_TRUE(
        storage().putData(QStringLiteral("x/a.json"), "object a.json", {QStringLiteral("application/json"), {}}));
    EXPECT_EQ(storage().getData(QStringLiteral("x/a")).value(), QByteArray("object a"));
    EXPECT_EQ(storage().metadata(QStringLiteral("x/a"))->contentType, QStringLiteral("text/plain"));
}

INSTANTIATE_TEST_SUITE_P(Storages, FileStorageConformance, ::testing::Values(folderStorage(), postgresStorage()),
                         [](const ::testing::TestParamInfo<StorageKind>& info) {
                             // Becomes the end of the test's name, as in
                             // Storages/FileStorageConformance.DeletesTheObject/Folder, so a
                             // kind's name may hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

struct RefusedStoragePath {
    const char* name;
    QString path;

    friend void PrintTo(const RefusedStoragePath& c, std::ostream* os) { *os << c.name; }
};

// The tuple holds the storage kind at 0 and the path at 1. There is no shared setup; the test
// makes its storage itself.
class RefusedStoragePaths : public ::testing::TestWithParam<std::tuple<StorageKind, RefusedStoragePath>> {};

TEST_P(RefusedStoragePaths, AreInvalidForEveryOperationAndWriteNothing) {
    TemporaryFolder folder;
    const auto under = std::get<0>(GetParam()).make(folder);
    if (IsSkipped()) return;
    ASSERT_TRUE(under);
    FileStorage& storage = under->storage();
    // The source has to exist: a missing local file gives invalidArgument too, and would hide a
    // path that was let through. It lies outside the places holdsAnything looks at.
    folder.write(QStringLiteral("upload.txt"), "escape");
    const QString& path = std::get<1>(GetParam()).path;
    EXPECT_EQ(storage.putData(path, "escape").error().code(), errorCodes::invalidArgument);
    EXPECT_EQ(storage.putFile(path, folder.filePath(QStringLiteral("upload.txt"))).error().code(),
              errorCodes::invalidArgument);
    EXPECT_EQ(storage.getData(path).error().code(), errorCodes::invalidArgument);
    EXPECT_EQ(storage.metadata(path).error().code(), errorCodes::invalidArgument);
    EXPECT_EQ(storage.downloadUrl(path).error().code(), errorCodes::invalidArgument);
    EXPECT_EQ(storage.remove(path).error().code(), errorCodes::invalidArgument);
    EXPECT_FALSE(under->holdsAnything()) << "a refused path writes nothing, not even a folder";
    // Joined to the folder storage's root, cloud/storage, the path ../../escape would land exactly
    // here.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("escape"))));
}

// Two kinds by ten paths make twenty tests.
INSTANTIATE_TEST_SUITE_P(
    Paths, RefusedStoragePaths,
    ::testing::Combine(::testing::Values(folderStorage(), postgresStorage()),
                       ::testing::Values(RefusedStoragePath{"empty", QString()},
                                         RefusedStoragePath{"absolute", QStringLiteral("/etc/passwd")},
                                         RefusedStoragePath{"parent segment", QStringLiteral("../../escape")},
                                         RefusedStoragePath{"parent inside", QStringLiteral("documents/../../escape")},
                                         RefusedStoragePath{"current segment", QStringLiteral("documents/./x")},
                                         RefusedStoragePath{"backslash", QStringLiteral("documents\\..\\escape")},
                                         RefusedStoragePath{"empty segment",
                                                            QStringLiteral("homework_submissions//u1/x.pdf")},
                                         RefusedStoragePath{"trailing slash", QStringLiteral("documents/")},
                                         RefusedStoragePath{"control character", QStringLiteral("documents/a\nb")},
                                         RefusedStoragePath{"too long", QString(1025, QLatin1Char('a'))})),
    [](const ::testing::TestParamInfo<std::tuple<StorageKind, RefusedStoragePath>>& info) {
        // The kind alone would repeat for ten paths, and gtest needs unique names. The last list
        // of Combine varies fastest, so the names run from Folder_0 to Folder_9 and from
        // Postgres_10 to Postgres_19.
        return std::string(std::get<0>(info.param).name) + "_" + std::to_string(info.index);
    });

} // namespace
} // namespace morvik::testing
