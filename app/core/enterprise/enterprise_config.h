#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <chrono>
#include <map>

namespace morvik {

// The enterprise settings of this process: the intervals of the periodic work and the feature flags.
class EnterpriseConfig {
public:
    static constexpr std::chrono::seconds syncInterval{300};
    static constexpr std::chrono::seconds maintenanceInterval{900};

    // Every flag is on until the configuration centre or a caller turns it off.
    EnterpriseConfig();

    static const QStringList& defaultFlagNames();

    // False for a flag of no known name.
    bool flag(const QString& name) const;
    void setFlag(const QString& name, bool enabled);

private:
    std::map<QString, bool> flags_;
};

} // namespace morvik
