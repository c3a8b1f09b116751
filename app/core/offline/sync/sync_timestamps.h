#pragma once

#include "morvik/platform/document_value.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// The instant of ISO-8601 text to the microsecond, as the synchroniser writes a queued record's text
// dates into the cloud; none for text that is no date.
std::optional<Timestamp> cloudTimestampOf(const QString& text);

} // namespace morvik
