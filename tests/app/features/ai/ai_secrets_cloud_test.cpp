/*
 * Checks how provider keys are sealed, stored, opened and changed, with the same tests run against
 * each database backend. Keys go in through the settings repository and come out through the
 * secret store, while a service identity reads the raw documents to see what was really kept. Both
 * sides share one backend and one sealer, so a key saved at one user's desk can be opened at
 * another's when the access rules allow it. The rules are installed during set-up, before a test
 * makes its first call.
 */
#include "app/features/ai/data/ai_provider_registry.h"
#include "app/features/ai/data/ai_secret_store.h"
#include "app/features/ai/data/ai_settings_repository.h"
#include "app/shell/tenant_access_rule_table.h"
#include "app/features/ai/data/ai_collections.h"

#include "document_database/tenant_access_rules.h"
#include "platform/document_database/document_database_fixture.h"
#include "secrets/sodium_secret_sealer.h"
#include "support/temporary_folder.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString secretsSchoolA = QStringLiteral("school-a");
const QString secretsSchoolB = QStringLiteral("school-b");
// Both keys are searched for byte by byte in the stored documents and files, so they need to be
// texts that would not turn up there by chance.
const QString secretsOpenAiKey = QStringLiteral("sk-live-alpha-0042");
const QString secretsGeminiKey = QStringLiteral("AIza-alpha-key-77");

// The school defaults to A; the platform user passes nullopt to have none.
AppUser secretsUser(const char* uid, UserRole role, std::optional<QString> school = secretsSchoolA) {
    return AppUser{.uid = uid, .role = role, .schoolId = std::move(school)};
}

// The sealed provider keys over every backend under the application's access rules, sealed with the
// embedded cloud's sealer, for desks of school A and B and the platform operator.
class AiSecretsCloudTest : public ::testing::TestWithParam<testing::BackendKind> {
protected:
    void SetUp() override {
        testing::skipWhereBackendCannotStart(GetParam());
        // A skip raised inside the helper ends only the helper, so SetUp has to check for it and
        // return before it makes the backend.
        if (IsSkipped()) return;
        backend_ = GetParam().make(folder_.path(), systemCommitTime);
        ASSERT_TRUE(backend_);
        backend_->setAccessRules(tenantAccessRulesFor(backend_, tenantAccessRuleTable()));
    }

    // Used to inspect and plant documents independently of any desk user's role.
    DocumentDatabase service() const { return DocumentDatabase(backend_, serviceCallerIdentity()); }
    // Each call makes a new handle over the shared backend, carrying the user's role and school
    // for the rules to judge. A user without a school is passed on with an empty one.
    DocumentDatabase desk(const AppUser& user) const {
        return DocumentDatabase(backend_,
                                CallerIdentity{user.uid, userRoleString(user.role), user.schoolId.value_or("")});
    }
    AiSettingsRepository settingsOf(const AppUser& user) const { return AiSettingsRepository(desk(user), sealer_); }
    AiSecretStore secretsOf(const AppUser& user) const { return AiSecretStore(desk(user), sealer_); }
    // A failed read is recorded as a test failure, but it returns the same empty map as a missing
    // document, so the returned value alone does not tell the two apart.
    DocumentMap stored(const QString& collection, const QString& id) const {
        const auto read = service().collection(collection).doc(id).get();
        EXPECT_TRUE(read);
        return read && read->exists() ? read->data() : DocumentMap{};
    }
    // Every stored document of the AI settings and keys, as the store keeps it.
    QString everyStoredDocument() const {
        QString all;
        for (const QString& collection : {collections::aiSettings, collections::aiSecrets}) {
            const auto documents = service().collection(collection).get();
            EXPECT_TRUE(documents);
            if (!documents) continue;
            for (const DocumentSnapshot& document : *documents)
                all += QString::fromStdString(documentMapToJson(document.data()).dump());
        }
        return all;
    }
    // Every byte of the files the backend keeps in the test's folder (the embedded database's files).
    QByteArray everyStoredFile() const {
        // The sealer's key file lies in a separate folder and is not part of this. Hidden files
        // and subfolders are included; a file that cannot be opened is left out.
        QByteArray all;
        QDirIterator files(folder_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly)) all += file.readAll();
        }
        return all;
    }
    AiKeyEdits keyed(const QString& openAi, const QString& gemini) const {
        return {{AiProviderId::openAi, AiKeyEdit::replace(openAi)}, {AiProviderId::gemini, AiKeyEdit::replace(gemini)}};
    }

    // The order of these members matters. The sealer's initialiser uses sealerFolder_, so that
    // must come first, and destruction in reverse order lets go of the backend and sealer before
    // the folders they work in.
    testing::TemporaryFolder folder_;
    testing::TemporaryFolder sealerFolder_;
    std::shared_ptr<DocumentDatabaseBackend> backend_;
    // GoogleTest builds a new fixture for each test, so each starts with an empty folder and has
    // its key file created there.
    std::shared_ptr<SodiumSecretSealer> sealer_ = std::make_shared<SodiumSecretSealer>(
        sealerFolder_.filePath(QStringLiteral("secrets.key")), SodiumSecretSealer::KeyFileUse::createWhenMissing);
    const AppUser teacher_ = secretsUser("t-1", UserRole::teacher);
    const AppUser adminA_ = secretsUser("a-1", UserRole::schoolAdmin);
    const AppUser adminB_ = secretsUser("b-1", UserRole::schoolAdmin, secretsSchoolB);
    const AppUser platform_ = secretsUser("p-1", UserRole::superAdmin, std::nullopt);
};

