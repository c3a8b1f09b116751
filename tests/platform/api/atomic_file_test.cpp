#include "morvik/platform/atomic_file.h"

#include "support/file_modes.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <ostream>

namespace morvik {
namespace {

using testing::hasPosixModes;
using testing::posixMode;

using testing::TemporaryFolder;

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

struct FaultCase {
    const char* name;
    QList<AtomicWriteStep> failing;
    bool copyWhenRenameFails;
    const char* message; // empty when the write succeeds
    QByteArray contentAfter;

    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class AtomicWriteFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(AtomicWriteFaults, TheTargetHoldsWholeContentAndNoTemporaryFileIsLeft) {
    const auto& c = GetParam();
    TemporaryFolder folder;
    folder.write(QStringLiteral("table.json"), "old");
    const QString target = folder.filePath(QStringLiteral("table.json"));
    AtomicWriteOptions options;
    options.allowStep = [&](AtomicWriteStep step) { return !c.failing.contains(step); };
    options.copyWhenRenameFails = c.copyWhenRenameFails;

    const auto written = writeFileAtomically(target, "new", options);

    EXPECT_EQ(folder.read(QStringLiteral("table.json")), c.contentAfter);
    EXPECT_EQ(filesIn(folder.path()), QStringList{QStringLiteral("table.json")}) << "no temporary file is left";
    if (QByteArray(c.message).isEmpty()) {
        EXPECT_TRUE(written);
        return;
    }
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code(), errorCodes::internal);
    EXPECT_EQ(written.error().detail(), QString::fromUtf8(c.message) + u' ' + target);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AtomicWriteFaults,
    ::testing::Values(
        FaultCase{"creating the temporary file fails",
                  {AtomicWriteStep::createTemporary},
                  true,
                  "Could not create the temporary file for",
                  "old"},
        FaultCase{"writing fails midway", {AtomicWriteStep::write}, true, "Could not write", "old"},
        FaultCase{"syncing fails", {AtomicWriteStep::sync}, true, "Could not sync", "old"},
        FaultCase{
            "the rename fails without the copy fallback", {AtomicWriteStep::rename}, false, "Could not replace", "old"},
        FaultCase{"the rename fails and the copy stands in", {AtomicWriteStep::rename}, true, "", "new"},
        FaultCase{"the rename and the copy fail",
                  {AtomicWriteStep::rename, AtomicWriteStep::copy},
                  true,
                  "Could not replace",
                  "old"},
        FaultCase{"the copy cannot replace the target either",
                  {AtomicWriteStep::rename, AtomicWriteStep::replaceWithCopy},
                  true,
                  "Could not replace",
                  "old"}));

TEST(AtomicWrite, ReplacesTheContentAndCreatesMissingFolders) {
    TemporaryFolder folder;
    const QString target = folder.filePath(QStringLiteral("a/b/table.json"));
    ASSERT_TRUE(writeFileAtomically(target, "first"));
    ASSERT_TRUE(writeFileAtomically(target, "second"));
    EXPECT_EQ(folder.read(QStringLiteral("a/b/table.json")), "second");
    EXPECT_EQ(filesIn(folder.filePath(QStringLiteral("a/b"))), QStringList{QStringLiteral("table.json")});
}

TEST(AtomicWrite, TheCopyFallbackNeverWritesTheTargetInPlace) {
    // The target is read before every step: until the copy is renamed over it, it must still hold the
    // whole old content, so a crash at any point of the fallback leaves a complete file.
    TemporaryFolder folder;
    const QByteArray oldContent(200 * 1024, 'o');
    const QByteArray newContent(300 * 1024, 'n');
    folder.write(QStringLiteral("ledger.json"), oldContent);
    const QString target = folder.filePath(QStringLiteral("ledger.json"));
    QList<AtomicWriteStep> seen;
    AtomicWriteOptions options;
    options.copyWhenRenameFails = true;
    options.allowStep = [&](AtomicWriteStep step) {
        seen << step;
        EXPECT_EQ(folder.read(QStringLiteral("ledger.json")), oldContent) << "before step " << int(step);
        return step != AtomicWriteStep::rename;
    };

    ASSERT_TRUE(writeFileAtomically(target, newContent, options));

    EXPECT_EQ(seen, (QList<AtomicWriteStep>{AtomicWriteStep::createTemporary, AtomicWriteStep::write,
                                            AtomicWriteStep::sync, AtomicWriteStep::rename, AtomicWriteStep::copy,
                                            AtomicWriteStep::replaceWithCopy}));
    EXPECT_EQ(folder.read(QStringLiteral("ledger.json")), newContent);
    EXPECT_EQ(filesIn(folder.path()), QStringList{QStringLiteral("ledger.json")});
}

// A device that gives some bytes and then fails, like an upload whose source file vanishes.
class FailingSource : public QIODevice {
public:
    FailingSource() { open(QIODevice::ReadOnly); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (given_) return -1;
        given_ = true;
        const qint64 size = qMin<qint64>(maxSize, 4);
        std::fill_n(data, size, 'x');
        return size;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    bool given_ = false;
};

TEST(AtomicWrite, StreamsADeviceAndKeepsTheOldFileWhenTheSourceFails) {
    TemporaryFolder folder;
    const QString target = folder.filePath(QStringLiteral("upload.bin"));
    const QByteArray content(150 * 1024, 'u');
    QBuffer source;
    source.setData(content);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const auto copied = writeFileAtomically(target, source);
    ASSERT_TRUE(copied);
    EXPECT_EQ(*copied, content.size());
    EXPECT_EQ(folder.read(QStringLiteral("upload.bin")), content);

    FailingSource failing;
    const auto failed = writeFileAtomically(target, failing);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().detail().startsWith(QStringLiteral("Could not read the source of ") + target))
        << failed.error().detail().toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("upload.bin")), content);
    EXPECT_EQ(filesIn(folder.path()), QStringList{QStringLiteral("upload.bin")});
}

