#pragma once

#include "morvik/platform/document_database_backend.h"

#include <QtCore/QStringList>

#include <vector>

namespace morvik {

// How a document names the school it belongs to.
enum class TenantScope {
    field,      // a field of the document holds the school id
    documentId, // the document id is the school id
};

// Who besides the platform (super administrator, service) may read a collection's documents.
enum class TenantReadAccess {
    school,             // members of the document's school
    schoolOrSignIn,     // also, before a profile gives the caller a school, the sign-in look-ups: one document
                        // by id or by a `signInLookupFields` value, showing only its `signInVisibleFields`
    ownProfileOrSchool, // also the user whose uid is the document id
    ownerOrSchool,      // also the user the document belongs to (see `ownerField`)
    platform,           // nobody else
};

// Who besides the platform may write.
enum class TenantWriteAccess {
    school,        // members of the document's school, before and after the write
    ownProfile,    // the user whose uid is the document id, leaving the locked fields as they were
    ownerOrSchool, // also the user the document belongs to, before and after the write
    platform,      // nobody else
};

// One row of the tenant isolation rules. `collection` is a collection path with "*" for each document id
// ("chatRooms/*/messages"); the row "*" applies to every collection without its own row.
struct TenantAccessRule {
    QString collection;
    TenantScope scope = TenantScope::field;
    QString scopeField;
    TenantReadAccess read = TenantReadAccess::school;
    TenantWriteAccess write = TenantWriteAccess::school;
    QStringList lockedFields{};
    // The field holding the uid of the user a document belongs to, or `parentDocumentOwner` for the
    // documents kept under a user's own document ("users/<uid>/tokens").
    QString ownerField{};
    // For `schoolOrSignIn`: the fields sign-in finds a document by (an equality filter, one document at
    // most), and the only fields it shows a caller without a profile.
    QStringList signInLookupFields{};
    QStringList signInVisibleFields{};
};

inline const QString parentDocumentOwner = QStringLiteral("<parent document>");

// The rules of the hosted service: a new collection joins by adding its row.
const std::vector<TenantAccessRule>& tenantAccessRuleTable();

// The stored role text that passes every rule as the platform operator.
inline const QString superAdminRoleText = QStringLiteral("superadmin");

// The identity of the services themselves (account directory, administration tool): not a signed-in
// user, yet not an unauthenticated caller either.
CallerIdentity serviceCallerIdentity();
bool isServiceCaller(const CallerIdentity& caller);

// Evaluates a rule table for each document an operation reads or writes.
class TenantAccessRules final : public DocumentAccessRules {
public:
    explicit TenantAccessRules(std::vector<TenantAccessRule> table = tenantAccessRuleTable());

    bool allows(const DocumentAccessRequest& request) const override;
    // A school user's query must be confined to the own school by an equality filter on the scope field
    // (or the document id); a school user's query of a sign-in look-up collection is free, each document
    // still being asked. A caller without a profile may only make the sign-in look-ups.
    bool allowsQuery(const CallerIdentity& caller, const QuerySpec& query) const override;
    void restrictToVisible(const CallerIdentity& caller, const DocumentKey& key, DocumentMap& data) const override;

    // The row for a collection path: its own, else the "*" row.
    const TenantAccessRule& ruleFor(const QString& collectionPath) const;

private:
    bool allowsRead(const TenantAccessRule& rule, const DocumentAccessRequest& request) const;
    bool allowsWrite(const TenantAccessRule& rule, const DocumentAccessRequest& request) const;

    std::vector<TenantAccessRule> table_;
    TenantAccessRule fallback_;
};

} // namespace morvik
