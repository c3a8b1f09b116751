/*
 * Tests how leave is counted, held and stored: days of a range by local date keys, balances with
 * their deductions, and requests with their defaults. The balance and request tests write maps
 * into an in-memory database and read them back through the conversion functions, so missing
 * fields and missing documents take the same path as real ones. A recurring rule is that an absent
 * or unknown value gets a default, whereas a text in a number field makes the whole read fail.
 */
#include "app/features/hr/data/leave_documents.h"

#include "morvik/platform/clock.h"
#include "morvik/platform/document_database.h"

#include "document_database/memory_document_database.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <cmath>

namespace morvik {
namespace {

// The hour falls in the local zone that is in force at the call, so a test that sets a zone has to
// do so before it builds its dates.
QDateTime leaveDay(int year, int month, int day, int hour = 10) {
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::LocalTime);
}

// In India's zone (UTC+5:30) a UTC instant of the evening lies on the next local day.
TEST(LeaveDayCalculator, CountsTheDaysOfARangeByTheirDateKeys) {
    // POSIX zone texts count westward, so "IST-5:30" means 5:30 ahead of UTC. It must stand first,
    // since the dates and keys below depend on it.
    const testing::ScopedTimeZone india("IST-5:30");
    // 20:00 UTC plus 5:30 is 01:30 on 26 January in local time.
    const QDateTime lateEveningUtc(QDate(2025, 1, 25), QTime(20, 0), Qt::UTC);
    const std::optional<QString> fromTimestamp =
        LeaveDayCalculator::dateKey(DocumentValue(Timestamp::fromDateTime(lateEveningUtc)));
    const std::optional<QString> fromText = LeaveDayCalculator::dateKey(DocumentValue("2025-01-26"));
    EXPECT_EQ(fromTimestamp, "2025-01-26") << "a timestamp's local date";
    EXPECT_EQ(fromText, fromTimestamp) << "a date text of the same holiday";
    // The same instant as the timestamp above, yet a different key: a zoned text keeps its UTC
    // date and is not moved to the local one.
    EXPECT_EQ(LeaveDayCalculator::dateKey(DocumentValue("2025-01-25T20:00:00Z")), "2025-01-25")
        << "a zoned text's UTC date";
    EXPECT_EQ(LeaveDayCalculator::dateKey(DocumentValue("26/01/2025")), std::nullopt);
    EXPECT_EQ(LeaveDayCalculator::dateKey(DocumentValue(20250126)), std::nullopt);
    // The year is padded to four digits, so keys keep one width and match as texts.
    EXPECT_EQ(LeaveDayCalculator::dateKey(leaveDay(987, 3, 7)), "0987-03-07");

    // The first two entries are the same key, so the set holds three holidays: 26 January, 5 March
    // and 31 December 2025.
    const QSet<QString> holidays{*fromTimestamp, *fromText, "2025-03-05", "2025-12-31"};
    // Both ends count and weekends are not left out: 3 to 9 March is 7 days, less the holiday on
    // the 5th, so 6. From 30 December to 2 January is 4 days less the 31st, so 3. A half day is
    // 0.5 whatever the range or holidays. In the last case 20:00 UTC is 01:30 on 4 March, which
    // makes two local days.
    const struct {
        const char* name;
        QDateTime from;
        QDateTime to;
        bool halfDay;
        double days;
    } cases[] = {
        {"the same ordinary day", leaveDay(2025, 3, 4, 9), leaveDay(2025, 3, 4, 17), false, 1.0},
        {"the same holiday", leaveDay(2025, 3, 5), leaveDay(2025, 3, 5), false, 0.0},
        {"a half day on a holiday", leaveDay(2025, 3, 5), leaveDay(2025, 3, 5), true, 0.5},
        {"a half day over a week", leaveDay(2025, 3, 3), leaveDay(2025, 3, 9), true, 0.5},
        {"the last day before the first", leaveDay(2025, 3, 4), leaveDay(2025, 3, 3), false, 0.0},
        {"seven days with one holiday and a weekend", leaveDay(2025, 3, 3), leaveDay(2025, 3, 9), false, 6.0},
        {"across a month end", leaveDay(2025, 2, 27), leaveDay(2025, 3, 2), false, 4.0},
        {"across a year end with its holiday", leaveDay(2025, 12, 30), leaveDay(2026, 1, 2), false, 3.0},
        {"the timestamp's and the text's holiday, counted once", leaveDay(2025, 1, 25), leaveDay(2025, 1, 27), false,
         2.0},
        {"ends given in UTC, counted by their local dates", QDateTime(QDate(2025, 3, 3), QTime(10, 0), Qt::UTC),
         QDateTime(QDate(2025, 3, 3), QTime(20, 0), Qt::UTC), false, 2.0},
    };
    // Exact comparison of doubles is sound here, because whole numbers and halves have exact
    // binary forms.
    for (const auto& c : cases)
        EXPECT_EQ(LeaveDayCalculator::countDays(c.from, c.to, c.halfDay, holidays), c.days) << c.name;
}

// Separates two kinds of absence: a bucket missing from an existing document reads as 0, while a
// missing document yields the full starting balance.
TEST(LeaveBalance, ReadsMissingBucketsAsZeroAndDeductsOnlyWhatItHolds) {
    const DocumentDatabase db(std::make_shared<MemoryDocumentDatabase>());
    ASSERT_TRUE(db.collection("hr_leave_balances")
                    .doc("e1")
                    .set({{"employeeId", "e1"}, {"casual", 12}, {"medical", 10}, {"compOff", 1.5}}));
    const auto stored = leaveBalanceFromDocument(*db.collection("hr_leave_balances").doc("e1").get());
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, (LeaveBalance{"e1", 12, 10, 0, 1.5})) << "no earned bucket is 0, not 15";
    // "e2" was never stored, so this reads an absent document. The employee id in the result can
    // only come from the document's own id.
    const auto missing = leaveBalanceFromDocument(*db.collection("hr_leave_balances").doc("e2").get());
    ASSERT_TRUE(missing);
    EXPECT_EQ(*missing, (LeaveBalance{"e2", 12, 10, 15, 0})) << "no document at all";
    // A text where a number belongs is an error, not a zero, so bad data cannot pass for an empty
    // bucket.
    EXPECT_FALSE(leaveBalanceFromMap({{"casual", "twelve"}}));

