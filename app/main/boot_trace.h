#pragma once

#include <QtCore/QString>

namespace morvik {

// One boot trace line on the console: "[BOOT <local ISO-8601 time>] <text>", whatever the environment.
void bootTrace(const QString& text);

// The boot line's time stamp for this moment (local time, microseconds when they are not zero).
QString bootTimestamp();

} // namespace morvik
