#pragma once

#include "morvik/platform/url_launcher_plugin.h"

#include <QtCore/QStringList>

namespace morvik::testing {

// The launcher over the file storage under `storageRoot`, opening nothing: it answers as the real one
// does and records the addresses it opened and those it refused (asked about or given).
class MemoryUrlLauncherPlugin final : public UrlLauncherPlugin {
public:
    explicit MemoryUrlLauncherPlugin(QString storageRoot) : storageRoot_(std::move(storageRoot)) {}

    QStringList opened;
    QStringList refused;

    // A refused address is recorded once per question.
    bool canLaunch(const QString& address) override {
        const bool stored = isStoredFileAddress(address, storageRoot_);
        if (!stored) refused << address;
        return stored;
    }
    PlatformResult<void> launch(const QString& address) override {
        if (!canLaunch(address))
            return PlatformError(errorCodes::invalidArgument, QStringLiteral("Cannot open this address"));
        opened << address;
        return {};
    }

private:
    QString storageRoot_;
};

} // namespace morvik::testing
