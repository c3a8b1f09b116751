/*
 * Seals a secret for a school and a reference, opens it again, and checks which changes make
 * opening fail and with which code. Nearly every call builds a new sealer on the same path, so a
 * seal and a later open meet through the key file. The life of that file is followed too: when it
 * is made, which permissions it may have and how a wrong length is reported.
 */
#include "secrets/sodium_secret_sealer.h"

#include "support/file_modes.h"
#include "support/platform_result_code.h"
#include "support/temporary_folder.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

const QString sealerSecret = QStringLiteral("sk-live-4f9a2c");

class SodiumSecretSealerTest : public ::testing::Test {
protected:
    QString keyPath() const { return folder_.filePath(QStringLiteral("cloud/secrets.key")); }
    // With the default use, the first seal in a test makes the key file and the sealers after it
    // read the same one.
    SodiumSecretSealer
    sealer(SodiumSecretSealer::KeyFileUse use = SodiumSecretSealer::KeyFileUse::createWhenMissing) const {
        return SodiumSecretSealer(keyPath(), use);
    }
    // A missing or unreadable file gives empty bytes, so comparing with an earlier key means
    // something only once that key's length has been checked.
    QByteArray keyBytes() const {
        QFile key(keyPath());
        return key.open(QIODevice::ReadOnly) ? key.readAll() : QByteArray();
    }

    TemporaryFolder folder_;
};

TEST_F(SodiumSecretSealerTest, OpensOnlyForTheSchoolAndReferenceItWasSealedFor) {
    const auto sealed = sealer().seal("school-a", "openai_api_key", sealerSecret);
    ASSERT_TRUE(sealed) << sealed.error().message().toStdString();
    EXPECT_FALSE(sealed->contains(sealerSecret));
    // Looks beneath the encoding as well: the first ten characters are dropped and the rest
    // decoded. Latin-1 turns each byte into one character, so a secret left in plain ASCII would
    // be found.
    EXPECT_FALSE(QString::fromLatin1(QByteArray::fromBase64(sealed->mid(10).toLatin1(), QByteArray::Base64UrlEncoding))
                     .contains(sealerSecret));
    const auto again = sealer().seal("school-a", "openai_api_key", sealerSecret);
    ASSERT_TRUE(again);
    EXPECT_NE(*again, *sealed) << "a fresh nonce for every seal";

    const auto opened = sealer().open("school-a", "openai_api_key", *sealed);
    ASSERT_TRUE(opened) << opened.error().message().toStdString();
    EXPECT_EQ(*opened, sealerSecret);

    struct RefusedOpen {
        const char* name;
        QString school;
        QString reference;
        QString sealed;
        const char* code;
    };
    QString tampered = *sealed;
    // An A becomes B and anything else becomes A, so the letter is sure to differ while the length
    // stays the same.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == u'A' ? u'B' : u'A';
    for (const RefusedOpen& c : {
             // Two kinds of refusal are told apart. Text in the sealed form that does not fit the
             // school, reference or contents gives permission-denied; text that cannot be a whole
             // sealed value gives data-loss.
             RefusedOpen{"copied to another school", "school-b", "openai_api_key", *sealed, "permission-denied"},
             RefusedOpen{"copied to the platform's keys", "global", "openai_api_key", *sealed, "permission-denied"},
             RefusedOpen{"moved to another reference", "school-a", "gemini_api_key", *sealed, "permission-denied"},
             RefusedOpen{"a changed letter", "school-a", "openai_api_key", tampered, "permission-denied"},
             RefusedOpen{"no sealed text", "school-a", "openai_api_key", sealerSecret, "data-loss"},
             RefusedOpen{"cut short", "school-a", "openai_api_key", sealed->left(20), "data-loss"},
         }) {
        const auto refused = sealer().open(c.school, c.reference, c.sealed);
        ASSERT_FALSE(refused) << c.name;
        EXPECT_EQ(refused.error().code(), QString::fromLatin1(c.code)) << c.name;
        // This matters most for the case that passes the secret itself as the sealed text: a
        // message quoting its input would give it away.
        EXPECT_FALSE(refused.error().message().contains(sealerSecret)) << c.name;
    }

    TemporaryFolder otherCloud;
    const SodiumSecretSealer otherKey(otherCloud.filePath(QStringLiteral("secrets.key")),
                                      SodiumSecretSealer::KeyFileUse::createWhenMissing);
    EXPECT_EQ(codeOf(otherKey.open("school-a", "openai_api_key", *sealed)), "permission-denied")
        << "sealed under another cloud's key";
}

