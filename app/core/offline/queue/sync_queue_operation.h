#pragma once

#include "app/core/utils/enum_names.h"

#include <QtCore/QtGlobal>

namespace morvik {

// What a queued change does to its document. Its name is the `operation` text the queue item stores
// and the synchroniser reads.
enum class SyncQueueOperation { insert, update, remove, upsert };

extern const EnumNames<SyncQueueOperation> syncQueueOperationNames;

// The priorities of queue items: a lower number uploads first, so deletes go before creates and
// updates, and flag changes after them.
namespace SyncQueuePriority {
inline constexpr qint64 deletion = 2;
// An entry recorded as it happens (attendance, a mark, a payment) uploads with the deletes.
inline constexpr qint64 recordedEntry = 2;
inline constexpr qint64 change = 3;
inline constexpr qint64 flagChange = 4;
} // namespace SyncQueuePriority

} // namespace morvik