TEST_P(AiSecretsCloudTest, MembersOpenTheirOwnSchoolsSealedKeysAndNoOneElses) {
    AiSettings chosen;
    chosen.providerId = AiProviderId::openAi;
    // The second argument names the school whose settings are written and the fourth the school in
    // effect for the user; they differ only in the refusal cases further down.
    const auto saved = settingsOf(adminA_).save(chosen, secretsSchoolA, adminA_, secretsSchoolA,
                                                keyed(secretsOpenAiKey, secretsGeminiKey));
    ASSERT_TRUE(saved) << saved.failure().message.toStdString();

    const DocumentMap settings = stored(collections::aiSettings, secretsSchoolA);
    // The settings document holds just a placeholder and a reference; the sealed text lives in the
    // separate secrets collection under the same school id.
    EXPECT_EQ(settings.value("openAiApiKeyPlaceholder"), DocumentValue("YOUR_OPENAI_API_KEY"));
    EXPECT_EQ(settings.value("openAiApiKeyRef"), DocumentValue("secrets/openai_api_key"));
    const DocumentMap sealed = stored(collections::aiSecrets, secretsSchoolA);
    // The comparison depends on order: gemini comes first although the edits list openAi first.
    EXPECT_EQ(sealed.keys(), (QStringList{"gemini_api_key", "openai_api_key"}));
    EXPECT_TRUE(sealed.value("openai_api_key").toText().startsWith("sealed:v1:"));
    for (const QByteArray& key : {secretsOpenAiKey.toUtf8(), secretsGeminiKey.toUtf8()}) {
        EXPECT_FALSE(everyStoredDocument().toUtf8().contains(key)) << "no key in clear in a stored document";
        EXPECT_FALSE(everyStoredFile().contains(key)) << "nor in the database's files";
    }

    const auto opened = secretsOf(teacher_).openKeys(secretsSchoolA);
    ASSERT_TRUE(opened) << opened.failure().message.toStdString();
    EXPECT_EQ(opened->openAi, secretsOpenAiKey) << "every member's desk opens its school's keys to call providers";
    EXPECT_EQ(opened->gemini, secretsGeminiKey);
    EXPECT_TRUE(opened->anthropic.isEmpty());
    // A refused call falls back to an empty set, which cannot equal the expected pair, so a
    // failure is caught here as well.
    EXPECT_EQ(secretsOf(teacher_).states(secretsSchoolA).valueOr({}),
              (AiKeyStates{{AiProviderId::gemini, AiProviderId::openAi}}));
    EXPECT_FALSE(secretsOf(adminB_).openKeys(secretsSchoolA)) << "another school's sealed keys stay closed";
    EXPECT_FALSE(secretsOf(adminB_).states(secretsSchoolA));
    // With no target school the keys go to the document "global", which the teacher is then
    // refused.
    ASSERT_TRUE(settingsOf(platform_).save(chosen, std::nullopt, platform_, std::nullopt,
                                           keyed(secretsOpenAiKey, secretsGeminiKey)));
    EXPECT_FALSE(secretsOf(teacher_).openKeys("global")) << "the platform's keys are the platform's";

    // A sealed value copied into another school's document opens to nothing there.
    ASSERT_TRUE(service()
                    .collection(collections::aiSecrets)
                    .doc(secretsSchoolB)
                    .set({{"openai_api_key", sealed.value("openai_api_key")}}));
    // Opening succeeds because the administrator may read this document, and only the copied key
    // comes back empty. The sealed text and the sealer are unchanged, so what differs is the
    // school it is opened for.
    const auto copied = secretsOf(adminB_).openKeys(secretsSchoolB);
    ASSERT_TRUE(copied) << copied.failure().message.toStdString();
    EXPECT_TRUE(copied->openAi.isEmpty());
    // An empty key leaves the provider registered but not configured.
    EXPECT_FALSE(buildDefaultAiRegistry(*copied, {}).require(AiProviderId::openAi).isConfigured());
}

