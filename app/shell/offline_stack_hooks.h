#pragma once

#include <QtCore/QFuture>
#include <QtCore/QString>

namespace morvik {

class ProviderContainer;

// The program's offline stack as the boot and the root view use it.
QFuture<void> initializeOfflineStack(ProviderContainer& container);
void attachLifecycleObserver(ProviderContainer& container);
// Makes the school the synchroniser's and syncs it; items held while nobody was signed in go back to
// the queue first.
void bindSchoolToSync(ProviderContainer& container, const QString& schoolId);

} // namespace morvik
