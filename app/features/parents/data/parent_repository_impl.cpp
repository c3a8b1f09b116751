/*
 * Implements the parent register by handing each operation to one generic cloud register. What is
 * particular to parents sits in the form built here: the collection, the permission to write, the
 * list cap, the conversions and the searched texts. The methods only translate between the
 * repository's interface and that register.
 */
#include "app/features/parents/data/parent_repository_impl.h"

#include "app/features/parents/data/parent_dto.h"
#include "app/core/session/core_collections.h"

namespace morvik {

namespace {

// The texts a list search is matched against: both names and the school's own code, but not phone
// numbers or the address.
QStringList parentSearchTexts(const Parent& parent) {
    return {parent.fatherName, parent.motherName, parent.parentId};
}

// A list never holds more than 20 parents, whatever the parameters ask.
CloudRegisterForm<Parent> parentRegisterForm() {
    return {.rules = {.collection = collections::parents,
                      .notFound = parentNotFound(),
                      .writers = {AppPermission::parentManage},
                      .listCap = 20},
            .fromDocument = parentFromDocument,
            .toDocument = parentToDocument,
            .searchTexts = parentSearchTexts};
}

} // namespace

Failure parentNotFound() {
    return GenericFailure(QStringLiteral("Parent not found"));
}

ParentRepositoryImpl::ParentRepositoryImpl(DocumentDatabase database, RegisterAccessSources access)
    : parents_(std::move(database), std::move(access), parentRegisterForm()) {}

// Only the archived flag and the search are passed on. Offset, limit and sorting have no effect
// here: a limit of 50 still yields at most 20 parents.
FailureOr<std::vector<Parent>> ParentRepositoryImpl::getParents(const ParentQueryParams& params) {
    return parents_.list({.archived = params.archived, .search = params.searchQuery});
}

FailureOr<Parent> ParentRepositoryImpl::getParentById(const QString& id) {
    return parents_.byId(id);
}

FailureOr<Parent> ParentRepositoryImpl::createParent(const Parent& parent) {
    return parents_.create(parent);
}

FailureOr<Parent> ParentRepositoryImpl::updateParent(const Parent& parent) {
    return parents_.update(parent);
}

FailureOr<void> ParentRepositoryImpl::restoreParent(const QString& id) {
    return parents_.setArchived(id, false);
}

// The three bulk methods share one register call and differ only in the kind of write.
FailureOr<void> ParentRepositoryImpl::bulkArchive(const QStringList& ids) {
    return parents_.bulk(ids, BulkWrite::archive);
}

FailureOr<void> ParentRepositoryImpl::bulkRestore(const QStringList& ids) {
    return parents_.bulk(ids, BulkWrite::restore);
}

FailureOr<void> ParentRepositoryImpl::bulkDelete(const QStringList& ids) {
    return parents_.bulk(ids, BulkWrite::remove);
}

} // namespace morvik
