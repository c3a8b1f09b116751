#pragma once

#include "app/features/ai/domain/school_gpt_conversation.h"

namespace morvik {

class DocumentMap;
class DocumentSnapshot;

// The message map in its key order: id, role, content, timestamp (a database timestamp).
DocumentMap schoolGptMessageToDocument(const SchoolGptMessage& message);
// Tolerantly: an absent id or content is empty, an absent role "user"; a timestamp that is neither a
// database timestamp nor ISO-8601 text reads as `readTime`.
SchoolGptMessage schoolGptMessageFromDocument(const DocumentMap& data, const QDateTime& readTime);
// Tolerantly, with the record's defaults for absent fields; a pending server time reads as `readTime`.
SchoolGptConversation schoolGptConversationFromDocument(const DocumentSnapshot& snapshot, const QDateTime& readTime);

} // namespace morvik
