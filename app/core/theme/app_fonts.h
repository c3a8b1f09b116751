#pragma once

#include <QtCore/QStringList>

namespace morvik {

// The UI fonts bundled with the program: Inter in the weights the themes use, and the Material icon font
// whose ligatures ("warning", "refresh") draw the icons.
class AppFonts {
public:
    static constexpr const char* interFamily = "Inter";
    static constexpr const char* iconFamily = "Material Icons";

    // Registers the bundled fonts with the application, once. Returns whether every font could be
    // registered; a font that cannot be is logged and the platform's fallback is used in its place.
    static bool ensureLoaded();

    // The bundled font files, as resource paths.
    static QStringList resourcePaths();
};

} // namespace morvik
