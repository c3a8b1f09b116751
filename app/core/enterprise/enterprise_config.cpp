/*
 * Holds the feature flags as a map from name to state, which starts with the default names turned
 * on.
 */
#include "app/core/enterprise/enterprise_config.h"

namespace morvik {

EnterpriseConfig::EnterpriseConfig() {
    for (const auto& name : defaultFlagNames())
        flags_[name] = true;
}

const QStringList& EnterpriseConfig::defaultFlagNames() {
    static const QStringList names{
        QStringLiteral("enterprise_sync"), QStringLiteral("background_jobs"),     QStringLiteral("conflict_logging"),
        QStringLiteral("cache_manager"),   QStringLiteral("diagnostics"),         QStringLiteral("local_backup"),
        QStringLiteral("search_index"),    QStringLiteral("offline_attachments"),
    };
    return names;
}

bool EnterpriseConfig::flag(const QString& name) const {
    const auto it = flags_.find(name);
    // Uses find rather than the index operator, so asking for an unknown name adds no entry.
    return it != flags_.end() && it->second;
}

// Names outside the defaults are accepted too: after setFlag("beta", true), flag("beta") is true.
void EnterpriseConfig::setFlag(const QString& name, bool enabled) {
    flags_[name] = enabled;
}

} // namespace morvik
