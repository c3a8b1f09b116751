/*
 * Exercises how AI provider keys are typed, sealed, stored and used again. Most tests build a
 * signed-in session around a chosen sealer, show the settings screen over its container, act
 * through the widgets, then read the two stored documents back: keys live in one collection, the
 * remaining settings in another. What the screen shows and what the store holds are checked side
 * by side, because a key must reach the store sealed and leave the field. The last test drops the
 * screen and calls the repository in a running program, then follows the key to the HTTP header of
 * a live request.
 */
#include "app/features/ai/presentation/ai_providers.h"
#include "support/event_loop.h"
#include "app/features/ai/presentation/screens/ai_settings_screen.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/session/session_providers.h"
#include "app/features/tenant_console/tenant_cloud_fixture.h"
#include "app/features/ai/data/ai_collections.h"

#include "support/console_capture.h"
#include "support/fake_http_server.h"
#include "support/fake_secret_sealer.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"

#include <QtCore/QDirIterator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The school id doubles as the document id in both the secrets and the settings collection, so the
// reads below need only this one value.
const QString keysSchool = QStringLiteral("school-a");
const QString keysTypedKey = QStringLiteral("sk-typed-5521");

// A school administrator's desk with the sealer given (none: a desk that keeps no key).
class AiKeysSession : public testing::RuledSignedInContainer {
public:
    // A null sealer is a valid argument: it is handed on as the provider's value and stands for a
    // desk that can keep no key.
    explicit AiKeysSession(std::shared_ptr<SecretSealerPlugin> sealer)
        : RuledSignedInContainer(AppUser{.uid = "a-1", .role = UserRole::schoolAdmin, .schoolId = keysSchool}) {
        // The override goes in with start, so the sealer is set before a screen reads anything
        // from the container.
        start({secretSealerProvider.overrideWithValue(std::move(sealer))});
    }

    // A document that does not exist gives an empty map, and so does a failed read, but the failed
    // read also fails the test. An empty map in a passing test therefore means that nothing is
    // stored.
    DocumentMap storedKeys() const {
        const auto read = service().collection(collections::aiSecrets).doc(keysSchool).get();
        EXPECT_TRUE(read);
        return read && read->exists() ? read->data() : DocumentMap{};
    }
    DocumentMap storedSettings() const {
        const auto read = service().collection(collections::aiSettings).doc(keysSchool).get();
        EXPECT_TRUE(read);
        return read && read->exists() ? read->data() : DocumentMap{};
    }
};

// The screen works on the session's container, so the session has to outlive it; the tests declare
// the session first for that reason. The wait for hydration makes sure the stored settings are in
// the fields before a test types into them.
std::unique_ptr<AiSettingsScreen> keysScreen(AiKeysSession& session) {
    auto screen = std::make_unique<AiSettingsScreen>(session.container());
    screen->resize(900, 900);
    screen->show();
    EXPECT_TRUE(testing::processEventsUntil([&] { return screen->isHydrated(); }));
    return screen;
}

// Replaces the whole content as a user would. Selecting everything first makes the typed text take
// the place of the placeholder instead of being added to it. An empty text produces no key clicks
// at all, so the selection has to be removed with Delete.
void typeKey(MorvikTextField& field, const QString& text) {
    field.lineEdit()->selectAll();
    QTest::keyClicks(field.lineEdit(), text);
    if (text.isEmpty()) QTest::keyClick(field.lineEdit(), Qt::Key_Delete);
}

// Finds the entry by the provider id held as item data, so the order of the list does not matter.
// The entry's text changes with the key: it carries a placeholder note until a key is kept.
QString openAiEntry(const AiSettingsScreen& screen) {
    return screen.providerChoice()->itemText(screen.providerChoice()->findData(static_cast<int>(AiProviderId::openAi)));
}

