#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QString>

#include <memory>

namespace morvik {

class DesktopPreferences;
class LaunchAtLoginFacility;

// Registers this program with the launch-at-login facility under the application's name, its
// command being the executable's full path with no arguments.
class StartupBackend {
public:
    static constexpr const char* applicationName = "Morvik School ERP";

    StartupBackend(std::unique_ptr<LaunchAtLoginFacility> facility, QString executablePath);
    ~StartupBackend();

    void setup() { ready_ = true; }
    bool isReady() const { return ready_; }
    // Does nothing before `setup`.
    FailureOr<void> enable();

    const QString& executablePath() const { return executablePath_; }

private:
    std::unique_ptr<LaunchAtLoginFacility> facility_;
    QString executablePath_;
    bool ready_ = false;
};

// The platform's facility and the running executable.
std::unique_ptr<StartupBackend> createStartupBackend();

// Launch at login as the user's preference "startup.launchOnLogin" asks: while it is on, the program is
// registered again at every start.
class DesktopStartupManager {
public:
    DesktopStartupManager(DesktopPreferences& preferences, std::unique_ptr<StartupBackend> backend);
    ~DesktopStartupManager();

    // Never fails; errors are written to the console.
    void initialize();
    // Stores the preference as on, then registers the program. A registration failure is written
    // to the console and returned.
    FailureOr<void> enableLaunchOnLogin();

private:
    FailureOr<void> registerProgram();

    DesktopPreferences& preferences_;
    std::unique_ptr<StartupBackend> backend_;
};

} // namespace morvik
