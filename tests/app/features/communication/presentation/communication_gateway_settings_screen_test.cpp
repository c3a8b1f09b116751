/*
 * Drives the gateway settings screen through its fields, switches and buttons and checks what
 * reaches the in-memory cloud. The fixture builds the harness first and opens the screen second,
 * so a test can store documents before the form loads them. After each action the event loop is
 * drained, and the snack message, the form and the stored documents are compared with what is
 * expected. prepare() has to run before any helper that uses env, and showScreen() before any that
 * uses screen; open() does both in that order.
 */
#include "app/features/communication/presentation/screens/communication_gateway_settings_screen.h"

#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/features/communication/data/communication_log_dto.h"
#include "app/features/communication/data/outbound_message_dto.h"
#include "app/features/communication/presentation/communication_config_providers.h"

#include "communication_screens_harness.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::CommunicationScreensHarness;
using testing::communicationScreensSchool;
using testing::communicationScreensUser;
using F = GatewaySettingsField;

// Handed to the functions that read queue and log documents, and the base for the creation time of
// the due item, so these inputs are the same on every run.
const QDateTime gatewayNow(QDate(2026, 6, 1), QTime(9, 0));

// A tab's text as the tab bar shows it: a lone "&" marks the shortcut letter and "&&" shows one.
QString gatewayTabShown(const QString& text) {
    QString shown;
    // For "Templates && Tests" the first "&" sees a second one, steps onto it and adds it once,
    // giving "Templates & Tests". A single "&" before a letter, or at the very end, adds nothing.
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] != QLatin1Char('&'))
            shown += text[at];
        else if (at + 1 < text.size() && text[at + 1] == QLatin1Char('&'))
            shown += text[++at];
    }
    return shown;
}

// Carries no school of its own; the target cases below supply one, or none, through provider
// overrides.
AppUser superAdministrator() {
    return AppUser{
        .uid = QStringLiteral("u-super"), .email = QStringLiteral("root@morvik.test"), .role = UserRole::superAdmin};
}

// The gateway settings screen of a user, over the harness's ruled in-memory cloud.
class GatewaySettings : public ::testing::Test {
protected:
    // The cloud and the session of the user, before the screen opens.
    void prepare(std::optional<AppUser> user, std::vector<ProviderOverride> overrides = {}) {
        env = std::make_unique<CommunicationScreensHarness>(std::move(user), std::move(overrides));
    }
    // GoogleTest's ASSERT macros need a function that returns void, so the page found is left in
    // the screen member and not returned.
    void showScreen() {
        env->go(QStringLiteral("/dashboard/communications/gateway"));
        screen = env->page<CommunicationGatewaySettingsScreen>();
        ASSERT_NE(screen, nullptr);
    }
    void open(std::optional<AppUser> user, std::vector<ProviderOverride> overrides = {}) {
        prepare(std::move(user), std::move(overrides));
        showScreen();
    }
    void openAs(UserRole role) { open(communicationScreensUser(role)); }

