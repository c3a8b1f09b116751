/*
 * Checks a login session that is stored twice, in the preferences and in a session file, each copy
 * sealed with a key kept in a third file. Saving writes both copies; loading drops those whose
 * seal fails, takes the newer of the rest and may copy the file back into the preferences. The
 * tests change one or both copies directly and then load. The later tests look at the record
 * alone: its age limit, suspended schools, the password-change flag and the splitting of names.
 */
#include "app/features/auth/data/local_auth_session_store.h"

#include "app/core/plugins/preferences_store.h"
#include "support/console_capture.h"
#include "support/temporary_folder.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

using morvik::testing::ConsoleCapture;
using morvik::testing::TemporaryFolder;

// A fixed time keeps ages and log lines predictable. The 125 milliseconds reappear as ".125" in
// the expected log prefix.
QDateTime sessionStart() {
    return QDateTime(QDate(2026, 6, 1), QTime(9, 0, 0, 125));
}

AppUser teacher() {
    return AppUser{.uid = QStringLiteral("u1"),
                   .email = QStringLiteral("asha@alpha.school"),
                   .firstName = QStringLiteral("Asha"),
                   .lastName = QStringLiteral("Rao"),
                   .role = UserRole::teacher,
                   .schoolId = QStringLiteral("s1")};
}

class LocalAuthSessionStoreTest : public ::testing::Test {
protected:
    // Stamped with the manual clock, so repeated calls give equal records until a test moves the
    // clock. Tests use this to build the expected value anew.
    LocalAuthSession record(const AppUser& user = teacher()) const {
        return LocalAuthSession::fromAppUser(user, QStringLiteral("ALPHA"), QStringLiteral("t1"), false, clock.now());
    }
    std::optional<QString> preferencesText() const {
        return preferences.getString(QLatin1String(LocalAuthSessionStore::sessionKey));
    }
    void setPreferencesText(const QString& text) {
        ASSERT_TRUE(preferences.setString(QLatin1String(LocalAuthSessionStore::sessionKey), text));
    }
    // Changes one field of a sealed text without sealing it again. The code stored under "mac"
    // then no longer fits the content.
    static QString edited(const QString& text, const char* key, const Json& value) {
        Json json = Json::parse(toStd(text));
        json[key] = value;
        return fromStd(json.dump());
    }

    // The store is built from the preferences, the folder path and the clock, and the preferences
    // from the folder, so the order of these members has to stay.
    ConsoleCapture console;
    TemporaryFolder folder;
    ManualClock clock{sessionStart()};
    JsonFilePreferencesStore preferences{folder.filePath(QStringLiteral("preferences.json"))};
    LocalAuthSessionStore store{&preferences, folder.path(), clock};
};

TEST_F(LocalAuthSessionStoreTest, KeepsTheRecordInBothCopiesAndReadsItBack) {
    ASSERT_TRUE(store.save(record()));

    EXPECT_EQ(store.load(), record());
    // Both copies hold the same text, not merely equal records.
    EXPECT_EQ(store.readSessionFile(), preferencesText());
    EXPECT_EQ(store.loadRememberMeFlag(), true);
    EXPECT_EQ(store.load()->toAppUser(), teacher());
    EXPECT_EQ(console.matching(QStringLiteral("SAVE EXIT SUCCESS uid=u1")).size(), 1);
    EXPECT_TRUE(console.lines().front().startsWith(QStringLiteral("[WIN_SESSION 2026-06-01T09:00:00.125] SAVE ENTER")));
}

