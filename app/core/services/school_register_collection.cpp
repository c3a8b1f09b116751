/*
 * Gives one collection of school records its reads and permission-checked writes. Each write first
 * asks mayChange whether the current user holds the manage permission and returns that failure
 * before touching the database; list and read make no such check. User and school are fetched
 * through access_ on every call, so a change of either takes effect at once. Archiving is an
 * ordinary field update, and list uses that field to separate the two groups.
 */
#include "app/core/services/school_register_collection.h"

#include "app/core/session/require_permission.h"

namespace morvik {

namespace {

const QString registerSchoolIdField = QStringLiteral("schoolId");
const QString registerArchivedField = QStringLiteral("archived");
const QString registerUpdatedAtField = QStringLiteral("updatedAt");

// Shared by setArchived and bulk so that both also renew the update time.
DocumentMap registerArchivedChange(bool archived) {
    return DocumentMap{{registerArchivedField, archived}, {registerUpdatedAtField, FieldValue::serverTimestamp()}};
}

} // namespace

SchoolRegisterCollection::SchoolRegisterCollection(DocumentDatabase database, QString collection,
                                                   RegisterAccessSources access, AppPermission manage)
    : database_(std::move(database)), collection_(std::move(collection)), access_(std::move(access)), manage_(manage) {}

CollectionReference SchoolRegisterCollection::documents() const {
    return database_.collection(collection_);
}

std::optional<AppUser> SchoolRegisterCollection::currentUser() const {
    // The source is an optional callable; without one there is no user, and the permission check
    // gets std::nullopt.
    return access_.currentUser ? access_.currentUser() : std::nullopt;
}

QString SchoolRegisterCollection::school() const {
    // Neither a missing source nor a source without a school is an error here: both give an empty
    // text, which list and create then use as the school id.
    return (access_.schoolInEffect ? access_.schoolInEffect() : std::nullopt).value_or(QString());
}

FailureOr<QuerySnapshot> SchoolRegisterCollection::list(bool archived) const {
    return asFailureOr(
        documents().whereEqualTo(registerSchoolIdField, school()).whereEqualTo(registerArchivedField, archived).get());
}

FailureOr<std::optional<DocumentSnapshot>> SchoolRegisterCollection::read(const QString& id) const {
    auto snapshot = documents().doc(id).get();
    if (!snapshot) return failureOf(snapshot.error());
    // A document that does not exist is a success holding an empty optional, so callers must check
    // both layers.
    if (!snapshot->exists()) return std::optional<DocumentSnapshot>();
    return std::optional<DocumentSnapshot>(std::move(*snapshot));
}

FailureOr<void> SchoolRegisterCollection::mayChange() const {
    return requirePermission(currentUser(), manage_);
}

FailureOr<QString> SchoolRegisterCollection::create(DocumentMap data) const {
    if (auto allowed = mayChange(); !allowed) return allowed.failure();
    // Set after the caller's data arrives, so these three fields replace any values it brought.
    // The archived field is not set here; it has to come with the data for list to find the
    // record.
    data.set(registerSchoolIdField, school());
    data.set(QStringLiteral("createdAt"), FieldValue::serverTimestamp());
    data.set(registerUpdatedAtField, FieldValue::serverTimestamp());
    auto added = documents().add(data);
    if (!added) return failureOf(added.error());
    return added->id();
}

FailureOr<void> SchoolRegisterCollection::update(const QString& id, DocumentMap data) const {
    if (auto allowed = mayChange(); !allowed) return allowed;
    // The update time is put in last and overrides one supplied by the caller.
    data.set(registerUpdatedAtField, FieldValue::serverTimestamp());
    return asFailureOr(documents().doc(id).update(data));
}

FailureOr<void> SchoolRegisterCollection::setArchived(const QString& id, bool archived) const {
    if (auto allowed = mayChange(); !allowed) return allowed;
    return asFailureOr(documents().doc(id).update(registerArchivedChange(archived)));
}

FailureOr<void> SchoolRegisterCollection::remove(const QString& id) const {
    if (auto allowed = mayChange(); !allowed) return allowed;
    return asFailureOr(documents().doc(id).remove());
}

FailureOr<void> SchoolRegisterCollection::bulk(const QStringList& ids, BulkWrite kind) const {
    // One check covers the whole list, as every id needs the same permission.
    if (auto allowed = mayChange(); !allowed) return allowed;
    // Changes are collected first and sent by a single commit, so there is one result for all ids
    // and not one per id.
    WriteBatch batch = database_.batch();
    for (const QString& id : ids) {
        const DocumentReference document = documents().doc(id);
        if (kind == BulkWrite::remove)
            batch.remove(document);
        else
            batch.update(document, registerArchivedChange(kind == BulkWrite::archive));
    }
    return asFailureOr(batch.commit());
}

} // namespace morvik
