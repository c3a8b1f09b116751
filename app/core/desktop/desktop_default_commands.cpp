/*
 * Connects shortcut names and palette commands to the desktop services. The shortcut handlers are
 * bound first; then the commands in the palette are put back under their own ids with an action
 * chosen from the id. The lambdas capture references to the services themselves, not to the struct
 * that carries them, so the struct may be a temporary. The palette must hold its commands before
 * the wiring runs, since its list is read once.
 */
#include "app/core/desktop/desktop_default_commands.h"

#include "app/core/desktop/desktop_command_palette.h"
#include "app/core/desktop/desktop_multi_window_manager.h"
#include "app/core/desktop/desktop_shortcut_engine.h"
#include "app/core/desktop/desktop_sync_service.h"
#include "app/core/desktop/desktop_window_manager.h"
#include "app/core/desktop/desktop_window_state.h"
#include "app/core/desktop/desktop_workspace_manager.h"

#include <algorithm>
#include <functional>

namespace morvik {

namespace {

void applyProfileUnawaited(DesktopWorkspaceManager& workspace, DesktopLayoutProfile profile) {
    // The layout is current at once; its write finishes on its own.
    (void)workspace.applyProfile(profile);
}

void bindDefaultShortcuts(const DesktopDefaultCommandServices& s) {
    DesktopShortcutEngine& shortcuts = s.shortcuts;
    shortcuts.bindHandler(QStringLiteral("backup"),
                          [&w = s.windows] { w.openBackupProgress(QStringLiteral("manual")); });
    shortcuts.bindHandler(QStringLiteral("export"),
                          [&w = s.windows] { w.openExportProgress(QStringLiteral("manual")); });
    shortcuts.bindHandler(QStringLiteral("settings"), [&w = s.windows] { w.openSettings(); });
    shortcuts.bindHandler(QStringLiteral("print"), [&w = s.windows] { w.openPrintPreview(); });
    shortcuts.bindHandler(QStringLiteral("command_palette"), [&p = s.palette] { p.toggle(); });
    // close publishes even when the palette is already closed, so the test keeps a stray Escape
    // from sending an event.
    shortcuts.bindHandler(QStringLiteral("escape"), [&p = s.palette] {
        if (p.isOpen()) p.close();
    });
    // Without the test, confirming on a closed palette would run the first command of a blank
    // search.
    shortcuts.bindHandler(QStringLiteral("confirm"), [&p = s.palette] {
        if (p.isOpen()) p.executeAt(0);
    });
    shortcuts.bindHandler(QStringLiteral("fullscreen"), [&w = s.window] { w.setFullscreen(!w.state().fullscreen); });
    shortcuts.bindHandler(QStringLiteral("reload"), [&sync = s.sync] { sync.refreshInBackground(); });
    // Reads the current profile at each press, not at binding, so repeated presses step through
    // the layouts.
    shortcuts.bindHandler(QStringLiteral("layout_switch"),
                          [&ws = s.workspace] { applyProfileUnawaited(ws, nextLayoutProfile(ws.current().profile)); });
}

std::function<void()> dispatchAction(const QString& id, const DesktopDefaultCommandServices& s) {
    // The profile is worked out once, when the action is made.
    if (id.startsWith(QLatin1String("workspace.")))
        return [&ws = s.workspace, profile = workspaceCommandProfile(id)] { applyProfileUnawaited(ws, profile); };
    if (id == QLatin1String("nav.settings")) return [&w = s.windows] { w.openSettings(); };
    if (id == QLatin1String("nav.backup") || id == QLatin1String("action.backup"))
        return [&w = s.windows] { w.openBackupProgress(QStringLiteral("palette")); };
    if (id == QLatin1String("action.export"))
        return [&w = s.windows] { w.openExportProgress(QStringLiteral("palette")); };
    if (id == QLatin1String("action.import")) return [&w = s.windows] { w.openImportProgress(); };
    if (id == QLatin1String("action.sync")) return [&sync = s.sync] { sync.refreshInBackground(); };
    if (id == QLatin1String("action.print")) return [&w = s.windows] { w.openPrintPreview(); };
    if (id == QLatin1String("nav.reports")) return [&w = s.windows] { w.openReports(); };
    // execute leaves the closing to this command, so the action has to do it.
    if (id == QLatin1String("palette.close")) return [&p = s.palette] { p.close(); };
    // Other ids, such as "nav.fees", get an empty action; running one still publishes the command
    // and closes the palette.
    return [] {};
}

} // namespace

DesktopLayoutProfile workspaceCommandProfile(const QString& commandId) {
    // "workspace.teacher" gives "teacher". Without a dot lastIndexOf returns -1, so the text is
    // taken whole from 0.
    const QString name = commandId.mid(commandId.lastIndexOf(u'.') + 1);
    if (name == QLatin1String("default")) return DesktopLayoutProfile::defaultLayout;
    return desktopLayoutProfileNames().valueOr(name, DesktopLayoutProfile::defaultLayout);
}

DesktopLayoutProfile nextLayoutProfile(DesktopLayoutProfile current) {
    // With custom taken out of the cycle, a current custom layout is not found and leads to the
    // first profile, as the last one does.
    std::vector<DesktopLayoutProfile> cycle = desktopLayoutProfiles();
    std::erase(cycle, DesktopLayoutProfile::custom);
    const auto at = std::find(cycle.begin(), cycle.end(), current);
    if (at == cycle.end() || std::next(at) == cycle.end()) return cycle.front();
    return *std::next(at);
}

void wireDefaultCommandsAndShortcuts(const DesktopDefaultCommandServices& services) {
    bindDefaultShortcuts(services);
    // Loops over a copy because put writes to the palette's own list. The ids are known there, so
    // order and count stay the same, but earlier actions are overwritten.
    const std::vector<DesktopCommand> snapshot = services.palette.commands();
    for (const DesktopCommand& command : snapshot)
        services.palette.put(
            {command.id, command.title, command.category, command.keywords, dispatchAction(command.id, services)});
}

} // namespace morvik
