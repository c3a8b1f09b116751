#pragma once

#include "morvik/platform/document_database_backend.h"
#include "morvik/platform/tenant_access_rule_table.h"

#include <functional>
#include <memory>
#include <optional>

namespace morvik {

// The stored role text that passes every rule as the platform operator.
inline const QString superAdminRoleText = QStringLiteral("superadmin");

// The identity of the services themselves (account directory, administration tool): not a signed-in
// user, yet not an unauthenticated caller either.
CallerIdentity serviceCallerIdentity();
bool isServiceCaller(const CallerIdentity& caller);

// A read of one stored document past the rules (none when it does not exist or cannot be read), for
// rules that decide by another document than the one asked for.
using RuleDocumentLookup = std::function<std::optional<DocumentMap>(const DocumentKey& key)>;

// Evaluates a rule table for each document an operation reads or writes. Without a table (the default)
// only the platform operator and the services get through. Without a look-up, rows that need one let
// none of the callers they name read.
class TenantAccessRules final : public DocumentAccessRules {
public:
    explicit TenantAccessRules(TenantAccessRuleTable table = {}, RuleDocumentLookup lookup = {});

    bool allows(const DocumentAccessRequest& request) const override;
    // A school user's query must be confined to the own school by an equality filter on the scope field
    // (or the document id) and the role must hold a read permission of the row; a school user's query of
    // a sign-in look-up collection is free, each document still being asked. A caller without a profile
    // may only make the sign-in look-ups.
    bool allowsQuery(const CallerIdentity& caller, const QuerySpec& query) const override;
    void restrictToVisible(const CallerIdentity& caller, const DocumentKey& key, DocumentMap& data) const override;

    // The row for a collection path: its own, else the "*" row.
    const TenantAccessRule& ruleFor(const QString& collectionPath) const;
    // Whether the caller's role holds one of the permissions (the role text read as stored roles are:
    // case, surrounding blanks and "_" do not matter).
    bool roleHoldsAny(const CallerIdentity& caller, const QStringList& permissions) const;

private:
    bool allowsRead(const TenantAccessRule& rule, const DocumentAccessRequest& request) const;
    bool allowsWrite(const TenantAccessRule& rule, const DocumentAccessRequest& request) const;

    // Whether the row's lock document for the written document holds `locked` true.
    bool isLockedWrite(const TenantAccessRule& rule, const DocumentAccessRequest& request) const;
    bool allowsLinkedRead(const TenantAccessRule& rule, const DocumentAccessRequest& request) const;
    // A member who reads the records naming their own uid (see `ownRecordReadPermissions`).
    bool readsOwnRecordByPermission(const TenantAccessRule& rule, const CallerIdentity& caller) const;
    // A write the row's own people may make (`TenantWriteAccess::ownPeopleOrSchool`).
    bool isOwnPeopleWrite(const TenantAccessRule& rule, const DocumentAccessRequest& request) const;
    // A create addressed to a user of the caller's school (`TenantWriteAccess::ownerOrSchoolCreates`).
    bool isAddressedWithinSchool(const TenantAccessRule& rule, const DocumentAccessRequest& request) const;
    // The create of the caller's own record (`TenantWriteAccess::ownRecordCreateOrSchool`).
    bool isOwnRecordCreate(const TenantAccessRule& rule, const DocumentAccessRequest& request) const;
    // A holder of the row's own-create permissions asking by id for their own record before it exists.
    bool asksForOwnRecordNotYetCreated(const TenantAccessRule& rule, const DocumentAccessRequest& request) const;
    // A new document of the caller's school made by a holder of one of the row's create permissions.
    bool isOwnSchoolCreate(const TenantAccessRule& rule, const DocumentAccessRequest& request) const;
    // The own row of the collection a document of an `asNamedCollection` row names (a text holding one
    // name, rows named by value); none for any other.
    const TenantAccessRule* namedRow(const TenantAccessRule& rule, const DocumentValue* name) const;
    bool readsNamedCollection(const TenantAccessRule& rule, const CallerIdentity& caller,
                              const DocumentValue* name) const;
    bool writesNamedCollection(const TenantAccessRule& rule, const CallerIdentity& caller,
                               const DocumentMap& data) const;
    // The member list of a `members` row's document: its own, or that of the document its collection is
    // kept under (none while that does not exist, or without a look-up).
    std::optional<QStringList> membersOf(const TenantAccessRule& rule, const DocumentKey& key,
                                         const DocumentMap* data) const;
    bool allowsMembersRead(const TenantAccessRule& rule, const DocumentAccessRequest& request) const;
    bool allowsMembersWrite(const TenantAccessRule& rule, const DocumentAccessRequest& request) const;
    bool allowsMembersQuery(const TenantAccessRule& rule, const CallerIdentity& caller, const QuerySpec& query) const;
    // The people whose records a caller of the row's own-record roles reads: the caller, or the ids
    // listed in the caller's link document.
    QStringList ownPeople(const TenantAccessRule& rule, const CallerIdentity& caller) const;

    TenantAccessRuleTable table_;
    TenantAccessRule fallback_;
    RuleDocumentLookup lookup_;
};

// The rules of `table` for `backend`, looking documents up in it as the service (the rules hold the
// backend weakly, so the backend may hold them).
std::shared_ptr<TenantAccessRules> tenantAccessRulesFor(const std::shared_ptr<DocumentDatabaseBackend>& backend,
                                                        TenantAccessRuleTable table);

} // namespace morvik
