/*
 * Pins how library books, loans and reservations are written and read back. Two table suites start
 * from a sample record's JSON, edit it, and expect either a record that passes a check or a
 * failure naming the bad field. The plain tests after them fix the written key order, the date and
 * money formats, the round trip, and which id wins when a document carries two. The last two cover
 * equality, the text form of the records and the reservation map.
 */
#include "app/features/library/data/library_record_json.h"

#include "library_fixtures.h"

#include "document_database/memory_document_database.h"
#include "morvik/platform/document_database.h"
#include "support/record_read_case.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::sampleBook;
using testing::sampleLoan;

using BookReadCase = testing::RecordReadCase<Book>;
using LoanReadCase = testing::RecordReadCase<BookTransaction>;

class LibraryBookJsonReading : public testing::RecordReading<Book> {};

TEST_P(LibraryBookJsonReading, ReadsStrictlyOrFailsWithTheField) {
    expectRead(bookToJson(sampleBook()), bookFromJson);
}

// A case gives its name, the edit made to valid JSON, the expected failure text, and a check of
// the record read. A case that should succeed passes nullptr for the text and supplies the check;
// a refused one passes the text and an empty check.
INSTANTIATE_TEST_SUITE_P(
    Table, LibraryBookJsonReading,
    ::testing::Values(
        BookReadCase{"null optional texts read as none",
                     [](Json& j) {
                         // Null stands for an absent value in these optional keys only; the
                         // quantity case further down shows that null in a required key is an
                         // error.
                         for (const char* key : {"isbn", "publisher", "edition", "rackNumber", "shelfNumber"})
                             j[key] = nullptr;
                     },
                     nullptr,
                     [](const Book& b) {
                         EXPECT_FALSE(b.isbn || b.publisher || b.edition || b.rackNumber || b.shelfNumber);
                         EXPECT_EQ(b.title, QStringLiteral("The Jungle Book"));
                     }},
        BookReadCase{"a book without updatedAt is refused",
                     [](Json& j) { j.erase("updatedAt"); },
                     "\"updatedAt\" is not a date-time",
                     {}},
        BookReadCase{"a null quantity is refused",
                     [](Json& j) { j["quantity"] = nullptr; },
                     "\"quantity\" is not a whole number",
                     {}},
        BookReadCase{"a missing price is refused", [](Json& j) { j.erase("price"); }, "\"price\" is not a number", {}},
        BookReadCase{
            "a price in text is refused", [](Json& j) { j["price"] = "150"; }, "\"price\" is not a number", {}},
        BookReadCase{"3.0 copies read as 3 and 4.9 on the shelf as 4",
                     [](Json& j) {
                         j["quantity"] = 3.0;
                         // Fractions are cut, not rounded: 4.9 becomes 4. The result has 4 copies
                         // on the shelf out of 3 owned and still reads, so the reader does not
                         // compare the two counts.
                         j["availableCopies"] = 4.9;
                     },
                     nullptr,
                     [](const Book& b) {
                         EXPECT_EQ(b.quantity, 3);
                         EXPECT_EQ(b.availableCopies, 4);
                     }},
        BookReadCase{"a whole price 150 reads as 150.0 rupees", [](Json& j) { j["price"] = 150; }, nullptr,
                     [](const Book& b) { EXPECT_EQ(b.price, Money::fromPaise(15000)); }},
        BookReadCase{"a purchase date that is no ISO text is refused",
                     [](Json& j) { j["purchaseDate"] = "June 1st"; },
                     "\"purchaseDate\" is not a date-time",
                     {}},
        BookReadCase{"a date alone with a space form parses", [](Json& j) { j["createdAt"] = "2026-06-01 10:30"; },
                     nullptr,
                     [](const Book& b) {
                         // A space may stand in for the T between date and time, and seconds left
                         // out count as zero, giving 10:30:00.
                         EXPECT_EQ(b.createdAt, PreciseDateTime(QDateTime(QDate(2026, 6, 1), QTime(10, 30))));
                     }}));

class LibraryLoanJsonReading : public testing::RecordReading<BookTransaction> {};

TEST_P(LibraryLoanJsonReading, ReadsStrictlyOrFailsWithTheField) {
    expectRead(bookTransactionToJson(sampleLoan()), bookTransactionFromJson);
}

