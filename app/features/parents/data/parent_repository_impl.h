#pragma once

#include "app/features/parents/domain/parent_repository.h"
#include "app/core/registers/cloud_register.h"

namespace morvik {

// Parents in the collection `parents` of the document database, for the school in effect: the lists
// hold its parents (those without a school when none is in effect), and a parent of another school,
// taken by id, reads and changes as not found. Writes need `parentManage` of the signed-in user; a
// create needs a school in effect.
class ParentRepositoryImpl final : public ParentRepository {
public:
    ParentRepositoryImpl(DocumentDatabase database, RegisterAccessSources access);

    FailureOr<std::vector<Parent>> getParents(const ParentQueryParams& params) override;
    FailureOr<Parent> getParentById(const QString& id) override;
    FailureOr<Parent> createParent(const Parent& parent) override;
    FailureOr<Parent> updateParent(const Parent& parent) override;
    FailureOr<void> restoreParent(const QString& id) override;
    FailureOr<void> bulkArchive(const QStringList& ids) override;
    FailureOr<void> bulkRestore(const QStringList& ids) override;
    FailureOr<void> bulkDelete(const QStringList& ids) override;

private:
    CloudRegister<Parent> parents_;
};

} // namespace morvik
