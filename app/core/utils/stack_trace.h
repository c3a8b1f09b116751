#pragma once

#include <QtCore/QString>

namespace morvik {

// The calling thread's stack as text, one frame a line, innermost first, without this function's
// own frame and the `skipFrames` frames above it. Used by console lines that end in a stack trace.
QString currentStackTrace(int skipFrames = 0);

// Writes `text`, a line break and the caller's stack trace as one console line: the form in which
// set-up steps and background work report an error they recover from.
void writeLineWithStackTrace(const QString& text);

} // namespace morvik
