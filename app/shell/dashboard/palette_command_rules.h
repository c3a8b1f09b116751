#pragma once

#include <QtCore/QString>

namespace morvik {

class AuthState;
struct DesktopCommand;
struct TenantSession;

// The screen a palette command opens: the module commands' own and those of the built-in "Open"
// commands the modules do not wire; empty for a command of no screen.
QString paletteCommandLocation(const QString& commandId);

// Whether the signed-in user may run the command: a command of a screen when the router's gate lets the
// user in there; the payroll run and the bank file also need the payroll's management right; a report
// command when its module's screen is open to the user; the backup and data transfers when the backup
// screen is; the layouts, sync, print and closing the palette for everyone signed in.
bool paletteCommandAvailable(const DesktopCommand& command, const AuthState& auth, const TenantSession& session);

} // namespace morvik