// The first case edits nothing: the sample loan is open, so its JSON already carries a null
// returnDate. Late days follow the copy counts, 2.7 being cut to 2, while a whole fine of 10 is
// taken as a full amount and becomes 1000 paise.
INSTANTIATE_TEST_SUITE_P(
    Table, LibraryLoanJsonReading,
    ::testing::Values(LoanReadCase{"an open loan's null return date is none", [](Json&) {}, nullptr,
                                   [](const BookTransaction& t) { EXPECT_FALSE(t.returnDate); }},
                      LoanReadCase{"late days 2.7 are cut to 2", [](Json& j) { j["lateDays"] = 2.7; }, nullptr,
                                   [](const BookTransaction& t) { EXPECT_EQ(t.lateDays, 2); }},
                      LoanReadCase{"a whole fine 10 reads as 10.00", [](Json& j) { j["fineAmount"] = 10; }, nullptr,
                                   [](const BookTransaction& t) { EXPECT_EQ(t.fineAmount, Money::fromPaise(1000)); }},
                      LoanReadCase{"a fine status in a number is refused",
                                   [](Json& j) { j["fineStatus"] = 1; },
                                   "\"fineStatus\" is not a text",
                                   {}},
                      LoanReadCase{"a return date that does not parse is refused",
                                   [](Json& j) { j["returnDate"] = "tomorrow"; },
                                   "\"returnDate\" is not a date-time",
                                   {}}));

// The expected lists are not alphabetical, so they hold only while Json keeps its keys in
// insertion order and the writers insert them in this order.
TEST(LibraryRecordJson, WritesEveryKeyInTableOrderWithNulls) {
    Book book = sampleBook();
    book.isbn.reset();
    const Json bookJson = bookToJson(book);
    std::vector<std::string> keys;
    for (const auto& item : bookJson.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "schoolId", "title", "accessionNumber", "isbn", "category", "author",
                                        "publisher", "edition", "language", "rackNumber", "shelfNumber", "purchaseDate",
                                        "price", "quantity", "availableCopies", "status", "createdAt", "updatedAt"}));
    EXPECT_TRUE(bookJson["isbn"].is_null());
    EXPECT_EQ(bookJson["price"], Json(150.0));
    // The comparison above would also accept an integer 150, since the JSON library compares
    // numbers by value, so the float type is checked on its own.
    EXPECT_TRUE(bookJson["price"].is_number_float());
    EXPECT_EQ(bookJson["createdAt"], Json("2026-06-01T09:00:00.000"));

    BookTransaction returned = sampleLoan();
    const Json open = bookTransactionToJson(returned);
    // A fatal check, because indexing a const Json by a key it does not hold is undefined.
    ASSERT_TRUE(open.contains("returnDate"));
    EXPECT_TRUE(open["returnDate"].is_null());
    // 250 milliseconds plus 125 microseconds are written as .250125; the book's createdAt above,
    // with no microseconds, stops at three digits.
    returned.returnDate = PreciseDateTime(QDateTime(QDate(2026, 6, 17), QTime(11, 5, 7, 250)), 125);
    const Json closed = bookTransactionToJson(returned);
    EXPECT_EQ(closed["returnDate"], Json("2026-06-17T11:05:07.250125"));
    keys.clear();
    for (const auto& item : closed.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "schoolId", "bookId", "bookTitle", "memberId", "memberType", "issueDate",
                                        "dueDate", "returnDate", "issuedBy", "remarks", "status", "lateDays",
                                        "fineAmount", "fineStatus", "damageRemarks", "createdAt", "updatedAt"}));
}

TEST(LibraryRecordJson, LocalRecordsReadBackEqualToWhatWasWritten) {
    Book book = sampleBook();
    // The 456 microseconds on top of 3 milliseconds would be lost if either direction kept only
    // what QDateTime holds, which ends at milliseconds.
    book.updatedAt = PreciseDateTime(QDateTime(QDate(2026, 6, 2), QTime(8, 1, 2, 3)), 456);
    EXPECT_EQ(bookFromJson(bookToJson(book)).value(), book);

    BookTransaction loan = sampleLoan();
    loan.returnDate = PreciseDateTime(QDateTime(QDate(2026, 6, 18), QTime(9, 0)));
    loan.remarks = QStringLiteral("[renewed]");
    // The fine passes through JSON as a number of rupees, 12.5, and must come back as exactly 1250
    // paise.
    loan.fineAmount = Money::fromPaise(1250);
    EXPECT_EQ(bookTransactionFromJson(bookTransactionToJson(loan)).value(), loan);
}

