/*
 * Sorts an upload error into a failure kind by searching its text for known codes and words.
 */
#include "app/core/offline/sync/sync_failure_classification.h"

#include <initializer_list>

namespace morvik {

namespace {
bool containsAny(const QString& text, std::initializer_list<const char*> parts) {
    for (const char* part : parts)
        if (text.contains(QLatin1String(part))) return true;
    return false;
}
} // namespace

SyncFailureKind classifySyncFailure(const QString& error) {
    const QString text = error.toLower();
    // The order matters where a text matches twice: "permission-denied: connection refused" is
    // permanent, because this test comes before the network words.
    if (text.contains(QLatin1String("permission-denied"))) return SyncFailureKind::permanent;
    if (text.contains(QLatin1String("unauthenticated"))) return SyncFailureKind::unauthenticated;
    if (text.contains(QLatin1String("invalid-argument"))) return SyncFailureKind::permanent;
    // A "not-found" alone does not end the item; without "permanent" it falls through to the rules
    // below.
    if (text.contains(QLatin1String("not-found")) && text.contains(QLatin1String("permanent")))
        return SyncFailureKind::permanent;
    if (containsAny(text, {"network", "unavailable", "deadline", "timeout", "socket", "connection"}))
        return SyncFailureKind::network;
    return SyncFailureKind::temporary;
}

} // namespace morvik
