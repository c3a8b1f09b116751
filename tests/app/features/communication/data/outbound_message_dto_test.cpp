/*
 * Pins the stored forms of outbound messages and of the queue entries that wrap them, together
 * with the rules for reading dates. Messages go to JSON and back, with key order, defaults and
 * tolerated or refused values checked case by case. Queue entries are written to an in-memory
 * database first and read from the snapshot, because their id comes from the document and not from
 * its fields. A missing or unknown value often falls back to a default, while a value of the wrong
 * type tends to fail the whole read.
 */
#include "app/features/communication/data/outbound_message_dto.h"

#include "app/features/communication/data/communication_date.h"
#include "document_database/memory_document_database.h"
#include "morvik/platform/document_database.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Keeps the order in which the Json yields its keys, so a comparison covers the order as well as
// the presence of each key.
std::vector<std::string> outboundKeysOf(const Json& json) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    return keys;
}

// Priority 1 and maxRetries 5 differ from the defaults 0 and 3, so a round trip that dropped them
// would not compare equal.
OutboundMessage fullMessage() {
    OutboundMessage message;
    message.id = QStringLiteral("m-1");
    message.channel = CommunicationChannel::whatsapp;
    message.category = CommunicationCategory::feeReminder;
    message.title = QStringLiteral("Fee due");
    message.body = QStringLiteral("Pay by Friday");
    message.schoolId = QStringLiteral("school-a");
    message.userId = QStringLiteral("parent-1");
    message.recipientAddress = QStringLiteral("+919800000001");
    message.recipientName = QStringLiteral("Meera");
    message.audience = CommunicationAudience::parent;
    message.templateId = QStringLiteral("fee_due");
    message.variables = {{QStringLiteral("amount"), QStringLiteral("750.0")}};
    // Mixes a text and a number: unlike variables, whose values are texts, data keeps the JSON
    // types.
    message.data = Json{{"ledgerId", "l-1"}, {"count", 2}};
    message.priority = 1;
    message.maxRetries = 5;
    return message;
}

TEST(OutboundMessageForm, RoundTripsWithItsKeysInOrder) {
    const Json json = outboundMessageToJson(fullMessage());
    EXPECT_EQ(outboundKeysOf(json),
              (std::vector<std::string>{"id", "channel", "category", "title", "body", "schoolId", "userId",
                                        "recipientAddress", "recipientName", "audience", "templateId", "variables",
                                        "data", "priority", "maxRetries"}));
    // Enum values are stored by name and not by number.
    EXPECT_EQ(json["channel"], "whatsapp");
    EXPECT_EQ(json["category"], "feeReminder");
    EXPECT_EQ(json["audience"], "parent");
    const FailureOr<OutboundMessage> read = outboundMessageFromJson(json);
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    EXPECT_EQ(*read, fullMessage());
}

// Without id, school, user, recipient, audience and template there are no keys for them, not even
// null ones. The empty variables and data are still written.
TEST(OutboundMessageForm, AMinimalMessageWritesOnlyTheKeysItAlwaysHas) {
    OutboundMessage message;
    message.title = QStringLiteral("Hello");
    const Json json = outboundMessageToJson(message);
    EXPECT_EQ(outboundKeysOf(json), (std::vector<std::string>{"channel", "category", "title", "body", "variables",
                                                              "data", "priority", "maxRetries"}));
    EXPECT_EQ(json["maxRetries"], 3);
    EXPECT_EQ(json["priority"], 0);
}

struct MessageReadCase {
    const char* name;
    Json json;
    // Kept last, so a case that must fail passes nullptr here.
    std::function<void(const OutboundMessage&)> check; // none: the read fails

    friend void PrintTo(const MessageReadCase& c, std::ostream* out) { *out << c.name; }
};

class OutboundMessageReading : public ::testing::TestWithParam<MessageReadCase> {};

