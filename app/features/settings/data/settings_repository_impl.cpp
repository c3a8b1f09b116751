/*
 * Reads and writes settings and the school profile in the document database, scoped by the school
 * in effect. A document is turned into its JSON record form and then into a struct; one that does
 * not fit becomes a server failure with the parser's message. Edits check the user's permission
 * before they touch the database. A profile that does not exist yet is built from the school's own
 * record, so reading a profile can also write one.
 */
#include "app/features/settings/data/settings_repository_impl.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/session/require_permission.h"
#include "app/features/settings/data/settings_record_json.h"
#include "morvik/platform/clock.h"
#include "app/core/session/core_collections.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// A text field of a document, or the empty text.
QString settingsDocumentText(const DocumentMap& data, const QString& field) {
    // A field of another type counts as absent: a number stored under "phone" gives the empty
    // text, not a failure.
    const DocumentValue* value = data.find(field);
    return value && value->isText() ? value->toText() : QString();
}

// The first non-empty text of the fields, in order.
QString settingsFirstText(const DocumentMap& data, std::initializer_list<const char*> fields) {
    // An empty text is passed over like a missing one, so an empty "schoolName" still lets "name"
    // answer.
    for (const char* field : fields)
        if (QString text = settingsDocumentText(data, QString::fromLatin1(field)); !text.isEmpty()) return text;
    return {};
}

FailureOr<SchoolProfile> profileOfDocument(const DocumentSnapshot& document) {
    return schoolProfileFromJson(EntityJsonCodec::recordForm(document.id(), document.data()));
}

} // namespace

Failure schoolProfileNotFound() {
    return GenericFailure(QStringLiteral("School profile not found"));
}

SettingsRepositoryImpl::SettingsRepositoryImpl(DocumentDatabase& documents, const Clock& clock,
                                               RegisterAccessSources access)
    : documents_(documents), clock_(clock), access_(std::move(access)) {}

QString SettingsRepositoryImpl::settingsScope() const {
    // An empty school id counts as none and gives the global scope, so no query runs with an empty
    // "schoolId".
    const std::optional<QString> school = access_.school();
    return school && !school->isEmpty() ? *school : QString::fromLatin1(globalSettingsScope);
}

std::optional<QString> SettingsRepositoryImpl::profileSchool() const {
    const std::optional<QString> school = access_.school();
    // There is no global fallback as in settingsScope(): a profile belongs to one school, and the
    // id returned here names its document.
    if (!school || school->isEmpty()) return std::nullopt;
    return school;
}

FailureOr<void> SettingsRepositoryImpl::mayEditSettings() const {
    const std::optional<AppUser> user = access_.signedInUser();
    if (auto allowed = requirePermission(user, AppPermission::settingsManage); !allowed) return allowed;
    // The global scope needs both permissions. A user with no school in effect who holds
    // settingsManage alone passes the check above and is refused here.
    if (settingsScope() == QLatin1String(globalSettingsScope))
        return requirePermission(user, AppPermission::platformManage);
    return {};
}

FailureOr<void> SettingsRepositoryImpl::mayEditProfile() const {
    return requirePermission(access_.signedInUser(), AppPermission::settingsManage);
}

FailureOr<std::vector<AppSetting>> SettingsRepositoryImpl::getSettingsByCategory(const QString& category) {
    const auto snapshot = documents_.collection(collections::settings)
                              .whereEqualTo(QStringLiteral("schoolId"), settingsScope())
                              .whereEqualTo(QStringLiteral("category"), category)
                              .get();
    if (!snapshot) return failureOf(snapshot.error());
    std::vector<AppSetting> settings;
    settings.reserve(snapshot->documents().size());
    for (const DocumentSnapshot& document : *snapshot) {
        Json form = EntityJsonCodec::recordForm(document.id(), document.data());
        // Must come before the parse, which fails a setting without a key. Only an absent key is
        // filled in; one that is present but not a text still fails.
        if (!form.contains("key")) form["key"] = toStd(document.id());
        auto setting = appSettingFromJson(form);
        // One unreadable document fails the whole list: with nine good settings and one lacking
        // "value", the caller gets the failure and none of the nine.
        if (!setting) return ServerFailure(setting.failure().message);
        settings.push_back(std::move(*setting));
    }
    return settings;
}

FailureOr<SchoolProfile> SettingsRepositoryImpl::getSchoolProfile() {
    const std::optional<QString> school = profileSchool();
    if (!school) return schoolProfileNotFound();
    const auto document = documents_.collection(collections::schoolProfile).doc(*school).get();
    if (!document) return failureOf(document.error());
    if (!document->exists()) {
        // Creating the profile is a write, so it needs the edit permission. Without it the user
        // gets the same answer as with no school in effect, and nothing is stored.
        if (!mayEditProfile()) return schoolProfileNotFound();
        return createProfileFromSchool(*school);
    }
    auto profile = profileOfDocument(*document);
    if (!profile) return ServerFailure(profile.failure().message);
    return profile;
}

