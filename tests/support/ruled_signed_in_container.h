#pragma once

#include "app/core/session/user_role.h"
#include "app/shell/tenant_access_rule_table.h"

#include "document_database/tenant_access_rules.h"
#include "platform/document_database/document_database_fixture.h"
#include "support/signed_in_container.h"
#include "support/temporary_folder.h"

#include <memory>
#include <optional>

namespace morvik::testing {

// The signed-in user as the document database knows its caller; nobody when none is signed in.
inline CallerIdentity ruledCallerOf(const std::optional<AppUser>& user) {
    if (!user) return {};
    return {user->uid, userRoleString(user->role), user->schoolId.value_or(QString())};
}

// Which rules a test database keeps: the application's, or none where a test shows what a screen does
// with data its user's role is refused under them.
enum class TestAccessRules { application, none };

// A document database of the given backend (in memory unless told) under the application's access rules,
// as a signed-in user sees it and, past the rules, as a test arranges and inspects it.
class RuledDocuments {
public:
    explicit RuledDocuments(const std::optional<AppUser>& user, TestAccessRules rules = TestAccessRules::application,
                            const BackendKind& backend = memoryBackend())
        : ruledBackend_(backend.make(folder_.path(), systemCommitTime)),
          asUser_(std::make_shared<DocumentDatabase>(ruledBackend_, ruledCallerOf(user))) {
        if (rules == TestAccessRules::application)
            ruledBackend_->setAccessRules(tenantAccessRulesFor(ruledBackend_, tenantAccessRuleTable()));
    }
    RuledDocuments(const std::optional<AppUser>& user, const BackendKind& backend)
        : RuledDocuments(user, TestAccessRules::application, backend) {}

    // What is stored, read and written past the rules.
    DocumentDatabase service() const { return DocumentDatabase(ruledBackend_, serviceCallerIdentity()); }
    // The in-memory backend, to inject failures (null over another backend).
    std::shared_ptr<MemoryDocumentDatabase> ruledBackend() const {
        return std::dynamic_pointer_cast<MemoryDocumentDatabase>(ruledBackend_);
    }
    // The database as the signed-in user, for a container's `documentDatabaseProvider`.
    const std::shared_ptr<DocumentDatabase>& asSignedInUser() const { return asUser_; }

private:
    TemporaryFolder folder_;
    std::shared_ptr<DocumentDatabaseBackend> ruledBackend_;
    std::shared_ptr<DocumentDatabase> asUser_;
};

// A SignedInContainer whose document database is under the application's access rules and answers as
// the signed-in user, so that a test sees what the user's role may read and write.
class RuledSignedInContainer : public RuledDocuments, public SignedInContainer {
public:
    explicit RuledSignedInContainer(std::optional<AppUser> user, const BackendKind& backend = memoryBackend())
        : RuledDocuments(user, backend), SignedInContainer(std::move(user), asSignedInUser()) {}
};

} // namespace morvik::testing
