/*
 * Checks how events and notifications are turned into JSON and back, and how they are read from
 * stored documents. The document tests are tables: each row builds a document,
 * eventsExpectReading() stores it in an in-memory database, reads it back as a snapshot and passes
 * it to the reader under test, and then either the failure's text or the record is compared. Rows
 * start from a helper that returns a valid document and change only the fields in question.
 * Together they fix which stored forms are accepted and which key wins when two are present.
 */
#include "app/features/events_calendar/data/events_calendar_dto.h"

#include "document_database/memory_document_database.h"
#include "morvik/platform/document_database.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

// The year is always 2026. Local time is used because date texts without a zone, as in the
// documents below, are read as local, so the expected values do not depend on the zone the tests
// run in.
PreciseDateTime eventsLocalTime(int month, int day, int hour = 0, int minute = 0) {
    return PreciseDateTime(QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::LocalTime));
}

// QDateTime holds whole milliseconds, so the microseconds beyond them travel as a separate
// argument and are not lost.
Timestamp eventsTimestampOf(const PreciseDateTime& time) {
    return Timestamp::fromDateTime(time.dateTime, time.extraMicroseconds);
}

// Each field has its own value, and the two dates differ in day and hour, so swapped or dropped
// fields break the comparison after the round trip.
SchoolEvent eventsSampleEvent() {
    return SchoolEvent{.id = "ev-1",
                       .title = "Sports Day",
                       .type = "Sports",
                       .startDate = eventsLocalTime(3, 5, 9),
                       .endDate = eventsLocalTime(3, 6, 17),
                       .description = "Track and field"};
}

// `isRead` is true because a stored notification without the flag reads as false; a flag lost on
// the way would go unnoticed if it were false here.
NotificationMessage notificationSample() {
    return NotificationMessage{.id = "n-1",
                               .title = "Fee due",
                               .body = "Pay by Friday",
                               .type = "Alert",
                               .timestamp = eventsLocalTime(6, 1, 9, 30),
                               .isRead = true};
}

// The order of the keys is part of what is checked; were they sorted by name, `description` would
// come first.
TEST(EventsCalendarJson, BothRecordsWriteTheirKeysInFieldOrderAndReadBackEqual) {
    const Json event = schoolEventToJson(eventsSampleEvent());
    QStringList keys;
    for (const auto& [key, value] : event.items())
        keys << QString::fromStdString(key);
    EXPECT_EQ(keys, QStringList({"id", "title", "type", "startDate", "endDate", "description"}));
    // Written with three digits for the milliseconds and no zone suffix.
    EXPECT_EQ(event["startDate"], "2026-03-05T09:00:00.000");
    // The id is one of the JSON keys, so the whole record compares equal. A stored document, by
    // contrast, carries its id outside its fields.
    EXPECT_EQ(schoolEventFromJson(event).value(), eventsSampleEvent());

    const Json notification = notificationMessageToJson(notificationSample());
    // The list is reused, so the event's keys must go first.
    keys.clear();
    for (const auto& [key, value] : notification.items())
        keys << QString::fromStdString(key);
    EXPECT_EQ(keys, QStringList({"id", "title", "body", "type", "timestamp", "isRead"}));
    EXPECT_EQ(notificationMessageFromJson(notification).value(), notificationSample());
}

// One stored document and how it reads: the failure's message, or a check of the record.
template <class Record> struct EventsDocumentCase {
    // Shown through PrintTo() and not used to name the test, so it may contain spaces. `document`
    // is a function, so the map is built when the test runs and not while the cases are
    // registered.
    const char* name;
    std::function<DocumentMap()> document;
    // When set, the whole message must match, not just a part of it.
    const char* failure; // none: it reads
    // Called only when the record reads, so rows that expect a failure leave it empty. A row with
    // a null `failure` must supply one, as calling an empty std::function throws.
    std::function<void(const Record&)> check;

    // GoogleTest finds this friend by the argument's type and prints the name; without it a
    // failing row would show raw bytes.
    friend void PrintTo(const EventsDocumentCase& c, std::ostream* os) { *os << c.name; }
};

// The record type is deduced from the row and the reader together, so a row cannot be paired with
// the reader of another record. The ASSERT macros leave only this function, which is enough
// because the tests do nothing after the call.
template <class Record>
void eventsExpectReading(const EventsDocumentCase<Record>& c, FailureOr<Record> (*read)(const DocumentSnapshot&)) {
    // A new database for each row keeps the rows apart. Going through set() and get() gives the
    // reader a snapshot with an id, which a bare map does not have.
    DocumentDatabase database(std::make_shared<MemoryDocumentDatabase>());
    ASSERT_TRUE(database.collection("stored").doc("doc-1").set(c.document()));
    const auto record = read(*database.collection("stored").doc("doc-1").get());
    if (c.failure) {
        ASSERT_FALSE(record);
        // Unreadable data is reported as a server failure, whichever field caused it.
        EXPECT_EQ(record.failure().kind, Failure::Kind::server);
        EXPECT_EQ(record.failure().message.toStdString(), c.failure);
        // Must return here: there is no record to look at, and `check` is empty for these rows.
        return;
    }
    ASSERT_TRUE(record) << record.failure().message.toStdString();
    // None of the stored documents has an `id` field, so the id can only come from the snapshot.
    EXPECT_EQ(record->id, "doc-1") << "the document id";
    c.check(*record);
}

