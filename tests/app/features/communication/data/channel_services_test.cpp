/*
 * Sends messages through the SMS, e-mail and WhatsApp services over an in-memory database and
 * checks both the returned SendResult and the log entry left behind. A test stores a school's
 * configuration document, the service reads it through the configuration repository, and the entry
 * is then read back from the same database. Sends end in one of two ways: simulated, which counts
 * as success, or failed because no gateway is connected. The later tests cover the console lines,
 * an unreadable configuration, a lost log write and a log id used twice.
 */
#include "app/features/communication/data/channel_services.h"

#include "app/features/communication/data/communication_config_repository.h"
#include "app/features/communication/data/communication_log_dto.h"
#include "app/features/communication/data/communication_log_repository.h"
#include "document_database/memory_document_database.h"
#include "morvik/platform/clock.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString channelSchool = QStringLiteral("school-a");

class ChannelServicesTest : public ::testing::Test {
protected:
    // A failed ASSERT_TRUE leaves only this helper, not the calling test, which would carry on
    // with whatever configuration was stored before.
    void configure(const CommunicationConfig& config) {
        ASSERT_TRUE(database.collection("communication_config")
                        .doc(channelSchool)
                        .set(documentMapFromJson(communicationConfigToJson(config))));
    }
    // Entries come in the order the collection gives them, so a test with several sends picks its
    // entry by channel and not by position.
    std::vector<CommunicationLog> logs() const {
        std::vector<CommunicationLog> entries;
        for (const DocumentSnapshot& document : database.collection("communication_logs").get().value())
            entries.push_back(communicationLogFromDocument(document, clock.now()).value());
        return entries;
    }
    // The services get a plain pointer to the fixture's clock, so they must not outlive the
    // fixture. Tests keep them as locals or temporaries.
    ChannelServiceDeps deps() const { return {config, log, &clock}; }