TEST_F(SodiumSecretSealerTest, MakesItsKeyOwnerOnlyOnceAndRefusesAKeyOthersMayRead) {
    ASSERT_TRUE(sealer().seal("school-a", "gemini_api_key", sealerSecret));
    const QByteArray key = keyBytes();
    EXPECT_EQ(key.size(), 32);
    if (hasPosixModes) {
        EXPECT_EQ(posixMode(keyPath()), 0600u);
    }
    const auto sealed = sealer().seal("school-a", "gemini_api_key", sealerSecret);
    ASSERT_TRUE(sealed);
    EXPECT_EQ(keyBytes(), key) << "the key is made once";
    // The result says whether the call worked and the bool inside whether it made a file, so
    // finding a key already there is a success holding false.
    auto made = SodiumSecretSealer::createKeyFile(keyPath());
    ASSERT_TRUE(made);
    EXPECT_FALSE(*made) << "a key that is there stays";
    EXPECT_EQ(keyBytes(), key);

    QFile file(keyPath());
    // Adds the one read bit and keeps the others, so the sealer's refusal can only be due to that
    // bit.
    ASSERT_TRUE(file.setPermissions(file.permissions() | QFileDevice::ReadOther));
    const auto refusedSeal = sealer().seal("school-a", "gemini_api_key", sealerSecret);
    ASSERT_FALSE(refusedSeal);
    EXPECT_EQ(refusedSeal.error().message(), "permission-denied: The secrets key is readable by others");
    EXPECT_EQ(codeOf(sealer().open("school-a", "gemini_api_key", *sealed)), "permission-denied");
    EXPECT_EQ(keyBytes(), key) << "an exposed key is refused, never replaced: that would lose every sealed key";

    // Replaces the whole set, which clears the read bit for others and leaves the group as the one
    // reader besides the owner.
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    EXPECT_EQ(codeOf(sealer().open("school-a", "gemini_api_key", *sealed)), "permission-denied") << "the group neither";
    // The text sealed before the refusals opens again once the permissions are narrowed, with no
    // need to seal it anew.
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(codeOf(sealer().open("school-a", "gemini_api_key", *sealed)), "ok");

    // Append keeps the 32 key bytes and makes the file 33 long; WriteOnly alone would empty it.
    // The permissions are already right here, so the length is what gets refused.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write("x");
    file.close();
    EXPECT_EQ(sealer().open("school-a", "gemini_api_key", *sealed).error().message(),
              "data-loss: The secrets key is damaged");
}

TEST_F(SodiumSecretSealerTest, ADeskOfASharedCloudNeverMakesAKey) {
    // This has to be the first sealer used in the test: one with the default use would make the
    // key and hide the not-found.
    const auto refused = sealer(SodiumSecretSealer::KeyFileUse::existingOnly).seal("school-a", "x", sealerSecret);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code(), "not-found");
    EXPECT_FALSE(QFile::exists(keyPath()));

    auto made = SodiumSecretSealer::createKeyFile(keyPath());
    ASSERT_TRUE(made);
    EXPECT_TRUE(*made);
    const auto sealed = sealer(SodiumSecretSealer::KeyFileUse::existingOnly).seal("school-a", "x", sealerSecret);
    ASSERT_TRUE(sealed);
    // A failed open becomes an empty string here, so it shows up as a mismatch with the secret.
    EXPECT_EQ(sealer().open("school-a", "x", *sealed).valueOr(QString()), sealerSecret);
}

} // namespace
} // namespace morvik::testing
