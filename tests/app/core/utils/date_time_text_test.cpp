/*
 * Pins down the text forms of dates, times and durations and the parsers that read date-times
 * back. Writer tests compare exact strings; parser tests run tables of text and expected value
 * through parseIsoDateTime, which keeps milliseconds, and parsePreciseIsoDateTime, which also
 * keeps microseconds in a PreciseDateTime. Round-trip tests join the two directions. The local and
 * utc helpers build the expected values, because text without a zone is read as local time and
 * text with Z or an offset as UTC.
 */
#include "app/core/utils/date_time_text.h"

#include <gtest/gtest.h>

#include <QtCore/QTimeZone>

namespace morvik {
namespace {

TEST(IsoDateTimeText, WritesMillisecondsAlwaysAndMicrosecondsOnlyWhenPresent) {
    const QDateTime local(QDate(2026, 3, 5), QTime(7, 8, 9, 0), Qt::LocalTime);
    EXPECT_EQ(isoDateTimeText(local), "2026-03-05T07:08:09.000");
    EXPECT_EQ(isoDateTimeText(local, 0), "2026-03-05T07:08:09.000");
    // The second argument is the microseconds below the millisecond, written as three padded
    // digits after the milliseconds: 12 ms and 345 give .012345, 12 ms and 5 give .012005. Zero
    // leaves the three-digit form.
    EXPECT_EQ(isoDateTimeText(local.addMSecs(12), 345), "2026-03-05T07:08:09.012345");
    EXPECT_EQ(isoDateTimeText(local.addMSecs(12), 5), "2026-03-05T07:08:09.012005");
}

TEST(IsoDateTimeText, MarksOnlyUtcWithZ) {
    const QDateTime utc(QDate(2026, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    EXPECT_EQ(isoDateTimeText(utc), "2026-12-31T23:59:59.999Z");
    // 19800 seconds is an offset of +05:30. The clock reading is written without it, so the text
    // alone no longer tells the instant.
    const QDateTime offset(QDate(2026, 1, 1), QTime(10, 0), QTimeZone(19800));
    EXPECT_EQ(isoDateTimeText(offset), "2026-01-01T10:00:00.000");
}

TEST(IsoDateTimeText, PadsYearsToFourDigitsAndKeepsLongerAndNegativeOnes) {
    const QTime noon(12, 0);
    EXPECT_EQ(isoDateTimeText(QDateTime(QDate(5, 1, 2), noon, Qt::UTC)), "0005-01-02T12:00:00.000Z");
    EXPECT_EQ(isoDateTimeText(QDateTime(QDate(12345, 6, 7), noon, Qt::UTC)), "12345-06-07T12:00:00.000Z");
    EXPECT_EQ(isoDateTimeText(QDateTime(QDate(-44, 3, 15), noon, Qt::UTC)), "-0044-03-15T12:00:00.000Z");
}

// The calendar day as Qt's "yyyy-MM-dd" writes it, four-digit years digit by digit and the others as Qt does.
TEST(CalendarDateText, WritesTheDayAsQtsPatternDoes) {
    // The years 10000 and -44 and the invalid QDate() fall outside the plain four-digit form; for
    // QDate() Qt gives an empty text, and the function must match that too.
    for (const QDate& day : {QDate(2026, 6, 1), QDate(2026, 12, 31), QDate(1, 1, 1), QDate(5, 1, 2),
                             QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(-44, 3, 15), QDate()})
        EXPECT_EQ(calendarDateText(QDateTime(day, QTime(23, 59), Qt::LocalTime)), day.toString(u"yyyy-MM-dd"))
            << day.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(calendarDateText(QDateTime(QDate(2026, 3, 5), QTime(0, 0), Qt::UTC)), "2026-03-05");
}

struct ParseCase {
    const char* text;
    // No value means the text must be refused.
    std::optional<QDateTime> expected;
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class ParseIsoCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseIsoCases, ReadsLeniently) {
    const auto parsed = parseIsoDateTime(QString::fromUtf8(GetParam().text));
    // A mismatch ends the test here, so below this line a parsed value means there is an expected
    // one to dereference.
    ASSERT_EQ(parsed.has_value(), GetParam().expected.has_value()) << GetParam().text;
    if (parsed) {
        EXPECT_EQ(*parsed, *GetParam().expected) << GetParam().text;
        // QDateTime compares instants, so a local value equals a UTC one wherever the machine's
        // zone has no offset. Comparing the time spec separately catches a zone that was read
        // wrongly.
        EXPECT_EQ(parsed->timeSpec(), GetParam().expected->timeSpec()) << GetParam().text;
    }
}

QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// A short fraction counts from the left, so .1 is 100 ms, and digits after the third are dropped,
// so .123456 is 123 ms. Offsets are turned into UTC: 10:30+05:30 is 05:00 and 10:30-0100 is 11:30.
// 24:00 is midnight of the next day, while 25:00, second 60 and 30 February are refused.
INSTANTIATE_TEST_SUITE_P(Table, ParseIsoCases,
                         ::testing::Values(ParseCase{"2026-03-05", local(2026, 3, 5)},
                                           ParseCase{"2026-03-05T07:08", local(2026, 3, 5, 7, 8)},
                                           ParseCase{"2026-03-05 07:08:09", local(2026, 3, 5, 7, 8, 9)},
                                           ParseCase{"2026-03-05T07:08:09.1", local(2026, 3, 5, 7, 8, 9, 100)},
                                           ParseCase{"2026-03-05T07:08:09.123456", local(2026, 3, 5, 7, 8, 9, 123)},
                                           ParseCase{"2026-03-05T07:08:09.123456789Z", utc(2026, 3, 5, 7, 8, 9, 123)},
                                           ParseCase{"2026-03-05T07:08:09.000Z", utc(2026, 3, 5, 7, 8, 9)},
                                           ParseCase{"2026-03-05T10:30:00+05:30", utc(2026, 3, 5, 5, 0)},
                                           ParseCase{"2026-03-05T10:30:00-0100", utc(2026, 3, 5, 11, 30)},
                                           ParseCase{"2026-03-05T24:00", local(2026, 3, 6)},
                                           ParseCase{"2026-02-30", std::nullopt},
                                           ParseCase{"2026-03-05T25:00", std::nullopt},
                                           ParseCase{"05/03/2026", std::nullopt}, ParseCase{"", std::nullopt},
                                           ParseCase{"2026-03-05Tnoon", std::nullopt},
                                           // The form the system writes, read past the general pattern.
                                           ParseCase{"2026-03-05T07:08:09.123", local(2026, 3, 5, 7, 8, 9, 123)},
                                           ParseCase{"2026-03-05T07:08:09.123Z", utc(2026, 3, 5, 7, 8, 9, 123)},
                                           ParseCase{"2026-03-05T24:00:00.000", local(2026, 3, 6)},
                                           ParseCase{"2026-02-30T07:08:09.000", std::nullopt},
                                           ParseCase{"2026-03-05T07:08:60.000", std::nullopt},
                                           ParseCase{"2026-03-05T07:08:09.12a", std::nullopt}));

TEST(IsoDateTimeText, RoundTripsThroughTheParse) {
    // The value stops at whole milliseconds, since parseIsoDateTime drops anything finer.
    const QDateTime value = local(2026, 7, 1, 13, 14, 15, 16);
    EXPECT_EQ(parseIsoDateTime(isoDateTimeText(value)), value);
    const QDateTime utcValue = utc(2026, 7, 1, 13, 14, 15, 16);
    EXPECT_EQ(parseIsoDateTime(isoDateTimeText(utcValue)), utcValue);
}

struct PreciseCase {
    const char* text;
    QDateTime dateTime;
    // The part below the millisecond, which a QDateTime cannot hold.
    int extraMicroseconds;
};

class PreciseParseCases : public ::testing::TestWithParam<PreciseCase> {};

TEST_P(PreciseParseCases, KeepsThePartBelowTheMillisecond) {
    const auto& c = GetParam();
    const auto parsed = parsePreciseIsoDateTime(QString::fromUtf8(c.text));
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(*parsed, PreciseDateTime(c.dateTime, c.extraMicroseconds)) << c.text;
}

// The fraction splits after its third digit: .1234 is 123 ms and 400 microseconds, .120034 is 120
// ms and 34. Digits after the sixth are dropped, so .123456789 keeps 456. With +05:30, 07:08:09
// becomes 01:38:09 UTC.
INSTANTIATE_TEST_SUITE_P(
    Table, PreciseParseCases,
    ::testing::Values(PreciseCase{"2026-03-05T07:08:09.123456", local(2026, 3, 5, 7, 8, 9, 123), 456},
                      PreciseCase{"2026-03-05T07:08:09.1234", local(2026, 3, 5, 7, 8, 9, 123), 400},
                      PreciseCase{"2026-03-05T07:08:09.000001Z", utc(2026, 3, 5, 7, 8, 9), 1},
                      PreciseCase{"2026-03-05T07:08:09.120034", local(2026, 3, 5, 7, 8, 9, 120), 34},
                      PreciseCase{"2026-03-05T07:08:09.123456789+05:30", utc(2026, 3, 5, 1, 38, 9, 123), 456},
                      PreciseCase{"2026-03-05T07:08:09.5", local(2026, 3, 5, 7, 8, 9, 500), 0},
                      PreciseCase{"2026-03-05", local(2026, 3, 5), 0}));

TEST(PreciseDateTime, RoundTripsToTheMicrosecondAndTellsLocalFromUtc) {
    const PreciseDateTime value(local(2026, 7, 1, 13, 14, 15, 16), 17);
    EXPECT_EQ(isoDateTimeText(value), "2026-07-01T13:14:15.016017");
    EXPECT_EQ(parsePreciseIsoDateTime(isoDateTimeText(value)), value);
    // 24:00 stands for the next midnight only when the rest is zero; a single microsecond more is
    // refused, although a QDateTime could not show it.
    EXPECT_FALSE(parsePreciseIsoDateTime("2026-03-05T24:00:00.000001")) << "past the end of the day";

    const QDateTime instant = utc(2026, 7, 1, 10);
    // PreciseDateTime is stricter here than QDateTime, for which these two values are equal.
    EXPECT_NE(PreciseDateTime(instant), PreciseDateTime(instant.toLocalTime())) << "same instant, local against UTC";
    EXPECT_NE(PreciseDateTime(instant, 1), PreciseDateTime(instant, 2));
}

TEST(DurationText, WritesHoursMinutesSecondsAndMicroseconds) {
    using namespace std::chrono;
    EXPECT_EQ(durationText(seconds(5)), "0:00:05.000000");
    EXPECT_EQ(durationText(seconds(3)), "0:00:03.000000");
    // Hours stay unpadded, while minutes and seconds take two digits and the fraction six, so 4
    // microseconds end as .000004.
    EXPECT_EQ(durationText(hours(1) + minutes(2) + seconds(3) + microseconds(4)), "1:02:03.000004");
    EXPECT_EQ(durationText(milliseconds(10)), "0:00:00.010000");
}

TEST(AbbreviatedDateText, WritesTheEnglishMonthWithoutLeadingZeros) {
    EXPECT_EQ(abbreviatedDateText(QDateTime(QDate(2025, 3, 7), QTime(23, 30))), "Mar 7, 2025");
    EXPECT_EQ(abbreviatedDateText(QDateTime(QDate(2026, 12, 25), QTime(0, 0), Qt::UTC)), "Dec 25, 2026");
}

} // namespace
} // namespace morvik
