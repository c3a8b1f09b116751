#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <chrono>
#include <optional>
#include <utility>

namespace morvik {

// ISO-8601 text as the system writes it: date, "T", hours, minutes, seconds and always three digits
// of milliseconds; three more digits of microseconds only when they are not zero (`extraMicroseconds`,
// 0..999, is the part below the millisecond that QDateTime cannot hold); "Z" only for a UTC value,
// no zone designator for any other (local wall time).
QString isoDateTimeText(const QDateTime& value, int extraMicroseconds = 0);

// A date-time to the microsecond: the QDateTime and, beside it, the microseconds below its millisecond
// (0..999). Equal when both name the same point in time, both are local or both UTC, and the
// microseconds agree.
struct PreciseDateTime {
    QDateTime dateTime;
    int extraMicroseconds = 0;

    PreciseDateTime() = default;
    PreciseDateTime(QDateTime value, int micros = 0) : dateTime(std::move(value)), extraMicroseconds(micros) {}

    bool operator==(const PreciseDateTime& other) const;
};

QString isoDateTimeText(const PreciseDateTime& value);
// None stays none.
std::optional<QString> isoDateTimeText(const std::optional<PreciseDateTime>& value);
// The same text with a space in place of the "T" (2025-03-31 00:00:00.000), as notices write a date.
QString spacedDateTimeText(const PreciseDateTime& value);

// The lenient parse of ISO-8601 text: a date alone, "T" or a space before the time, minutes and seconds
// optional, 1 to 9 fraction digits (cut to milliseconds), "Z" or an offset (+05:30, +0530, +05).
// Text without a zone is local time; text with one gives the UTC value. Invalid text gives nothing.
std::optional<QDateTime> parseIsoDateTime(const QString& text);
// The same parse keeping the fraction to the microsecond (digits past the sixth are cut).
std::optional<PreciseDateTime> parsePreciseIsoDateTime(const QString& text);

// The calendar date of a date-time as it is held (local, or UTC for one held in UTC): "2026-04-01".
QString calendarDateText(const QDateTime& value);

// The date of a date-time as it is held, in English with the abbreviated month ("Mar 7, 2025"), the
// form lists and dialogs show dates in.
QString abbreviatedDateText(const QDateTime& value);
// A duration as hours:minutes:seconds.microseconds, the way the boot trace writes time-outs ("0:00:05.000000").
QString durationText(std::chrono::microseconds duration);

} // namespace morvik
