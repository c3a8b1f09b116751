#pragma once

#include "app/core/utils/boot_line.h"

#include <QtCore/QString>

namespace morvik {

// One boot trace line on the console: "[BOOT <local ISO-8601 time>] <text>", whatever the environment.
inline void bootTrace(const QString& text) {
    writeBootLine(text);
}

} // namespace morvik
