#pragma once

#include "app/features/parents/data/parent_repository_impl.h"

#include "support/register_fake_switch.h"

#include <vector>

namespace morvik::testing {

// The parent register as the application has it, over a document database (an in-memory one without
// access rules of its own unless given one), with a failure switch and a call log; the list questions
// are kept as asked.
class ParentRegisterFake final : public ParentRepository, public RegisterFakeSwitch {
public:
    // Over a database of its own, for `user`.
    explicit ParentRegisterFake(std::optional<AppUser> user = RegisterFakeAccess::schoolAdmin());
    // Over `documents`, for `user`.
    ParentRegisterFake(DocumentDatabase documents, std::optional<AppUser> user);

    // Stores `parent` under its id, as the register stores it.
    void seed(const Parent& parent);

    RegisterFakeAccess& access() { return access_; }

    std::vector<ParentQueryParams> asked;

    FailureOr<std::vector<Parent>> getParents(const ParentQueryParams& params) override;
    FailureOr<Parent> getParentById(const QString& id) override;
    FailureOr<Parent> createParent(const Parent& parent) override;
    FailureOr<Parent> updateParent(const Parent& parent) override;
    FailureOr<void> restoreParent(const QString& id) override;
    FailureOr<void> bulkArchive(const QStringList& ids) override;
    FailureOr<void> bulkRestore(const QStringList& ids) override;
    FailureOr<void> bulkDelete(const QStringList& ids) override;

private:
    DocumentDatabase documents_;
    RegisterFakeAccess access_;
    ParentRepositoryImpl register_;
};

} // namespace morvik::testing
