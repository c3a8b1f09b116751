#pragma once

#include <QtCore/qsystemdetection.h>

#if defined(Q_OS_WIN)

namespace morvik {

// Attaches to the console of the parent process; when there is none and a debugger is attached,
// gives the process a console of its own with the standard streams on it.
void attachConsoleWhenWanted();
void AttachDebugConsole();

// COM for the UI thread, as a single-threaded apartment.
void initializeComApartment();
void uninitializeCom();

// Follows the personalisation value "AppsUseLightTheme": dark title bar when it is 0, light otherwise;
// an unreadable value changes nothing.
void applyThemePreference(void* windowHandle);

// Gives the window the program's icon (the icon group of the executable's resources) in its title
// bar and the task bar; Qt's own window class carries only the default icon.
void applyProgramIcon(void* windowHandle);

} // namespace morvik

#endif
