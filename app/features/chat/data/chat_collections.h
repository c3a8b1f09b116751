#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The chat rooms and their messages: not a school's, read and written by a room's participants who
// hold `chatView`. A queued room goes up as a direct room of its two participants; a queued message
// under its room, its time as the cloud's timestamp, and wins a conflict. The chat keeps its own local
// rows ("room_<id>", "msg_<id>" in the message table).
CollectionSpecs chatCollections();

} // namespace morvik