// A complete, readable event with its dates as text. Each call builds a new map, so a row can
// change its copy freely.
DocumentMap eventsStoredEvent() {
    DocumentMap data;
    data.set("schoolId", "A");
    data.set("title", "Sports Day");
    data.set("type", "Sports");
    data.set("startDate", "2026-03-05T09:00:00");
    data.set("endDate", "2026-03-06T17:00:00");
    data.set("description", "Track and field");
    return data;
}

using EventsEventCase = EventsDocumentCase<SchoolEvent>;
// An empty class of its own gives the table a suite name and a parameter type; the notifications
// need another one because their rows have a different type.
class EventsEventDocuments : public ::testing::TestWithParam<EventsEventCase> {};

TEST_P(EventsEventDocuments, ReadOrFailWithTheFieldsText) {
    eventsExpectReading(GetParam(), &schoolEventFromDocument);
}

// The first two rows read; the last three fail, each on one field.
INSTANTIATE_TEST_SUITE_P(Table, EventsEventDocuments,
                         ::testing::Values(EventsEventCase{"dates as text", &eventsStoredEvent, nullptr,
                                                           [](const SchoolEvent& e) {
                                                               // The stored text 2026-03-05T09:00:00 has no zone
                                                               // and is read as nine o'clock local time.
                                                               EXPECT_EQ(e.startDate, eventsLocalTime(3, 5, 9));
                                                               EXPECT_EQ(e.endDate, eventsLocalTime(3, 6, 17));
                                                               EXPECT_EQ(e.description, "Track and field");
                                                           }},
                                           EventsEventCase{"dates as timestamps read the same",
                                                           [] {
                                                               DocumentMap data = eventsStoredEvent();
                                                               // set() replaces the helper's text. Both dates
                                                               // change their form but name the same moments as in
                                                               // the row above.
                                                               data.set("startDate",
                                                                        eventsTimestampOf(eventsLocalTime(3, 5, 9)));
                                                               data.set("endDate",
                                                                        eventsTimestampOf(eventsLocalTime(3, 6, 17)));
                                                               return data;
                                                           },
                                                           nullptr,
                                                           [](const SchoolEvent& e) {
                                                               EXPECT_EQ(e.startDate, eventsLocalTime(3, 5, 9));
                                                               EXPECT_EQ(e.endDate, eventsLocalTime(3, 6, 17));
                                                           }},
                                           EventsEventCase{"no description",
                                                           [] {
                                                               DocumentMap data = eventsStoredEvent();
                                                               // A missing field gives the same message as one of
                                                               // the wrong type; it does not become an empty text.
                                                               data.remove("description");
                                                               return data;
                                                           },
                                                           "\"description\" is not a text",
                                                           {}},
                                           EventsEventCase{"a number as type",
                                                           [] {
                                                               DocumentMap data = eventsStoredEvent();
                                                               // The number is not turned into the text 3.
                                                               data.set("type", 3);
                                                               return data;
                                                           },
                                                           "\"type\" is not a text",
                                                           {}},
                                           EventsEventCase{"a start that is no date",
                                                           [] {
                                                               DocumentMap data = eventsStoredEvent();
                                                               // A text that does not parse fails the whole record
                                                               // instead of leaving the date empty.
                                                               data.set("startDate", "next week");
                                                               return data;
                                                           },
                                                           "\"startDate\" is not a date-time",
                                                           {}}));

// A notification as its writers store it.
DocumentMap notificationWritersForm() {
    DocumentMap data;
    data.set("userId", "user-a");
    data.set("title", "Leave approved");
    data.set("message", "Your leave on 3 June is approved");
    // Differs from `notificationType`, so the check of the type shows which of the two is read.
    data.set("category", "leave");
    data.set("notificationType", "leave_status");
    // Earlier than `createdAt` and with a fraction of a second, so a check can tell which of the
    // two times was taken.
    data.set("timestamp", "2026-06-01T09:30:00.250");
    data.set("createdAt", eventsTimestampOf(eventsLocalTime(6, 1, 9, 31)));
    data.set("isRead", false);
    data.set("isArchived", false);
    data.set("channel", "fcm");
    return data;
}

// A notification in the older form: `body`, `type` and a timestamp under `timestamp`.
DocumentMap notificationOldForm() {
    // There is no `isRead` here, so the row that uses this document unchanged covers the default.
    DocumentMap data;
    data.set("schoolId", "A");
    data.set("title", "Fee due");
    data.set("body", "Pay by Friday");
    data.set("type", "Alert");
    data.set("timestamp", eventsTimestampOf(eventsLocalTime(6, 2, 8, 15)));
    return data;
}