    // Members are initialised in the order they are declared: the backend must come before the
    // database, and the database and clock before the two repositories built from them.
    std::shared_ptr<MemoryDocumentDatabase> backend = std::make_shared<MemoryDocumentDatabase>();
    DocumentDatabase database{backend};
    // No test here moves the clock, so the creation time of an entry can be compared with
    // clock.now() exactly.
    ManualClock clock{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
    std::shared_ptr<CommunicationConfigRepository> config = std::make_shared<CommunicationConfigRepository>(database);
    std::shared_ptr<CommunicationLogRepository> log = std::make_shared<CommunicationLogRepository>(database, clock);
    testing::ConsoleCapture console;
};

enum class Outcome { simulated, notConnected };

// One gateway section as a school configured it, and how a send over it ends.
struct ChannelCase {
    const char* name;
    CommunicationChannel channel;
    bool enabled;
    // Copied into the credential field of all three sections, though only the section of the row's
    // channel can be switched on.
    const char* marker;
    const char* phoneNumberId;
    Outcome outcome;
    // Compared as a whole with the logged metadata, so an extra key fails the row just as a
    // missing one does.
    Json metadata;
};

// The marker rules differ by channel. "changeme" counts as provisioned for e-mail, while "
// changeme " is still a placeholder for WhatsApp despite its blanks. Rows that are off carry
// usable-looking markers to show that the switch alone is enough to simulate. WhatsApp also gives
// a reason: whatsapp_disabled when off, placeholder_credentials when on with a placeholder token
// or an empty phone number id.
const std::vector<ChannelCase> channelCases{
    {"SMS off",
     CommunicationChannel::sms,
     false,
     "live-key",
     "",
     Outcome::simulated,
     {{"provider", "generic"}, {"senderId", "MORVIK"}, {"simulated", true}}},
    {"SMS on, your_ marker in any case",
     CommunicationChannel::sms,
     true,
     "my-your_key",
     "",
     Outcome::simulated,
     {{"provider", "generic"}, {"senderId", "MORVIK"}, {"simulated", true}}},
    {"SMS on, marker of spaces",
     CommunicationChannel::sms,
     true,
     "   ",
     "",
     Outcome::simulated,
     {{"provider", "generic"}, {"senderId", "MORVIK"}, {"simulated", true}}},
    {"SMS on, provisioned",
     CommunicationChannel::sms,
     true,
     "provisioned",
     "",
     Outcome::notConnected,
     {{"provider", "generic"}}},
    {"e-mail off",
     CommunicationChannel::email,
     false,
     "provisioned",
     "",
     Outcome::simulated,
     {{"provider", "smtp"}, {"fromEmail", "no-reply@morvik.app"}, {"simulated", true}}},
    {"e-mail on, placeholder marker",
     CommunicationChannel::email,
     true,
     "Placeholder-1",
     "",
     Outcome::simulated,
     {{"provider", "smtp"}, {"fromEmail", "no-reply@morvik.app"}, {"simulated", true}}},
    {"e-mail on, changeme counts as provisioned",
     CommunicationChannel::email,
     true,
     "changeme",
     "",
     Outcome::notConnected,
     {{"provider", "smtp"}}},
    {"WhatsApp off",
     CommunicationChannel::whatsapp,
     false,
     "token",
     "1234",
     Outcome::simulated,
     {{"reason", "whatsapp_disabled"}, {"simulated", true}}},
    {"WhatsApp on, changeme is a placeholder",
     CommunicationChannel::whatsapp,
     true,
     " changeme ",
     "1234",
     Outcome::simulated,
     {{"reason", "placeholder_credentials"},
      {"apiBaseUrl", "https://graph.facebook.com/v19.0"},
      {"phoneNumberId", "1234"},
      {"simulated", true}}},
    {"WhatsApp on, token but no phone number id",
     CommunicationChannel::whatsapp,
     true,
     "token",
     "",
     Outcome::simulated,
     {{"reason", "placeholder_credentials"},
      {"apiBaseUrl", "https://graph.facebook.com/v19.0"},
      {"phoneNumberId", ""},
      {"simulated", true}}},
    {"WhatsApp on, provisioned", CommunicationChannel::whatsapp, true, "token", "1234", Outcome::notConnected,
     Json::object()},
};

// The services are built once while the stored configuration changes with each row, so they have
// to read it at send time. A copy taken at construction would fail the later rows.
TEST_F(ChannelServicesTest, ASendIsSimulatedOrFailsForWantOfAGatewayAndLogsOnce) {
    const SmsService sms(deps());
    const EmailService email(deps());
    const WhatsAppService whatsapp(deps());
    const ChannelSendContext context{CommunicationCategory::examResult, QStringLiteral("Meera"), channelSchool,
                                     QStringLiteral("parent-1"), std::nullopt};
    for (const ChannelCase& c : channelCases) {
        SCOPED_TRACE(c.name);
        // Emptying the log lets the single-entry check below speak for this row alone; otherwise
        // the second row would already find two entries.
        for (const DocumentSnapshot& logged : database.collection("communication_logs").get().value())
            ASSERT_TRUE(database.collection("communication_logs").doc(logged.id()).remove());
        console.clear();
        CommunicationConfig configured;
        // A row for SMS leaves e-mail and WhatsApp off, and likewise for the others, so the
        // outcome can only come from the section under test.
        configured.sms.enabled = c.channel == CommunicationChannel::sms && c.enabled;
        configured.sms.apiKeyPlaceholder = QString::fromUtf8(c.marker);
        configured.email.enabled = c.channel == CommunicationChannel::email && c.enabled;
        configured.email.apiKeyPlaceholder = QString::fromUtf8(c.marker);
        configured.whatsapp.enabled = c.channel == CommunicationChannel::whatsapp && c.enabled;
        configured.whatsapp.accessTokenPlaceholder = QString::fromUtf8(c.marker);
        configured.whatsapp.phoneNumberId = QString::fromUtf8(c.phoneNumberId);
        configure(configured);

        const QString address = c.channel == CommunicationChannel::email ? "parent@example.org" : "+919800000001";
        SendResult result;
        const char* prefix = "";
        const char* gateway = "";
        switch (c.channel) {
        case CommunicationChannel::sms:
            result = sms.send(address, "Results are out", context);
            prefix = "sms_sim_";
            gateway = "SMS gateway not connected";
            break;
        case CommunicationChannel::email:
            result = email.send(address, "Term results", "Results are out", context);
            prefix = "email_sim_";
            gateway = "Email gateway not connected";
            break;
        // The table has no fourth channel, so only WhatsApp rows arrive here.
        default:
            result = whatsapp.send(address, "Term results", "Results are out", context, QStringLiteral("results"));
            prefix = "wa_sim_";
            gateway = "WhatsApp gateway not connected";
            break;
        }
        const std::vector<CommunicationLog> entries = logs();
        // Must stop the test on a wrong count, because front() on an empty vector is undefined.
        ASSERT_EQ(entries.size(), 1u);
        const CommunicationLog& entry = entries.front();
        EXPECT_EQ(entry.metadata, c.metadata);
        EXPECT_EQ(entry.channel, c.channel);
        EXPECT_EQ(entry.recipientAddress, address);
        EXPECT_EQ(entry.recipientName, "Meera");
        EXPECT_EQ(entry.userId, "parent-1");
        EXPECT_EQ(entry.attempts, 1);
        EXPECT_EQ(entry.createdAt, clock.now());
        // An SMS send takes no title, so its entry gets the category's label: examResult becomes
        // "Exam Result". The other two keep the title they were given.
        EXPECT_EQ(entry.title, c.channel == CommunicationChannel::sms ? "Exam Result" : "Term results");
        EXPECT_TRUE(console.matching(" dispatch ").isEmpty()) << "nothing claims a dispatch";
        if (c.outcome == Outcome::simulated) {
            EXPECT_TRUE(result.success);
            EXPECT_TRUE(result.simulated);
            // The empty fallback turns a missing id into a failed prefix check. The same id must
            // also be in the log, so a result can be traced to its entry.
            EXPECT_TRUE(result.providerMessageId.value_or("").startsWith(prefix));
            EXPECT_EQ(entry.status, DeliveryStatus::sent);
            EXPECT_EQ(entry.providerMessageId, result.providerMessageId);
            EXPECT_EQ(entry.error, std::nullopt);
        } else {
            // A failed send is still logged once, with the same text in the entry's error as in
            // the result and no message id.
            EXPECT_EQ(result, SendResult::fail(gateway));
            EXPECT_EQ(entry.status, DeliveryStatus::failed);
            EXPECT_EQ(entry.error, gateway);
            EXPECT_EQ(entry.providerMessageId, std::nullopt);
        }
    }
}

// No configuration is stored and no context names a school, so the built-in defaults supply the
// providers generic and smtp. Three sends give three log entries but two console lines, because
// the simulated WhatsApp send prints none.
TEST_F(ChannelServicesTest, ConsoleLinesNameTheSimulatedSend) {
    ASSERT_TRUE(
        SmsService(deps()).send("+91980", "Pay by Friday", {.category = CommunicationCategory::feeReminder}).success);
    ASSERT_TRUE(EmailService(deps()).send("a@b.org", "Fees", "Pay", {}).success);
    ASSERT_TRUE(WhatsAppService(deps()).send("+91980", "Fees", "Pay", {}).success);
    EXPECT_EQ(console.lines(), (QStringList{"[SMS] simulated provider=generic to=+91980 body=Pay by Friday",
                                            "[Email] simulated provider=smtp to=a@b.org subject=Fees"}));
    const std::vector<CommunicationLog> entries = logs();
    ASSERT_EQ(entries.size(), 3u);
    const auto smsEntry = std::find_if(entries.begin(), entries.end(), [](const CommunicationLog& e) {
        return e.channel == CommunicationChannel::sms;
    });
    EXPECT_EQ(smsEntry->title, "Fee Reminder");
    EXPECT_EQ(smsEntry->recipientAddress, "+91980");
}

TEST_F(ChannelServicesTest, AnUnreadableConfigurationOrAFailedLogWriteStillSimulates) {
    // "enabled" holds text where a boolean belongs, which makes the document unreadable. The send
    // then runs on the defaults and is still logged.
    ASSERT_TRUE(
        database.collection("communication_config").doc(channelSchool).set({{"sms", DocumentMap{{"enabled", "on"}}}}));
    const SendResult unreadable = SmsService(deps()).send("+91980", "x", {.schoolId = channelSchool});
    EXPECT_TRUE(unreadable.simulated) << "the defaults turn SMS off";
    EXPECT_EQ(logs().size(), 1u);
    // Only the log repository sits on the unreachable backend; configuration still comes from the
    // working one. The send can therefore fail at the log write alone, and that must not change
    // its result.
    const auto unreachable = std::make_shared<MemoryDocumentDatabase>();
    unreachable->setUnreachable(true);
    const auto lostLogs = std::make_shared<CommunicationLogRepository>(DocumentDatabase(unreachable), clock);
    const SendResult lostLog =
        EmailService({config, lostLogs, &clock}).send("a@b.org", "Fees", "Pay", {.schoolId = channelSchool});
    EXPECT_TRUE(lostLog.success);
    EXPECT_TRUE(lostLog.simulated);
}

// With a log id in the context, the id names the document, so the second send writes over the
// first and one entry remains. Sends without one each add their own.
TEST_F(ChannelServicesTest, AKeyedSendRewritesItsEntry) {
    const ChannelSendContext context{.schoolId = channelSchool, .logId = QStringLiteral("item-1_1")};
    ASSERT_TRUE(SmsService(deps()).send("+91980", "x", context).success);
    ASSERT_TRUE(SmsService(deps()).send("+91980", "x", context).success);
    ASSERT_EQ(logs().size(), 1u);
    EXPECT_EQ(logs().front().id, "item-1_1");
}

} // namespace
} // namespace morvik
