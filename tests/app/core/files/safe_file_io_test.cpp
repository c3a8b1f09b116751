/*
 * Runs SafeFileIo against real temporary folders: writing, listing, deleting and creating folders.
 * The write tests look at both the target and leftover temporary files, and make single steps fail
 * through a hook given to the constructor. A separate child program is killed at a chosen step to
 * show what a broken-off write leaves on disk. The link tests share a fixture with a second folder
 * outside the tree, whose file must survive each deletion.
 */
#include "app/core/files/safe_file_io.h"

#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

#include <ostream>

namespace morvik {
namespace {

using testing::TemporaryFolder;

// Hidden files are asked for by name because QDir leaves them out by default, and a leftover with
// a leading dot would then go unnoticed.
QStringList temporaryFilesIn(const QString& folder) {
    return QDir(folder).entryList({"*.tmp.*"}, QDir::Files | QDir::Hidden);
}

TEST(SafeFileIo, WritesThroughMissingFoldersAndReplacesTheOldFile) {
    TemporaryFolder root;
    const SafeFileIo fileIo;
    const QString path = root.filePath("a/b/report.txt");

    ASSERT_TRUE(fileIo.writeString(path, "first ₹"));
    EXPECT_EQ(root.read("a/b/report.txt"), QString("first ₹").toUtf8());
    ASSERT_TRUE(fileIo.writeBytes(path, "second"));
    EXPECT_EQ(root.read("a/b/report.txt"), "second");
    EXPECT_TRUE(temporaryFilesIn(root.filePath("a/b")).isEmpty());
}

TEST(SafeFileIo, WhenTheRenameFailsACopyReplacesTheTarget) {
    TemporaryFolder root;
    root.write("data.json", "old");
    // The hook is asked about each step and fails the one for which it returns false. Here only
    // the rename fails, so the new content can reach the target only through the copy.
    const SafeFileIo fileIo([](AtomicWriteStep step) { return step != AtomicWriteStep::rename; });

    ASSERT_TRUE(fileIo.writeBytes(root.filePath("data.json"), "new"));
    EXPECT_EQ(root.read("data.json"), "new");
    EXPECT_TRUE(temporaryFilesIn(root.path()).isEmpty());
}

class SafeFileIoKilledWriter : public ::testing::TestWithParam<const char*> {};

// The parameter is the step at which the child is killed. The child prints the name of each step
// as a line, and the test waits for that line before it kills.
TEST_P(SafeFileIoKilledWriter, LeavesTheCompleteOldOrNewFile) {
    TemporaryFolder root;
    // Both contents have the same length but different letters, so a half-written or mixed file
    // equals neither of them.
    const QByteArray oldContent(64 * 1024, 'o');
    const QByteArray newContent(64 * 1024, 'n');
    root.write("ledger.json", oldContent);

    // Declared after the folder and therefore destroyed before it: when an assertion ends the test
    // early, QProcess ends the child before its folder is removed.
    QProcess child;
    child.start(QStringLiteral(MORVIK_BUILD_DIR "/test_programs/safe_write_child"),
                {root.filePath("ledger.json"), QString::fromLatin1(newContent), QString::fromLatin1(GetParam())});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray steps;
    const QByteArray stopLine = QByteArray(GetParam()) + '\n';
    // Output may arrive in pieces, so it is gathered until the whole line is there. The wait also
    // fails when the child ends without reaching the step, which stops the loop.
    while (!steps.contains(stopLine)) {
        ASSERT_TRUE(child.waitForReadyRead(10000)) << "steps so far: " << steps.toStdString();
        steps += child.readAllStandardOutput();
    }
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));

    const QByteArray content = root.read("ledger.json");
    EXPECT_TRUE(content == oldContent || content == newContent) << content.size() << " bytes";
    // Only a writer that got to "done" may show the new content. A kill at "rename" or
    // "replaceWithCopy" must still find the old one, so those names have to be printed before the
    // step takes effect.
    EXPECT_EQ(content == newContent, QByteArray(GetParam()) == "done");
}

