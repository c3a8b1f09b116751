/*
 * Checks how DesktopPerformance clears leftovers: entries of the resolved "temp" folder on disk,
 * and expired entries of the memory cache. Each cleanup returns the number of entries it removed,
 * and the tests compare that number with what is really left. Without resolved folders or without
 * a cache the answer is 0.
 */
#include "app/core/desktop/desktop_performance.h"

#include "app/core/cache/app_cache.h"
#include "app/core/cache/memory_cache.h"
#include "app/core/desktop/native_path_resolver.h"
#include "app/core/files/safe_file_io.h"
#include "morvik/platform/clock.h"

#include "desktop_test_support.h"
#include "support/temporary_folder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace morvik {
namespace {

class DesktopPerformanceTest : public ::testing::Test {
protected:
    // The folders must be initialized before erpSubpath() is asked for "temp"; its result is
    // dereferenced without a check.
    DesktopPerformanceTest() {
        paths->initialize();
        temp = *paths->erpSubpath("temp");
    }

    void writeFile(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left over");
    }

    // Three files and a folder with a file of its own.
    void fillTemporaryFolder() {
        // The leading dot makes ".c.tmp" a hidden file, which a plain directory listing would
        // leave out.
        for (const char* name : {"a.tmp", "b.tmp", ".c.tmp"})
            writeFile(temp + "/" + name);
        ASSERT_TRUE(QDir(temp).mkpath("export"));
        writeFile(temp + "/export/page.pdf");
    }

    testing::TemporaryFolder root;
    std::unique_ptr<NativePathResolver> paths = testing::resolverInside(root.path());
    QString temp;
    SafeFileIo files;
};

TEST_F(DesktopPerformanceTest, EmptiesTheTemporaryFolderAndCountsEachEntry) {
    fillTemporaryFolder();
    DesktopPerformance performance(files, *paths, nullptr);

    // Counts direct entries of the folder: three files plus "export" make 4. The page inside
    // "export" goes with it and adds nothing.
    EXPECT_EQ(performance.cleanupTempFiles(), 4);
    // Hidden and System have to be asked for, or a forgotten ".c.tmp" would still pass as an empty
    // folder.
    EXPECT_TRUE(QDir(temp).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_EQ(performance.cleanupTempFiles(), 0);
}

TEST_F(DesktopPerformanceTest, AnEntryThatCannotBeDeletedIsLeftAndNotCounted) {
    if (geteuid() == 0) GTEST_SKIP() << "the super-user may delete inside a folder without write permission";
    fillTemporaryFolder();
    // Its file cannot be unlinked while the folder holding it refuses writes.
    const QString locked = temp + "/export";
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    DesktopPerformance performance(files, *paths, nullptr);

    const int deleted = performance.cleanupTempFiles();
    // Write permission comes back before the expectations, so that the folder tree can be removed
    // afterwards even if one of them fails.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // One failing entry does not stop the others: the three files go, while "export" and its page
    // stay.
    EXPECT_EQ(deleted, 3);
    EXPECT_TRUE(QFile::exists(locked + "/page.pdf"));
    EXPECT_FALSE(QFile::exists(temp + "/a.tmp"));
}

TEST_F(DesktopPerformanceTest, WithoutResolvedFoldersNothingIsDeleted) {
    fillTemporaryFolder();
    // Same root, but initialize() is not called on this resolver, so the filled folder exists on
    // disk while the resolver has no path for it.
    auto unresolved = testing::resolverInside(root.path());
    DesktopPerformance performance(files, *unresolved, nullptr);

    EXPECT_EQ(performance.cleanupTempFiles(), 0);
    EXPECT_TRUE(QFile::exists(temp + "/a.tmp"));
}

TEST_F(DesktopPerformanceTest, CleansTheMemoryCacheOfExpiredEntriesOnly) {
    ManualClock clock{QDateTime(QDate(2024, 6, 1), QTime(9, 0))};
    // Declared before the cache, because the cache's callback captures it by reference and hands
    // out its address.
    JsonFilePreferencesStore preferences{root.filePath("preferences.json")};
    AppCache cache{std::make_unique<MemoryCache>(clock),
                   [&]() -> FailureOr<PreferencesStore*> { return &preferences; }};
    cache.initialize();
    ASSERT_TRUE(cache.putJson("old", Json{{"a", 1}}));
    // At the cleanup "old" is 601 seconds old and past its lifetime, while "fresh" was put in at
    // that very moment.
    clock.advanceSeconds(601);
    ASSERT_TRUE(cache.putJson("fresh", Json{{"b", 2}}));

    EXPECT_EQ(DesktopPerformance(files, *paths, &cache).cleanupMemoryCache(), 1);
    EXPECT_EQ(cache.memory().entryCount(), 1);
    EXPECT_EQ(DesktopPerformance(files, *paths, nullptr).cleanupMemoryCache(), 0);
}

} // namespace
} // namespace morvik
