#pragma once

#include "app/core/async/broadcast_stream.h"
#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"

#include <QtCore/QString>

#include <vector>

namespace morvik {

class NativeStorageProvider;

// A dockable information widget of the desktop.
struct DesktopDockWidget {
    QString id;
    QString title;
    QString region;
    bool enabled = true;
    int order = 0;
    Json options = Json::object();

    bool operator==(const DesktopDockWidget&) const = default;
};

// The registry of dock widgets: the defaults, with the overrides stored under "dock.widgets".
class DesktopDockWidgetManager {
public:
    static constexpr const char* storageKey = "dock.widgets";

    explicit DesktopDockWidgetManager(NativeStorageProvider& storage) : storage_(storage) {}

    // Registers the defaults, applies the stored overrides and publishes `all`. An override that is not an
    // object, or a value of the wrong type, fails; the defaults stay registered then.
    FailureOr<void> initialize();

    // By ascending order; widgets of equal order in registration order.
    std::vector<DesktopDockWidget> all() const;
    const BroadcastStream<std::vector<DesktopDockWidget>>& changes() const { return changes_; }

private:
    FailureOr<void> applyOverrides();

    NativeStorageProvider& storage_;
    std::vector<DesktopDockWidget> widgets_;
    BroadcastStream<std::vector<DesktopDockWidget>> changes_;
};

} // namespace morvik