    void storeConfig(const QString& documentId, Json document) {
        // Writes through the service and not through the screen, so a test can store shapes the
        // form would not produce, such as a number where a text belongs.
        ASSERT_TRUE(env->service()
                        .collection(QStringLiteral("communication_config"))
                        .doc(documentId)
                        .set(documentMapFromJson(document)));
        testing::drainEvents();
    }
    // The stored configuration documents by id.
    std::map<QString, Json> storedConfigs() {
        std::map<QString, Json> documents;
        auto read = env->service().collection(QStringLiteral("communication_config")).get();
        // A failed read is reported here and yields an empty map. Tests that expect no stored
        // document therefore cannot pass merely because the collection could not be read.
        EXPECT_TRUE(read);
        if (read)
            for (const DocumentSnapshot& document : read->documents())
                documents[document.id()] = documentMapToJson(document.data());
        return documents;
    }
    Json storedConfig(const QString& documentId) {
        const std::map<QString, Json> documents = storedConfigs();
        const auto found = documents.find(documentId);
        // A missing document comes back as a null Json.
        return found == documents.end() ? Json() : found->second;
    }
    void type(F field, const QString& text) { screen->field(field)->setText(text); }
    void clickSave() {
        screen->saveButton()->click();
        testing::drainEvents();
    }
    // Gives the queue documents that can be converted; one that cannot is left out, so the sizes
    // the tests compare count convertible items only.
    std::vector<QueuedMessage> queued() {
        std::vector<QueuedMessage> items;
        auto read = env->service().collection(QStringLiteral("communication_queue")).get();
        EXPECT_TRUE(read);
        if (read)
            for (const DocumentSnapshot& document : read->documents())
                if (auto item = queuedMessageFromDocument(document, gatewayNow)) items.push_back(*item);
        return items;
    }
    // Works like queued(), but on the log collection that processing a message writes to.
    std::vector<CommunicationLog> logged() {
        std::vector<CommunicationLog> entries;
        auto read = env->service().collection(QStringLiteral("communication_logs")).get();
        EXPECT_TRUE(read);
        if (read)
            for (const DocumentSnapshot& document : read->documents())
                if (auto entry = communicationLogFromDocument(document, gatewayNow)) entries.push_back(*entry);
        return entries;
    }
    // Only direct children of the list count as rows, so a tile nested inside a row would not be
    // counted as a template.
    std::vector<ListTile*> templateRows() {
        const QList<ListTile*> found =
            screen->templateList()->findChildren<ListTile*>(QString(), Qt::FindDirectChildrenOnly);
        return {found.begin(), found.end()};
    }

    // Owns the cloud, the session and the window; screen points at a page inside it and is not
    // owned by the fixture.
    std::unique_ptr<CommunicationScreensHarness> env;
    CommunicationGatewaySettingsScreen* screen = nullptr;
};

// Nothing is stored, so the values in the form can only be defaults: push on, the other three
// channels off. Saving them untouched must create exactly one document, under the school's id and
// stamped with the administrator's uid.
TEST_F(GatewaySettings, ASchoolWithoutItsDocumentOpensWithTheDefaultsAndSavingCreatesIt) {
    openAs(UserRole::schoolAdmin);
    QStringList tabs;
    // The raw tab text holds shortcut marks, so it is converted to what the user sees before the
    // comparison.
    for (int at = 0; at < screen->tabs()->count(); ++at)
        tabs << gatewayTabShown(screen->tabs()->tabText(at));
    EXPECT_EQ(tabs, (QStringList{"FCM", "WhatsApp", "Email", "SMS", "Templates & Tests"}));
    EXPECT_EQ(screen->tabs()->currentIndex(), 0);
    EXPECT_TRUE(screen->pages()[0]->isVisible());
    EXPECT_FALSE(screen->pages()[4]->isVisible());
    EXPECT_TRUE(screen->channelSwitch(CommunicationChannel::fcm)->isChecked());
    for (const CommunicationChannel channel :
         {CommunicationChannel::whatsapp, CommunicationChannel::email, CommunicationChannel::sms})
        EXPECT_FALSE(screen->channelSwitch(channel)->isChecked()) << communicationChannelName(channel).toStdString();
    EXPECT_EQ(screen->field(F::senderId)->text(), "MORVIK");
    EXPECT_EQ(screen->field(F::maxPerMinute)->text(), "60");
    EXPECT_EQ(screen->field(F::maxRetries)->text(), "3");
    EXPECT_EQ(screen->field(F::whatsAppAccessTokenPlaceholder)->text(), "YOUR_WHATSAPP_ACCESS_TOKEN");
    EXPECT_EQ(screen->saveButton()->text(), "Save");
    ASSERT_TRUE(screen->saveButton()->isEnabled());

    clickSave();

    EXPECT_EQ(env->snackMessage(), "Communication settings saved");
    EXPECT_FALSE(screen->isSaving());
    const std::map<QString, Json> stored = storedConfigs();
    ASSERT_EQ(stored.size(), 1u);
    const Json& school = stored.begin()->second;
    EXPECT_EQ(stored.begin()->first, communicationScreensSchool);
    EXPECT_EQ(school["schoolId"], toStd(communicationScreensSchool));
    EXPECT_EQ(school["updatedBy"], toStd(communicationScreensUser(UserRole::schoolAdmin).uid));
    EXPECT_EQ(school["fcm"]["enabled"], true);
    EXPECT_EQ(school["sms"]["senderId"], "MORVIK");
    EXPECT_EQ(school["rateLimits"]["maxRetries"], 3);
}

