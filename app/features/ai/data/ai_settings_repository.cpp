/*
 * Reads, watches and saves the AI settings record of a school or of the platform. A save runs in a
 * fixed order: permission, then the target document, then keys moved out of the record into edits,
 * then sealing, and only then one batch for both documents. Each step before the batch can refuse
 * without anything having been written. Reads never touch the secrets, so the settings they give
 * carry no opened keys.
 */
#include "app/features/ai/data/ai_settings_repository.h"

#include "app/core/session/require_permission.h"

#include "app/features/ai/data/ai_collections.h"

namespace morvik {

namespace {

const QString aiGlobalSettingsId = QStringLiteral("global");

FailureOr<AiSettings> aiSettingsOfSnapshot(const DocumentSnapshot& snapshot) {
    // An existing document without members reads like a missing one. A document that has members
    // but cannot be read is a failure, not the defaults, so damage does not pass for a fresh
    // school.
    if (!snapshot.exists() || snapshot.data().isEmpty()) return AiSettings::defaults();
    auto settings = aiSettingsFromDocument(snapshot.data());
    if (!settings) return ServerFailure(settings.failure().message);
    return settings;
}

// The placeholder member of a provider's key, of a record or of the default record.
template <class Settings> auto& aiPlaceholderMemberOf(Settings& settings, AiProviderId provider) {
    switch (provider) {
    case AiProviderId::gemini:
        return settings.geminiApiKeyPlaceholder;
    case AiProviderId::openAi:
        return settings.openAiApiKeyPlaceholder;
    case AiProviderId::anthropic:
        return settings.anthropicApiKeyPlaceholder;
    // Any provider without its own case lands on the DeepSeek member, so callers pass only
    // providers taken from `aiKeyReferences`.
    default:
        return settings.deepSeekApiKeyPlaceholder;
    }
}

// Moves every key that stands in a placeholder member into `edits` (unless they name its provider), and
// puts the default placeholder text in its place.
void aiMoveKeysOutOfSettings(AiSettings& settings, AiKeyEdits& edits) {
    for (const AiKeyReference& each : aiKeyReferences()) {
        QString& member = aiPlaceholderMemberOf(settings, each.provider);
        if (AiSettings::isPlaceholderKey(member)) continue;
        // With no edit for the provider, " abc " in the member becomes a replacement by "abc". An
        // edit already there wins even when it says keep: the typed text is then dropped and the
        // sealed key stays as it was.
        if (!edits.count(each.provider)) edits[each.provider] = AiKeyEdit::replace(member.trimmed());
        member = aiPlaceholderMemberOf(AiSettings::defaults(), each.provider);
    }
}

} // namespace

// `documents` is copied into the first member and moved only into the second; `documents_` is
// declared first, so the copy happens before the move.
AiSettingsRepository::AiSettingsRepository(DocumentDatabase documents, std::shared_ptr<const SecretSealerPlugin> sealer)
    : documents_(documents), secrets_(std::move(documents), std::move(sealer)) {}

QString AiSettingsRepository::documentIdFor(const std::optional<QString>& schoolId) {
    return schoolId && !schoolId->isEmpty() ? *schoolId : aiGlobalSettingsId;
}

DocumentReference AiSettingsRepository::document(const std::optional<QString>& schoolId) const {
    return documents_.collection(collections::aiSettings).doc(documentIdFor(schoolId));
}

FailureOr<AiSettings> AiSettingsRepository::get(const std::optional<QString>& schoolId) const {
    const auto snapshot = document(schoolId).get();
    if (!snapshot) return failureOf(snapshot.error());
    return aiSettingsOfSnapshot(snapshot.value());
}

FailureOr<void> AiSettingsRepository::save(const AiSettings& settings, const std::optional<QString>& schoolId,
                                           const std::optional<AppUser>& user,
                                           const std::optional<QString>& schoolInEffect, const AiKeyEdits& keys) const {
    if (auto allowed = requirePermission(user, AppPermission::settingsManage); !allowed) return allowed.failure();
    const QString target = documentIdFor(schoolId);
    const bool platformOperator = user->role == UserRole::superAdmin;
    // "global" never counts as a school of one's own, even if the school in effect had that id. A
    // super administrator gets no wider right to schools: with school A in effect, saving school B
    // is refused for them as well.
    const bool ownSchool = target != aiGlobalSettingsId && schoolInEffect && target == *schoolInEffect;
    if (!ownSchool && !(platformOperator && target == aiGlobalSettingsId))
        return ServerFailure(QStringLiteral("Permission denied: ") + target);

    AiSettings stored = settings;
    AiKeyEdits edits = keys;
    // Must run before the record is turned into JSON below, or a typed key would be written in
    // clear.
    aiMoveKeysOutOfSettings(stored, edits);
    const auto sealed = secrets_.sealedChanges(target, edits);
    if (!sealed) return sealed.failure();
    stored.updatedBy = user->uid;
    DocumentMap data = documentMapFromJson(aiSettingsToJson(stored));
    // Set on the finished map because the server timestamp is a marker for the database, not a
    // value the JSON record could hold.
    data.set(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    WriteBatch batch = documents_.batch();
    batch.set(document(schoolId), data, SetOptions::merged());
    // The first `*` takes the value of the `FailureOr`, the second that of the optional inside it,
    // which is empty when no key changes.
    if (*sealed) batch.set(secrets_.document(target), **sealed, SetOptions::merged());
    if (auto written = batch.commit(); !written) return failureOf(written.error());
    return {};
}

Subscription AiSettingsRepository::watch(const std::optional<QString>& schoolId, Listener listener) const {
    return document(schoolId).addSnapshotListener(
        [listener = std::move(listener)](const PlatformResult<DocumentSnapshot>& snapshot) {
            if (!snapshot) {
                listener(failureOf(snapshot.error()));
                return;
            }
            listener(aiSettingsOfSnapshot(snapshot.value()));
        });
}

// Treats empty text as no school, in step with `documentIdFor`, so both lead to the "global"
// document.
std::optional<QString> aiSettingsSchoolFor(const std::optional<QString>& schoolInEffect) {
    if (schoolInEffect && !schoolInEffect->isEmpty()) return schoolInEffect;
    return std::nullopt;
}

} // namespace morvik
