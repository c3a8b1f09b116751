#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/parents/domain/parent.h"

#include <QtCore/QStringList>

#include <vector>

namespace morvik {

// What `getParentById` answers for a parent that is not there or not of the school: GenericFailure
// "Parent not found".
Failure parentNotFound();

// The one interface to the parent register. Every operation answers with its value or a failure.
class ParentRepository {
public:
    virtual ~ParentRepository() = default;

    // At most 20 parents of the school with the asked `archived` value, narrowed by the search.
    virtual FailureOr<std::vector<Parent>> getParents(const ParentQueryParams& params) = 0;
    // `parentNotFound()` when there is none of the school.
    virtual FailureOr<Parent> getParentById(const QString& id) = 0;
    // The parent given with the id the database chose; the given id is ignored.
    virtual FailureOr<Parent> createParent(const Parent& parent) = 0;
    // The parent given; its id names the document to change.
    virtual FailureOr<Parent> updateParent(const Parent& parent) = 0;
    virtual FailureOr<void> restoreParent(const QString& id) = 0;
    // Each bulk operation is one write: all of the ids change, or none.
    virtual FailureOr<void> bulkArchive(const QStringList& ids) = 0;
    virtual FailureOr<void> bulkRestore(const QStringList& ids) = 0;
    virtual FailureOr<void> bulkDelete(const QStringList& ids) = 0;
};

} // namespace morvik
