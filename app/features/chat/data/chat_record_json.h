#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/chat/domain/chat_message.h"
#include "app/features/chat/domain/chat_room.h"

namespace morvik {

class DocumentSnapshot;

// The strict JSON forms of the chat records: a required key that is missing, null or of another kind
// fails the read with a message naming it. Dates are written as local ISO-8601 text.
Json chatRoomToJson(const ChatRoom& room);
FailureOr<ChatRoom> chatRoomFromJson(const Json& json);
Json chatMessageToJson(const ChatMessage& message);
FailureOr<ChatMessage> chatMessageFromJson(const Json& json);

// A stored document as a record: its id put in as "id", its timestamp turned into text.
FailureOr<ChatRoom> chatRoomFromDocument(const DocumentSnapshot& document);
FailureOr<ChatMessage> chatMessageFromDocument(const DocumentSnapshot& document);

} // namespace morvik
