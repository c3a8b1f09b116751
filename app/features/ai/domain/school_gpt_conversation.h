#pragma once

#include "app/core/utils/date_time_text.h"

#include <QtCore/QString>

#include <vector>

namespace morvik {

// One message of a Zerevo ZAZ conversation: "user" or "assistant", made at a local time to the microsecond.
struct SchoolGptMessage {
    QString id;
    QString role = QStringLiteral("user");
    QString content;
    PreciseDateTime timestamp;

    bool operator==(const SchoolGptMessage&) const = default;
};

// A stored Zerevo ZAZ conversation as its screen lists it; the owner and school stay in the document.
struct SchoolGptConversation {
    QString id;
    QString title = QStringLiteral("Chat");
    QString rolePersona = QStringLiteral("staff");
    std::vector<SchoolGptMessage> messages;
    QDateTime updatedAt;
    bool pinned = false;
    bool deleted = false;

    bool operator==(const SchoolGptConversation&) const = default;
};

// The title a sent message gives its conversation: the text, cut to 48 UTF-16 units and "…" when longer.
QString schoolGptTitleFor(const QString& message);

// The listing of a snapshot: not deleted, pinned first, then the latest update first; with a search (trimmed,
// any case) only those whose title or a message's content holds it.
std::vector<SchoolGptConversation> listSchoolGptConversations(std::vector<SchoolGptConversation> conversations,
                                                              const QString& search);

// The conversation as Markdown: "# " and the title, then each message's role, time and content.
QString schoolGptMarkdown(const SchoolGptConversation& conversation);

} // namespace morvik