TEST_P(OutboundMessageReading, FollowsTheReadRules) {
    const FailureOr<OutboundMessage> read = outboundMessageFromJson(GetParam().json);
    // An empty std::function converts to false, which is how a case without a check is told apart.
    if (!GetParam().check) {
        EXPECT_FALSE(read);
        return;
    }
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    GetParam().check(*read);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, OutboundMessageReading,
    ::testing::Values(
        MessageReadCase{"an empty object takes the defaults", Json::object(),
                        [](const OutboundMessage& m) {
                            // Reading nothing and constructing a message must agree, so a default
                            // changed in only one of the two places fails here.
                            EXPECT_EQ(m, OutboundMessage{});
                            EXPECT_EQ(m.maxRetries, 3);
                        }},
        MessageReadCase{"maxRetries 2.9 reads 2",
                        {{"maxRetries", 2.9}, {"priority", 1.5}},
                        [](const OutboundMessage& m) {
                            // Fractions are cut off, not rounded: 2.9 gives 2 and 1.5 gives 1,
                            // where rounding would give 3 and 2.
                            EXPECT_EQ(m.maxRetries, 2);
                            EXPECT_EQ(m.priority, 1);
                        }},
        MessageReadCase{"a variable 5 reads \"5\"",
                        {{"variables", {{"count", 5}, {"name", "Asha"}}}},
                        [](const OutboundMessage& m) {
                            EXPECT_EQ(m.variables, (std::map<QString, QString>{{"count", "5"}, {"name", "Asha"}}));
                        }},
        MessageReadCase{"null is absent",
                        {{"id", nullptr}, {"channel", nullptr}, {"audience", nullptr}, {"variables", nullptr}},
                        [](const OutboundMessage& m) {
                            // An explicit null acts like a missing key: optional fields stay empty
                            // and the channel takes its default.
                            EXPECT_EQ(m.id, std::nullopt);
                            EXPECT_EQ(m.channel, CommunicationChannel::fcm);
                            EXPECT_EQ(m.audience, std::nullopt);
                        }},
        MessageReadCase{"an upper-case channel reads fcm, a spelled category its value",
                        {{"channel", "SMS"}, {"category", "Fee Reminder"}, {"audience", "super_admin"}},
                        [](const OutboundMessage& m) {
                            // Channel names are matched by exact case and an unmatched one falls
                            // back to fcm without a failure. Category and audience are more
                            // lenient and accept the spaced and the underscored spelling.
                            EXPECT_EQ(m.channel, CommunicationChannel::fcm);
                            EXPECT_EQ(m.category, CommunicationCategory::feeReminder);
                            EXPECT_EQ(m.audience, CommunicationAudience::superAdmin);
                        }},
        MessageReadCase{"a number as the title fails", {{"title", 5}}, nullptr},
        MessageReadCase{"a list as the data fails", {{"data", Json::array()}}, nullptr},
        MessageReadCase{"a number as the channel fails", {{"channel", 3}}, nullptr},
        MessageReadCase{"text as maxRetries fails", {{"maxRetries", "3"}}, nullptr}));

// The queue's documents, written and read through the in-memory database.
class QueuedMessageDocument : public ::testing::Test {
protected:
    // Goes through the database because the reader takes a snapshot, which carries the document's
    // id along with its fields.
    DocumentSnapshot stored(const QString& id, const DocumentMap& fields) {
        const DocumentReference reference = database.collection(QStringLiteral("communication_queue")).doc(id);
        EXPECT_TRUE(reference.set(fields));
        return reference.get().value();
    }

    DocumentDatabase database{std::make_shared<MemoryDocumentDatabase>()};
    // Handed to the reader as the creation time for documents that have none.
    const QDateTime now{QDate(2026, 6, 1), QTime(9, 0)};
};

