#pragma once

#include "app/core/offline/queue/sync_queue_item_model.h"

#include <QtCore/QString>

namespace morvik {

// The kind of an upload error, from its text (case ignored, the first rule that holds decides):
// "permission-denied" is permanent; "unauthenticated" waits for the user to sign in again;
// "invalid-argument", or "not-found" with "permanent", are permanent; "network", "unavailable", "deadline",
// "timeout", "socket" and "connection" are network errors; anything else (also "aborted" and
// "cancelled", which the service uses for contention it expects to be retried) is temporary.
SyncFailureKind classifySyncFailure(const QString& error);

} // namespace morvik
