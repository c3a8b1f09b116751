#include "storage/folder_file_storage.h"

#include "support/temporary_folder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QUrl>

#include <gtest/gtest.h>

namespace morvik {
namespace {

class FolderFileStorageTest : public ::testing::Test {
protected:
    QString root() const { return folder.filePath(QStringLiteral("cloud/storage")); }

    testing::TemporaryFolder folder;
    FolderFileStorage storage{root(), folder.filePath(QStringLiteral("cloud/storage-metadata"))};
};

TEST_F(FolderFileStorageTest, UploadsBytesWithMetadataAndGivesThemBack) {
    const QString path = QStringLiteral("documents/s1/7f3c/Term report (final) #2.pdf");
    auto uploaded = storage.putData(path, "%PDF-1.7 report",
                                    {QStringLiteral("application/pdf"),
                                     {{QStringLiteral("title"), QStringLiteral("Term report")},
                                      {QStringLiteral("category"), QStringLiteral("academic")}}});
    ASSERT_TRUE(uploaded) << uploaded.error().message().toStdString();
    EXPECT_EQ(uploaded->fullPath, path);
    EXPECT_EQ(uploaded->name, QStringLiteral("Term report (final) #2.pdf"));
    EXPECT_EQ(uploaded->size, 15);

    auto described = storage.metadata(path);
    ASSERT_TRUE(described);
    EXPECT_EQ(described->contentType, QStringLiteral("application/pdf"));
    EXPECT_EQ(described->customMetadata.at(QStringLiteral("title")), QStringLiteral("Term report"));
    EXPECT_EQ(storage.getData(path).value(), QByteArray("%PDF-1.7 report"));

    // The address is a file URL of the object inside the storage root, readable by other programs.
    auto url = storage.downloadUrl(path);
    ASSERT_TRUE(url);
    const QUrl address(*url);
    EXPECT_TRUE(address.isLocalFile());
    EXPECT_EQ(address.toLocalFile(), root() + QLatin1Char('/') + path);
    QFile object(address.toLocalFile());
    ASSERT_TRUE(object.open(QIODevice::ReadOnly));
    EXPECT_EQ(object.readAll(), QByteArray("%PDF-1.7 report"));
}

TEST_F(FolderFileStorageTest, UploadsALocalFileAndReplacesTheObjectWhole) {
    folder.write(QStringLiteral("picked.png"), "png bytes");
    const QString path = QStringLiteral("homework_attachments/s1/1775000000000_picked.png");
    ASSERT_TRUE(storage.putData(path, "an older and much longer content"));
    auto uploaded =
        storage.putFile(path, folder.filePath(QStringLiteral("picked.png")), {QStringLiteral("image/png"), {}});
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->size, 9);
    EXPECT_EQ(storage.getData(path).value(), QByteArray("png bytes"));
    EXPECT_EQ(storage.metadata(path)->contentType, QStringLiteral("image/png"));

    auto missing = storage.putFile(QStringLiteral("hr/s1/e1/x.pdf"), folder.filePath(QStringLiteral("gone.pdf")));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code(), errorCodes::invalidArgument);
    EXPECT_EQ(storage.metadata(QStringLiteral("hr/s1/e1/x.pdf")).error().code(), storageErrorCodes::objectNotFound);
}

TEST_F(FolderFileStorageTest, AnObjectWithoutAContentTypeIsOctetStream) {
    ASSERT_TRUE(storage.putData(QStringLiteral("a/b.bin"), "x"));
    EXPECT_EQ(storage.metadata(QStringLiteral("a/b.bin"))->contentType, QStringLiteral("application/octet-stream"));
}

TEST_F(FolderFileStorageTest, DeletesTheObjectAndItsMetadata) {
    const QString path = QStringLiteral("documents/platform/u1/notes.txt");
    ASSERT_TRUE(storage.putData(path, "notes"));
    ASSERT_TRUE(storage.remove(path));
    for (const auto& code : {storage.getData(path).error().code(), storage.metadata(path).error().code(),
                             storage.downloadUrl(path).error().code(), storage.remove(path).error().code()})
        EXPECT_EQ(code, storageErrorCodes::objectNotFound);
    EXPECT_FALSE(
        QFile::exists(folder.filePath(QStringLiteral("cloud/storage-metadata/") + path + QStringLiteral(".json"))));
}

