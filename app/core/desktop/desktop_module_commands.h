#pragma once

#include "app/core/reporting/reporting_user.h"

#include <QtCore/QString>

#include <functional>
#include <vector>

namespace morvik {

class DesktopActivityCenter;
class DesktopCommandPalette;
class DesktopNotificationCenter;
class DesktopTaskManager;
class ReportEngine;
class ReportRegistry;

// The desktop services the school modules' palette commands reach; all outlive the commands. The report
// commands run as `user` (nothing runs while nobody is signed in); the "Open" commands go to their screen
// through `navigate` (none: they only record where they lead). "Export Bank Transfer CSV" writes the bank
// file through `exportBankTransfer`, which answers false when nothing is bound to write it (the command
// then opens the payroll desk).
struct DesktopModuleCommandServices {
    DesktopCommandPalette& palette;
    DesktopActivityCenter& activity;
    DesktopTaskManager& taskManager;
    DesktopNotificationCenter& notifications;
    const ReportRegistry& reports;
    ReportEngine& engine;
    ReportingUserSource user;
    std::function<void(const QString& location)> navigate{};
    std::function<bool()> exportBankTransfer{};
};

// One module's wiring: its routine's name and what it puts into the palette.
struct DesktopModuleCommandWiring {
    QString routine;
    std::function<void(const DesktopModuleCommandServices&)> wire;
};

// The nine module wirings in the order they run: HR, accounting, student lifecycle, examination,
// communications, fee workflow, library, transport, inventory.
const std::vector<DesktopModuleCommandWiring>& desktopModuleCommandWirings();

// The screen a module command leads to ("/dashboard/hr/payroll" for "nav.payroll"), or empty.
QString desktopModuleCommandRoute(const QString& commandId);

} // namespace morvik
