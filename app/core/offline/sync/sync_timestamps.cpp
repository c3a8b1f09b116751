#include "app/core/offline/sync/sync_timestamps.h"

#include "app/core/utils/date_time_text.h"

#include <QtCore/QRegularExpression>

namespace morvik {

// The lenient parse keeps milliseconds; the digits below them are taken from the fraction.
std::optional<Timestamp> cloudTimestampOf(const QString& text) {
    const auto parsed = parseIsoDateTime(text);
    if (!parsed) return std::nullopt;
    static const QRegularExpression fraction(QStringLiteral(R"(\d{2}:?\d{2}:?\d{2}[.,](\d{4,9}))"));
    const auto match = fraction.match(text);
    const int extraMicros = match.hasMatch() ? match.captured(1).mid(3, 3).leftJustified(3, u'0').toInt() : 0;
    return Timestamp::fromDateTime(*parsed, extraMicros);
}

} // namespace morvik
