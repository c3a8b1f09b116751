#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/clock.h"
#include "app/core/utils/json.h"

#include <QtCore/QString>

#include <cstddef>
#include <optional>

namespace morvik {

class NativeStorageProvider;

// The outcomes of desktop operations (backups, restores), the newest 100 of each kind, stored under
// "history." + kind.
class DesktopOperationHistory {
public:
    static constexpr std::size_t itemLimit = 100;
    static QString storageKey(const QString& kind) { return QStringLiteral("history.") + kind; }

    explicit DesktopOperationHistory(NativeStorageProvider& storage, const Clock& clock = Clock::system())
        : storage_(storage), clock_(clock) {}

    // Adds the outcome first in its kind's list. Fails when the stored list cannot be written, or when
    // its "items" is not a list (left as it is rather than overwritten).
    FailureOr<void> record(const QString& kind, const QString& message, bool success,
                           const std::optional<QString>& path = std::nullopt,
                           std::optional<qint64> durationMs = std::nullopt, const Json& details = Json::object());

private:
    NativeStorageProvider& storage_;
    const Clock& clock_;
};

} // namespace morvik
