#include "document_database/tenant_access_rules.h"

#include <algorithm>

namespace morvik {

namespace {

const QString schoolIdField = QStringLiteral("schoolId");
const QString serviceRoleText = QStringLiteral("service");
const QString anyCollection = QStringLiteral("*");

// "chatRooms/r1/messages" -> "chatRooms/*/messages".
QString collectionPattern(const QString& collectionPath) {
    QStringList segments = collectionPath.split(QLatin1Char('/'));
    for (qsizetype index = 1; index < segments.size(); index += 2)
        segments[index] = anyCollection;
    return segments.join(QLatin1Char('/'));
}

bool isPlatformCaller(const CallerIdentity& caller) {
    return isServiceCaller(caller) || (caller.isAuthenticated() && caller.role == superAdminRoleText);
}

bool isWrite(DocumentAccess access) {
    return access == DocumentAccess::create || access == DocumentAccess::update || access == DocumentAccess::remove;
}

bool belongsToCallerSchool(const TenantAccessRule& rule, const CallerIdentity& caller, const DocumentKey& key,
                           const DocumentMap& data) {
    if (caller.schoolId.isEmpty()) return false;
    if (rule.scope == TenantScope::documentId) return key.id == caller.schoolId;
    const DocumentValue* school = data.find(rule.scopeField);
    return school && school->isText() && school->toText() == caller.schoolId;
}

bool lockedFieldsKept(const TenantAccessRule& rule, const DocumentMap* stored, const DocumentMap* incoming) {
    static const DocumentMap none;
    const DocumentMap& before = stored ? *stored : none;
    const DocumentMap& after = incoming ? *incoming : none;
    return std::all_of(rule.lockedFields.begin(), rule.lockedFields.end(), [&](const QString& field) {
        const DocumentValue* old = before.find(field);
        const DocumentValue* now = after.find(field);
        return old && now ? *old == *now : old == now;
    });
}

// The uid of the user the document belongs to, empty when the rule names no owner or the data none.
QString ownerOf(const TenantAccessRule& rule, const DocumentKey& key, const DocumentMap* data) {
    if (rule.ownerField.isEmpty()) return QString();
    if (rule.ownerField == parentDocumentOwner) {
        const QStringList segments = key.collectionPath.split(QLatin1Char('/'));
        return segments.size() >= 2 ? segments[segments.size() - 2] : QString();
    }
    const DocumentValue* owner = data ? data->find(rule.ownerField) : nullptr;
    return owner && owner->isText() ? owner->toText() : QString();
}

// A caller the rules give no school role yet: nobody signed in, or an account whose profile is missing.
bool hasNoProfile(const CallerIdentity& caller) {
    return !caller.isAuthenticated() || caller.role.isEmpty();
}

// One document found by its id or by a value of a field sign-in looks documents up by.
bool isSignInLookup(const TenantAccessRule& rule, const QuerySpec& query) {
    if (!query.limit || *query.limit > 1) return false;
    return std::any_of(query.filters.begin(), query.filters.end(), [&](const FieldFilter& filter) {
        return filter.op == FilterOperator::equal && filter.value.isText() &&
               (filter.field == documentIdFieldPath || rule.signInLookupFields.contains(filter.field));
    });
}

bool ownedByCaller(const TenantAccessRule& rule, const CallerIdentity& caller, const DocumentKey& key,
                   const DocumentMap* data) {
    return caller.isAuthenticated() && !caller.uid.isEmpty() && ownerOf(rule, key, data) == caller.uid;
}

} // namespace

const std::vector<TenantAccessRule>& tenantAccessRuleTable() {
    // The tenant administration records are written by the platform alone: a school must not lift its
    // own suspension or edit its branches and domains. The bootstrap record holds temporary passwords.
    static const std::vector<TenantAccessRule> table{
        {anyCollection, TenantScope::field, schoolIdField, TenantReadAccess::school, TenantWriteAccess::school},
        // Sign-in checks that the account's school is the one whose code was typed: it needs the id alone.
        {QStringLiteral("schools"),
         TenantScope::documentId,
         {},
         TenantReadAccess::schoolOrSignIn,
         TenantWriteAccess::school,
         {},
         {},
         {QStringLiteral("schoolCode")},
         {QStringLiteral("schoolCode")}},
        {QStringLiteral("school_profile"),
         TenantScope::documentId,
         {},
         TenantReadAccess::school,
         TenantWriteAccess::school},
        {QStringLiteral("users"),
         TenantScope::field,
         schoolIdField,
         TenantReadAccess::ownProfileOrSchool,
         TenantWriteAccess::ownProfile,
         {QStringLiteral("role"), schoolIdField, QStringLiteral("tenantId"), QStringLiteral("schoolCode"),
          QStringLiteral("active")}},
        // A user's own notifications and push tokens are theirs whatever school they name (or none).
        {QStringLiteral("notifications"),
         TenantScope::field,
         schoolIdField,
         TenantReadAccess::ownerOrSchool,
         TenantWriteAccess::ownerOrSchool,
         {},
         QStringLiteral("userId")},
        {QStringLiteral("users/*/tokens"),
         TenantScope::field,
         schoolIdField,
         TenantReadAccess::ownerOrSchool,
         TenantWriteAccess::ownerOrSchool,
         {},
         parentDocumentOwner},
        // ... and that the tenant of the code names that school and is not suspended.
        {QStringLiteral("saas_tenants"),
         TenantScope::field,
         schoolIdField,
         TenantReadAccess::schoolOrSignIn,
         TenantWriteAccess::platform,
         {},
         {},
         {QStringLiteral("schoolCode"), schoolIdField},
         {QStringLiteral("schoolCode"), schoolIdField, QStringLiteral("status")}},
        {QStringLiteral("saas_branches"), TenantScope::field, schoolIdField, TenantReadAccess::school,
         TenantWriteAccess::platform},
        {QStringLiteral("saas_domains"), TenantScope::field, schoolIdField, TenantReadAccess::school,
         TenantWriteAccess::platform},
        {QStringLiteral("saas_branding"), TenantScope::field, schoolIdField, TenantReadAccess::school,
         TenantWriteAccess::platform},
        {QStringLiteral("saas_usage_events"), TenantScope::field, schoolIdField, TenantReadAccess::school,
         TenantWriteAccess::platform},
        {QStringLiteral("saas_role_templates"), TenantScope::field, schoolIdField, TenantReadAccess::school,
         TenantWriteAccess::platform},
        {QStringLiteral("saas_onboarding"), TenantScope::field, schoolIdField, TenantReadAccess::school,
         TenantWriteAccess::platform},
        {QStringLiteral("saas_tenant_bootstrap"), TenantScope::field, schoolIdField, TenantReadAccess::platform,
         TenantWriteAccess::platform},
    };
    return table;
}

CallerIdentity serviceCallerIdentity() {
    return CallerIdentity{QString(), serviceRoleText, QString()};
}

bool isServiceCaller(const CallerIdentity& caller) {
    return !caller.isAuthenticated() && caller.role == serviceRoleText;
}

TenantAccessRules::TenantAccessRules(std::vector<TenantAccessRule> table) : table_(std::move(table)) {
    const auto fallback = std::find_if(table_.begin(), table_.end(),
                                       [](const TenantAccessRule& rule) { return rule.collection == anyCollection; });
    // Without a "*" row an unknown collection is the platform's alone.
    fallback_ = fallback != table_.end() ? *fallback
                                         : TenantAccessRule{anyCollection, TenantScope::field, schoolIdField,
                                                            TenantReadAccess::platform, TenantWriteAccess::platform};
}

const TenantAccessRule& TenantAccessRules::ruleFor(const QString& collectionPath) const {
    const QString pattern = collectionPattern(collectionPath);
    const auto row = std::find_if(table_.begin(), table_.end(),
                                  [&](const TenantAccessRule& rule) { return rule.collection == pattern; });
    return row != table_.end() ? *row : fallback_;
}

bool TenantAccessRules::allows(const DocumentAccessRequest& request) const {
    if (isPlatformCaller(request.caller)) return true;
    const TenantAccessRule& rule = ruleFor(request.key.collectionPath);
    return isWrite(request.access) ? allowsWrite(rule, request) : allowsRead(rule, request);
}

bool TenantAccessRules::allowsQuery(const CallerIdentity& caller, const QuerySpec& query) const {
    if (isPlatformCaller(caller)) return true;
    const TenantAccessRule& rule = ruleFor(query.collectionPath);
    if (rule.read == TenantReadAccess::schoolOrSignIn) return !hasNoProfile(caller) || isSignInLookup(rule, query);
    if (rule.read == TenantReadAccess::ownerOrSchool && caller.isAuthenticated() && !caller.uid.isEmpty()) {
        if (rule.ownerField == parentDocumentOwner) {
            if (ownedByCaller(rule, caller, DocumentKey{query.collectionPath, QString()}, nullptr)) return true;
        } else if (std::any_of(query.filters.begin(), query.filters.end(), [&](const FieldFilter& filter) {
                       return filter.op == FilterOperator::equal && filter.field == rule.ownerField &&
                              filter.value.isText() && filter.value.toText() == caller.uid;
                   })) {
            return true;
        }
    }
    if (!caller.isAuthenticated() || rule.read == TenantReadAccess::platform || caller.schoolId.isEmpty()) return false;
    const QString& confinedField = rule.scope == TenantScope::documentId ? documentIdFieldPath : rule.scopeField;
    return std::any_of(query.filters.begin(), query.filters.end(), [&](const FieldFilter& filter) {
        return filter.op == FilterOperator::equal && filter.field == confinedField && filter.value.isText() &&
               filter.value.toText() == caller.schoolId;
    });
}

bool TenantAccessRules::allowsRead(const TenantAccessRule& rule, const DocumentAccessRequest& request) const {
    const CallerIdentity& caller = request.caller;
    if (rule.read == TenantReadAccess::platform) return false;
    // Before a profile gives the caller a school, only the sign-in look-ups are open (the query was
    // confined to one document by allowsQuery, and restrictToVisible trims what it shows).
    if (hasNoProfile(caller)) {
        if (rule.read == TenantReadAccess::schoolOrSignIn) return true;
        if (!caller.isAuthenticated()) return false;
    }
    if (rule.read == TenantReadAccess::ownProfileOrSchool && request.key.id == caller.uid) return true;
    if (rule.read == TenantReadAccess::ownerOrSchool && ownedByCaller(rule, caller, request.key, request.stored))
        return true;
    // A missing document shows nothing of any school.
    if (!request.stored) return true;
    return belongsToCallerSchool(rule, caller, request.key, *request.stored);
}

void TenantAccessRules::restrictToVisible(const CallerIdentity& caller, const DocumentKey& key,
                                          DocumentMap& data) const {
    if (isPlatformCaller(caller) || !hasNoProfile(caller)) return;
    const TenantAccessRule& rule = ruleFor(key.collectionPath);
    if (rule.read != TenantReadAccess::schoolOrSignIn) return;
    for (const QString& field : data.keys())
        if (!rule.signInVisibleFields.contains(field)) data.remove(field);
}

bool TenantAccessRules::allowsWrite(const TenantAccessRule& rule, const DocumentAccessRequest& request) const {
    const CallerIdentity& caller = request.caller;
    if (!caller.isAuthenticated()) return false;
    switch (rule.write) {
    case TenantWriteAccess::platform:
        return false;
    case TenantWriteAccess::ownProfile:
        return request.access != DocumentAccess::remove && request.key.id == caller.uid &&
               lockedFieldsKept(rule, request.stored, request.incoming);
    case TenantWriteAccess::ownerOrSchool:
        // The owner keeps the document theirs: it may not be handed to someone else.
        if ((!request.stored || ownedByCaller(rule, caller, request.key, request.stored)) &&
            (!request.incoming || ownedByCaller(rule, caller, request.key, request.incoming)))
            return true;
        break;
    case TenantWriteAccess::school:
        break;
    }
    // The document must be the caller's school's both before and after: no moving documents between schools.
    if (request.stored && !belongsToCallerSchool(rule, caller, request.key, *request.stored)) return false;
    if (request.incoming && !belongsToCallerSchool(rule, caller, request.key, *request.incoming)) return false;
    return true;
}

} // namespace morvik
