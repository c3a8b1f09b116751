#pragma once

#include "app/features/parents/domain/parent_repository.h"
#include "app/core/session/register_access.h"
#include "morvik/platform/document_database.h"

#include <optional>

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
    enum class Write { archive, restore, remove };

    CollectionReference parents() const;
    std::optional<AppUser> currentUser() const;
    std::optional<QString> schoolInEffect() const;

    // The permission, and that every stored one of the ids is of the school; a missing document is
    // left to the write, which fails with the database's own error.
    FailureOr<void> mayChange(const QStringList& ids) const;
    FailureOr<void> write(const QStringList& ids, Write kind);

    DocumentDatabase database_;
    RegisterAccessSources access_;
};

} // namespace morvik