TEST_F(LocalAuthSessionStoreTest, KeepsTheKeyReadableByItsOwnerOnly) {
    ASSERT_TRUE(store.save(record()));
    const QFileInfo key(folder.filePath(QLatin1String(LocalAuthSessionStore::keyFileName)));
    ASSERT_TRUE(key.exists());
    // Qt reports the current user's rights in separate bits beside the owner's. They are masked
    // out, and what remains must be exactly read and write for the owner.
    EXPECT_EQ(key.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(LocalAuthSessionStoreTest, IgnoresEditedCopiesSoThatEditingGrantsNothing) {
    ASSERT_TRUE(store.save(record()));
    const QString original = *preferencesText();

    // Only the preferences copy edited: the intact file copy wins.
    setPreferencesText(edited(original, "role", "superadmin"));
    EXPECT_EQ(store.load(), record());

    // Both copies edited (role, school, suspension): nothing is remembered.
    for (const auto& [key, value] : {std::pair{"role", Json("superadmin")}, std::pair{"schoolId", Json("s2")},
                                     std::pair{"tenantId", Json("t2")}}) {
        // Starts from the original text on each pass, so one field at a time is wrong.
        setPreferencesText(edited(original, key, value));
        // The file needs the same edit, since an intact file copy would win as it did above.
        ASSERT_TRUE(store.writeSessionFile(edited(original, key, value)));
        EXPECT_EQ(store.load(), std::nullopt) << key;
    }

    // A code made without the key does not verify either.
    setPreferencesText(edited(original, "mac", std::string(64, '0')));
    ASSERT_TRUE(store.writeSessionFile(*preferencesText()));
    EXPECT_EQ(store.load(), std::nullopt);
}

TEST_F(LocalAuthSessionStoreTest, DistrustsAKeyThatOthersCanRead) {
    ASSERT_TRUE(store.save(record()));
    QFile key(folder.filePath(QLatin1String(LocalAuthSessionStore::keyFileName)));
    // The key's content stays the same and both copies still match it. The wider permission alone
    // must make the load come back empty.
    ASSERT_TRUE(key.setPermissions(key.permissions() | QFileDevice::ReadOther));
    EXPECT_EQ(store.load(), std::nullopt);

    // The next save replaces the key, and the new record is trusted again.
    ASSERT_TRUE(store.save(record()));
    EXPECT_EQ(store.load(), record());
    EXPECT_FALSE(QFileInfo(key.fileName()).permissions() & QFileDevice::ReadOther);
}

TEST_F(LocalAuthSessionStoreTest, ReconcilesTheTwoCopies) {
    ASSERT_TRUE(store.save(record()));
    const QString older = *preferencesText();
    // Taken before the clock moves; the 60 seconds added next are what makes the second record the
    // newer one.
    const LocalAuthSession olderRecord = record();
    clock.advanceSeconds(60);
    ASSERT_TRUE(store.save(record()));
    const QString newer = *preferencesText();

    // Preferences copy newer: it wins and the file stays as it is.
    ASSERT_TRUE(store.writeSessionFile(older));
    EXPECT_EQ(store.load(), record());
    // Repair runs in one direction: an outdated file is left alone, while outdated preferences are
    // rewritten below.
    EXPECT_EQ(store.readSessionFile(), older);

    // File copy newer: it wins and is written back into the preferences.
    setPreferencesText(older);
    ASSERT_TRUE(store.writeSessionFile(newer));
    EXPECT_EQ(store.load(), record());
    EXPECT_EQ(preferencesText(), newer);

    // Preferences copy missing: the file is copied back, remember-me included.
    ASSERT_TRUE(preferences.clear());
    EXPECT_EQ(store.load(), record());
    EXPECT_EQ(preferencesText(), newer);
    EXPECT_EQ(preferences.getBool(QLatin1String(LocalAuthSessionStore::rememberMeKey)), true);

    // Equal copies: the file wins and nothing is rewritten.
    console.clear();
    EXPECT_EQ(store.load(), record());
    EXPECT_TRUE(console.matching(QStringLiteral("LOAD heal")).isEmpty());
    // Guards the test itself: if the two records were equal, the checks above could not tell which
    // copy had won.
    EXPECT_NE(olderRecord, record());
}

TEST_F(LocalAuthSessionStoreTest, ClearKeepsTheRememberMeChoiceAndClearAllStoresItAsFalse) {
    // Before the first save the flag is unknown, which is kept apart from a stored false.
    EXPECT_EQ(store.loadRememberMeFlag(), std::nullopt);
    ASSERT_TRUE(store.save(record()));
    store.clear();
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_EQ(store.loadRememberMeFlag(), true);

    // Saved again so that the second way of clearing has a record, a file and a true flag to act
    // on.
    ASSERT_TRUE(store.save(record()));
    store.clearAllIncludingRememberMe();
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_FALSE(QFile::exists(store.sessionFilePath()));
    EXPECT_EQ(store.loadRememberMeFlag(), false);
}

TEST_F(LocalAuthSessionStoreTest, ReadsSealedRecordsAsStrictlyAsTheirFields) {
    // A second seal over the store's key file. The store has to accept what this one seals, so a
    // refusal below comes from the fields and not from the code.
    const SessionSeal seal(folder.filePath(QLatin1String(LocalAuthSessionStore::keyFileName)));
    const Json valid = localAuthSessionToJson(record());
    // Replaces the field, or removes it when the value is null, and seals afterwards. The seal is
    // therefore valid for the changed record.
    const auto sealedWith = [&](const char* key, const Json* value) -> QString {
        Json json = valid;
        if (value)
            json[key] = *value;
        else
            json.erase(key);
        return *seal.seal(json);
    };
    const Json number = 5;
    for (const char* key : {"role", "uid"}) {
        // Only the preferences are written and no session file exists, so there is no second copy
        // to fall back on.
        setPreferencesText(sealedWith(key, nullptr));
        EXPECT_EQ(store.load(), std::nullopt) << key;
    }
    // Optional or not, a field that is present must have the right type: the number 5 in any of
    // these rejects the whole record.
    for (const char* key : {"email", "schoolId", "tenantSuspended", "permissions", "mustChangePassword"}) {
        setPreferencesText(sealedWith(key, &number));
        EXPECT_EQ(store.load(), std::nullopt) << key;
    }
    // A record without its date counts as written at the epoch: expired.
    setPreferencesText(sealedWith("lastLogin", nullptr));
    ASSERT_TRUE(store.load().has_value());
    EXPECT_TRUE(store.load()->isExpired(clock.now()));
}

struct ExpiryCase {
    const char* name;
    // Time from the last write to the moment of the check; negative when the record is dated after
    // it.
    qint64 ageSeconds;
    bool expired;
    friend void PrintTo(const ExpiryCase& c, std::ostream* out) { *out << c.name; }
};

class LocalAuthSessionExpiryTest : public ::testing::TestWithParam<ExpiryCase> {};

TEST_P(LocalAuthSessionExpiryTest, CountsThirtyDaysFromTheLastWrite) {
    const LocalAuthSession session = LocalAuthSession::fromAppUser(teacher(), {}, {}, false, sessionStart());
    const QDateTime now = sessionStart().addSecs(GetParam().ageSeconds);
    EXPECT_EQ(session.isExpired(now), GetParam().expired);
    // The school is not suspended here, so whether the record can be restored depends on its age
    // alone.
    EXPECT_EQ(session.isValidForRestore(now), !GetParam().expired);
}

// The limit is inclusive: 30 * 86400 = 2592000 seconds is still valid and 2592001 is expired. A
// record dated one second ahead counts as expired too, so a clock set back does not lengthen a
// session.
INSTANTIATE_TEST_SUITE_P(Ages, LocalAuthSessionExpiryTest,
                         ::testing::Values(ExpiryCase{"twentyNineDays", 29LL * 86400, false},
                                           ExpiryCase{"exactlyThirtyDays", 30LL * 86400, false},
                                           ExpiryCase{"thirtyDaysAndASecond", 30LL * 86400 + 1, true},
                                           ExpiryCase{"datedInTheFuture", -1, true}));

TEST(LocalAuthSessionTest, ASuspendedSchoolIsRestoredOnlyForTheSuperAdministrator) {
    LocalAuthSession session = LocalAuthSession::fromAppUser(teacher(), {}, {}, true, sessionStart());
    EXPECT_FALSE(session.isValidForRestore(sessionStart()));
    // Nothing but the role changes, so the role alone lifts the block of the suspended school.
    session.role = UserRole::superAdmin;
    EXPECT_TRUE(session.isValidForRestore(sessionStart()));
}

TEST(LocalAuthSessionTest, KeepsTheForcedPasswordChangeOnlyWhenItIsKnown) {
    LocalAuthSession session = LocalAuthSession::fromAppUser(teacher(), {}, {}, false, sessionStart());
    // A known false must survive the round trip as false and not turn into unknown.
    for (const std::optional<bool> flag : {std::optional<bool>(true), std::optional<bool>(false)}) {
        session.mustChangePassword = flag;
        EXPECT_EQ(localAuthSessionFromJson(localAuthSessionToJson(session))->mustChangePassword, flag);
    }
    // An older record without the flag reads as not known, and is written back without it.
    session.mustChangePassword.reset();
    EXPECT_FALSE(localAuthSessionToJson(session).contains("mustChangePassword"));
    Json older = localAuthSessionToJson(session);
    EXPECT_EQ(localAuthSessionFromJson(older)->mustChangePassword, std::nullopt);
    // An explicit null reads as unknown as well, whereas a number in this field makes the record
    // unreadable.
    older["mustChangePassword"] = nullptr;
    EXPECT_EQ(localAuthSessionFromJson(older)->mustChangePassword, std::nullopt);
}

TEST(LocalAuthSessionTest, SplitsTheDisplayNameWhenTheNamesAreEmpty) {
    LocalAuthSession session = LocalAuthSession::fromAppUser(teacher(), {}, {}, false, sessionStart());
    // Both names are emptied because the display name is split only in their absence.
    session.firstName.clear();
    session.lastName.clear();
    // The leading space is ignored, the first word becomes the first name, and the rest is joined
    // with single spaces: "Devi  Rao" turns into "Devi Rao".
    session.displayName = QStringLiteral(" Asha  Devi  Rao ");
    EXPECT_EQ(session.toAppUser().firstName, QStringLiteral("Asha"));
    EXPECT_EQ(session.toAppUser().lastName, QStringLiteral("Devi Rao"));
}

} // namespace
} // namespace morvik