TEST(AtomicWrite, NamesTheTemporaryFileAfterTheTarget) {
    EXPECT_TRUE(atomicTemporaryPath(QStringLiteral("/data/x.json")).startsWith(QStringLiteral("/data/x.json.tmp.")));
}

TEST(AtomicWriteModes, FilesAreOwnerOnlyAndNewFoldersTooWhileExistingFoldersKeepTheirMode) {
    if (!hasPosixModes) GTEST_SKIP() << "no POSIX modes here";
    TemporaryFolder folder;
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                         QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                         QFileDevice::ExeOther));
    const QString target = folder.filePath(QStringLiteral("a/b/secret.json"));

    ASSERT_TRUE(writeFileAtomically(target, "first"));
    EXPECT_EQ(posixMode(target), 0600u);
    EXPECT_EQ(posixMode(folder.filePath(QStringLiteral("a"))), 0700u);
    EXPECT_EQ(posixMode(folder.filePath(QStringLiteral("a/b"))), 0700u);
    EXPECT_EQ(posixMode(folder.path()), 0755u) << "a folder that was there is left as it was";

    // A file left readable by an earlier version becomes owner-only with its next rewrite.
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_TRUE(writeFileAtomically(target, "second"));
    EXPECT_EQ(posixMode(target), 0600u);

    AtomicWriteOptions copying;
    copying.copyWhenRenameFails = true;
    copying.allowStep = [](AtomicWriteStep step) { return step != AtomicWriteStep::rename; };
    ASSERT_TRUE(writeFileAtomically(target, "third", copying));
    EXPECT_EQ(posixMode(target), 0600u) << "the copy that replaces the target is owner-only too";
}

TEST(AtomicWriteModes, CreatePrivateFolderMakesEveryMissingFolder0700) {
    if (!hasPosixModes) GTEST_SKIP() << "no POSIX modes here";
    TemporaryFolder folder;
    const QString deep = folder.filePath(QStringLiteral("x/y/z"));
    ASSERT_TRUE(createPrivateFolder(deep));
    for (const char* name : {"x", "x/y", "x/y/z"})
        EXPECT_EQ(posixMode(folder.filePath(QString::fromLatin1(name))), 0700u) << name;
    EXPECT_TRUE(createPrivateFolder(deep)) << "an existing folder is fine";

    folder.write(QStringLiteral("file"), "x");
    EXPECT_FALSE(createPrivateFolder(folder.filePath(QStringLiteral("file"))));
    EXPECT_FALSE(createPrivateFolder(folder.filePath(QStringLiteral("file/sub"))));
}

} // namespace
} // namespace morvik
