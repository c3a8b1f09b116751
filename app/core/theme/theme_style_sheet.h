#pragma once

#include <QtCore/QString>

namespace morvik {

struct AppThemeData;

// The application style sheet of a theme: input fields, the three kinds of button, chips, dialogs,
// tooltips and dividers. Buttons choose their kind with the dynamic property "buttonStyle" ("filled",
// "text" or "chip"; any other is outlined); an input field shows its error border while its property
// "hasError" is true; an editor inside a composed field sets "inputRole" to "bare".
QString themeStyleSheet(const AppThemeData& theme);

} // namespace morvik
