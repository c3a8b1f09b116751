#include "app/features/ai/data/ai_settings_repository.h"

#include "app/core/session/require_permission.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

namespace {

const QString aiGlobalSettingsId = QStringLiteral("global");

FailureOr<AiSettings> aiSettingsOfSnapshot(const DocumentSnapshot& snapshot) {
    if (!snapshot.exists() || snapshot.data().isEmpty()) return AiSettings::defaults();
    auto settings = aiSettingsFromDocument(snapshot.data());
    if (!settings) return ServerFailure(settings.failure().message);
    return settings;
}

bool carriesTypedKey(const AiSettings& settings) {
    for (const QString* key : {&settings.geminiApiKeyPlaceholder, &settings.openAiApiKeyPlaceholder,
                               &settings.anthropicApiKeyPlaceholder, &settings.deepSeekApiKeyPlaceholder})
        if (!AiSettings::isPlaceholderKey(*key)) return true;
    return false;
}

} // namespace

AiSettingsRepository::AiSettingsRepository(DocumentDatabase documents) : documents_(std::move(documents)) {}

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
                                           const std::optional<QString>& schoolInEffect) const {
    if (auto allowed = requirePermission(user, AppPermission::settingsManage); !allowed) return allowed.failure();
    const QString target = documentIdFor(schoolId);
    const bool platformOperator = user->role == UserRole::superAdmin;
    const bool ownSchool = target != aiGlobalSettingsId && schoolInEffect && target == *schoolInEffect;
    if (!ownSchool && !(platformOperator && target == aiGlobalSettingsId))
        return ServerFailure(QStringLiteral("Permission denied: ") + target);
    if (carriesTypedKey(settings)) return ServerFailure(QStringLiteral("Provider keys cannot be kept on this desk"));

    AiSettings stored = settings;
    stored.updatedBy = user->uid;
    DocumentMap data = documentMapFromJson(aiSettingsToJson(stored));
    data.set(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    if (auto written = document(schoolId).set(data, SetOptions::merged()); !written) return failureOf(written.error());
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

std::optional<QString> aiSettingsSchoolFor(const std::optional<QString>& schoolInEffect) {
    if (schoolInEffect && !schoolInEffect->isEmpty()) return schoolInEffect;
    return std::nullopt;
}

} // namespace morvik
