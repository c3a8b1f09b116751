#pragma once

#include "app/core/utils/enum_names.h"

#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtCore/QtGlobal>

namespace morvik {

// What a queued change does to its document. `localMarker` marks a record written to the cloud
// directly: it is never uploaded, and completes at the next synchronisation.
enum class SyncQueueOperation { insert, update, remove, upsert, localMarker };

// The `operation` texts a queue row stores, one for each operation.
extern const EnumNames<SyncQueueOperation> syncQueueOperationNames;

// The operation a stored row's text names. Rows written before the markers had their own text spell
// them "create" and "update"; any other text the rows do not name is written as it stands, as an upsert.
SyncQueueOperation syncQueueOperationFromStored(QStringView text);

// The priorities of queue items: a lower number uploads first, so deletes go before creates and
// updates, and flag changes after them. A queue row stores the number.
enum class SyncQueuePriority : qint64 {
    deletion = 2,
    // An entry recorded as it happens (attendance, a mark, a payment, a chat message) uploads with the deletes.
    recordedEntry = 2,
    change = 3,
    flagChange = 4,
    // What may wait until the records' changes are up: a new chat room, a marker.
    afterChanges = 4,
    // Last of all: an account of the chart whose cloud write failed, and a row that names no priority.
    last = 5,
};

} // namespace morvik
