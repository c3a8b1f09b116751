#pragma once

#include <QtCore/QDateTime>

#include <optional>

namespace morvik {

class DocumentValue;

// A stored date of a communication record as local time: a timestamp's instant, or the text form of any
// other value parsed as ISO-8601 (text without a zone is local time). None for null and for text that is
// no date-time.
std::optional<QDateTime> readCommunicationDate(const DocumentValue& value);
// A date-time is taken as it is; an invalid one is none.
std::optional<QDateTime> readCommunicationDate(const QDateTime& value);

} // namespace morvik
