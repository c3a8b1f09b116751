#pragma once

#include "app/core/errors/failure_or.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/json.h"

#include <QtCore/QString>

#include <cstddef>
#include <functional>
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
    // One outcome, as `record` takes it.
    struct Entry {
        QString kind;
        QString message;
        bool success = false;
        std::optional<QString> path;
        std::optional<qint64> durationMs;
        Json details = Json::object();
    };
    // The same as `record`, with the list rewritten off the event loop; `recorded` gets the outcome on it.
    void recordInBackground(const Entry& entry, std::function<void(const FailureOr<void>&)> recorded);

private:
    // The kind's list with the entry first; fails as `record` does on a list that is not one.
    FailureOr<Json> itemsWith(const Entry& entry) const;

    NativeStorageProvider& storage_;
    const Clock& clock_;
};

} // namespace morvik
