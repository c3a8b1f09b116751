#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/ai/domain/ai_prompt_record.h"

#include "morvik/platform/document_database.h"

#include <functional>
#include <optional>

namespace morvik {

class DocumentMap;

// A stored prompt record, strictly: a member of another type makes the record unreadable.
FailureOr<AiPromptRecord> aiPromptRecordFromDocument(const QString& id, const DocumentMap& data);

// The prompt library in ai_prompts, maintained outside the program and only read here.
class AiPromptRepository {
public:
    using Listener = std::function<void(const FailureOr<std::vector<AiPromptRecord>>&)>;

    explicit AiPromptRepository(DocumentDatabase documents);

    // The records in the database's order, those of other schools left out when a school is given; the
    // seeds when the library is empty or cannot be read.
    std::vector<AiPromptRecord> list(const std::optional<QString>& schoolId) const;
    // Every snapshot of the library, filtered as `list` does, highest version first; empty stays empty.
    Subscription watchAll(const std::optional<QString>& schoolId, Listener listener) const;
    QString resolveSystemPrompt(const QString& personaKey, const std::optional<QString>& schoolId) const;

private:
    DocumentDatabase documents_;
};

} // namespace morvik