using NotificationDocumentCase = EventsDocumentCase<NotificationMessage>;
class NotificationDocuments : public ::testing::TestWithParam<NotificationDocumentCase> {};

TEST_P(NotificationDocuments, ReadOrFailWithTheFieldsText) {
    eventsExpectReading(GetParam(), &notificationMessageFromDocument);
}

// The first four rows read and the last four fail. They settle the order of preference: `message`
// before `body`, `notificationType` before `type`, and `timestamp` before `createdAt`.
INSTANTIATE_TEST_SUITE_P(
    Table, NotificationDocuments,
    ::testing::Values(NotificationDocumentCase{"the writers' form", &notificationWritersForm, nullptr,
                                               [](const NotificationMessage& n) {
                                                   EXPECT_EQ(n.title, "Leave approved");
                                                   EXPECT_EQ(n.body, "Your leave on 3 June is approved");
                                                   EXPECT_EQ(n.type, "leave_status");
                                                   // The text ends in .250, so the expected moment is
                                                   // 09:30:00 plus 250 ms; `createdAt` would have given
                                                   // 09:31.
                                                   EXPECT_EQ(n.timestamp.dateTime,
                                                             eventsLocalTime(6, 1, 9, 30).dateTime.addMSecs(250))
                                                       << "the text time before the server's";
                                                   EXPECT_FALSE(n.isRead);
                                               }},
                      NotificationDocumentCase{"the writers' form without its text time takes the creation time",
                                               [] {
                                                   DocumentMap data = notificationWritersForm();
                                                   // With `timestamp` gone, `createdAt` is the next
                                                   // choice: 09:31 instead of 09:30:00.250.
                                                   data.remove("timestamp");
                                                   // The helper stores false, so true here shows that
                                                   // the stored flag is read and not just defaulted.
                                                   data.set("isRead", true);
                                                   return data;
                                               },
                                               nullptr,
                                               [](const NotificationMessage& n) {
                                                   EXPECT_EQ(n.timestamp, eventsLocalTime(6, 1, 9, 31));
                                                   EXPECT_TRUE(n.isRead);
                                               }},
                      NotificationDocumentCase{"the writers' keys win over old ones",
                                               [] {
                                                   DocumentMap data = notificationWritersForm();
                                                   // Puts both forms into one document; the old keys
                                                   // are present but have no effect.
                                                   data.set("body", "old body");
                                                   data.set("type", "old type");
                                                   return data;
                                               },
                                               nullptr,
                                               [](const NotificationMessage& n) {
                                                   EXPECT_EQ(n.body, "Your leave on 3 June is approved");
                                                   EXPECT_EQ(n.type, "leave_status");
                                               }},
                      NotificationDocumentCase{"the old form, unread without isRead", &notificationOldForm, nullptr,
                                               [](const NotificationMessage& n) {
                                                   EXPECT_EQ(n.body, "Pay by Friday");
                                                   EXPECT_EQ(n.type, "Alert");
                                                   // A Timestamp is accepted under the same key that
                                                   // holds a text in the writers' form.
                                                   EXPECT_EQ(n.timestamp, eventsLocalTime(6, 2, 8, 15));
                                                   EXPECT_FALSE(n.isRead);
                                               }},
                      NotificationDocumentCase{"neither message nor body",
                                               [] {
                                                   DocumentMap data = notificationWritersForm();
                                                   // There is no `body` to fall back on, and the
                                                   // failure names that key rather than `message`.
                                                   data.remove("message");
                                                   return data;
                                               },
                                               "\"body\" is not a text",
                                               {}},
                      NotificationDocumentCase{"a number as message",
                                               [] {
                                                   DocumentMap data = notificationWritersForm();
                                                   // The failure names `body` here too, although the
                                                   // wrong value is stored under `message`.
                                                   data.set("message", 12);
                                                   return data;
                                               },
                                               "\"body\" is not a text",
                                               {}},
                      NotificationDocumentCase{"no time at all",
                                               [] {
                                                   DocumentMap data = notificationWritersForm();
                                                   // Both keys have to go, as either one alone gives
                                                   // the notification a time.
                                                   data.remove("timestamp");
                                                   data.remove("createdAt");
                                                   return data;
                                               },
                                               "\"timestamp\" is not a date-time",
                                               {}},
                      NotificationDocumentCase{"a text flag",
                                               [] {
                                                   DocumentMap data = notificationOldForm();
                                                   // A flag of the wrong type fails, unlike a missing
                                                   // one, which reads as unread; the text is not taken
                                                   // for true.
                                                   data.set("isRead", "yes");
                                                   return data;
                                               },
                                               "\"isRead\" is not a boolean",
                                               {}}));

} // namespace
} // namespace morvik
