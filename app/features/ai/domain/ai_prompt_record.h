#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

// One record of the prompt library: a "system", "role" or "school" section of the system prompt.
struct AiPromptRecord {
    QString id;
    QString key;
    QString title;
    QString body;
    QString scope = QStringLiteral("system");
    qint64 version = 1;
    std::optional<QString> role;
    std::optional<QString> schoolId;
    bool active = true;
    std::optional<QDateTime> updatedAt;
    std::optional<QString> updatedBy;

    bool operator==(const AiPromptRecord&) const = default;
};

// The built-in prompts: the core text, the three seeds standing in for an empty or unreadable library,
// and the persona text of each persona key (a role's stored text).
struct DefaultSchoolGptPrompts {
    static const QString& coreText();
    static const std::vector<AiPromptRecord>& seeds();
    static QString forRole(const QString& personaKey);
};

// The system prompt from the records `list` gave: the system record's body (else the core text), the role
// record's, the school record's, then the persona text, joined by blank lines; among active matching
// records of one kind the later wins.
QString resolveAiSystemPrompt(const std::vector<AiPromptRecord>& records, const QString& personaKey,
                              const std::optional<QString>& schoolId);

} // namespace morvik
