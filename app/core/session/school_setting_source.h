#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/state/provider_container.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace morvik {

// Reads one setting of the school in effect by its category and key when called: its value as stored,
// none when the school has no such setting. Features read their settings through it without reaching
// the settings feature, which owns them: the application shell binds it to that feature's repository. A
// container without the binding has no settings, so every feature works on its defaults there.
using SchoolSettingSource =
    std::function<FailureOr<std::optional<QString>>(const QString& category, const QString& key)>;
extern const Provider<SchoolSettingSource> schoolSettingSourceProvider;

} // namespace morvik
