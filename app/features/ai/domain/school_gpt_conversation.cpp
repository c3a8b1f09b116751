/*
 * Works on conversations already in memory: it cuts a title from a message, filters and orders a
 * list, and writes one conversation out as text. The listing takes its vector by value, so it
 * prunes and sorts its own copy.
 */
#include "app/features/ai/domain/school_gpt_conversation.h"

#include <algorithm>

namespace morvik {

namespace {

constexpr qsizetype schoolGptTitleLength = 48;

bool schoolGptConversationHolds(const SchoolGptConversation& conversation, const QString& search) {
    if (conversation.title.contains(search, Qt::CaseInsensitive)) return true;
    return std::any_of(
        conversation.messages.begin(), conversation.messages.end(),
        [&](const SchoolGptMessage& message) { return message.content.contains(search, Qt::CaseInsensitive); });
}

} // namespace

QString schoolGptTitleFor(const QString& message) {
    if (message.size() <= schoolGptTitleLength) return message;
    // A text of 48 units is returned whole, while one of 49 gives its first 48 and the ellipsis,
    // again 49 units.
    return message.left(schoolGptTitleLength) + QChar(0x2026);
}

std::vector<SchoolGptConversation> listSchoolGptConversations(std::vector<SchoolGptConversation> conversations,
                                                              const QString& search) {
    std::erase_if(conversations, [](const SchoolGptConversation& conversation) { return conversation.deleted; });
    std::stable_sort(conversations.begin(), conversations.end(),
                     [](const SchoolGptConversation& a, const SchoolGptConversation& b) {
                         // Pin state decides before time, so an old pinned conversation stays
                         // above a fresh unpinned one. Equal pin and time compare false both ways,
                         // and the stable sort then keeps the incoming order.
                         if (a.pinned != b.pinned) return a.pinned;
                         return a.updatedAt > b.updatedAt;
                     });
    const QString needle = search.trimmed().toLower();
    // A search of nothing but spaces counts as no search.
    if (needle.isEmpty()) return conversations;
    // Erasing keeps the order of what remains, so no second sort is needed.
    std::erase_if(conversations, [&](const SchoolGptConversation& conversation) {
        return !schoolGptConversationHolds(conversation, needle);
    });
    return conversations;
}

QString schoolGptMarkdown(const SchoolGptConversation& conversation) {
    QString text = QStringLiteral("# ") + conversation.title + QStringLiteral("\n\n");
    for (const SchoolGptMessage& message : conversation.messages) {
        text += QStringLiteral("**") + message.role + QStringLiteral("** (") + isoDateTimeText(message.timestamp) +
                QStringLiteral(")\n\n") + message.content + QStringLiteral("\n\n");
    }
    return text;
}

} // namespace morvik