TEST_P(AiSecretsCloudTest, OnlyTheSchoolsAdministratorsAndThePlatformChangeItsKeys) {
    AiSettings settings;
    ASSERT_TRUE(settingsOf(adminA_).save(settings, secretsSchoolA, adminA_, secretsSchoolA,
                                         keyed(secretsOpenAiKey, secretsGeminiKey)));
    // Holds the sealed texts as well as the names, so the later comparison would notice a replaced
    // key and not just an added or removed one.
    const DocumentMap before = stored(collections::aiSecrets, secretsSchoolA);

    struct KeyRefusal {
        const char* name;
        AppUser user;
        std::optional<QString> target;
        std::optional<QString> inEffect;
    };
    // Each case breaks one condition: the teacher has the right school but the wrong role, the
    // other administrator has the role but targets a foreign school, and the last targets the
    // platform's document from within a school.
    for (const KeyRefusal& c :
         {KeyRefusal{"a teacher", teacher_, secretsSchoolA, secretsSchoolA},
          KeyRefusal{"another school's administrator", adminB_, secretsSchoolA, secretsSchoolB},
          KeyRefusal{"a school administrator on global", adminA_, std::nullopt, secretsSchoolA}}) {
        EXPECT_FALSE(settingsOf(c.user).save(settings, c.target, c.user, c.inEffect, keyed("sk-thief", "AIza-thief")))
            << c.name;
    }
    // These writes go straight to the database and bypass the repository, so here the access rules
    // alone have to refuse them.
    for (const AppUser& user : {teacher_, adminB_})
        EXPECT_FALSE(desk(user)
                         .collection(collections::aiSecrets)
                         .doc(secretsSchoolA)
                         .set({{"openai_api_key", "sealed:v1:forged"}}, SetOptions::merged()))
            << "the rules refuse the write itself: " << user.uid.toStdString();
    EXPECT_EQ(stored(collections::aiSecrets, secretsSchoolA), before) << "nothing was written";

    // An untouched field keeps its key, a blank one removes it.
    ASSERT_TRUE(settingsOf(adminA_).save(settings, secretsSchoolA, adminA_, secretsSchoolA,
                                         {{AiProviderId::gemini, AiKeyEdit::ofField(true, "  ")},
                                          {AiProviderId::openAi, AiKeyEdit::ofField(false, "")}}));
    // Gemini's edit is flagged as touched and holds only spaces, so its key goes; openAi's is
    // empty but not flagged, so its key stays. The flag decides, not the empty text.
    EXPECT_EQ(stored(collections::aiSecrets, secretsSchoolA).keys(), QStringList{"openai_api_key"});
    EXPECT_EQ(secretsOf(teacher_).openKeys(secretsSchoolA)->openAi, secretsOpenAiKey);
    // A placeholder text removes it too.
    ASSERT_TRUE(settingsOf(adminA_).save(settings, secretsSchoolA, adminA_, secretsSchoolA,
                                         {{AiProviderId::openAi, AiKeyEdit::ofField(true, "your_openai_api_key")}}));
    // The placeholder was typed in lower case while the stored one is in capitals, so the match
    // ignores case. This check passes whether the document is gone or merely empty.
    EXPECT_TRUE(stored(collections::aiSecrets, secretsSchoolA).keys().isEmpty());

    // The platform keeps the keys of "global" and of a school it previews.
    ASSERT_TRUE(settingsOf(platform_).save(settings, std::nullopt, platform_, std::nullopt,
                                           keyed(secretsOpenAiKey, secretsGeminiKey)));
    EXPECT_EQ(secretsOf(platform_).openKeys("global")->openAi, secretsOpenAiKey);
    // The platform user has no school of its own, so the previewed school is passed both as the
    // target and as the one in effect.
    ASSERT_TRUE(settingsOf(platform_).save(settings, secretsSchoolB, platform_, secretsSchoolB,
                                           {{AiProviderId::openAi, AiKeyEdit::replace("sk-beta")}}));
    EXPECT_EQ(secretsOf(adminB_).openKeys(secretsSchoolB)->openAi, QStringLiteral("sk-beta"));

    // A key written where a placeholder stands is sealed like a typed one, and the document keeps the
    // placeholder text.
    AiSettings carried;
    carried.deepSeekApiKeyPlaceholder = "ds-live-9";
    // No key edits are passed, so the key can come only from the placeholder field. School A's
    // keys were all removed above, which rules out a leftover value.
    ASSERT_TRUE(settingsOf(adminA_).save(carried, secretsSchoolA, adminA_, secretsSchoolA));
    EXPECT_EQ(stored(collections::aiSettings, secretsSchoolA).value("deepSeekApiKeyPlaceholder"),
              DocumentValue("YOUR_DEEPSEEK_API_KEY"));
    EXPECT_EQ(secretsOf(teacher_).openKeys(secretsSchoolA)->deepSeek, QStringLiteral("ds-live-9"));
}

// The backend's name becomes the suffix of each test's name, so it must be unique and use only
// characters GoogleTest accepts there. A backend that cannot start is skipped in SetUp.
INSTANTIATE_TEST_SUITE_P(Backends, AiSecretsCloudTest,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                           testing::postgresBackend()),
                         [](const ::testing::TestParamInfo<testing::BackendKind>& info) { return info.param.name; });

} // namespace
} // namespace morvik