TEST(LibraryRecordJson, TheDocumentIdWinsAndAStoredTimestampIsRefused) {
    DocumentDatabase db(std::make_shared<MemoryDocumentDatabase>());
    DocumentMap stored = bookToDocument(sampleBook());
    // The id inside the data disagrees with the document's own id, b-7, and the reader must take
    // the latter.
    stored.set(QStringLiteral("id"), QStringLiteral("someone-else"));
    ASSERT_TRUE(db.collection(QStringLiteral("library_books")).doc(QStringLiteral("b-7")).set(stored));
    auto read = db.collection(QStringLiteral("library_books")).doc(QStringLiteral("b-7")).get();
    ASSERT_TRUE(read);
    EXPECT_EQ(bookFromDocument(*read).value().id, QStringLiteral("b-7"));

    DocumentMap loan = bookTransactionToDocument(sampleLoan());
    // The store's Timestamp type is refused where a date in text is expected, even though it holds
    // a valid instant, and the failure is the same one that unparsable text gets.
    loan.set(QStringLiteral("createdAt"), Timestamp::fromDateTime(QDateTime(QDate(2026, 6, 1), QTime(9, 0))));
    ASSERT_TRUE(db.collection(QStringLiteral("library_transactions")).doc(QStringLiteral("t-1")).set(loan));
    auto loanRead = db.collection(QStringLiteral("library_transactions")).doc(QStringLiteral("t-1")).get();
    ASSERT_TRUE(loanRead);
    const auto refused = bookTransactionFromDocument(*loanRead);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure(), ServerFailure(QStringLiteral("\"createdAt\" is not a date-time")));
}

TEST(LibraryRecords, ValuesCompareByInstantAndZoneAndNameEveryFieldInTheirText) {
    Book local = sampleBook();
    Book utc = local;
    // Converting to UTC keeps the instant and changes only the zone, which is enough to make the
    // two books unequal.
    utc.createdAt = PreciseDateTime(local.createdAt.dateTime.toUTC());
    EXPECT_NE(local, utc);
    Book sameInstant = local;
    sameInstant.createdAt = PreciseDateTime(local.createdAt.dateTime.toLocalTime());
    EXPECT_EQ(local, sameInstant);

    EXPECT_TRUE(
        local.toString().startsWith(QStringLiteral("Book(id: b-1, schoolId: school-a, title: The Jungle Book")));
    EXPECT_TRUE(local.toString().endsWith(QStringLiteral("updatedAt: 2026-06-01T09:00:00.000)")));
    const QString loanText = sampleLoan().toString();
    EXPECT_TRUE(loanText.startsWith(QStringLiteral("BookTransaction(id: t-1, ")));
    EXPECT_TRUE(loanText.contains(QStringLiteral("returnDate: null, issuedBy: lib-1, remarks: null")));
    EXPECT_TRUE(loanText.contains(QStringLiteral("fineAmount: 0.0")));
}

TEST(LibraryRecords, AReservationMapAlwaysHoldsANullNotifiedAt) {
    // Seven values are given and none of them is notifiedAt, yet the map must still hold that key,
    // last and null.
    const LibraryReservation reservation{QStringLiteral("r-1"),  QStringLiteral("school-a"), QStringLiteral("b-1"),
                                         QStringLiteral("st-1"), QStringLiteral("Student"),  testing::libraryTime(3),
                                         QStringLiteral("ready")};
    const DocumentMap map = reservation.toMap();
    QStringList keys;
    for (const DocumentMap::Entry& entry : map)
        keys << entry.name;
    EXPECT_EQ(keys, (QStringList{"id", "schoolId", "bookId", "memberId", "memberType", "requestedAt", "status",
                                 "notifiedAt"}));
    ASSERT_NE(map.find(QStringLiteral("notifiedAt")), nullptr);
    EXPECT_TRUE(map.find(QStringLiteral("notifiedAt"))->isNull());
    EXPECT_EQ(map.find(QStringLiteral("requestedAt"))->toText(), QStringLiteral("2026-06-03T09:00:00.000"));
}

} // namespace
} // namespace morvik
