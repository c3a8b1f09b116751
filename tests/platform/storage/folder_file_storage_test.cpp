/*
 * Checks what a storage on plain folders leaves on disk: where an object's file lies, that its
 * metadata file goes with it, and that a link placed in the root leads nowhere. Each case starts
 * with an empty temporary folder, with one root for objects and another for metadata, and compares
 * the storage's answers with the files found there.
 */
#include "storage/folder_file_storage.h"

#include "support/temporary_folder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QUrl>

#include <gtest/gtest.h>

namespace morvik {
namespace {

// What only the folder storage does; the answers it shares with every storage are in
// file_storage_conformance_test.cpp.
class FolderFileStorageTest : public ::testing::Test {
protected:
    QString root() const { return folder.filePath(QStringLiteral("cloud/storage")); }

    testing::TemporaryFolder folder;
    // Must stay below folder, since both of its paths are taken from that member when it is
    // initialised.
    FolderFileStorage storage{root(), folder.filePath(QStringLiteral("cloud/storage-metadata"))};
};

TEST_F(FolderFileStorageTest, TheAddressIsTheObjectInsideTheRoot) {
    const QString path = QStringLiteral("documents/s1/7f3c/Term report (final) #2.pdf");
    ASSERT_TRUE(storage.putData(path, "%PDF-1.7 report"));
    auto url = storage.downloadUrl(path);
    ASSERT_TRUE(url);
    EXPECT_EQ(QUrl(*url).toLocalFile(), root() + QLatin1Char('/') + path);
}

TEST_F(FolderFileStorageTest, DeletesTheObjectsMetadataFile) {
    const QString path = QStringLiteral("documents/platform/u1/notes.txt");
    ASSERT_TRUE(storage.putData(path, "notes"));
    ASSERT_TRUE(storage.remove(path));
    EXPECT_FALSE(
        QFile::exists(folder.filePath(QStringLiteral("cloud/storage-metadata/") + path + QStringLiteral(".json"))));
}

TEST_F(FolderFileStorageTest, NeverFollowsALinkOutOfTheRoot) {
    testing::TemporaryFolder outside;
    outside.write(QStringLiteral("secret.txt"), "outside");
    // The link needs an existing root to lie in, and no upload has been made yet.
    ASSERT_TRUE(QDir().mkpath(root()));
    ASSERT_TRUE(QFile::link(outside.path(), root() + QStringLiteral("/linked")));

    EXPECT_EQ(storage.putData(QStringLiteral("linked/planted.txt"), "x").error().code(), errorCodes::invalidArgument);
    // This path would also need a new folder behind the link, so the refusal has to come before
    // any folder is made; the check for "deeper" below looks for one.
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
