#pragma once

#include <QtCore/QString>

#include <functional>

namespace morvik {

// The one way console lines leave the program: each line is written whole to standard output and
// flushed, so boot trace, application log and diagnostics keep their order in one stream.
class Console {
public:
    using Sink = std::function<void(const QString& line)>;

    static void writeLine(const QString& line);

    // Replaces where lines go (tests capture them); an empty sink restores standard output.
    // Returns the sink that was in place.
    static Sink setSink(Sink sink);
};

} // namespace morvik
