#pragma once

#include <QtCore/QFuture>
#include <QtCore/QString>

namespace morvik {

// The process-wide offline stack as the boot and the root view use it.
QFuture<void> initializeOfflineStack();
void attachLifecycleObserver();
// Makes the school the synchroniser's and syncs it; items held while nobody was signed in go back to
// the queue first.
void bindSchoolToSync(const QString& schoolId);

} // namespace morvik
