#include "app/core/plugins/preferences_store.h"

#include "app/core/errors/failure_or.h"
#include "morvik/platform/atomic_file.h"

#include "support/console_capture.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>

namespace morvik {
namespace {

class PreferencesStoreTest : public ::testing::Test {
protected:
    QString path() const { return folder.filePath(QStringLiteral("preferences.json")); }
    testing::TemporaryFolder folder;
};

TEST_F(PreferencesStoreTest, KeepsEachTypeApartAndAcrossARestart) {
    {
        JsonFilePreferencesStore store(path());
        ASSERT_TRUE(store.setString(QStringLiteral("name"), QStringLiteral("Greenwood \u0935\u093f\u0926\u094d\u092f\u093e")));
        ASSERT_TRUE(store.setBool(QStringLiteral("remember_me"), false));
        ASSERT_TRUE(store.setInt(QStringLiteral("count"), 9007199254740993LL));
        ASSERT_TRUE(store.setDouble(QStringLiteral("ratio"), 5.0));
        ASSERT_TRUE(store.setStringList(QStringLiteral("recent"), {QStringLiteral("a"), QString(), QStringLiteral("c")}));
    }
    JsonFilePreferencesStore reopened(path());
    EXPECT_EQ(reopened.getString(QStringLiteral("name")), QStringLiteral("Greenwood \u0935\u093f\u0926\u094d\u092f\u093e"));
    EXPECT_EQ(reopened.getBool(QStringLiteral("remember_me")), false);
    EXPECT_EQ(reopened.getInt(QStringLiteral("count")), 9007199254740993LL);
    EXPECT_EQ(reopened.getDouble(QStringLiteral("ratio")), 5.0);
    EXPECT_EQ(reopened.getStringList(QStringLiteral("recent")), (QStringList{QStringLiteral("a"), QString(), QStringLiteral("c")}));

    // A read of another type gives nothing: 5.0 is a real, never an integer; a boolean is no text.
    EXPECT_FALSE(reopened.getInt(QStringLiteral("ratio")).has_value());
    EXPECT_FALSE(reopened.getDouble(QStringLiteral("count")).has_value());
    EXPECT_FALSE(reopened.getString(QStringLiteral("remember_me")).has_value());
    EXPECT_FALSE(reopened.getStringList(QStringLiteral("name")).has_value());
    EXPECT_FALSE(reopened.getBool(QStringLiteral("missing")).has_value());
}

TEST_F(PreferencesStoreTest, ListsAndRemovesKeys) {
    JsonFilePreferencesStore store(path());
    ASSERT_TRUE(store.setBool(QStringLiteral("b"), true));
    ASSERT_TRUE(store.setBool(QStringLiteral("a"), true));
    EXPECT_EQ(store.keys(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    ASSERT_TRUE(store.remove(QStringLiteral("a")));
    EXPECT_FALSE(store.containsKey(QStringLiteral("a")));
    ASSERT_TRUE(store.remove(QStringLiteral("never-there")));
    EXPECT_EQ(JsonFilePreferencesStore(path()).keys(), QStringList{QStringLiteral("b")});
    ASSERT_TRUE(store.clear());
    EXPECT_TRUE(JsonFilePreferencesStore(path()).keys().isEmpty());
}

TEST_F(PreferencesStoreTest, AFailedRewriteLeavesTheOldFileAndKeepsTheChangeInMemory) {
    {
        JsonFilePreferencesStore store(path());
        ASSERT_TRUE(store.setString(QStringLiteral("theme"), QStringLiteral("light")));
    }
    const QByteArray before = folder.read(QStringLiteral("preferences.json"));

    testing::ConsoleCapture console;
    JsonFilePreferencesStore store(path(), [](const QString& target, const QByteArray& bytes) {
        // The rewrite fails midway through writing the temporary file.
        return asFailureOr(
            writeFileAtomically(target, bytes, {[](AtomicWriteStep step) { return step != AtomicWriteStep::write; }}),
            Failure::Kind::server, ErrorText::detail);
    });
    const auto written = store.setString(QStringLiteral("theme"), QStringLiteral("dark"));
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.failure().message.startsWith(QStringLiteral("Could not write")));
    EXPECT_EQ(store.getString(QStringLiteral("theme")), QStringLiteral("dark"));
    EXPECT_EQ(folder.read(QStringLiteral("preferences.json")), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("preferences.json")}) << "no temporary file is left";
    EXPECT_EQ(console.matching(QStringLiteral("PreferencesStore: Could not write")).size(), 1);
}

TEST_F(PreferencesStoreTest, AFileThatIsNotAnObjectIsKeptAsideNotOverwritten) {
    folder.write(QStringLiteral("preferences.json"), "{\"theme\": \"dark\"");
    testing::ConsoleCapture console;
    JsonFilePreferencesStore store(path());
    EXPECT_TRUE(store.keys().isEmpty());
    const QStringList aside = QDir(folder.path()).entryList({QStringLiteral("preferences.json.corrupt-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(folder.read(aside[0]), "{\"theme\": \"dark\"");
    EXPECT_EQ(console.matching(QStringLiteral("kept aside as")).size(), 1);
}

} // namespace
} // namespace morvik
