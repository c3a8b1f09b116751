#pragma once

#include <QtGui/QFont>

namespace morvik::testing {

// Sets the application font to the one the program's theme sets (Inter, its body size) while it lives, and
// restores the previous font after: a screen drawn under it is drawn as on a desk, whichever tests ran first.
class ScopedProgramFont {
public:
    ScopedProgramFont();
    ~ScopedProgramFont();
    ScopedProgramFont(const ScopedProgramFont&) = delete;
    ScopedProgramFont& operator=(const ScopedProgramFont&) = delete;

private:
    QFont previous_;
};

} // namespace morvik::testing
