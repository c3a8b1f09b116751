/*
 * Turns date-times into ISO-8601 text and back, carrying the microseconds that QDateTime cannot
 * hold beside it in PreciseDateTime. The writers of full date-times share one core,
 * isoDateTimeText. Reading first tries the exact layout that core produces and leaves other text
 * to a regular expression, so a change to the written layout must be matched in the quick reader,
 * and both readers must agree on any text they both accept. Date-only and duration texts have
 * their own small writers.
 */
#include "app/core/utils/date_time_text.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimeZone>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <string>

namespace morvik {

namespace {

// `value` (not negative) in at least `width` decimal digits, zeros in front.
void appendPaddedDigits(std::string& text, int value, int width) {
    // Sixteen characters hold any 32-bit int, so to_chars cannot run out of room.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (auto length = static_cast<int>(end - digits); length < width; ++length)
        text += '0';
    text.append(digits, end);
}

} // namespace

QString isoDateTimeText(const QDateTime& value, int extraMicroseconds) {
    // Written digit by digit: a download writes two of these for every document.
    const QDate date = value.date();
    const QTime time = value.time();
    const int year = date.year();
    std::string text;
    text.reserve(32);
    // The sign is written apart so that the padding counts digits only: year -44 becomes "-0044".
    if (year < 0) text += '-';
    appendPaddedDigits(text, std::abs(year), 4);
    text += '-';
    appendPaddedDigits(text, date.month(), 2);
    text += '-';
    appendPaddedDigits(text, date.day(), 2);
    text += 'T';
    appendPaddedDigits(text, time.hour(), 2);
    text += ':';
    appendPaddedDigits(text, time.minute(), 2);
    text += ':';
    appendPaddedDigits(text, time.second(), 2);
    text += '.';
    appendPaddedDigits(text, time.msec(), 3);
    // Millisecond 7 with 250 extra microseconds gives ".007250", with none ".007"; a value outside
    // 1 to 999 is left out, which keeps the fraction at three or six digits.
    if (extraMicroseconds > 0 && extraMicroseconds < 1000) appendPaddedDigits(text, extraMicroseconds, 3);
    // Text without a designator is parsed as local time, so this letter decides how the value
    // reads back.
    if (value.timeSpec() == Qt::UTC) text += 'Z';
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

bool PreciseDateTime::operator==(const PreciseDateTime& other) const {
    // QDateTime's own comparison looks at the instant alone, so a local and a UTC value for one
    // instant would be equal without the time spec check.
    return dateTime == other.dateTime && dateTime.timeSpec() == other.dateTime.timeSpec() &&
           extraMicroseconds == other.extraMicroseconds;
}

QString isoDateTimeText(const PreciseDateTime& value) {
    return isoDateTimeText(value.dateTime, value.extraMicroseconds);
}

std::optional<QString> isoDateTimeText(const std::optional<PreciseDateTime>& value) {
    if (!value) return std::nullopt;
    return isoDateTimeText(*value);
}

QString spacedDateTimeText(const PreciseDateTime& value) {
    QString text = isoDateTimeText(value);
    // Searched for instead of taken at index 10, because a minus sign or a five-digit year moves
    // it.
    const qsizetype separator = text.indexOf(QLatin1Char('T'));
    if (separator >= 0) text[separator] = QLatin1Char(' ');
    return text;
}

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    auto precise = parsePreciseIsoDateTime(text);
    if (!precise) return std::nullopt;
    // The microseconds are dropped here: ".123456" comes back as 123 ms.
    return std::move(precise->dateTime);
}

namespace {

// The digits of text[from, from + count), or -1 when one of them is no ASCII digit.
int asciiDigits(const QString& text, qsizetype from, qsizetype count) {
    // Digits only build values from zero up, so -1 stays free as the failure mark. Callers ask for
    // at most four digits, which cannot overflow, and must have checked that the range lies inside
    // the text.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The form the system writes ("2026-06-01T09:00:00.000", three more digits of microseconds, "Z"), read
// without the general pattern; none for any other text, which the general parse then reads.
std::optional<PreciseDateTime> parseWrittenIsoDateTime(const QString& text) {
    const bool utc = text.endsWith(u'Z');
    const qsizetype length = text.size() - (utc ? 1 : 0);
    // Without the "Z", the layout has 23 characters to the millisecond and 26 to the microsecond.
    // This check also keeps the fixed positions read below inside the text.
    if (length != 23 && length != 26) return std::nullopt;
    for (const auto& [at, separator] : {std::pair{4, u'-'}, std::pair{7, u'-'}, std::pair{10, u'T'},
                                        std::pair{13, u':'}, std::pair{16, u':'}, std::pair{19, u'.'}})
        if (text[at] != separator) return std::nullopt;
    const int year = asciiDigits(text, 0, 4), month = asciiDigits(text, 5, 2), day = asciiDigits(text, 8, 2);
    const int hour = asciiDigits(text, 11, 2), minute = asciiDigits(text, 14, 2), second = asciiDigits(text, 17, 2);
    const int msec = asciiDigits(text, 20, 3);
    const int micros = length == 26 ? asciiDigits(text, 23, 3) : 0;
    // Hour 24 is turned away here and left to the general parse, which reads it as the next
    // midnight.
    if (year < 0 || month < 0 || day < 0 || msec < 0 || micros < 0 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    // Month and day have no range check above; the calendar check refuses 2026-02-30 as well as
    // month 13.
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    QDateTime result(date, QTime(hour, minute, second, msec), utc ? Qt::UTC : Qt::LocalTime);
    if (!result.isValid()) return std::nullopt;
    return PreciseDateTime(std::move(result), micros);
}

} // namespace

std::optional<PreciseDateTime> parsePreciseIsoDateTime(const QString& text) {
    if (auto written = parseWrittenIsoDateTime(text)) return written;
    // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction and 8 the zone. A part left out
    // is captured as empty text, which toInt turns into 0, so "2026-04-01 09" means 09:00:00. The
    // pattern is static so that it is built once.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*([+-]?\d{4,6})-(\d{2})-(\d{2})(?:[T ](\d{2})(?::?(\d{2})(?::?(\d{2})(?:[.,](\d{1,9}))?)?)?)?)"
        R"(\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?\s*$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch()) return std::nullopt;

    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;
    const int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    const int second = match.captured(6).toInt();
    // Padding on the right gives each digit its place: "5" becomes "500000", so 500 ms, and
    // "1234567" is cut to "123456", so 123 ms and 456 microseconds.
    const QString fraction = match.captured(7).leftJustified(6, QChar(u'0')).left(6);
    const int msec = fraction.left(3).toInt();
    const int extraMicroseconds = fraction.mid(3).toInt();
    if (hour > 24 || minute > 59 || second > 59) return std::nullopt;

    // 24:00 is the end of the day: the next midnight.
    const bool endOfDay = hour == 24;
    if (endOfDay && (minute != 0 || second != 0 || msec != 0 || extraMicroseconds != 0)) return std::nullopt;
    // QTime has no hour 24, so the start of the same day is built and a day is added further down:
    // "2026-03-31T24:00" ends as 1 April, 00:00.
    const QTime time(endOfDay ? 0 : hour, minute, second, msec);

    const QString zone = match.captured(8);
    QDateTime result;
    if (zone.isEmpty()) {
        result = QDateTime(date, time, Qt::LocalTime);
    } else if (zone == u"Z" || zone == u"z") {
        result = QDateTime(date, time, Qt::UTC);
    } else {
        // Without the colon, "+05:30" and "+0530" are both sign, hours at 1 and minutes at 3;
        // "+05" has no minutes. The offset is then 5 * 3600 + 30 * 60 = 19800 seconds, and 09:00
        // at +05:30 becomes 03:30 UTC.
        const QString digits = QString(zone).remove(u':');
        const int sign = digits.startsWith(u'-') ? -1 : 1;
        const int offsetHours = digits.mid(1, 2).toInt();
        const int offsetMinutes = digits.size() > 3 ? digits.mid(3, 2).toInt() : 0;
        if (offsetMinutes > 59) return std::nullopt;
        result = QDateTime(date, time, QTimeZone(sign * (offsetHours * 3600 + offsetMinutes * 60))).toUTC();
    }
    if (endOfDay) result = result.addDays(1);
    if (!result.isValid()) return std::nullopt;
    return PreciseDateTime(std::move(result), extraMicroseconds);
}

QString durationText(std::chrono::microseconds duration) {
    using namespace std::chrono;
    const bool negative = duration.count() < 0;
    // Split as a positive amount so that no part carries a sign of its own; minus 1.5 seconds
    // becomes "-0:00:01.500000".
    const auto total = negative ? -duration : duration;
    const auto hoursPart = duration_cast<hours>(total);
    const auto minutesPart = duration_cast<minutes>(total - hoursPart);
    const auto secondsPart = duration_cast<seconds>(total - hoursPart - minutesPart);
    const auto microsPart = total - hoursPart - minutesPart - secondsPart;
    // Hours are neither padded nor wrapped into days: 90061 seconds give "25:01:01.000000".
    return (negative ? QStringLiteral("-") : QString()) + QStringLiteral("%1:%2:%3.%4")
                                                              .arg(hoursPart.count())
                                                              .arg(minutesPart.count(), 2, 10, QChar(u'0'))
                                                              .arg(secondsPart.count(), 2, 10, QChar(u'0'))
                                                              .arg(microsPart.count(), 6, 10, QChar(u'0'));
}

QString abbreviatedDateText(const QDateTime& value) {
    // The C locale keeps the month names English whatever the user's locale.
    return QLocale::c().toString(value.date(), QStringLiteral("MMM d, yyyy"));
}

// An invalid date gives empty text, through QDate's own formatting.
QString calendarDateText(const QDateTime& value) {
    const QDate date = value.date();
    // Digit by digit for the four-digit years: a download writes one for every attendance document.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999) return date.toString(QStringLiteral("yyyy-MM-dd"));
    std::string text;
    text.reserve(10);
    appendPaddedDigits(text, date.year(), 4);
    text += '-';
    appendPaddedDigits(text, date.month(), 2);
    text += '-';
    appendPaddedDigits(text, date.day(), 2);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace morvik