// The access token is a placeholder and not a secret, which is why its text must be readable (echo
// mode Normal) and why both the hint and the note must tell users to keep real tokens elsewhere.
TEST_F(GatewaySettings, TheWhatsAppPageWarnsAgainstRealSecrets) {
    openAs(UserRole::schoolAdmin);
    screen->tabs()->setCurrentIndex(1);
    EXPECT_TRUE(screen->pages()[1]->isVisible());
    EXPECT_FALSE(screen->pages()[0]->isVisible());
    MorvikTextField* token = screen->field(F::whatsAppAccessTokenPlaceholder);
    EXPECT_EQ(token->label(), "Access Token Placeholder");
    EXPECT_EQ(token->lineEdit()->echoMode(), QLineEdit::Normal);
    token->lineEdit()->setFocus();
    testing::drainEvents();
    EXPECT_EQ(token->lineEdit()->placeholderText(), "Do not paste production secrets here");
    auto* note = screen->findChild<QLabel*>(QStringLiteral("gatewaySecretsNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "Store real tokens in Secret Manager / Cloud Functions env. This field is a configuration "
                            "placeholder only.");
}

TEST_F(GatewaySettings, SwitchesAndTrimmedTextsAreSavedAndWhatTheFormDoesNotShowSurvives) {
    prepare(communicationScreensUser(UserRole::schoolAdmin));
    // These values are chosen so that a save built from defaults plus the visible fields would be
    // noticed: the topic prefix, the mail host and port, the hourly limit and the retry pause must
    // all come back unchanged.
    CommunicationConfig north = CommunicationConfig::defaults();
    north.schoolId = communicationScreensSchool;
    north.push.topicPrefix = QStringLiteral("north");
    north.email.smtpHost = QStringLiteral("smtp.north.test");
    north.email.smtpPort = 2525;
    north.rateLimits.maxPerHour = 250;
    north.rateLimits.retryBackoffSeconds = 90;
    north.sms.senderId = QStringLiteral("NORTHS");
    Json document = communicationConfigToJson(north);
    // Added to the JSON by hand after the conversion; it must survive, so saving has to keep keys
    // of the stored document that the form does not fill.
    document["tenantId"] = "tenant-north";
    storeConfig(communicationScreensSchool, document);
    showScreen();
    // Proves that the stored document has reached the form; without it the edits below might be
    // made on top of defaults.
    ASSERT_EQ(screen->field(F::senderId)->text(), "NORTHS");

    screen->channelSwitch(CommunicationChannel::whatsapp)->click();
    screen->channelSwitch(CommunicationChannel::fcm)->click();
    EXPECT_TRUE(screen->channelSwitch(CommunicationChannel::whatsapp)->isChecked());
    EXPECT_FALSE(screen->channelSwitch(CommunicationChannel::fcm)->isChecked());
    // The blanks are part of the check: "  1098765  " must be stored as "1098765", and " 45 " as
    // the number 45, not as a text.
    type(F::phoneNumberId, QStringLiteral("  1098765  "));
    type(F::senderId, QStringLiteral(" NORTH "));
    type(F::maxPerMinute, QStringLiteral(" 45 "));
    clickSave();

    ASSERT_EQ(env->snackMessage(), "Communication settings saved");
    const Json stored = storedConfig(communicationScreensSchool);
    EXPECT_EQ(stored["whatsapp"]["enabled"], true);
    EXPECT_EQ(stored["fcm"]["enabled"], false);
    EXPECT_EQ(stored["whatsapp"]["phoneNumberId"], "1098765");
    EXPECT_EQ(stored["sms"]["senderId"], "NORTH");
    EXPECT_EQ(stored["rateLimits"]["maxPerMinute"], 45);
    EXPECT_EQ(stored["fcm"]["topicPrefix"], "north");
    EXPECT_EQ(stored["email"]["smtpHost"], "smtp.north.test");
    EXPECT_EQ(stored["email"]["smtpPort"], 2525);
    EXPECT_EQ(stored["rateLimits"]["maxPerHour"], 250);
    EXPECT_EQ(stored["rateLimits"]["retryBackoffSeconds"], 90);
    EXPECT_EQ(stored["tenantId"], "tenant-north");
}

TEST_F(GatewaySettings, SaveStaysOffUntilTheConfigurationHasLoaded) {
    std::optional<StreamSink<CommunicationConfig>> configSink;
    // The override only keeps the sink and adds no value, so the configuration stays loading until
    // the test sends one.
    open(communicationScreensUser(UserRole::schoolAdmin),
         {communicationConfigProvider.overrideWith(
             [&configSink](Ref&, StreamSink<CommunicationConfig> sink) { configSink = sink; })});
    ASSERT_TRUE(configSink);
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    // Both ways to save are tried, the button and a direct save() call, because a disabled button
    // alone would not stop the second.
    clickSave();
    screen->save();
    EXPECT_TRUE(storedConfigs().empty());
    EXPECT_EQ(screen->field(F::senderId)->text(), "MORVIK");

    CommunicationConfig loaded = CommunicationConfig::defaults();
    loaded.sms.senderId = QStringLiteral("LOADED");
    // The first value is what turns Save on and replaces the default sender id in the form.
    configSink->add(loaded);
    testing::drainEvents();
    EXPECT_TRUE(screen->saveButton()->isEnabled());
    EXPECT_EQ(screen->field(F::senderId)->text(), "LOADED");

    // Later values do not refill the form.
    loaded.sms.senderId = QStringLiteral("LATER");
    configSink->add(loaded);
    testing::drainEvents();
    EXPECT_EQ(screen->field(F::senderId)->text(), "LOADED");
}

TEST_F(GatewaySettings, AnUnreadableConfigurationKeepsTheFormAndWritesNothing) {
    // The sender id is the number 5 where a text is expected, which makes the whole document
    // unreadable for the screen.
    const Json unreadable{{"schoolId", toStd(communicationScreensSchool)},
                          {"sms", {{"senderId", 5}}},
                          {"fcm", {{"topicPrefix", "kept"}}}};
    prepare(communicationScreensUser(UserRole::schoolAdmin));
    storeConfig(communicationScreensSchool, unreadable);
    showScreen();

    EXPECT_EQ(screen->field(F::senderId)->text(), "MORVIK");
    EXPECT_EQ(env->snackMessage(), "");
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    // Calls save() directly, past the disabled button. The stored document must stay exactly as it
    // was: if the form's defaults were written over it, the 5 would be lost and fcm would gain
    // further keys.
    screen->save();
    const Json stored = storedConfig(communicationScreensSchool);
    EXPECT_EQ(stored["sms"]["senderId"], 5);
    EXPECT_EQ(stored["fcm"], (Json{{"topicPrefix", "kept"}}));
}

// One text typed into one limit field, with the number expected in the stored document.
struct GatewayLimitCase {
    const char* name;
    F field;
    const char* typed;
    std::optional<qint64> saved; // none: refused
};

class GatewaySettingsLimits : public GatewaySettings, public ::testing::WithParamInterface<GatewayLimitCase> {};

TEST_P(GatewaySettingsLimits, OnlyWholeNumbersAreSaved) {
    const GatewayLimitCase& c = GetParam();
    openAs(UserRole::schoolAdmin);
    // Starts on the last tab so that the index 0 expected after a refusal can only come from the
    // screen switching back to the first one.
    screen->tabs()->setCurrentIndex(4);
    type(c.field, QString::fromUtf8(c.typed));
    clickSave();

    // Only the two limit fields occur in the cases, so whatever is not maxRetries is maxPerMinute.
    const char* key = c.field == F::maxRetries ? "maxRetries" : "maxPerMinute";
    if (c.saved) {
        EXPECT_EQ(env->snackMessage(), "Communication settings saved");
        EXPECT_EQ(storedConfig(communicationScreensSchool)["rateLimits"][key], *c.saved);
        EXPECT_EQ(screen->field(c.field)->errorText(), "");
    } else {
        // A refused number stops the whole save: no document is created, the typed text stays for
        // correction and Save can be pressed again.
        EXPECT_TRUE(storedConfigs().empty());
        EXPECT_EQ(screen->field(c.field)->errorText(), "Enter a whole number");
        EXPECT_EQ(screen->field(c.field)->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(screen->tabs()->currentIndex(), 0);
        EXPECT_TRUE(screen->saveButton()->isEnabled());
    }
}

// Zero is a valid whole number here, while an empty text is refused and not read as zero. The last
// case has 20 digits and the largest signed 64-bit value, 9223372036854775807, has 19, so it must
// be refused and not wrapped or cut.
INSTANTIATE_TEST_SUITE_P(Cases, GatewaySettingsLimits,
                         ::testing::Values(GatewayLimitCase{"letters", F::maxRetries, "abc", std::nullopt},
                                           GatewayLimitCase{"zero retries", F::maxRetries, "0", 0},
                                           GatewayLimitCase{"a fraction", F::maxRetries, "2.5", std::nullopt},
                                           GatewayLimitCase{"emptied", F::maxPerMinute, "", std::nullopt},
                                           GatewayLimitCase{"blanks around", F::maxPerMinute, " 120 ", 120},
                                           GatewayLimitCase{"past 64 bits", F::maxPerMinute, "99999999999999999999",
                                                            std::nullopt}),
                         [](const auto& info) {
                             QString name = QString::fromUtf8(info.param.name);
                             // GoogleTest allows no blanks in a test name, so "zero retries"
                             // becomes "zero_retries".
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

// The school in effect, whether the session is a preview, and the id of the document the save must
// go to. Without a school and a preview that is "global"; previewing school-b it is "school-b".
struct GatewayTargetCase {
    const char* name;
    std::optional<QString> effectiveSchool;
    bool previewing;
    const char* document;
};

class GatewaySettingsTargets : public GatewaySettings, public ::testing::WithParamInterface<GatewayTargetCase> {};

TEST_P(GatewaySettingsTargets, ASuperAdministratorSavesTheGlobalDocumentUnlessPreviewing) {
    const GatewayTargetCase& c = GetParam();
    // Both providers are fed from the same case so that the school in effect and the tenant
    // session agree, whichever of them the screen asks.
    open(superAdministrator(),
         {effectiveSchoolIdProvider.overrideWith([school = c.effectiveSchool](Ref&) { return school; }),
          tenantSessionProvider.overrideWith(
              [c](Ref&) { return TenantSession{.schoolId = c.effectiveSchool, .isPreview = c.previewing}; })});
    type(F::senderId, QStringLiteral("PLATFM"));
    clickSave();

    EXPECT_EQ(env->snackMessage(), "Communication settings saved");
    const std::map<QString, Json> stored = storedConfigs();
    // Exactly one document may exist: saving while previewing a school must not touch the global
    // one as well, nor the other way round.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.begin()->first, c.document);
    EXPECT_EQ(stored.begin()->second["sms"]["senderId"], "PLATFM");
    EXPECT_EQ(stored.begin()->second["updatedBy"], "u-super");
}

INSTANTIATE_TEST_SUITE_P(Cases, GatewaySettingsTargets,
                         ::testing::Values(GatewayTargetCase{"platform", std::nullopt, false, "global"},
                                           GatewayTargetCase{"previewing", QStringLiteral("school-b"), true,
                                                             "school-b"}),
                         [](const auto& info) { return std::string(info.param.name); });

class GatewaySettingsRefusedRoles : public GatewaySettings, public ::testing::WithParamInterface<UserRole> {};

// The refusal comes as a message after the click, not as a disabled button. It must leave the
// cloud empty and the typed text in the form.
TEST_P(GatewaySettingsRefusedRoles, SaveNeedsAnAdministrator) {
    openAs(GetParam());
    type(F::senderId, QStringLiteral("OTHER"));
    clickSave();
    EXPECT_EQ(env->snackMessage(), "Admin access required");
    EXPECT_TRUE(storedConfigs().empty());
    EXPECT_EQ(screen->field(F::senderId)->text(), "OTHER");
}

INSTANTIATE_TEST_SUITE_P(Roles, GatewaySettingsRefusedRoles,
                         ::testing::Values(UserRole::teacher, UserRole::principal, UserRole::receptionist),
                         [](const auto& info) { return userRoleString(info.param).toStdString(); });

TEST_F(GatewaySettings, ASchoolAdministratorWithoutASchoolIsRefused) {
    AppUser admin = communicationScreensUser(UserRole::schoolAdmin);
    // The school is removed from the user and from the provider, so there is no document this
    // administrator could save to. Unlike a super administrator, this role must not fall back to
    // the global document.
    admin.schoolId.reset();
    open(admin, {effectiveSchoolIdProvider.overrideWith([](Ref&) { return std::optional<QString>(); })});
    clickSave();
    EXPECT_EQ(env->snackMessage(), "Admin access required");
    EXPECT_TRUE(storedConfigs().empty());
}

TEST_F(GatewaySettings, AFailedSaveShowsItsMessageAndKeepsWhatWasTyped) {
    openAs(UserRole::schoolAdmin);
    type(F::senderId, QStringLiteral("TYPED"));
    // The failure is set up after the screen has loaded and the text has been typed, so the save
    // is what meets it and not an earlier read.
    env->ruledBackend()->failNextOperations(1, QStringLiteral("unavailable"), QStringLiteral("The cloud is away"));
    clickSave();
    EXPECT_TRUE(env->snackMessage().contains(QStringLiteral("The cloud is away"))) << env->snackMessage().toStdString();
    EXPECT_EQ(screen->field(F::senderId)->text(), "TYPED");
    EXPECT_EQ(screen->saveButton()->text(), "Save");
    EXPECT_TRUE(screen->saveButton()->isEnabled());
    // The single failure has been used up by the save, so this read works and shows that nothing
    // was stored.
    EXPECT_TRUE(storedConfigs().empty());
}

struct GatewayTestSendCase {
    CommunicationChannel channel;
    const char* recipient; // null: the user's uid
    const char* message;
};

class GatewaySettingsTestSends : public GatewaySettings, public ::testing::WithParamInterface<GatewayTestSendCase> {};

// One click must both put the message in the queue and process it: the queue then holds a single
// item with the user's uid and school, and its status has moved on.
TEST_P(GatewaySettingsTestSends, ATestMessageIsQueuedAndProcessedAtOnce) {
    const GatewayTestSendCase& c = GetParam();
    openAs(UserRole::schoolAdmin);
    screen->testButton(c.channel)->click();
    testing::drainEvents();

    EXPECT_EQ(env->snackMessage(), c.message);
    const std::vector<QueuedMessage> items = queued();
    ASSERT_EQ(items.size(), 1u);
    const OutboundMessage& sent = items.front().message;
    EXPECT_EQ(sent.channel, c.channel);
    EXPECT_EQ(sent.category, CommunicationCategory::announcement);
    EXPECT_EQ(sent.title, QStringLiteral("Test ") + communicationChannelLabel(c.channel));
    EXPECT_EQ(sent.body, "This is a Phase E test message from SuperAdmin tools.");
    const QString uid = communicationScreensUser(UserRole::schoolAdmin).uid;
    EXPECT_EQ(sent.recipientAddress, c.recipient ? QString::fromUtf8(c.recipient) : uid);
    EXPECT_EQ(sent.userId, uid);
    EXPECT_EQ(sent.schoolId, communicationScreensSchool);
    EXPECT_EQ(sent.audience, CommunicationAudience::admin);
    // Only "no longer queued" is required, because the outcome depends on the channel: push waits
    // to retry, while the other three end as simulated sends.
    EXPECT_NE(items.front().status, DeliveryStatus::queued);
}

INSTANTIATE_TEST_SUITE_P(
    Channels, GatewaySettingsTestSends,
    ::testing::Values(
        // This screen's harness gives push messaging no document database: the push waits to retry.
        GatewayTestSendCase{CommunicationChannel::fcm, nullptr,
                            "Test Push (FCM) queued & processed: waiting to retry at 09:00 (the document database is "
                            "not available)"},
        GatewayTestSendCase{CommunicationChannel::whatsapp, "+10000000000",
                            "Test WhatsApp queued & processed: simulated (the gateway is off)"},
        GatewayTestSendCase{CommunicationChannel::email, "reader@school.test",
                            "Test Email queued & processed: simulated (the gateway is off)"},
        GatewayTestSendCase{CommunicationChannel::sms, "+10000000000",
                            "Test SMS queued & processed: simulated (the gateway is off)"}),
    [](const auto& info) { return communicationChannelName(info.param.channel).toStdString(); });

TEST_F(GatewaySettings, TheSmsTestWithSmsOffEndsAsASimulatedSend) {
    openAs(UserRole::schoolAdmin);
    // The precondition of the whole test: a simulated send is expected only because the SMS
    // gateway is off by default.
    ASSERT_FALSE(screen->channelSwitch(CommunicationChannel::sms)->isChecked());
    screen->testButton(CommunicationChannel::sms)->click();
    testing::drainEvents();

    EXPECT_EQ(env->snackMessage(), "Test SMS queued & processed: simulated (the gateway is off)");
    const std::vector<QueuedMessage> items = queued();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front().status, DeliveryStatus::sent);
    const std::vector<CommunicationLog> entries = logged();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().channel, CommunicationChannel::sms);
    // The fallback is false, so an entry that lacks the mark fails just like one marked false.
    EXPECT_EQ(entries.front().metadata.value("simulated", false), true);
}

TEST_F(GatewaySettings, AFailedEnqueueShowsItsMessage) {
    openAs(UserRole::schoolAdmin);
    // Set up just before the click, so that putting the message in the queue is what fails. The
    // error text must reach the user and no half-made item may remain.
    env->ruledBackend()->failNextOperations(1, QStringLiteral("unavailable"), QStringLiteral("Queue is away"));
    screen->testButton(CommunicationChannel::sms)->click();
    testing::drainEvents();
    EXPECT_TRUE(env->snackMessage().contains(QStringLiteral("Queue is away"))) << env->snackMessage().toStdString();
    EXPECT_TRUE(queued().empty());
}

TEST_F(GatewaySettings, ProcessQueueReportsHowManyItemsItProcessed) {
    openAs(UserRole::schoolAdmin);
    // The queue is still empty here, so the first run must report 0 and not an error.
    screen->processQueueButton()->click();
    testing::drainEvents();
    EXPECT_EQ(env->snackMessage(), "Processed 0 queue items");

    // Created 600 seconds before gatewayNow, at 08:50, so it is already due when the queue is
    // processed. It is written directly to the collection, without the screen's test buttons.
    const QueuedMessage due{.id = QStringLiteral("due-1"),
                            .message = {.channel = CommunicationChannel::sms,
                                        .category = CommunicationCategory::feeReminder,
                                        .title = QStringLiteral("Fees due"),
                                        .body = QStringLiteral("Term 2 fees are due."),
                                        .schoolId = communicationScreensSchool,
                                        .recipientAddress = QStringLiteral("+919876543210")},
                            .status = DeliveryStatus::queued,
                            .createdAt = gatewayNow.addSecs(-600)};
    ASSERT_TRUE(
        env->service().collection(QStringLiteral("communication_queue")).doc(due.id).set(queuedMessageToDocument(due)));
    screen->processQueueButton()->click();
    testing::drainEvents();
    EXPECT_EQ(env->snackMessage(), "Processed 1 queue items");
    const std::vector<QueuedMessage> items = queued();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front().status, DeliveryStatus::sent);
}

TEST_F(GatewaySettings, SeedingWritesTheSchoolsTemplatesAndReloadsTheList) {
    prepare(communicationScreensUser(UserRole::schoolAdmin));
    MessageTemplate own{.id = QStringLiteral("own_notice"),
                        .category = CommunicationCategory::feeReminder,
                        .channel = CommunicationChannel::sms,
                        .name = QStringLiteral("Own notice"),
                        .enabled = false};
    // The school's id is added to the document and also begins its document id, the same form that
    // is used for a school's own templates elsewhere in the cloud.
    Json document = messageTemplateToJson(own);
    document["schoolId"] = toStd(communicationScreensSchool);
    ASSERT_TRUE(env->service()
                    .collection(QStringLiteral("message_templates"))
                    .doc(communicationScreensSchool + QStringLiteral("__own_notice"))
                    .set(documentMapFromJson(document)));
    showScreen();
    screen->tabs()->setCurrentIndex(4);
    std::vector<ListTile*> rows = templateRows();
    // One stored template replaces the whole built-in list, so a single row is shown and not the
    // defaults with one more.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front()->title(), "Own notice");
    EXPECT_EQ(rows.front()->subtitle(), "SMS · Fee Reminder");
    EXPECT_EQ(rows.front()->trailing()->objectName(), "templateBlocked");
    EXPECT_EQ(rows.front()->leading()->objectName(), "templateIcon_sms");

    screen->seedButton()->click();
    testing::drainEvents();

    EXPECT_EQ(env->snackMessage(), "Default templates seeded");
    auto seeded = env->service()
                      .collection(QStringLiteral("message_templates"))
                      .whereEqualTo(QStringLiteral("schoolId"), communicationScreensSchool)
                      .get();
    ASSERT_TRUE(seeded);
    // The school's own template plus 26 written by the seeding; seeding adds to what is stored and
    // does not replace it.
    EXPECT_EQ(seeded->size(), 27u);
    rows = templateRows();
    ASSERT_EQ(rows.size(), 27u);
    // Rows are looked up by title, so the check does not depend on the order of the list.
    std::map<QString, std::pair<QString, QString>> shown; // title: icon, mark
    for (ListTile* row : rows)
        shown[row->title()] = {row->leading()->objectName(), row->trailing()->objectName()};
    EXPECT_EQ(shown["Homework Push"],
              std::pair(QStringLiteral("templateIcon_notifications_active"), QStringLiteral("templateEnabled")));
    EXPECT_EQ(shown["Circular"].first, "templateIcon_chat_bubble");
    EXPECT_EQ(shown["Fee Receipt"].first, "templateIcon_email");
    // Still blocked, so the seeding left the school's disabled template as it was.
    EXPECT_EQ(shown["Own notice"].second, "templateBlocked");
}

TEST_F(GatewaySettings, AFailedSeedingShowsItsMessageAndKeepsTheList) {
    openAs(UserRole::schoolAdmin);
    env->ruledBackend()->failNextOperations(1, QStringLiteral("unavailable"), QStringLiteral("Seeding is away"));
    screen->seedButton()->click();
    testing::drainEvents();
    EXPECT_TRUE(env->snackMessage().contains(QStringLiteral("Seeding is away"))) << env->snackMessage().toStdString();
    auto stored = env->service().collection(QStringLiteral("message_templates")).get();
    ASSERT_TRUE(stored);
    // The failure must leave no part of the defaults behind. With nothing stored, the list goes on
    // showing the built-in templates, one row for each.
    EXPECT_TRUE(stored->isEmpty());
    EXPECT_EQ(templateRows().size(), DefaultMessageTemplates::all().size());
}

TEST_F(GatewaySettings, AFailingTemplateListShowsTheError) {
    open(communicationScreensUser(UserRole::schoolAdmin), {messageTemplatesProvider.overrideWith([](Ref&) {
             // The future is already finished and holds a failure, so the list goes to its error
             // state without waiting for a load.
             return QtFuture::makeReadyFuture(
                 FailureOr<std::vector<MessageTemplate>>(ServerFailure(QStringLiteral("templates are away"))));
         })});
    EXPECT_TRUE(templateRows().empty());
    QStringList texts;
    for (const QLabel* label : screen->templateList()->findChildren<QLabel*>())
        texts << label->text();
    // The failure's own message has to be shown after "Error: ", in a label inside the list and
    // not as a template row.
    EXPECT_TRUE(texts.contains(QStringLiteral("Error: templates are away"))) << texts.join(", ").toStdString();
}

} // namespace
} // namespace morvik