// "copy" and "replaceWithCopy" are reached with a failing rename: a writer killed in the middle of the
// copy fallback leaves the old file whole.
INSTANTIATE_TEST_SUITE_P(Steps, SafeFileIoKilledWriter,
                         ::testing::Values("createTemporary", "write", "sync", "rename", "copy", "replaceWithCopy",
                                           "done"));

class SafeFileIoLinks : public ::testing::Test {
protected:
    void SetUp() override {
        outside.write("kept.txt", "outside");
        root.write("folder/file.txt", "inside");
        root.write("folder/sub/deep.txt", "deep");
        // The link needs its parent folder, which exists only after the files above are written.
        ASSERT_TRUE(QFile::link(outside.path(), root.filePath("folder/link")));
    }
    TemporaryFolder root;
    TemporaryFolder outside;
    const SafeFileIo fileIo;
};

TEST_F(SafeFileIoLinks, ListGivesDirectEntriesWithoutEnteringLinks) {
    const auto entries = fileIo.list(root.filePath("folder"));
    ASSERT_TRUE(entries);
    // The order of the listing is not part of what is checked, so a sorted copy is compared. The
    // link and "sub" appear as entries, but "deep.txt" and "kept.txt" do not.
    QStringList sorted = *entries;
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{root.filePath("folder/file.txt"), root.filePath("folder/link"),
                                   root.filePath("folder/sub")}));
    // A missing folder gives an empty list, not a failure.
    EXPECT_EQ(fileIo.list(root.filePath("missing")).value(), QStringList{});
    EXPECT_FALSE(fileIo.list(root.filePath("folder/file.txt"))) << "a file is not a folder";
}

TEST_F(SafeFileIoLinks, DeletingALinkLeavesWhatItPointsTo) {
    ASSERT_TRUE(fileIo.deletePath(root.filePath("folder/link")));
    // Asks about the link itself. QFileInfo::exists follows links and would also be false for a
    // link left behind with its target gone.
    EXPECT_FALSE(QFileInfo(root.filePath("folder/link")).isSymLink());
    EXPECT_EQ(outside.read("kept.txt"), "outside");
}

TEST_F(SafeFileIoLinks, DeletingAFolderRemovesItsContentButNotWhatLinksPointTo) {
    ASSERT_TRUE(fileIo.deletePath(root.filePath("folder")));
    EXPECT_FALSE(QFileInfo::exists(root.filePath("folder")));
    EXPECT_EQ(outside.read("kept.txt"), "outside");
}

TEST(SafeFileIo, DeletesFilesAndIgnoresMissingPaths) {
    TemporaryFolder root;
    root.write("old.zip", "x");
    const SafeFileIo fileIo;
    ASSERT_TRUE(fileIo.deletePath(root.filePath("old.zip")));
    EXPECT_FALSE(QFileInfo::exists(root.filePath("old.zip")));
    EXPECT_TRUE(fileIo.deletePath(root.filePath("never-there")));
}

TEST(SafeFileIo, EnsureDirectoryCreatesParentsAndSkipsRootLikePaths) {
    TemporaryFolder root;
    const SafeFileIo fileIo;
    ASSERT_TRUE(fileIo.ensureDirectory(root.filePath("x/y/z")));
    EXPECT_TRUE(QFileInfo(root.filePath("x/y/z")).isDir());

    // The working folder belongs to the whole process. It is moved into an empty folder so that
    // anything created by a relative path shows up there, and it is put back before that folder is
    // removed. The loop uses EXPECT, so a failure does not skip the way back.
    const QString workingFolder = QDir::currentPath();
    QDir::setCurrent(root.filePath("x/y/z"));
    for (const char* path : {"", ".", "/", "\\"})
        EXPECT_TRUE(fileIo.ensureDirectory(path)) << path;
    QDir::setCurrent(workingFolder);
    // On Unix a backslash is an ordinary character in a file name, so it could become a folder.
    EXPECT_TRUE(QDir(root.filePath("x/y/z")).isEmpty()) << "no folder named \"\\\" was made";

    root.write("file", "x");
    // A parent that is a file cannot hold a folder, and this must be reported.
    EXPECT_FALSE(fileIo.ensureDirectory(root.filePath("file/sub")));
}

} // namespace
} // namespace morvik
