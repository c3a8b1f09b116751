/*
 * Maps palette command ids to screens and decides whether the signed-in user may run a command.
 * For commands tied to a screen it asks the router's own redirect rule, so the palette and
 * navigation agree on who gets in. The checks run from the most specific to the most general, and
 * their order matters.
 */
#include "app/shell/dashboard/palette_command_rules.h"

#include "app/core/desktop/desktop_command.h"
#include "app/core/desktop/desktop_module_commands.h"
#include "app/core/router/redirect_gate.h"
#include "app/core/session/app_user.h"
#include "app/core/session/auth_state.h"

namespace morvik {

namespace {

struct PaletteCommandScreen {
    const char* id;
    const char* location;
};

// clang-format off
constexpr PaletteCommandScreen paletteBuiltInScreens[] = {
    {"nav.reports", "/dashboard/reports"},
    {"nav.executive", "/dashboard/analytics"},
    {"nav.ai.decision", "/dashboard/ai"},
    {"nav.teachers", "/dashboard/teachers"},
    {"nav.backup", "/dashboard/settings/backup-restore"},
    {"nav.settings", "/dashboard/settings"},
    {"nav.users", "/dashboard/users"},
    {"nav.timetable", "/dashboard/calendar"},
    {"nav.homework", "/dashboard/academics/homework"},
};
// clang-format on

const QString paletteBackupScreen = QStringLiteral("/dashboard/settings/backup-restore");

bool paletteGateAdmits(const AuthState& auth, const TenantSession& session, const QString& location) {
    // A redirect to anywhere counts as a refusal; only a location the gate leaves alone is
    // admitted.
    return auth.user().has_value() && !redirectFor(auth, session, location).has_value();
}

} // namespace

QString paletteCommandLocation(const QString& commandId) {
    // A module's own route wins over an entry with the same id in the table below.
    if (const QString route = desktopModuleCommandRoute(commandId); !route.isEmpty()) return route;
    for (const PaletteCommandScreen& screen : paletteBuiltInScreens)
        if (commandId == QLatin1String(screen.id)) return QString::fromLatin1(screen.location);
    return {};
}

bool paletteCommandAvailable(const DesktopCommand& command, const AuthState& auth, const TenantSession& session) {
    const std::optional<AppUser>& user = auth.user();
    if (!user) return false;
    const QString& id = command.id;
    // Checked before the general screen rule, which would return on the gate's answer alone and
    // skip the payroll permission.
    if (id == u"action.hr.payroll_process" || id == u"action.hr.bank_export")
        return user->hasPermission(AppPermission::payrollManage) &&
               paletteGateAdmits(auth, session, paletteCommandLocation(id));
    if (const QString location = paletteCommandLocation(id); !location.isEmpty())
        return paletteGateAdmits(auth, session, location);
    // Reached only by reports without a screen of their own. The category "HR Reports" is tested
    // against the HR screen, any other category against accounting.
    if (id.startsWith(QLatin1String("report.")))
        return paletteGateAdmits(auth, session,
                                 command.category == u"HR Reports"
                                     ? QStringLiteral("/dashboard/hr")
                                     : QStringLiteral("/dashboard/financials/accounting"));
    if (id == u"action.backup" || id == u"action.restore" || id == u"action.export" || id == u"action.import")
        return paletteGateAdmits(auth, session, paletteBackupScreen);
    // Ids that match no rule, unknown ones included, are open to any signed-in user, so a command
    // that needs a right has to be matched above.
    return true;
}

} // namespace morvik
