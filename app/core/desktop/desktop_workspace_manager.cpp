/*
 * Holds the current workspace, loads it from storage and replaces it with a catalog layout on
 * request. Loading publishes at once, while switching publishes from the callback of the
 * background write.
 */
#include "app/core/desktop/desktop_workspace_manager.h"

#include "app/core/desktop/desktop_layout_catalog.h"
#include "app/core/desktop/native_storage_provider.h"

#include <QtCore/QPromise>

#include <memory>

namespace morvik {

DesktopWorkspaceManager::DesktopWorkspaceManager(NativeStorageProvider& storage, DesktopWorkspaceState initial)
    : storage_(storage), current_(std::move(initial)) {}

void DesktopWorkspaceManager::initialize() {
    const QString key = QString::fromLatin1(storageKey);
    if (const auto stored = storage_.getJson(key)) {
        auto read = DesktopWorkspaceState::fromMap(*stored);
        current_ =
            read ? std::move(read).value() : DesktopLayoutCatalog::layoutFor(DesktopLayoutProfile::defaultLayout);
    } else if (storage_.getString(key)) {
        // Stored, but not a JSON object.
        current_ = DesktopLayoutCatalog::layoutFor(DesktopLayoutProfile::defaultLayout);
    }
    // Runs on every path, also when nothing is stored and the constructor's state stays current.
    changes_.publish(current_);
}

QFuture<FailureOr<void>> DesktopWorkspaceManager::applyProfile(DesktopLayoutProfile profile) {
    current_ = DesktopLayoutCatalog::layoutFor(profile);
    auto stored = std::make_shared<QPromise<FailureOr<void>>>();
    stored->start();
    // The callback publishes this copy, so a second switch made before the write ends cannot alter
    // what the first one announces.
    const DesktopWorkspaceState applied = current_;
    storage_.setJsonInBackground(
        QString::fromLatin1(storageKey), applied.toMap(),
        [this, alive = std::weak_ptr<int>(alive_), stored, applied](const FailureOr<void>& written) {
            // Publishing does not depend on the write's result. The promise is finished even when
            // the manager is gone, so a waiting caller still gets its answer.
            if (alive.lock()) changes_.publish(applied);
            stored->addResult(written);
            stored->finish();
        });
    return stored->future();
}

} // namespace morvik
