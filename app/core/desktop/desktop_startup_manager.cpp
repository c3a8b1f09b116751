/*
 * Stores the wish to launch at login and registers the program with the platform's facility. Both
 * public calls of the manager write the preference first and then meet in `registerProgram`, which
 * goes through the backend to the facility. `initialize` belongs before `enableLaunchOnLogin`,
 * because it makes the backend ready.
 */
#include "app/core/desktop/desktop_startup_manager.h"

#include "app/core/desktop/desktop_preferences.h"
#include "app/core/desktop/launch_at_login.h"
#include "app/core/utils/console.h"
#include "app/core/utils/stack_trace.h"

#include <QtCore/QCoreApplication>

namespace morvik {

StartupBackend::StartupBackend(std::unique_ptr<LaunchAtLoginFacility> facility, QString executablePath)
    : facility_(std::move(facility)), executablePath_(std::move(executablePath)) {}

StartupBackend::~StartupBackend() = default;

FailureOr<void> StartupBackend::enable() {
    // Success does not prove that an entry exists: before `setup` the facility is not even asked.
    if (!ready_) return {};
    return facility_->registerEntry(QString::fromLatin1(applicationName), executablePath_);
}

std::unique_ptr<StartupBackend> createStartupBackend() {
    return std::make_unique<StartupBackend>(createLaunchAtLoginFacility(), QCoreApplication::applicationFilePath());
}

DesktopStartupManager::DesktopStartupManager(DesktopPreferences& preferences, std::unique_ptr<StartupBackend> backend)
    : preferences_(preferences), backend_(std::move(backend)) {}

DesktopStartupManager::~DesktopStartupManager() = default;

void DesktopStartupManager::initialize() {
    // Comes before the preference check, so that `enableLaunchOnLogin` can still register in a
    // session that began with the preference off.
    backend_->setup();
    if (!preferences_.launchOnLogin()) return;
    const auto stored = preferences_.setLaunchOnLogin();
    if (!stored) {
        // If the preference cannot be stored, this start registers nothing.
        writeLineWithStackTrace(QStringLiteral("DesktopStartupManager init: ") + stored.failure().message);
        return;
    }
    // `registerProgram` has already written a failure to the console.
    static_cast<void>(registerProgram());
}

FailureOr<void> DesktopStartupManager::enableLaunchOnLogin() {
    if (auto stored = preferences_.setLaunchOnLogin(); !stored) return stored;
    return registerProgram();
}

FailureOr<void> DesktopStartupManager::registerProgram() {
    auto registered = backend_->enable();
    if (!registered) Console::writeLine(QStringLiteral("enableLaunchOnLogin failed: ") + registered.failure().message);
    return registered;
}

} // namespace morvik
