/*
 * Checks writeFileAtomically against real files in a TemporaryFolder. The failure cases write a
 * target once, then write it again with a callback that stops one AtomicWriteStep, and expect the
 * first content to survive with no other file beside it. The remaining cases cover a second write
 * over the first, folders that do not exist yet and the prefix of atomicTemporaryPath.
 */
#include "app/core/utils/atomic_file.h"

#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>

namespace morvik {
namespace {

struct FailingStep {
    AtomicWriteStep step;
    const char* message;
    friend void PrintTo(const FailingStep& c, std::ostream* os) { *os << c.message; }
};

class AtomicWriteFailing : public ::testing::TestWithParam<FailingStep> {};

TEST_P(AtomicWriteFailing, LeavesTheOldContentAndNoTemporaryFile) {
    testing::TemporaryFolder folder;
    const QString target = folder.filePath(QStringLiteral("table.json"));
    ASSERT_TRUE(writeFileAtomically(target, "old"));

    // The callback is asked about a step and answers false for the one under test, which makes the
    // write fail there; true for the others lets the write get that far.
    const auto failed = writeFileAtomically(target, "new content", {[](AtomicWriteStep step) { return step != GetParam().step; }});
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.failure().message.startsWith(QString::fromUtf8(GetParam().message))) << failed.failure().message.toStdString();
    EXPECT_TRUE(failed.failure().message.endsWith(target));
    EXPECT_EQ(folder.read(QStringLiteral("table.json")), "old");
    // Listing the folder catches a leftover temporary file whatever its name; reading the target
    // alone would not show it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("table.json")});
}

INSTANTIATE_TEST_SUITE_P(EachStep, AtomicWriteFailing,
                         ::testing::Values(FailingStep{AtomicWriteStep::createTemporary, "Could not create the temporary file"},
                                           FailingStep{AtomicWriteStep::write, "Could not write"},
                                           FailingStep{AtomicWriteStep::sync, "Could not sync"},
                                           FailingStep{AtomicWriteStep::rename, "Could not replace"}));

TEST(AtomicWrite, ReplacesTheContentAndCreatesMissingFolders) {
    testing::TemporaryFolder folder;
    const QString target = folder.filePath(QStringLiteral("a/b/table.json"));
    ASSERT_TRUE(writeFileAtomically(target, "first"));
    ASSERT_TRUE(writeFileAtomically(target, "second"));
    EXPECT_EQ(folder.read(QStringLiteral("a/b/table.json")), "second");
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("a/b"))).entryList(QDir::Files), QStringList{QStringLiteral("table.json")});
}

TEST(AtomicWrite, NamesTheTemporaryFileAfterTheTarget) {
    EXPECT_TRUE(atomicTemporaryPath(QStringLiteral("/data/x.json")).startsWith(QStringLiteral("/data/x.json.tmp.")));
}

} // namespace
} // namespace morvik
