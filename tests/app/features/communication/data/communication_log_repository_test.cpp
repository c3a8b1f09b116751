/*
 * Checks how the log repository stores, reads and watches communication entries, and how a list
 * already loaded is filtered. The fixture joins a repository to an in-memory document store and a
 * manual clock. Entries go in through writeLog and come back as raw documents or through a
 * subscription, while the reading rules are checked on documents set straight into the collection.
 * The filter test uses no store and works on a plain vector.
 */
#include "app/features/communication/data/communication_log_repository.h"

#include "app/features/communication/data/communication_log_dto.h"
#include "app/features/communication/presentation/communication_log_providers.h"
#include "document_database/memory_document_database.h"
#include "morvik/platform/clock.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QDateTime logNow(QDate(2026, 6, 1), QTime(9, 0));

// Leaves the id unset, so writeLog picks a new document for it. The age counts back from logNow:
// 30 minutes ago gives 08:30, so a larger number means an older entry.
CommunicationLog logEntry(const QString& title, int minutesAgo, const QString& schoolId = QStringLiteral("school-a")) {
    CommunicationLog entry;
    entry.channel = CommunicationChannel::sms;
    entry.category = CommunicationCategory::feeReminder;
    entry.title = title;
    entry.body = QStringLiteral("Body of ") + title;
    entry.createdAt = logNow.addSecs(-60 * minutesAgo);
    entry.schoolId = schoolId;
    return entry;
}

class CommunicationLogRepositoryTest : public ::testing::Test {
protected:
    // Turns the callback of watchLogs into a return value by running the event loop until a first
    // result has arrived. `seen` is declared before the subscription and so outlives it, which the
    // callback needs because it writes there by reference. A failed result is reported and read as
    // an empty list.
    std::vector<CommunicationLog> watched(int limit, const std::optional<QString>& schoolId) {
        std::optional<FailureOr<std::vector<CommunicationLog>>> seen;
        Subscription watching =
            repository.watchLogs(limit, schoolId, [&](const FailureOr<std::vector<CommunicationLog>>& e) { seen = e; });
        EXPECT_TRUE(testing::processEventsUntil([&] { return seen.has_value(); }));
        EXPECT_TRUE(*seen) << seen->failure().message.toStdString();
        return *seen ? seen->value() : std::vector<CommunicationLog>{};
    }
    static QStringList titlesOf(const std::vector<CommunicationLog>& entries) {
        QStringList titles;
        for (const CommunicationLog& entry : entries)
            titles << entry.title;
        return titles;
    }

    // Members are built in this order, and the repository takes both the database and the clock,
    // so it has to come last.
    DocumentDatabase database{std::make_shared<MemoryDocumentDatabase>()};
    ManualClock clock{logNow};
    CommunicationLogRepository repository{database, clock};
};

TEST_F(CommunicationLogRepositoryTest, AnEmptyIdMakesANewDocumentEachTimeAndAnIdReplacesItsDocument) {
    const QString first = repository.writeLog(logEntry("One", 1)).value();
    const QString second = repository.writeLog(logEntry("One", 1)).value();
    EXPECT_NE(first, second);
    CommunicationLog keyed = logEntry("Keyed", 1);
    keyed.id = QStringLiteral("item-1_1");
    keyed.metadata = {{"provider", "generic"}};
    EXPECT_EQ(repository.writeLog(keyed).value(), "item-1_1");
    keyed.title = QStringLiteral("Keyed again");
    keyed.recipientAddress = std::nullopt;
    ASSERT_TRUE(repository.writeLog(keyed));
    // Two generated documents and one keyed document. The second write under item-1_1 adds none.
    EXPECT_EQ(*database.collection("communication_logs").count(), 3);

    // The list comparison also fixes the order of the fields. Optional values that are unset, such
    // as the recipient address and the error, leave no key at all, while the school and the
    // metadata are written.
    const DocumentMap stored = database.collection("communication_logs").doc("item-1_1").get().value().data();
    EXPECT_EQ(stored.keys(), (QStringList{"channel", "category", "status", "title", "body", "createdAt", "schoolId",
                                          "attempts", "metadata"}));
    EXPECT_EQ(stored.value("title").toText(), "Keyed again");
    EXPECT_EQ(stored.value("channel").toText(), "sms");
    EXPECT_EQ(stored.value("category").toText(), "feeReminder");
    EXPECT_TRUE(stored.value("createdAt").isTimestamp());
}

