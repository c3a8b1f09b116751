/*
 * Turns the stored prompt library into typed records, either once or at each change. Both ways
 * share one conversion, which leaves out other schools' records and gives up on the whole snapshot
 * at the first unreadable one it meets. A single read answers a failure or an empty library with
 * the built-in seeds, whereas a watch passes the failure or the empty list on to its listener. The
 * system prompt is resolved from a new single read each time.
 */
#include "app/features/ai/data/ai_prompt_repository.h"

#include "app/core/utils/field_reader.h"

#include "app/features/ai/data/ai_collections.h"

#include <algorithm>

namespace morvik {

namespace {

FailureOr<std::vector<AiPromptRecord>> aiPromptsOf(const QuerySnapshot& snapshot,
                                                   const std::optional<QString>& schoolId) {
    std::vector<AiPromptRecord> records;
    for (const DocumentSnapshot& document : snapshot) {
        auto record = aiPromptRecordFromDocument(document.id(), document.data());
        // One unreadable record fails the whole list instead of being skipped: `list` then gives
        // the seeds, and a watcher gets the failure.
        if (!record) return ServerFailure(record.failure().message);
        // A record without a school belongs to no single one and stays. With "s1" given, the
        // records of "s1" and those without a school are kept; with none given, nothing is
        // filtered.
        if (schoolId && record.value().schoolId && *record.value().schoolId != *schoolId) continue;
        records.push_back(std::move(record.value()));
    }
    return records;
}

} // namespace

FailureOr<AiPromptRecord> aiPromptRecordFromDocument(const QString& id, const DocumentMap& data) {
    DocumentFieldReader read(data, FieldReadMode::strict);
    AiPromptRecord record;
    record.id = id;
    record.key = read.text("key");
    record.title = read.text("title");
    record.body = read.text("body");
    // The record's own initial value is the fallback, here and for the version, so those defaults
    // are set in one place.
    record.scope = read.text("scope", record.scope);
    record.version = read.integer("version", record.version, RealNumbers::cutToWhole);
    record.role = read.optionalText("role");
    record.schoolId = read.optionalText("schoolId");
    record.active = read.flag("active", true);
    // An update time of another type is passed over before the strict reader is asked for it, so
    // it leaves the time unset rather than making the record unreadable.
    if (const auto* updatedAt = read.value("updatedAt"); updatedAt && updatedAt->isTimestamp())
        record.updatedAt = read.optionalTime("updatedAt");
    record.updatedBy = read.optionalText("updatedBy");
    // The reads above hand back plain values; whether one of them failed shows only in this
    // result.
    return read.result(record);
}

AiPromptRepository::AiPromptRepository(DocumentDatabase documents) : documents_(std::move(documents)) {}

std::vector<AiPromptRecord> AiPromptRepository::list(const std::optional<QString>& schoolId) const {
    const auto snapshot = documents_.collection(collections::aiPrompts).get();
    // Emptiness is tested before filtering: a library with records of other schools only gives an
    // empty list, not the seeds.
    if (!snapshot || snapshot.value().isEmpty()) return DefaultSchoolGptPrompts::seeds();
    auto records = aiPromptsOf(snapshot.value(), schoolId);
    if (!records) return DefaultSchoolGptPrompts::seeds();
    return records.value();
}

Subscription AiPromptRepository::watchAll(const std::optional<QString>& schoolId, Listener listener) const {
    return documents_.collection(collections::aiPrompts)
        .addSnapshotListener([schoolId, listener = std::move(listener)](const PlatformResult<QuerySnapshot>& snapshot) {
            if (!snapshot) {
                listener(failureOf(snapshot.error()));
                return;
            }
            auto records = aiPromptsOf(snapshot.value(), schoolId);
            // The sort is stable, so records of equal version stay in the database's order:
            // versions 1, 3, 3 become the two 3s as they stood, then 1. A failure skips the sort
            // and goes to the listener as it is.
            if (records)
                std::stable_sort(
                    records.value().begin(), records.value().end(),
                    [](const AiPromptRecord& a, const AiPromptRecord& b) { return a.version > b.version; });
            listener(records);
        });
}

QString AiPromptRepository::resolveSystemPrompt(const QString& personaKey,
                                                const std::optional<QString>& schoolId) const {
    return resolveAiSystemPrompt(list(schoolId), personaKey, schoolId);
}

} // namespace morvik
