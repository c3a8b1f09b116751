/*
 * Turns a stored value or a ready date-time into an optional date-time, where no value stands for
 * a missing or unreadable date. Timestamps are converted directly; any other value that is not
 * null passes through its text form.
 */
#include "app/features/communication/data/communication_date.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/json.h"
#include "morvik/platform/document_value.h"

namespace morvik {

std::optional<QDateTime> readCommunicationDate(const DocumentValue& value) {
    if (value.isNull()) return std::nullopt;
    if (value.isTimestamp()) return value.toTimestamp().toDateTime();
    const QString text = value.isText() ? value.toText() : jsonValueText(documentValueToJson(value));
    const std::optional<QDateTime> parsed = parseIsoDateTime(text);
    if (!parsed) return std::nullopt;
    return parsed->toLocalTime();
}

std::optional<QDateTime> readCommunicationDate(const QDateTime& value) {
    if (!value.isValid()) return std::nullopt;
    return value;
}

} // namespace morvik
