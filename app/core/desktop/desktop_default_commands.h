#pragma once

#include "app/core/desktop/desktop_workspace_state.h"

#include <QtCore/QString>

namespace morvik {

class DesktopCommandPalette;
class DesktopMultiWindowManager;
class DesktopShortcutEngine;
class DesktopSyncService;
class DesktopWindowManager;
class DesktopWorkspaceManager;

// The desktop services the default commands and shortcuts reach; all outlive the commands.
struct DesktopDefaultCommandServices {
    DesktopCommandPalette& palette;
    DesktopShortcutEngine& shortcuts;
    DesktopMultiWindowManager& windows;
    DesktopWorkspaceManager& workspace;
    DesktopWindowManager& window;
    DesktopSyncService& sync;
};

// Binds the handlers of ten default shortcuts and gives every command then in the palette the desktop's
// dispatch action for its id (most do nothing); commands put in later keep their own actions.
void wireDefaultCommandsAndShortcuts(const DesktopDefaultCommandServices& services);

// The profile named after the last "." of a "workspace." command ("default" is the default layout, and so
// is a name of no profile).
DesktopLayoutProfile workspaceCommandProfile(const QString& commandId);
// The next of the eight layout profiles after the current one, round; the first after `custom`.
DesktopLayoutProfile nextLayoutProfile(DesktopLayoutProfile current);

} // namespace morvik
