#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QString>

#include <memory>

namespace morvik {

// The operating system's list of programs started at the user's logon. One entry, named by the
// application, whose command starts the program.
class LaunchAtLoginFacility {
public:
    virtual ~LaunchAtLoginFacility() = default;

    virtual FailureOr<void> registerEntry(const QString& name, const QString& executablePath) = 0;
    // Removing an entry that is not there succeeds.
    virtual FailureOr<void> unregisterEntry(const QString& name) = 0;
    // True when the entry is there, enabled, and starts `executablePath`.
    virtual bool isRegistered(const QString& name, const QString& executablePath) const = 0;
};

// Linux: a desktop entry in "<XDG_CONFIG_HOME>/autostart" (XDG_CONFIG_HOME defaults to ~/.config).
class XdgAutostartFacility final : public LaunchAtLoginFacility {
public:
    FailureOr<void> registerEntry(const QString& name, const QString& executablePath) override;
    FailureOr<void> unregisterEntry(const QString& name) override;
    bool isRegistered(const QString& name, const QString& executablePath) const override;

    // The entry's file, read from the environment at each call.
    static QString entryPath();
    // The desktop entry's "Exec" value that starts `executablePath` with no arguments.
    static QString execValue(const QString& executablePath);
};

// The facility of the platform the program runs on.
std::unique_ptr<LaunchAtLoginFacility> createLaunchAtLoginFacility();

} // namespace morvik
