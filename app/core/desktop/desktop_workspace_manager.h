#pragma once

#include "app/core/async/broadcast_stream.h"
#include "app/core/desktop/desktop_workspace_state.h"

#include <QtCore/QFuture>

#include <memory>

namespace morvik {

class NativeStorageProvider;

// Keeps the current workspace under "workspace.layout" and switches it to a role profile's layout on request.
class DesktopWorkspaceManager {
public:
    static constexpr const char* storageKey = "workspace.layout";

    DesktopWorkspaceManager(NativeStorageProvider& storage, DesktopWorkspaceState initial);

    // Takes the stored workspace when there is one (the default layout when it cannot be read), then publishes
    // the current state.
    void initialize();
    // Makes the profile's catalog layout current and publishes it; finishes once it is stored, with the
    // failure of storing it.
    QFuture<FailureOr<void>> applyProfile(DesktopLayoutProfile profile);

    const DesktopWorkspaceState& current() const { return current_; }
    const BroadcastStream<DesktopWorkspaceState>& changes() const { return changes_; }

private:
    NativeStorageProvider& storage_;
    DesktopWorkspaceState current_;
    BroadcastStream<DesktopWorkspaceState> changes_;
    // A write finishing after the manager is gone publishes nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>();
};

} // namespace morvik
