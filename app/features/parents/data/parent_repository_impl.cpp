#include "app/features/parents/data/parent_repository_impl.h"

#include "app/core/session/require_permission.h"
#include "app/features/parents/data/parent_dto.h"
#include "morvik/platform/collection_names.h"

namespace morvik {

namespace {

// The list never holds more than this, whatever the parameters ask.
constexpr qsizetype parentListCap = 20;

const QString schoolIdField = QStringLiteral("schoolId");

Failure parentNotFound() {
    return GenericFailure(QStringLiteral("Parent not found"));
}

DocumentMap archivedChange(bool archived) {
    return DocumentMap{{QStringLiteral("archived"), archived},
                       {QStringLiteral("updatedAt"), FieldValue::serverTimestamp()}};
}

bool matchesSearch(const Parent& parent, const QString& needle) {
    return parent.fatherName.toLower().contains(needle) || parent.motherName.toLower().contains(needle) ||
           parent.parentId.toLower().contains(needle);
}

// Any school's parent is in reach when no school is in effect.
bool ofSchool(const DocumentSnapshot& document, const std::optional<QString>& school) {
    if (!school) return true;
    const DocumentValue stored = document.get(schoolIdField);
    return stored.isText() && stored.toText() == *school;
}

} // namespace

ParentRepositoryImpl::ParentRepositoryImpl(DocumentDatabase database, RegisterAccessSources access)
    : database_(std::move(database)), access_(std::move(access)) {}

CollectionReference ParentRepositoryImpl::parents() const {
    return database_.collection(collections::parents);
}

std::optional<AppUser> ParentRepositoryImpl::currentUser() const {
    return access_.currentUser ? access_.currentUser() : std::nullopt;
}

std::optional<QString> ParentRepositoryImpl::schoolInEffect() const {
    return access_.schoolInEffect ? access_.schoolInEffect() : std::nullopt;
}

FailureOr<std::vector<Parent>> ParentRepositoryImpl::getParents(const ParentQueryParams& params) {
    auto snapshot = parents()
                        .whereEqualTo(schoolIdField, schoolInEffect().value_or(QString()))
                        .whereEqualTo(QStringLiteral("archived"), params.archived)
                        .get();
    if (!snapshot) return failureOf(snapshot.error());

    const QString needle = params.searchQuery.value_or(QString()).toLower();
    std::vector<Parent> list;
    for (const DocumentSnapshot& document : *snapshot) {
        auto parent = parentFromDocument(document);
        if (!parent) return parent.failure();
        // Every document is read, so one that does not fit fails the list even past the cut.
        if (qsizetype(list.size()) < parentListCap && (needle.isEmpty() || matchesSearch(*parent, needle)))
            list.push_back(std::move(*parent));
    }
    return list;
}

FailureOr<Parent> ParentRepositoryImpl::getParentById(const QString& id) {
    auto snapshot = parents().doc(id).get();
    if (!snapshot) return failureOf(snapshot.error());
    if (!snapshot->exists() || !ofSchool(*snapshot, schoolInEffect())) return parentNotFound();
    return parentFromDocument(*snapshot);
}

FailureOr<void> ParentRepositoryImpl::mayChange(const QStringList& ids) const {
    if (auto allowed = requirePermission(currentUser(), AppPermission::parentManage); !allowed) return allowed;
    const std::optional<QString> own = schoolInEffect();
    for (const QString& id : ids) {
        auto stored = parents().doc(id).get();
        if (!stored) return failureOf(stored.error());
        if (stored->exists() && !ofSchool(*stored, own)) return parentNotFound();
    }
    return {};
}

FailureOr<Parent> ParentRepositoryImpl::createParent(const Parent& parent) {
    if (auto allowed = requirePermission(currentUser(), AppPermission::parentManage); !allowed)
        return allowed.failure();
    const std::optional<QString> own = schoolInEffect();
    if (!own || own->isEmpty()) return noSchoolInEffect();
    DocumentMap data = parentToDocument(parent);
    data.set(schoolIdField, *own);
    data.set(QStringLiteral("createdAt"), FieldValue::serverTimestamp());
    data.set(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    auto added = parents().add(data);
    if (!added) return failureOf(added.error());
    Parent stored = parent;
    stored.id = added->id();
    return stored;
}

FailureOr<Parent> ParentRepositoryImpl::updateParent(const Parent& parent) {
    if (auto allowed = mayChange({parent.id}); !allowed) return allowed.failure();
    DocumentMap data = parentToDocument(parent);
    data.set(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    if (auto updated = parents().doc(parent.id).update(data); !updated) return failureOf(updated.error());
    return parent;
}

FailureOr<void> ParentRepositoryImpl::restoreParent(const QString& id) {
    if (auto allowed = mayChange({id}); !allowed) return allowed;
    return asFailureOr(parents().doc(id).update(archivedChange(false)));
}

FailureOr<void> ParentRepositoryImpl::write(const QStringList& ids, Write kind) {
    if (auto allowed = mayChange(ids); !allowed) return allowed;
    WriteBatch batch = database_.batch();
    for (const QString& id : ids) {
        const DocumentReference document = parents().doc(id);
        if (kind == Write::remove)
            batch.remove(document);
        else
            batch.update(document, archivedChange(kind == Write::archive));
    }
    return asFailureOr(batch.commit());
}

FailureOr<void> ParentRepositoryImpl::bulkArchive(const QStringList& ids) {
    return write(ids, Write::archive);
}

FailureOr<void> ParentRepositoryImpl::bulkRestore(const QStringList& ids) {
    return write(ids, Write::restore);
}

FailureOr<void> ParentRepositoryImpl::bulkDelete(const QStringList& ids) {
    return write(ids, Write::remove);
}

} // namespace morvik
