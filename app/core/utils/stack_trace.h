#pragma once

#include <QtCore/QString>

namespace morvik {

// The calling thread's stack as text, one frame a line, innermost first, without this function's
// own frame and the `skipFrames` frames above it. Used by console lines that end in a stack trace.
QString currentStackTrace(int skipFrames = 0);

} // namespace morvik