TEST_F(FolderFileStorageTest, AnObjectNamedLikeAMetadataFileStaysApart) {
    ASSERT_TRUE(storage.putData(QStringLiteral("x/a"), "object a", {QStringLiteral("text/plain"), {}}));
    ASSERT_TRUE(storage.putData(QStringLiteral("x/a.json"), "object a.json", {QStringLiteral("application/json"), {}}));
    EXPECT_EQ(storage.getData(QStringLiteral("x/a")).value(), QByteArray("object a"));
    EXPECT_EQ(storage.metadata(QStringLiteral("x/a"))->contentType, QStringLiteral("text/plain"));
}

struct RefusedPath {
    const char* name;
    QString path;

    friend void PrintTo(const RefusedPath& c, std::ostream* os) { *os << c.name; }
};

class RefusedPaths : public FolderFileStorageTest, public ::testing::WithParamInterface<RefusedPath> {};

TEST_P(RefusedPaths, AreInvalidForEveryOperationAndWriteNothing) {
    const QString& path = GetParam().path;
    EXPECT_EQ(storage.putData(path, "escape").error().code(), errorCodes::invalidArgument);
    EXPECT_EQ(storage.getData(path).error().code(), errorCodes::invalidArgument);
    EXPECT_EQ(storage.metadata(path).error().code(), errorCodes::invalidArgument);
    EXPECT_EQ(storage.downloadUrl(path).error().code(), errorCodes::invalidArgument);
    EXPECT_EQ(storage.remove(path).error().code(), errorCodes::invalidArgument);
    EXPECT_FALSE(QDir(root()).exists()) << "a refused path creates no folder";
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("escape"))));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RefusedPaths,
    ::testing::Values(RefusedPath{"empty", QString()}, RefusedPath{"absolute", QStringLiteral("/etc/passwd")},
                      RefusedPath{"parent segment", QStringLiteral("../../escape")},
                      RefusedPath{"parent inside", QStringLiteral("documents/../../escape")},
                      RefusedPath{"current segment", QStringLiteral("documents/./x")},
                      RefusedPath{"backslash", QStringLiteral("documents\\..\\escape")},
                      RefusedPath{"empty segment", QStringLiteral("homework_submissions//u1/x.pdf")},
                      RefusedPath{"trailing slash", QStringLiteral("documents/")},
                      RefusedPath{"control character", QStringLiteral("documents/a\nb")},
                      RefusedPath{"too long", QString(1025, QLatin1Char('a'))}),
    [](const ::testing::TestParamInfo<RefusedPath>& info) { return std::to_string(info.index); });

TEST_F(FolderFileStorageTest, NeverFollowsALinkOutOfTheRoot) {
    testing::TemporaryFolder outside;
    outside.write(QStringLiteral("secret.txt"), "outside");
    ASSERT_TRUE(QDir().mkpath(root()));
    ASSERT_TRUE(QFile::link(outside.path(), root() + QStringLiteral("/linked")));

    EXPECT_EQ(storage.putData(QStringLiteral("linked/planted.txt"), "x").error().code(), errorCodes::invalidArgument);
    EXPECT_EQ(storage.putData(QStringLiteral("linked/deeper/planted.txt"), "x").error().code(),
              errorCodes::invalidArgument);
    EXPECT_EQ(storage.getData(QStringLiteral("linked/secret.txt")).error().code(), errorCodes::invalidArgument);
    EXPECT_EQ(storage.remove(QStringLiteral("linked/secret.txt")).error().code(), errorCodes::invalidArgument);
    EXPECT_FALSE(QFile::exists(outside.filePath(QStringLiteral("planted.txt"))));
    EXPECT_FALSE(QFile::exists(outside.filePath(QStringLiteral("deeper"))));
    EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("secret.txt"))));
}

} // namespace
} // namespace morvik
