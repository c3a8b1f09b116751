#pragma once

#include "app/core/state/provider_container.h"

#include "morvik/platform/document_database.h"

namespace morvik {

// Counts, live, the signed-in user's documents of `notifications` that are neither read nor archived:
// one 0 without a signed-in user, an error when the collection cannot be read (a document whose
// "isRead" or "isArchived" is neither absent, null nor a boolean makes the whole answer unreadable).
Subscription watchUnreadNotificationsCount(Ref& ref, StreamSink<int> sink);

extern const StreamProvider<int> unreadNotificationsLiveCountProvider;

// The unread count the top bar's bell shows: 0 while the count is loading or has failed and when nobody
// is signed in. Disposed, with its live read, when nothing watches it.
extern const Provider<int> unreadNotificationsCountProvider;

} // namespace morvik
