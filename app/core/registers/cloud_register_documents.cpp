#include "app/core/registers/cloud_register_documents.h"

#include "app/core/session/require_permission.h"

#include <algorithm>

namespace morvik {

namespace {

const QString cloudRegisterArchivedField = QStringLiteral("archived");
const QString cloudRegisterCreatedAtField = QStringLiteral("createdAt");
const QString cloudRegisterUpdatedAtField = QStringLiteral("updatedAt");

DocumentMap cloudRegisterArchivedChange(bool archived) {
    return DocumentMap{{cloudRegisterArchivedField, archived},
                       {cloudRegisterUpdatedAtField, FieldValue::serverTimestamp()}};
}

} // namespace

std::optional<std::size_t> CloudRegisterListQuery::cutWithin(const std::optional<std::size_t>& cap) const {
    if (!cap) return limit;
    if (!limit) return cap;
    return std::min(*cap, *limit);
}

QString CloudRegisterListQuery::loweredSearch() const {
    return search.value_or(QString()).toLower();
}

CloudRegisterDocuments::CloudRegisterDocuments(DocumentDatabase database, RegisterAccessSources access,
                                               CloudRegisterRules rules)
    : database_(std::move(database)), access_(std::move(access)), rules_(std::move(rules)) {}

CollectionReference CloudRegisterDocuments::collection() const {
    return database_.collection(rules_.collection);
}

FailureOr<void> CloudRegisterDocuments::mayWrite() const {
    const std::optional<AppUser> user = access_.signedInUser();
    for (AppPermission writer : rules_.writers)
        if (requirePermission(user, writer)) return {};
    if (rules_.writers.empty()) return requirePermission(user, std::initializer_list<AppPermission>{});
    return requirePermission(user, rules_.writers.front());
}

bool CloudRegisterDocuments::ofSchoolInEffect(const DocumentSnapshot& document) const {
    const std::optional<QString> school = access_.school();
    if (rules_.byIdSchoolCheck == ByIdSchoolCheck::accessRules) return true;
    if (rules_.byIdSchoolCheck == ByIdSchoolCheck::schoolInEffect && !school) return true;
    const DocumentValue stored = document.get(rules_.schoolField);
    return stored.isText() && stored.toText() == school.value_or(QString());
}

FailureOr<void> CloudRegisterDocuments::mayChange(const QStringList& ids) const {
    if (auto allowed = mayWrite(); !allowed) return allowed;
    const bool everySchoolInReach = rules_.byIdSchoolCheck == ByIdSchoolCheck::accessRules ||
                                    (rules_.byIdSchoolCheck == ByIdSchoolCheck::schoolInEffect && !access_.school());
    if (everySchoolInReach) return {};
    for (const QString& id : ids) {
        auto stored = collection().doc(id).get();
        if (!stored) return failureOf(stored.error());
        if (stored->exists() && !ofSchoolInEffect(*stored)) return rules_.notFound;
    }
    return {};
}

FailureOr<QuerySnapshot> CloudRegisterDocuments::list(const CloudRegisterListQuery& query) const {
    Query selected = collection();
    if (rules_.listScope == ListScope::schoolInEffect)
        selected = selected.whereEqualTo(rules_.schoolField, access_.school().value_or(QString()));
    for (const auto& [field, value] : query.equalTo)
        selected = selected.whereEqualTo(field, value);
    if (rules_.archivable) selected = selected.whereEqualTo(cloudRegisterArchivedField, query.archived);
    return asFailureOr(selected.get());
}

FailureOr<DocumentSnapshot> CloudRegisterDocuments::byId(const QString& id) const {
    auto snapshot = collection().doc(id).get();
    if (!snapshot) return failureOf(snapshot.error());
    if (!snapshot->exists() || !ofSchoolInEffect(*snapshot)) return rules_.notFound;
    return std::move(*snapshot);
}

FailureOr<QString> CloudRegisterDocuments::schoolOfNewRecord(const QString& recordSchool) const {
    switch (rules_.schoolOnCreate) {
    case SchoolOnCreate::inEffectOrEmpty:
        return access_.school().value_or(QString());
    case SchoolOnCreate::inEffectRequired: {
        const std::optional<QString> school = access_.school();
        if (!school || school->isEmpty()) return noSchoolInEffect();
        return *school;
    }
    case SchoolOnCreate::fromRecord:
        if (recordSchool.isEmpty()) return noSchoolInEffect();
        return recordSchool;
    }
    return noSchoolInEffect();
}

FailureOr<QString> CloudRegisterDocuments::create(DocumentMap data, const QString& recordSchool) const {
    if (auto allowed = mayWrite(); !allowed) return allowed.failure();
    const FailureOr<QString> school = schoolOfNewRecord(recordSchool);
    if (!school) return school.failure();
    if (rules_.schoolOnCreate != SchoolOnCreate::fromRecord) data.set(rules_.schoolField, *school);
    data.set(cloudRegisterCreatedAtField, FieldValue::serverTimestamp());
    data.set(cloudRegisterUpdatedAtField, FieldValue::serverTimestamp());
    auto added = collection().add(data);
    if (!added) return failureOf(added.error());
    return added->id();
}

FailureOr<void> CloudRegisterDocuments::update(const QString& id, DocumentMap data) const {
    if (auto allowed = mayChange({id}); !allowed) return allowed;
    if (rules_.updateKeepsCreationTime) data.remove(cloudRegisterCreatedAtField);
    data.set(cloudRegisterUpdatedAtField, FieldValue::serverTimestamp());
    return asFailureOr(collection().doc(id).update(data));
}

FailureOr<void> CloudRegisterDocuments::setArchived(const QString& id, bool archived) const {
    if (auto allowed = mayChange({id}); !allowed) return allowed;
    return asFailureOr(collection().doc(id).update(cloudRegisterArchivedChange(archived)));
}

FailureOr<void> CloudRegisterDocuments::remove(const QString& id) const {
    if (auto allowed = mayChange({id}); !allowed) return allowed;
    return asFailureOr(collection().doc(id).remove());
}

FailureOr<void> CloudRegisterDocuments::bulk(const QStringList& ids, BulkWrite kind) const {
    if (auto allowed = mayChange(ids); !allowed) return allowed;
    if (ids.isEmpty()) return {};
    WriteBatch batch = database_.batch();
    for (const QString& id : ids) {
        const DocumentReference document = collection().doc(id);
        if (kind == BulkWrite::remove)
            batch.remove(document);
        else
            batch.update(document, cloudRegisterArchivedChange(kind == BulkWrite::archive));
    }
    return asFailureOr(batch.commit());
}

} // namespace morvik
