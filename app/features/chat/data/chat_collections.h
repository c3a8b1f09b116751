#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
inline const QString chatRooms = QStringLiteral("chatRooms");
inline const QString messages = QStringLiteral("messages"); // chatRooms/<room>/messages
} // namespace collections

// The chat rooms and their messages: not a school's, read and written by a room's participants who
// hold `chatView`. A queued room goes up as a direct room of its two participants; a queued message
// under its room, its time as the cloud's timestamp, and wins a conflict. The chat keeps its own local
// rows ("room_<id>", "msg_<id>" in the message table).
CollectionSpecs chatCollections();

} // namespace morvik
