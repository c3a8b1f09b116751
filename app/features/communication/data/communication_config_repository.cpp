/*
 * Keeps the gateway configuration and the message templates in the document database.
 * Configuration calls choose the school's or the global document through documentOf, and reads
 * decode it through configOfDocument. Both writes must pass requireWriterOf before they touch the
 * database, and then merge into what is stored; the reads check no permission here. Failures are
 * treated differently: configuration reads report them, while template reads answer with the
 * built-in list.
 */
#include "app/features/communication/data/communication_config_repository.h"

#include "app/core/session/require_permission.h"
#include "app/core/session/core_collections.h"
#include "app/features/communication/data/communication_collections.h"

namespace morvik {

namespace {

const QString globalConfigId = QStringLiteral("global");

// An empty id has to count as no school, or it would be used as a document id.
bool namesSchool(const std::optional<QString>& schoolId) {
    return schoolId && !schoolId->isEmpty();
}

// Whatever kind of failure the decoding gives, callers see a ServerFailure with the same message.
FailureOr<CommunicationConfig> configOfDocument(const DocumentSnapshot& snapshot) {
    FailureOr<CommunicationConfig> config = communicationConfigFromJson(documentMapToJson(snapshot.data()));
    if (!config) return ServerFailure(config.failure().message);
    return config;
}

// A document that exists without fields counts as missing, so an empty school document lets
// getConfig go on to the global one.
bool holdsData(const DocumentSnapshot& snapshot) {
    return snapshot.exists() && !snapshot.data().isEmpty();
}

} // namespace

CommunicationConfigRepository::CommunicationConfigRepository(DocumentDatabase database)
    : database_(std::move(database)) {}

DocumentReference CommunicationConfigRepository::documentOf(const std::optional<QString>& schoolId) const {
    return database_.collection(collections::communicationConfig)
        .doc(namesSchool(schoolId) ? *schoolId : globalConfigId);
}

FailureOr<CommunicationConfig> CommunicationConfigRepository::getConfig(const std::optional<QString>& schoolId) const {
    if (namesSchool(schoolId)) {
        const PlatformResult<DocumentSnapshot> school = documentOf(schoolId).get();
        // A failed read ends here instead of trying the global document, which would pass the
        // platform's settings off as the school's.
        if (!school) return failureOf(school.error());
        // The fallback is for whole documents, not single fields: a school document with one field
        // set hides the global one entirely.
        if (holdsData(*school)) return configOfDocument(*school);
    }
    const PlatformResult<DocumentSnapshot> global = documentOf(std::nullopt).get();
    if (!global) return failureOf(global.error());
    if (holdsData(*global)) return configOfDocument(*global);
    return CommunicationConfig::defaults();
}

Subscription CommunicationConfigRepository::watchConfig(const std::optional<QString>& schoolId,
                                                        CommunicationConfigListener listener) const {
    // The callback owns the listener and captures nothing of the repository, so it does not depend
    // on this object staying alive.
    return documentOf(schoolId).addSnapshotListener(
        [listener = std::move(listener)](const PlatformResult<DocumentSnapshot>& snapshot) {
            if (!snapshot) {
                listener(failureOf(snapshot.error()));
            } else if (!holdsData(*snapshot)) {
                // A school without its own document gets the defaults here even where getConfig
                // would give it the global settings.
                listener(CommunicationConfig::defaults());
            } else {
                listener(configOfDocument(*snapshot));
            }
        });
}

FailureOr<void> CommunicationConfigRepository::saveConfig(const CommunicationConfig& config,
                                                          const std::optional<QString>& schoolId,
                                                          const std::optional<AppUser>& writer) const {
    if (FailureOr<void> allowed = requireWriterOf(schoolId, writer); !allowed) return allowed;
    CommunicationConfig saved = config;
    if (schoolId) saved.schoolId = schoolId;
    saved.updatedAt = QDateTime::currentDateTime();
    // Dereferenced without a test, so this relies on the check above having turned away an absent
    // writer.
    saved.updatedBy = writer->uid;
    DocumentMap data = documentMapFromJson(communicationConfigToJson(saved));
    // Has to come after the conversion: it replaces the local time set above, so the stored time
    // does not depend on this machine's clock.
    data.set(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    return asFailureOr(documentOf(schoolId).set(data, SetOptions::merged()));
}

FailureOr<void> CommunicationConfigRepository::requireWriterOf(const std::optional<QString>& schoolId,
                                                               const std::optional<AppUser>& writer) const {
    if (FailureOr<void> allowed = requirePermission(writer, AppPermission::communicationsManage); !allowed)
        return allowed;
    const bool platform = writer->role == UserRole::superAdmin;
    // A writer of school "A" may write "A", but is refused for "B", for an empty id and for none.
    // The super administrator skips this test, though not the permission check before it.
    if (!platform && (!namesSchool(schoolId) || schoolId != writer->schoolId))
        return ServerFailure(QStringLiteral("Permission denied: ") +
                             appPermissionName(AppPermission::communicationsManage));
    return {};
}

FailureOr<void> CommunicationConfigRepository::seedDefaultTemplates(const std::optional<QString>& schoolId,
                                                                    const std::optional<AppUser>& writer) const {
    if (FailureOr<void> allowed = requireWriterOf(schoolId, writer); !allowed) return allowed;
    const CollectionReference templates = database_.collection(collections::messageTemplates);
    // One batch makes the seeding all or nothing: a failed commit leaves no partial set of
    // templates.
    WriteBatch batch = database_.batch();
    for (const MessageTemplate& builtIn : DefaultMessageTemplates::all()) {
        DocumentMap data = documentMapFromJson(messageTemplateToJson(builtIn));
        QString documentId = builtIn.id;
        if (namesSchool(schoolId)) {
            data.set(QStringLiteral("schoolId"), *schoolId);
            // For school "s1" and template "welcome" this gives "s1__welcome". Without the prefix,
            // schools would overwrite each other's templates; with it, seeding again hits the same
            // documents and adds no duplicates, but sets the built-in fields back to their
            // built-in values.
            documentId = *schoolId + QStringLiteral("__") + builtIn.id;
        }
        batch.set(templates.doc(documentId), data, SetOptions::merged());
    }
    return asFailureOr(batch.commit());
}

FailureOr<std::vector<MessageTemplate>>
CommunicationConfigRepository::getTemplates(const std::optional<QString>& schoolId) const {
    Query query = database_.collection(collections::messageTemplates);
    if (namesSchool(schoolId)) query = query.whereEqualTo(QStringLiteral("schoolId"), *schoolId);
    const PlatformResult<QuerySnapshot> found = query.orderByDocumentId().get();
    // A failed read and an empty collection look the same to the caller, as each return of this
    // method holds a list and not a failure.
    if (!found || found->isEmpty()) return DefaultMessageTemplates::all();
    std::vector<MessageTemplate> templates;
    for (const DocumentSnapshot& document : *found) {
        Json data = documentMapToJson(document.data());
        // Only a document without an "id" field takes the document's own id, which for a school's
        // copy includes the prefix, as in "s1__welcome".
        if (!data.contains("id")) data["id"] = toStd(document.id());
        FailureOr<MessageTemplate> read = messageTemplateFromJson(data);
        // One unreadable template discards those already read, so the caller gets either the full
        // stored list or the built-in one, not a mix.
        if (!read) return DefaultMessageTemplates::all();
        templates.push_back(std::move(*read));
    }
    return templates;
}

} // namespace morvik