TEST_F(QueuedMessageDocument, RoundTripsWithTheMessagesFieldsRepeatedAtTheTop) {
    QueuedMessage item;
    item.id = QStringLiteral("q-1");
    item.message = fullMessage();
    // The reader gives the message the document's id, so the two must be equal here or the final
    // comparison would fail.
    item.message.id = item.id;
    item.status = DeliveryStatus::retrying;
    // The 250 milliseconds show that the stored time is not cut to whole seconds.
    item.createdAt = QDateTime(QDate(2026, 5, 30), QTime(8, 15, 30, 250));
    item.attempts = 2;
    item.lastError = QStringLiteral("gateway timeout");
    item.nextRetryAt = item.createdAt.addSecs(120);
    item.providerMessageId = QStringLiteral("wamid.1");

    const DocumentMap document = queuedMessageToDocument(item);
    // The id is not among the fields, and sentAt is left out because it is unset. The last three
    // keys repeat values of the nested message at the top level, so a change to the message has to
    // keep both in step.
    EXPECT_EQ(document.keys(), (QStringList{"message", "status", "createdAt", "attempts", "lastError", "nextRetryAt",
                                            "providerMessageId", "schoolId", "channel", "category"}));
    // Times are stored as database timestamps and not as text.
    EXPECT_TRUE(document.value(QStringLiteral("createdAt")).isTimestamp());
    EXPECT_EQ(document.value(QStringLiteral("channel")).toText(), QStringLiteral("whatsapp"));

    const FailureOr<QueuedMessage> read = queuedMessageFromDocument(stored(item.id, document), now);
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    EXPECT_EQ(*read, item);
}

TEST_F(QueuedMessageDocument, ReadsTheDocumentsIdAnUnknownStatusAsQueuedAndNoCreationAsNow) {
    // The nested id "other" loses to the document's id. "Sent" with a capital matches no status
    // and reads as queued, and 1.7 attempts are cut to 1.
    const FailureOr<QueuedMessage> read = queuedMessageFromDocument(
        stored(QStringLiteral("q-2"), {{QStringLiteral("message"), DocumentMap{{QStringLiteral("id"), "other"}}},
                                       {QStringLiteral("status"), QStringLiteral("Sent")},
                                       {QStringLiteral("attempts"), 1.7}}),
        now);
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    EXPECT_EQ(read->id, QStringLiteral("q-2"));
    EXPECT_EQ(read->message.id, QStringLiteral("q-2"));
    EXPECT_EQ(read->status, DeliveryStatus::queued);
    EXPECT_EQ(read->createdAt, now);
    EXPECT_EQ(read->attempts, 1);
    EXPECT_EQ(read->sentAt, std::nullopt);
}

// A list as the body and a text in place of the message are both refused, unlike the unknown
// status above, which only falls back.
TEST_F(QueuedMessageDocument, AWronglyTypedMessageFailsTheRead) {
    EXPECT_FALSE(queuedMessageFromDocument(
        stored(QStringLiteral("q-3"),
               {{QStringLiteral("message"), DocumentMap{{QStringLiteral("body"), DocumentList{}}}}}),
        now));
    EXPECT_FALSE(queuedMessageFromDocument(
        stored(QStringLiteral("q-4"), {{QStringLiteral("message"), QStringLiteral("hello")}}), now));
}

TEST(CommunicationDate, ReadsATimestampADateTimeAndIsoText) {
    // Fixes the local zone, since text without a zone is read in it and the expected values depend
    // on it.
    const testing::ScopedTimeZone zone("Asia/Kolkata");
    const QDateTime local(QDate(2026, 6, 1), QTime(9, 30, 15, 500));
    EXPECT_EQ(readCommunicationDate(DocumentValue(Timestamp::fromDateTime(local))), local);
    EXPECT_EQ(readCommunicationDate(local), local);
    EXPECT_EQ(readCommunicationDate(DocumentValue(QStringLiteral("2026-06-01T09:30:15.500"))), local)
        << "text without a zone is local time";
    // 04:00:15.500 UTC plus 5:30 is 09:30:15.500 local.
    EXPECT_EQ(readCommunicationDate(DocumentValue(QStringLiteral("2026-06-01T04:00:15.500Z"))), local)
        << "the same instant in local time";
    // QDateTime compares instants, so a value left in UTC would pass the check above; the time
    // spec has to be checked on its own.
    EXPECT_EQ(readCommunicationDate(DocumentValue(QStringLiteral("2026-06-01T04:00:15.500Z")))->timeSpec(),
              Qt::LocalTime);
    // Text that is no date, a null value and an invalid QDateTime all give no date, which leaves
    // the choice of a fallback to the caller.
    EXPECT_EQ(readCommunicationDate(DocumentValue(QStringLiteral("next Friday"))), std::nullopt);
    EXPECT_EQ(readCommunicationDate(DocumentValue()), std::nullopt);
    EXPECT_EQ(readCommunicationDate(QDateTime()), std::nullopt);
}

} // namespace
} // namespace morvik