// The school register writes "schoolName" (older records "name"); the contacts are "email" and "phone".
FailureOr<SchoolProfile> SettingsRepositoryImpl::createProfileFromSchool(const QString& schoolId) {
    const auto school = documents_.collection(collections::schools).doc(schoolId).get();
    if (!school) return failureOf(school.error());
    // A missing school record is no failure: the empty map yields a profile with its id and
    // otherwise empty texts, which is stored like a filled one.
    const DocumentMap data = school->exists() ? school->data() : DocumentMap();
    const SchoolProfile profile{.id = schoolId,
                                .name = settingsFirstText(data, {"schoolName", "name"}),
                                .address = settingsDocumentText(data, QStringLiteral("address")),
                                .contactEmail = settingsDocumentText(data, QStringLiteral("email")),
                                .contactPhone = settingsDocumentText(data, QStringLiteral("phone")),
                                .logoUrl = settingsDocumentText(data, QStringLiteral("logoUrl")),
                                .registrationNumber = settingsDocumentText(data, QStringLiteral("registrationNumber"))};
    // The id is the document's name, so it is dropped as a field and the school is stored as
    // "schoolId". On a later read profileOfDocument() supplies the id from the document itself.
    DocumentMap fields = documentMapFromJson(schoolProfileToJson(profile));
    fields.remove(QStringLiteral("id"));
    fields.set(QStringLiteral("schoolId"), schoolId);
    fields.set(QStringLiteral("updatedAt"), Timestamp::fromDateTime(clock_.now()));
    if (auto written = documents_.collection(collections::schoolProfile).doc(schoolId).set(fields); !written)
        return failureOf(written.error());
    return profile;
}

FailureOr<SchoolProfile> SettingsRepositoryImpl::updateSchoolProfile(const SchoolProfileEdit& edit) {
    if (auto allowed = mayEditProfile(); !allowed) return allowed.failure();
    const std::optional<QString> school = profileSchool();
    if (!school) return schoolProfileNotFound();
    const DocumentReference reference = documents_.collection(collections::schoolProfile).doc(*school);
    DocumentMap fields = documentMapFromJson(schoolProfileEditToJson(edit));
    fields.set(QStringLiteral("schoolId"), *school);
    fields.set(QStringLiteral("updatedAt"), Timestamp::fromDateTime(clock_.now()));
    // Merging keeps stored fields that the edit lacks. A plain set would replace the document and
    // drop "logoUrl", and the strict parse below would then fail.
    if (auto written = reference.set(fields, SetOptions::merged()); !written) return failureOf(written.error());
    // Read back because the edit alone cannot make a whole profile: it has neither id nor logo.
    const auto stored = reference.get();
    if (!stored) return failureOf(stored.error());
    if (!stored->exists()) return schoolProfileNotFound();
    auto profile = profileOfDocument(*stored);
    if (!profile) return ServerFailure(profile.failure().message);
    return profile;
}

FailureOr<AppSetting> SettingsRepositoryImpl::updateSettingValue(const AppSetting& setting, const QString& value) {
    if (auto allowed = mayEditSettings(); !allowed) return allowed.failure();
    // The id becomes part of a document path, where a slash would start a further segment and an
    // empty id would name no document.
    if (setting.id.isEmpty() || setting.id.contains(u'/')) return NotFoundFailure(QStringLiteral("Setting not found"));
    const DocumentReference reference = documents_.collection(collections::settings).doc(setting.id);
    const auto stored = reference.get();
    if (!stored) return failureOf(stored.error());
    // The stored "schoolId" decides, not the setting passed in. A document of another school gives
    // the same "not found" as a missing one, so the answer does not tell the two apart.
    if (!stored->exists() || settingsDocumentText(stored->data(), QStringLiteral("schoolId")) != settingsScope())
        return NotFoundFailure(QStringLiteral("Setting not found"));
    const DocumentMap fields{{QStringLiteral("value"), value},
                             {QStringLiteral("updatedAt"), Timestamp::fromDateTime(clock_.now())}};
    // Changes just these two fields; the document's key, category and data type stay as stored.
    if (auto written = reference.update(fields); !written) return failureOf(written.error());
    // The result is the caller's setting with the new value, not a second read, so its other
    // members are as the caller passed them.
    AppSetting updated = setting;
    updated.value = value;
    return updated;
}

} // namespace morvik