// The key fields hold real keys, sealed when saved: the screen's words say so and promise nothing else.
TEST(AiSettingsKeys, TheKeySectionSaysTheKeysAreKeptSealed) {
    AiKeysSession session(std::make_shared<testing::FakeSecretSealer>());
    auto screen = keysScreen(session);
    QStringList texts;
    // The search goes through all nested children, so a label deep inside a section is read too.
    for (const QLabel* label : screen->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Provider keys (stored sealed)"))) << texts.join('|').toStdString();
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains(QStringLiteral("never production secrets"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Secret Manager"))) << text.toStdString();
    }
}

TEST(AiSettingsKeys, ATypedKeyIsSealedAndTheScreenLearnsOnlyThatItIsKept) {
    // The test keeps its own pointer to the sealer it shares with the session, so it can count the
    // seals afterwards.
    const auto sealer = std::make_shared<testing::FakeSecretSealer>();
    AiKeysSession session(sealer);
    auto screen = keysScreen(session);
    EXPECT_EQ(openAiEntry(*screen), QStringLiteral("OpenAI (placeholder)"));
    // Visibility is asked relative to the screen, which leaves out whether the window itself is on
    // display.
    EXPECT_FALSE(screen->openAiKeyState()->isVisibleTo(screen.get()));
    EXPECT_EQ(screen->openAiKeyField()->lineEdit()->echoMode(), QLineEdit::Password);

    typeKey(*screen->openAiKeyField(), keysTypedKey);
    screen->saveButton()->click();
    EXPECT_EQ(testing::shownSnackMessage(*screen), QStringLiteral("AI settings saved"));
    EXPECT_EQ(session.storedKeys().keys(), QStringList{"openai_api_key"}) << "only the typed key";
    // What is stored is the sealer's output and not the typed text. The second save below has to
    // leave this same value in place.
    EXPECT_EQ(session.storedKeys().value("openai_api_key"), DocumentValue("fake-sealed:0"));
    // The settings document goes on holding the placeholder text even when a real key is kept, so
    // reading the settings reveals no key.
    EXPECT_EQ(session.storedSettings().value("openAiApiKeyPlaceholder"), DocumentValue("YOUR_OPENAI_API_KEY"));
    // Putting the placeholder back also matters for the next save, which has to see the field as
    // untouched and not as a new key.
    EXPECT_EQ(screen->openAiKeyField()->text(), QStringLiteral("YOUR_OPENAI_API_KEY")) << "the key left the field";
    // The mark for a kept key may appear only after further events, so the loop is turned until it
    // does.
    ASSERT_TRUE(testing::processEventsUntil([&] { return screen->openAiKeyState()->isVisibleTo(screen.get()); }));
    EXPECT_EQ(openAiEntry(*screen), QStringLiteral("OpenAI")) << "a kept key makes the provider configured";
    EXPECT_FALSE(screen->geminiKeyState()->isVisibleTo(screen.get()));
    EXPECT_EQ(session.container().read(aiProviderRegistryProvider)->require(AiProviderId::openAi).isConfigured(), true)
        << "the request's registry opens it";

    // Saving again with the field untouched keeps the key; clearing it removes it.
    screen->saveButton()->click();
    EXPECT_EQ(session.storedKeys().value("openai_api_key"), DocumentValue("fake-sealed:0"));
    // Two saves have run by now but the count is still 1, so the untouched field was not sealed a
    // second time.
    EXPECT_EQ(sealer->sealCount(), 1);
    // An emptied field differs from an untouched one: the placeholder text means keep, no text
    // means remove.
    typeKey(*screen->openAiKeyField(), QString());
    screen->saveButton()->click();
    EXPECT_EQ(testing::shownSnackMessage(*screen), QStringLiteral("AI settings saved"));
    EXPECT_TRUE(session.storedKeys().keys().isEmpty());
    ASSERT_TRUE(testing::processEventsUntil([&] { return !screen->openAiKeyState()->isVisibleTo(screen.get()); }));
    EXPECT_EQ(openAiEntry(*screen), QStringLiteral("OpenAI (placeholder)"));
}

TEST(AiSettingsKeys, ADeskWithoutASealerRefusesATypedKeyAndWritesNothing) {
    AiKeysSession session(nullptr);
    auto screen = keysScreen(session);
    typeKey(*screen->geminiKeyField(), QStringLiteral("AIza-typed"));
    screen->saveButton()->click();
    EXPECT_EQ(testing::shownSnackMessage(*screen), QStringLiteral("Provider keys cannot be kept on this desk"));
    // The refusal holds back the whole save. The other settings are not written either, so the two
    // collections cannot end up half saved.
    EXPECT_TRUE(session.storedSettings().keys().isEmpty());
    EXPECT_TRUE(session.storedKeys().keys().isEmpty());
    EXPECT_EQ(screen->geminiKeyField()->text(), QStringLiteral("AIza-typed")) << "what was typed stays";
}

TEST(AiSettingsKeys, AFailedSealShowsItsReasonWithoutTheKey) {
    const auto sealer = std::make_shared<testing::FakeSecretSealer>();
    // The refusal is set before the save is clicked; the session holds the same sealer object, so
    // it takes effect there.
    sealer->refusal = PlatformError(errorCodes::permissionDenied, "The secrets key is readable by others");
    AiKeysSession session(sealer);
    auto screen = keysScreen(session);
    typeKey(*screen->openAiKeyField(), keysTypedKey);
    screen->saveButton()->click();
    const QString shown = testing::shownSnackMessage(*screen);
    EXPECT_TRUE(shown.contains(QStringLiteral("The secrets key is readable by others"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(keysTypedKey));
    // The seal fails before the settings are written, so this document must not exist afterwards.
    EXPECT_TRUE(session.storedSettings().keys().isEmpty());
}

// The embedded cloud of this machine, its sealer registered as the host registers it, and a school
// administrator signed in on the program: a saved key reaches the live provider, and nothing the cloud
// keeps or the program writes to the console holds it in clear.
TEST(AiSettingsKeys, ASavedKeyReachesTheLiveProviderAndStaysSealedInTheEmbeddedCloud) {
    // Declared before the cloud and the program, so that it also covers what they print while
    // starting and closing.
    testing::ConsoleCapture console;
    testing::TenantCloudFixture cloud;
    ASSERT_TRUE(cloud.initialized);
    ASSERT_NE(cloud.cloud.secretSealer, nullptr);
    cloud.registry.registerPlugin(plugins::secretSealer, cloud.cloud.secretSealer);
    cloud.addAccount("admin@alpha.in", "admin-password", "schooladmin", keysSchool);
    testing::FakeHttpServer server;
    server.script("/v1/chat/completions", {.body = R"({"choices":[{"message":{"content":"Ready."}}]})"});
    // Points the OpenAI provider at the local server. It is stored before the program starts, so
    // the live request below arrives there.
    ASSERT_TRUE(cloud.preferences.setString("ai.openai_base_url", server.baseUrl().toString()));
    auto program = cloud.startProgram();
    ASSERT_EQ(morvik::testing::finishedResult(
                  program->notifier(authProvider).signIn("admin@alpha.in", "admin-password", true, std::nullopt)),
              std::nullopt);
    const std::optional<AppUser> admin = program->read(signedInUserProvider);
    ASSERT_TRUE(admin);

    AiSettings chosen;
    chosen.providerId = AiProviderId::openAi;
    chosen.model = "gpt-4o-mini";
    // The repository is called directly, with no screen involved. The last argument maps providers
    // to key edits and names OpenAI alone.
    const auto saved =
        program->read(aiSettingsRepositoryProvider)
            ->save(chosen, keysSchool, admin, keysSchool, {{AiProviderId::openAi, AiKeyEdit::replace(keysTypedKey)}});
    ASSERT_TRUE(saved) << saved.failure().message.toStdString();

    // The registry is read after the save so that it can take in the new key. The id is asserted
    // first, since an answer from another provider would prove nothing about the stored key.
    const auto registry = program->read(aiProviderRegistryProvider);
    AiLlmProvider& provider = registry->select(chosen);
    ASSERT_EQ(provider.id(), AiProviderId::openAi);
    QFuture<AiCompletionResult> answer = provider.complete({.systemPrompt = "Be brief.", .model = "gpt-4o-mini"});
    // Asking an unfinished future for its result would block this thread, and with it the event
    // loop the request runs on, so the test waits with events first.
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return answer.isFinished(); }, std::chrono::seconds(10)));
    EXPECT_EQ(answer.result().content, QStringLiteral("Ready."));
    ASSERT_EQ(server.requests().size(), 1u);
    // The header must hold the exact key, which shows that the sealed value was opened again
    // without loss.
    EXPECT_EQ(server.requests()[0].headers.value("authorization"), "Bearer " + keysTypedKey.toUtf8());

    const QByteArray key = keysTypedKey.toUtf8();
    // Hidden files and subfolders are included, so side files written by the store are searched as
    // well.
    QDirIterator files(cloud.folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int read = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        EXPECT_FALSE(file.readAll().contains(key)) << file.fileName().toStdString();
        ++read;
    }
    // Guards against an empty pass: with no files found, the loop above would have checked
    // nothing.
    EXPECT_GT(read, 2);
    EXPECT_TRUE(QFile::exists(EmbeddedCloudLayout(cloud.folder.path()).secretsKey));
    // The documents are also read through the store, because a byte search of the files could miss
    // a key written in another encoding.
    for (const QString& collection : {collections::aiSettings, collections::aiSecrets}) {
        const auto stored = cloud.inspector.collection(collection).doc(keysSchool).get();
        ASSERT_TRUE(stored && stored->exists()) << collection.toStdString();
        EXPECT_FALSE(QString::fromStdString(documentMapToJson(stored->data()).dump()).contains(keysTypedKey));
    }
    EXPECT_TRUE(console.matching(keysTypedKey).isEmpty());
}

} // namespace
} // namespace morvik
