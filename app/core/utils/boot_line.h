#pragma once

#include <QtCore/QString>

namespace morvik {

// Writes one start-up trace line, "[BOOT <local ISO-8601 time>] <text>", for core code that cannot reach
// the application's own boot trace.
void writeBootLine(const QString& text);

// "<service> is not part of this build": the start-up's words for a service this build leaves out.
QString notInThisBuild(const QString& service);

} // namespace morvik
