#pragma once

#include <QtCore/QFuture>
#include <QtCore/QString>

#include <optional>

namespace morvik {

class ProviderContainer;

// The program's offline stack as the boot and the root view use it.
QFuture<void> initializeOfflineStack(ProviderContainer& container);
void attachLifecycleObserver(ProviderContainer& container);
// Makes the school the synchroniser's and syncs it; items held while nobody was signed in go back to
// the queue first.
void bindSchoolToSync(ProviderContainer& container, const QString& schoolId);
// Why the offline stack's local store keeps its changes in memory only; none when it writes its files
// or the stack is not ready.
std::optional<QString> localStoreProblem(ProviderContainer& container);

} // namespace morvik