    const LeaveBalance balance = *stored;
    // Deducting returns a new balance or nothing, so the cases do not build on one another.
    // Maternity draws on medical (10 - 3 = 7) and the half-day type on casual (12 - 3 = 9). A
    // bucket may reach exactly 0, but 11 days from 10 are refused whole, not in part. Unpaid leave
    // changes no bucket.
    const struct {
        const char* name;
        LeaveType type;
        double days;
        std::optional<LeaveBalance> left;
    } cases[] = {
        {"maternity from medical", LeaveType::maternity, 3, LeaveBalance{"e1", 12, 7, 0, 1.5}},
        {"medical exactly to 0", LeaveType::medical, 10, LeaveBalance{"e1", 12, 0, 0, 1.5}},
        {"11 medical days", LeaveType::medical, 11, std::nullopt},
        {"a half-day type from casual", LeaveType::halfDay, 3, LeaveBalance{"e1", 9, 10, 0, 1.5}},
        {"earned from an empty bucket", LeaveType::earned, 1, std::nullopt},
        {"unpaid leave of any length", LeaveType::unpaid, 400, balance},
    };
    for (const auto& c : cases)
        EXPECT_EQ(balance.deduct(c.type, c.days), c.left) << c.name;
    // An infinite balance agrees with the 400 unpaid days above: no length of unpaid leave can
    // exceed it.
    EXPECT_TRUE(std::isinf(balance.balanceFor(LeaveType::unpaid)));
    EXPECT_EQ(leaveBalanceToDocument(balance, "s1").value("schoolId"), DocumentValue("s1"));
}

TEST(LeaveRequestFromDocument, ReadsDefaultsAndWritesBackItsForm) {
    // The clock stands a year after the stored dates, so a date taken from it cannot be mistaken
    // for one that was read.
    const ManualClock clock(leaveDay(2026, 5, 1));
    const DocumentDatabase db(std::make_shared<MemoryDocumentDatabase>());
    const auto requests = db.collection("hr_leave_requests");
    // Tries four fallbacks at once: unknown type, unknown status, a text in place of a timestamp,
    // and no day count.
    ASSERT_TRUE(requests.doc("bare").set({{"type", "sabbatical"}, {"status", "archived"}, {"fromDate", "2025-03-03"}}));
    const auto bare = leaveRequestFromDocument(*requests.doc("bare").get(), clock);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->days, 1.0);
    EXPECT_EQ(bare->type, LeaveType::casual);
    EXPECT_EQ(bare->status, LeaveRequestStatus::pending);
    EXPECT_EQ(bare->fromDate, clock.now()) << "a date that is no timestamp";
    EXPECT_FALSE(bare->userId);

    LeaveRequest request;
    request.id = "r1";
    request.schoolId = "s1";
    request.employeeId = "e1";
    request.employeeName = "Asha Rao";
    request.type = LeaveType::paternity;
    request.fromDate = leaveDay(2025, 3, 3);
    request.toDate = leaveDay(2025, 3, 4);
    request.days = 2;
    request.status = LeaveRequestStatus::forwarded;
    request.createdAt = leaveDay(2025, 3, 1);
    const DocumentMap stored = leaveRequestToDocument(request);
    // The two unset people are written differently: the approver's key is left out, but the user's
    // is written as an empty text.
    EXPECT_FALSE(stored.contains("approverId"));
    EXPECT_EQ(stored.value("userId"), DocumentValue("")) << "a request without a user";
    ASSERT_TRUE(requests.doc("r1").set(stored));
    const auto back = leaveRequestFromDocument(*requests.doc("r1").get(), clock);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->type, LeaveType::paternity);
    EXPECT_EQ(back->status, LeaveRequestStatus::forwarded);
    EXPECT_EQ(back->toDate, request.toDate);
    // The round trip is therefore not exact: a request saved without a user comes back with an
    // empty one. Code that looks for a missing user has to handle both forms.
    EXPECT_EQ(back->userId, "") << "an empty text stays empty";
    EXPECT_FALSE(leaveRequestFromDocument(*requests.doc("r1").get(), clock)->approverId);

    // Unlike an unknown type or status, a day count of the wrong kind gets no default and the read
    // gives nothing.
    ASSERT_TRUE(requests.doc("bad").set({{"days", "two"}}));
    EXPECT_FALSE(leaveRequestFromDocument(*requests.doc("bad").get(), clock));
}

// Comparing the whole list fixes the order of the types as well as their labels, so a new or moved
// type fails here.
TEST(LeaveTypes, LabelTheTypesAndStatusesInTheirOrder) {
    QStringList labels;
    for (LeaveType type : LeaveTypeX::all())
        labels << LeaveTypeX::label(type);
    EXPECT_EQ(labels, QStringList({"Casual Leave", "Medical Leave", "Earned Leave", "Half Day", "Comp Off", "Unpaid",
                                   "Maternity", "Paternity"}));
    EXPECT_EQ(LeaveRequestStatusX::label(LeaveRequestStatus::cancelled), "Cancelled");
    EXPECT_EQ(LeaveRequestStatusX::parse("approved"), LeaveRequestStatus::approved);
}

} // namespace
} // namespace morvik
