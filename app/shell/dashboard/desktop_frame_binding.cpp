/*
 * Wires the desktop's services to one dashboard frame on construction and unwires the hooks on
 * destruction. Navigation from the palette, the shortcuts and the secondary windows ends in
 * shell_actions::goTo with the same container. The hooks refer to the container and the desktop
 * without owning them, so both must outlive this object, which the frame owns as its parent.
 */
#include "app/shell/dashboard/desktop_frame_binding.h"

#include "app/core/desktop/desktop_bootstrap.h"
#include "app/core/desktop/desktop_command_palette.h"
#include "app/core/desktop/desktop_multi_window_manager.h"
#include "app/features/auth/presentation/auth_notifier.h"
#include "app/features/auth/presentation/tenant_context_notifier.h"
#include "app/shell/dashboard/command_palette_popup.h"
#include "app/shell/dashboard/desktop_key_router.h"
#include "app/shell/dashboard/palette_command_rules.h"
#include "app/shell/dashboard/shell_actions.h"
#include "app/shell/payroll_hooks.h"

#include <QtWidgets/QWidget>

namespace morvik {

namespace {

// The screen of a secondary window that has one.
QString frameBindingWindowScreen(DesktopWindowKind kind) {
    // An empty result means that the window has no screen, and the caller then leaves the current
    // page alone. There is no default label, so a compiler that checks enum switches can point out
    // a kind added later.
    switch (kind) {
    case DesktopWindowKind::settings:
        return QStringLiteral("/dashboard/settings");
    case DesktopWindowKind::backupProgress:
        return QStringLiteral("/dashboard/settings/backup-restore");
    case DesktopWindowKind::reports:
        return QStringLiteral("/dashboard/reports");
    case DesktopWindowKind::exportProgress:
    case DesktopWindowKind::importProgress:
    case DesktopWindowKind::printPreview:
        break;
    }
    return {};
}

} // namespace

DesktopFrameBinding::DesktopFrameBinding(ProviderContainer& container, DesktopBootstrap& desktop, QWidget& frame)
    : QObject(&frame), container_(container), desktop_(desktop),
      popup_(new CommandPalettePopup(desktop.commandPalette(), &frame)) {
    // The frame becomes the router's parent and deletes it, which is why no pointer is kept.
    new DesktopKeyRouter(frame, desktop.shortcuts(), desktop.commandPalette());
    desktop.setNavigator([&container](const QString& location) { shell_actions::goTo(container, location); });
    desktop.setBankTransferExport(bankTransferExportHook(container, frame));
    // The user and the tenant are read inside the callback, at each question, so a new sign-in or
    // school counts without binding again.
    desktop.commandPalette().setAvailability([&container](const DesktopCommand& command) {
        return paletteCommandAvailable(command, container.read(authProvider), container.read(tenantContextProvider));
    });
    putScreenActions();
    windowWatch_ = desktop.multiWindow().events().listen([&container](const DesktopWindowEvent& event) {
        if (const QString screen = frameBindingWindowScreen(event.kind); !screen.isEmpty())
            shell_actions::goTo(container, screen);
    });
}

// Empty functions replace the hooks that were made with this container and frame, so the desktop
// cannot call them once the frame is gone. The desktop must still exist here.
DesktopFrameBinding::~DesktopFrameBinding() {
    desktop_.setNavigator({});
    desktop_.setBankTransferExport({});
    desktop_.commandPalette().setAvailability({});
    desktop_.commandPalette().close();
}

void DesktopFrameBinding::putScreenActions() {
    // The built-in "Open" commands that neither the desktop nor a module wires open their screen; settings,
    // backup and reports open their window, whose screen the window watch shows.
    static const char* const unwired[] = {"nav.executive", "nav.ai.decision", "nav.teachers",
                                          "nav.users",     "nav.timetable",   "nav.homework"};
    DesktopCommandPalette& palette = desktop_.commandPalette();
    for (const char* id : unwired) {
        // An id the palette does not hold is skipped, so nothing is added for it.
        const DesktopCommand* command = palette.find(QString::fromLatin1(id));
        if (!command) continue;
        // The title, category and keywords are carried over and only the action is new. Its
        // location is worked out now and held by value, so the action needs neither `command` nor
        // this binding later.
        palette.put({command->id, command->title, command->category, command->keywords,
                     [&container = container_, location = paletteCommandLocation(command->id)] {
                         shell_actions::goTo(container, location);
                     }});
    }
}

} // namespace morvik