TEST_F(CommunicationLogRepositoryTest, StoredEntriesReadByTheirRules) {
    // Each row holds a name for the failure output, the stored document and the checks on the
    // entry read from it.
    const std::vector<std::tuple<const char*, DocumentMap, std::function<void(const CommunicationLog&)>>> cases{
        {"an empty document",
         {},
         [](const CommunicationLog& entry) {
             EXPECT_EQ(entry.status, DeliveryStatus::sent);
             EXPECT_EQ(entry.channel, CommunicationChannel::fcm);
             EXPECT_EQ(entry.category, CommunicationCategory::general);
             EXPECT_EQ(entry.attempts, 1);
             EXPECT_EQ(entry.metadata, Json::object());
             // With no stored time, the entry takes the time handed to
             // communicationLogFromDocument as its second argument.
             EXPECT_EQ(entry.createdAt, logNow) << "made now";
         }},
        {"unknown names and a real attempt count",
         {{"channel", "SMS"}, {"status", "bounced"}, {"attempts", 2.7}, {"metadata", DocumentMap{{"simulated", true}}}},
         [](const CommunicationLog& entry) {
             // Names match by exact case, so "SMS" is not sms and falls back to the same default
             // as a missing channel. The unknown status does likewise, and an attempt count of 2.7
             // is cut to 2, not rounded to 3.
             EXPECT_EQ(entry.channel, CommunicationChannel::fcm);
             EXPECT_EQ(entry.status, DeliveryStatus::sent);
             EXPECT_EQ(entry.attempts, 2);
             EXPECT_EQ(entry.metadata, (Json{{"simulated", true}}));
         }},
        {"ISO text of the creation time",
         {{"createdAt", "2026-05-01T08:00:00.000"}, {"error", "x"}},
         [](const CommunicationLog& entry) {
             EXPECT_EQ(entry.createdAt, QDateTime(QDate(2026, 5, 1), QTime(8, 0)));
             EXPECT_EQ(entry.error, "x");
         }},
    };
    for (const auto& [name, data, check] : cases) {
        ASSERT_TRUE(database.collection("communication_logs").doc("e").set(data));
        const FailureOr<CommunicationLog> read =
            communicationLogFromDocument(database.collection("communication_logs").doc("e").get().value(), logNow);
        ASSERT_TRUE(read) << name;
        SCOPED_TRACE(name);
        // The id comes from the document's own name, as none of the stored maps holds one.
        EXPECT_EQ(read->id, "e");
        check(*read);
    }
    // An unknown name falls back to a default, but a number where text belongs fails the whole
    // read instead of giving an entry with an empty title.
    ASSERT_TRUE(database.collection("communication_logs").doc("e").set({{"title", 5}}));
    EXPECT_FALSE(communicationLogFromDocument(database.collection("communication_logs").doc("e").get().value(), logNow))
        << "a field of the wrong kind fails the read";
}

TEST_F(CommunicationLogRepositoryTest, WatchingGivesTheNewestOfOneSchoolOrOfAll) {
    ASSERT_TRUE(repository.writeLog(logEntry("Old A", 30)));
    ASSERT_TRUE(repository.writeLog(logEntry("New A", 1)));
    ASSERT_TRUE(repository.writeLog(logEntry("Mid B", 10, QStringLiteral("school-b"))));
    // The entries were written in the order old, new, middle, so the expected lists can only come
    // from sorting by creation time, not from the order of writing.
    EXPECT_EQ(titlesOf(watched(10, QStringLiteral("school-a"))), (QStringList{"New A", "Old A"}));
    EXPECT_EQ(titlesOf(watched(10, QString())), (QStringList{"New A", "Mid B", "Old A"})) << "no school filter";
    // The limit applies after the sort: of three entries aged 1, 10 and 30 minutes, a limit of 2
    // drops the oldest.
    EXPECT_EQ(titlesOf(watched(2, std::nullopt)), (QStringList{"New A", "Mid B"}));
}

TEST(CommunicationLogFiltering, FiltersChooseAmongTheEntriesTheStoreGave) {
    std::vector<CommunicationLog> entries;
    const auto add = [&](const char* title, CommunicationChannel channel, DeliveryStatus status,
                         std::optional<QString> address) {
        // The size is read before the entry is added, so the ages are 0, 1, 2 and 3 minutes and
        // the vector is newest first, as a watch would give it.
        CommunicationLog entry = logEntry(title, static_cast<int>(entries.size()));
        entry.channel = channel;
        entry.status = status;
        entry.recipientAddress = std::move(address);
        entries.push_back(entry);
    };
    add("Fee due", CommunicationChannel::sms, DeliveryStatus::sent, QStringLiteral("+919800012345"));
    add("Exam", CommunicationChannel::whatsapp, DeliveryStatus::failed, QStringLiteral("+919800012345"));
    add("Holiday", CommunicationChannel::email, DeliveryStatus::failed, QStringLiteral("Parent@Example.org"));
    add("Push", CommunicationChannel::fcm, DeliveryStatus::sent, std::nullopt);
    // The limit of 100 is far above the four entries, so only the other fields decide. The search
    // text is trimmed, ignores case and looks in title, body and address: "12345" matches two
    // phone numbers, "body of push" one body. Criteria must all hold, so whatsapp with sent gives
    // nothing, as the one whatsapp entry failed.
    const std::vector<std::pair<CommunicationLogFilter, QStringList>> cases{
        {{.limit = 100}, {"Fee due", "Exam", "Holiday", "Push"}},
        {{.channel = CommunicationChannel::email, .limit = 100}, {"Holiday"}},
        {{.status = DeliveryStatus::failed, .limit = 100}, {"Exam", "Holiday"}},
        {{.searchText = QStringLiteral("  HOLIDAY "), .limit = 100}, {"Holiday"}},
        {{.searchText = QStringLiteral("12345"), .limit = 100}, {"Fee due", "Exam"}},
        {{.searchText = QStringLiteral("parent@example"), .limit = 100}, {"Holiday"}},
        {{.searchText = QStringLiteral("body of push"), .limit = 100}, {"Push"}},
        {{.channel = CommunicationChannel::whatsapp, .status = DeliveryStatus::sent, .limit = 100}, {}},
    };
    for (const auto& [filter, expected] : cases) {
        QStringList titles;
        for (const CommunicationLog& entry : filterCommunicationLogs(entries, filter))
            titles << entry.title;
        EXPECT_EQ(titles, expected) << filter.searchText.value_or("-").toStdString();
    }
}

} // namespace
} // namespace morvik
