/*
 * Decides, from a table with one row per collection pattern, whether a caller may read, write or
 * query documents, with the caller's school as the boundary between tenants. Platform callers pass
 * at once; for others the collection's row is picked, and its read and write modes choose the
 * checks that run. A single document is judged by its stored and incoming data, a query only by
 * its path, filters and limit. Some checks fetch further documents (links, locks, parents,
 * addressees) through a lookup function given at construction. The rules stay as constructed, so
 * no decision depends on an earlier one. What a caller without a profile reads must still be
 * trimmed by restrictToVisible.
 */
#include "document_database/tenant_access_rules.h"

#include "auth/account_rules.h"

#include <algorithm>

namespace morvik {

namespace {

// The scope field of the fallback row the constructor makes up when the table has no "*" row; rows
// of the table name their own.
const QString schoolIdField = QStringLiteral("schoolId");
const QString serviceRoleText = QStringLiteral("service");
const QString anyCollection = QStringLiteral("*");

// "chatRooms/r1/messages" -> "chatRooms/*/messages".
QString collectionPattern(const QString& collectionPath) {
    // Collections stand at even positions of the path and document ids at odd ones, so only the
    // odd segments are replaced; a top-level path of one segment comes back unchanged.
    QStringList segments = collectionPath.split(QLatin1Char('/'));
    for (qsizetype index = 1; index < segments.size(); index += 2)
        segments[index] = anyCollection;
    return segments.join(QLatin1Char('/'));
}

// A service caller is by definition not signed in, so it needs its own test beside the super admin
// role. The public decisions ask this before they look for a row, so no row can restrict these
// callers.
bool isPlatformCaller(const CallerIdentity& caller) {
    return isServiceCaller(caller) || (caller.isAuthenticated() && caller.role == superAdminRoleText);
}

bool isWrite(DocumentAccess access) {
    return access == DocumentAccess::create || access == DocumentAccess::update || access == DocumentAccess::remove;
}

// "schools/s1/inventory_items" -> "s1"; empty for a top-level collection.
QString parentDocumentId(const QString& collectionPath) {
    // With three segments the one before the last, index 1, is the parent's id. The empty result
    // for shorter paths never counts as a match, because callers of this function rule out an
    // empty school id first.
    const QStringList segments = collectionPath.split(QLatin1Char('/'));
    return segments.size() >= 3 ? segments[segments.size() - 2] : QString();
}

// Finds the document's school as the row's scope says: in its own id, in its parent's id or in a
// text field of its data. Only the last of these reads `data`, so under the two id scopes the
// stored and the incoming side of a write give the same answer.
bool belongsToCallerSchool(const TenantAccessRule& rule, const CallerIdentity& caller, const DocumentKey& key,
                           const DocumentMap& data) {
    // Without this a caller with no school would match a document whose school field is an empty
    // text, or a top-level collection, whose parent id is empty.
    if (caller.schoolId.isEmpty()) return false;
    if (rule.scope == TenantScope::documentId) return key.id == caller.schoolId;
    if (rule.scope == TenantScope::parentDocument) return parentDocumentId(key.collectionPath) == caller.schoolId;
    const DocumentValue* school = data.find(rule.scopeField);
    return school && school->isText() && school->toText() == caller.schoolId;
}

// Whether a write leaves, if any document, one whose id begins with its scope text and "__" (see
// `idPrefixedByScope`).
bool keepsIdPrefixedByScope(const TenantAccessRule& rule, const DocumentKey& key, const DocumentMap* incoming) {
    if (!rule.idPrefixedByScope || rule.scope != TenantScope::field || !incoming) return true;
    const DocumentValue* school = incoming->find(rule.scopeField);
    // For the scope text "s1" the id must begin with "s1__"; "s10__x" fails, because the separator
    // marks where the school's part ends. A written document without a scope text fails too.
    return school && school->isText() && key.id.startsWith(school->toText() + QStringLiteral("__"));
}

// Goes by the id alone. allowsWrite refuses a write to such an id outright, while reading one
// through the shared path also needs the document to name no school.
bool isSharedDocument(const TenantAccessRule& rule, const DocumentKey& key) {
    return rule.sharedDocumentIds.contains(key.id);
}

// A shared document that names no school (see `sharedDocumentIds`); a missing one shows nothing either.
bool isSharedUnscopedDocument(const TenantAccessRule& rule, const DocumentKey& key, const DocumentMap* data) {
    if (!isSharedDocument(rule, key)) return false;
    const DocumentValue* school = data ? data->find(rule.scopeField) : nullptr;
    // An absent field, a value that is not text and an empty text all count as naming no school. A
    // shared id whose document does name one gets nothing here and is left to the other read
    // checks.
    return !school || !school->isText() || school->toText().isEmpty();
}

// Whether every field that the write adds, alters or removes is one of `editable`.
bool onlyFieldsChanged(const QStringList& editable, const DocumentMap* stored, const DocumentMap* incoming) {
    // A missing side reads as a document without fields, so on a create every incoming field
    // counts as added and on a removal every stored field counts as removed.
    static const DocumentMap none;
    const DocumentMap& before = stored ? *stored : none;
    const DocumentMap& after = incoming ? *incoming : none;
    // The keys of both sides are needed: the stored ones reveal removed fields, the incoming ones
    // added fields. A field on both sides is merely checked twice.
    QStringList fields = before.keys();
    fields << after.keys();
    return std::all_of(fields.begin(), fields.end(), [&](const QString& field) {
        if (editable.contains(field)) return true;
        const DocumentValue* old = before.find(field);
        const DocumentValue* now = after.find(field);
        // Values are compared only when both sides hold the field. Otherwise the two pointers are
        // compared, and as one of them is null and the other is not, the field counts as changed.
        return old && now ? *old == *now : old == now;
    });
}

// Whether every field that the write adds, alters or removes is one the owner may change.
bool onlyEditableFieldsChanged(const TenantAccessRule& rule, const DocumentMap* stored, const DocumentMap* incoming) {
    return onlyFieldsChanged(rule.ownerEditableFields, stored, incoming);
}

// Whether an update of a document of the caller's school leaves it as it was but for the caller's uid
// added at the end of its receipt list (an absent list reads as an empty one).
bool addsOnlyOwnReceipt(const TenantAccessRule& rule, const DocumentAccessRequest& request) {
    const CallerIdentity& caller = request.caller;
    if (request.access != DocumentAccess::update || !request.stored || !request.incoming || caller.uid.isEmpty() ||
        rule.receiptField.isEmpty())
        return false;
    // Both sides are checked, as in allowsWrite, because a granted receipt returns before the
    // school checks at the end of that method.
    if (!belongsToCallerSchool(rule, caller, request.key, *request.stored) ||
        !belongsToCallerSchool(rule, caller, request.key, *request.incoming))
        return false;
    // Once every other field is known to be equal, the receipt list is all that is left to
    // compare.
    if (!onlyFieldsChanged({rule.receiptField}, request.stored, request.incoming)) return false;
    const DocumentValue* before = request.stored->find(rule.receiptField);
    const DocumentValue* after = request.incoming->find(rule.receiptField);
    if ((before && !before->isList()) || !after || !after->isList()) return false;
    DocumentList added = before ? before->toList() : DocumentList{};
    // An unchanged list passes as well, so repeating a write does no harm. From the stored list
    // [a, b] the caller c may write [a, b] or [a, b, c], but not [a, c] or [c, a, b], since order
    // and earlier entries must stay.
    if (after->toList() == added) return true;
    added.push_back(DocumentValue(caller.uid));
    return after->toList() == added;
}

// The stored form of a role name of the rule table ("schoolAdmin" is stored "schooladmin"). A caller's
// or a document's role text is compared as it stands: " School_Admin" names no role.
QString foldedRole(const QString& role) {
    // Folds the table's spelling only: "schoolAdmin" and "school_admin" both become "schooladmin",
    // while hyphens and inner spaces stay.
    return role.trimmed().toLower().remove(QLatin1Char('_'));
}

// allowsWrite asks this of the stored document, so that a school's writer cannot alter a profile
// that already holds the platform's role. A row without a role field, or a missing document, names
// none.
bool namesPlatformRole(const TenantAccessRule& rule, const DocumentMap* data) {
    if (rule.roleField.isEmpty() || !data) return false;
    const DocumentValue* role = data->find(rule.roleField);
    return role && role->isText() && role->toText() == superAdminRoleText;
}

// Whether a document a school writes names, if any role, one of a school's roles exactly as stored.
bool namesNoOtherThanSchoolRole(const TenantAccessRule& rule, const DocumentMap* data) {
    if (rule.roleField.isEmpty() || !data) return true;
    const DocumentValue* role = data->find(rule.roleField);
    if (!role) return true;
    // A role that is present but not text fails, unlike an absent one. The platform's role is
    // excluded by name, so the answer does not hinge on whether roleTexts() lists it.
    return role->isText() && role->toText() != superAdminRoleText && accountRules::roleTexts().contains(role->toText());
}

// The uid of the user the document belongs to, empty when the rule names no owner or the data none.
QString ownerOf(const TenantAccessRule& rule, const DocumentKey& key, const DocumentMap* data) {
    // The row says where the owner stands: in the document's id, in the id just before the
    // collection's name in the path, or in a text field. For the parent form, the path
    // "users/u1/notes" gives "u1" whatever the data holds.
    if (rule.ownerField.isEmpty()) return QString();
    if (rule.ownerField == documentIdOwner) return key.id;
    if (rule.ownerField == parentDocumentOwner) {
        const QStringList segments = key.collectionPath.split(QLatin1Char('/'));
        return segments.size() >= 2 ? segments[segments.size() - 2] : QString();
    }
    const DocumentValue* owner = data ? data->find(rule.ownerField) : nullptr;
    return owner && owner->isText() ? owner->toText() : QString();
}

// A caller the rules give no school role yet: nobody signed in, or an account whose profile is missing.
bool hasNoProfile(const CallerIdentity& caller) {
    // A service caller also fits this test, so the platform check has to come first wherever both
    // are used.
    return !caller.isAuthenticated() || caller.role.isEmpty();
}

// One document found by its id or by a value of a field sign-in looks documents up by.
bool isSignInLookup(const TenantAccessRule& rule, const QuerySpec& query) {
    // The limit of one keeps a look-up from turning into a listing; a query without a limit is
    // refused for the same reason. One equality filter on the id or on a look-up field is enough,
    // whatever other filters stand beside it.
    if (!query.limit || *query.limit > 1) return false;
    return std::any_of(query.filters.begin(), query.filters.end(), [&](const FieldFilter& filter) {
        return filter.op == FilterOperator::equal && filter.value.isText() &&
               (filter.field == documentIdFieldPath || rule.signInLookupFields.contains(filter.field));
    });
}

bool ownedByCaller(const TenantAccessRule& rule, const CallerIdentity& caller, const DocumentKey& key,
                   const DocumentMap* data) {
    // ownerOf returns an empty text when there is no owner, which would equal an empty uid; hence
    // the uid test before the comparison.
    return caller.isAuthenticated() && !caller.uid.isEmpty() && ownerOf(rule, key, data) == caller.uid;
}

// Only the row's role is folded, the caller's is compared as stored. A row that leaves the role
// empty matches nobody, not even a caller whose own role is empty.
bool hasRole(const CallerIdentity& caller, const QString& role) {
    return caller.isAuthenticated() && !role.isEmpty() && caller.role == foldedRole(role);
}

// Whether the records of a `linkedStudentsOrSchool` row name their person in a field (else the person is
// the document id).
bool hasPersonField(const TenantAccessRule& rule) {
    return !rule.ownerField.isEmpty() && rule.ownerField != documentIdOwner && rule.ownerField != parentDocumentOwner;
}

// Whether the record is one the own people may see at all (see `ownPeopleReadField`).
bool isOwnPeopleVisible(const TenantAccessRule& rule, const DocumentMap* data) {
    if (rule.ownPeopleReadField.isEmpty() || !data) return true;
    const DocumentValue* value = data->find(rule.ownPeopleReadField);
    // A stored record without the field, or with a value that is not text, is hidden; only a
    // missing record or a row without such a field passes above.
    return value && value->isText() && value->toText() == rule.ownPeopleReadValue;
}

// Whether a query of the own people asks only for the records they may see.
bool asksForOwnPeopleVisible(const TenantAccessRule& rule, const QuerySpec& query) {
    // The counterpart of isOwnPeopleVisible for queries: no record is known yet, so the visible
    // value has to be demanded by an equality filter.
    if (rule.ownPeopleReadField.isEmpty()) return true;
    return std::any_of(query.filters.begin(), query.filters.end(), [&](const FieldFilter& filter) {
        return filter.op == FilterOperator::equal && filter.field == rule.ownPeopleReadField && filter.value.isText() &&
               filter.value.toText() == rule.ownPeopleReadValue;
    });
}

// The caller reads its own records only (see `linkedStudentsOrSchool`).
bool readsOwnRecordsOnly(const TenantAccessRule& rule, const CallerIdentity& caller) {
    // Where this holds, allowsRead and allowsQuery answer from the caller's own people and never
    // reach the school-wide permissions, so a permission given to the role does not widen what it
    // reads.
    return rule.read == TenantReadAccess::linkedStudentsOrSchool &&
           (hasRole(caller, rule.linkedReaderRole) || hasRole(caller, rule.ownRecordRole));
}

// The texts of a list field; none when the field holds no list.
std::optional<QStringList> memberTexts(const DocumentMap* data, const QString& field) {
    const DocumentValue* list = data ? data->find(field) : nullptr;
    if (!list || !list->isList()) return std::nullopt;
    QStringList texts;
    // An entry that is not text becomes an empty text instead of being dropped, so length and
    // positions are kept: allowsMembersWrite counts the entries and compares whole lists in order.
    for (const DocumentValue& each : list->toList())
        texts << (each.isText() ? each.toText() : QString());
    return texts;
}

// "chatRooms/r1/messages" -> chatRooms/r1; none for a top-level collection.
std::optional<DocumentKey> parentDocumentKey(const QString& collectionPath) {
    const QStringList segments = collectionPath.split(QLatin1Char('/'));
    if (segments.size() < 3) return std::nullopt;
    // The collection path is everything before the parent's id: "a/1/b/2/c" gives the collection
    // "a/1/b" and the id "2".
    return DocumentKey{segments.mid(0, segments.size() - 2).join(QLatin1Char('/')), segments[segments.size() - 2]};
}

// No list means no membership. The uid must not be empty, because memberTexts puts empty texts in
// place of entries that are not text.
bool listsCaller(const std::optional<QStringList>& members, const CallerIdentity& caller) {
    return members && caller.isAuthenticated() && !caller.uid.isEmpty() && members->contains(caller.uid);
}

} // namespace

CallerIdentity serviceCallerIdentity() {
    return CallerIdentity{QString(), serviceRoleText, QString()};
}

// Both halves are needed: a signed-in account whose role text is "service" is not the service
// caller.
bool isServiceCaller(const CallerIdentity& caller) {
    return !caller.isAuthenticated() && caller.role == serviceRoleText;
}

// The lookup may be empty; each method that uses it tests it first. The fallback row is kept as a
// copy, apart from the table.
TenantAccessRules::TenantAccessRules(TenantAccessRuleTable table, RuleDocumentLookup lookup)
    : table_(std::move(table)), lookup_(std::move(lookup)) {
    const auto& rows = table_.rules;
    const auto fallback = std::find_if(rows.begin(), rows.end(),
                                       [](const TenantAccessRule& rule) { return rule.collection == anyCollection; });
    // Without a "*" row an unknown collection is the platform's alone.
    fallback_ = fallback != rows.end() ? *fallback
                                       : TenantAccessRule{anyCollection, TenantScope::field, schoolIdField,
                                                          TenantReadAccess::platform, TenantWriteAccess::platform};
    // Role texts are looked up in their stored form.
    QHash<QString, QSet<QString>> folded;
    // Spellings that fold to the same text are merged, not replaced: "schoolAdmin" with {a} and
    // "school_admin" with {b} give "schooladmin" with {a, b}. roleHoldsAny relies on this form, as
    // it looks the caller's role up without folding it.
    for (auto role = table_.rolePermissions.cbegin(); role != table_.rolePermissions.cend(); ++role)
        folded[foldedRole(role.key())].unite(role.value());
    table_.rolePermissions = std::move(folded);
}

const TenantAccessRule& TenantAccessRules::ruleFor(const QString& collectionPath) const {
    const QString pattern = collectionPattern(collectionPath);
    const auto& rows = table_.rules;
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const TenantAccessRule& rule) { return rule.collection == pattern; });
    return row != rows.end() ? *row : fallback_;
}

// One of the listed permissions is enough. An empty list grants nothing, so a row that names no
// permissions is closed to every role at this check, as is any row to a role the table does not
// know.
bool TenantAccessRules::roleHoldsAny(const CallerIdentity& caller, const QStringList& permissions) const {
    if (!caller.isAuthenticated() || caller.role.isEmpty()) return false;
    const auto held = table_.rolePermissions.constFind(caller.role);
    if (held == table_.rolePermissions.cend()) return false;
    return std::any_of(permissions.begin(), permissions.end(),
                       [&](const QString& permission) { return held->contains(permission); });
}

bool TenantAccessRules::allows(const DocumentAccessRequest& request) const {
    if (isPlatformCaller(request.caller)) return true;
    const TenantAccessRule& rule = ruleFor(request.key.collectionPath);
    // Reading and writing have separate modes, so a row may go by members for one and by school
    // for the other. These two branches decide wholly by permissions and member lists; the school,
    // lock and shared-id checks belong to allowsWrite and allowsRead.
    if (rule.read == TenantReadAccess::members && !isWrite(request.access)) return allowsMembersRead(rule, request);
    if (rule.write == TenantWriteAccess::members && isWrite(request.access)) return allowsMembersWrite(rule, request);
    return isWrite(request.access) ? allowsWrite(rule, request) : allowsRead(rule, request);
}

// Gives the member list that governs a document, read either from the document's own data or from
// its stored parent, in which case `data` is not used. An empty optional covers a missing parent,
// a missing list and an absent lookup alike; reads refuse on it, while a first write below an
// unstored parent may pass.
std::optional<QStringList> TenantAccessRules::membersOf(const TenantAccessRule& rule, const DocumentKey& key,
                                                        const DocumentMap* data) const {
    if (!rule.membersOfParentDocument) return memberTexts(data, rule.memberListField);
    const std::optional<DocumentKey> parent = parentDocumentKey(key.collectionPath);
    if (!parent || !lookup_) return std::nullopt;
    const std::optional<DocumentMap> stored = lookup_(*parent);
    if (!stored) return std::nullopt;
    return memberTexts(&*stored, rule.memberListField);
}

bool TenantAccessRules::allowsMembersRead(const TenantAccessRule& rule, const DocumentAccessRequest& request) const {
    if (!roleHoldsAny(request.caller, rule.readPermissions)) return false;
    // A missing document of its own list shows nothing.
    if (!rule.membersOfParentDocument && !request.stored) return true;
    // Rows that take the list from the parent come here even when the document is missing, so a
    // non-member is refused whether or not it exists.
    return listsCaller(membersOf(rule, request.key, request.stored), request.caller);
}

// Covers two kinds of document: one that carries the member list itself, and one below it, such as
// a message in a room. Removing is refused for both, and both need one of the row's write
// permissions.
bool TenantAccessRules::allowsMembersWrite(const TenantAccessRule& rule, const DocumentAccessRequest& request) const {
    const CallerIdentity& caller = request.caller;
    if (request.access == DocumentAccess::remove || !request.incoming || caller.uid.isEmpty() ||
        !roleHoldsAny(caller, rule.writePermissions))
        return false;
    if (!rule.membersOfParentDocument) {
        // A stored list is fixed: a member may change other fields, but the incoming list must
        // equal the stored one, order included. If the stored document has no list, nobody counts
        // as a member and the write is refused.
        const std::optional<QStringList> after = memberTexts(request.incoming, rule.memberListField);
        if (request.stored)
            return listsCaller(memberTexts(request.stored, rule.memberListField), caller) &&
                   after == memberTexts(request.stored, rule.memberListField);
        // A new list: the caller, then another user who exists.
        if (!after || after->size() != 2 || after->front() != caller.uid) return false;
        // For the caller u1 a new list [u1, u2] passes when u2 has a document in the addressee
        // collection; [u2, u1], [u1, u1] and [u1, u2, u3] do not.
        const QString& other = after->back();
        return !other.isEmpty() && other != caller.uid && lookup_ && !rule.addresseeCollection.isEmpty() &&
               lookup_(DocumentKey{rule.addresseeCollection, other}).has_value();
    }
    const auto authorOf = [&](const DocumentMap* data) { return ownerOf(rule, request.key, data); };
    // Past the branch above the list comes from the parent, so membersOf does not look at the
    // incoming data passed here.
    const std::optional<QStringList> members = membersOf(rule, request.key, request.incoming);
    // Any listed member may change a stored document, but the author it names must stay the same.
    if (request.stored) return listsCaller(members, caller) && authorOf(request.stored) == authorOf(request.incoming);
    // Written by its author, a member or, before the listed document is stored, anyone.
    return authorOf(request.incoming) == caller.uid && (!members || listsCaller(members, caller));
}

bool TenantAccessRules::allowsMembersQuery(const TenantAccessRule& rule, const CallerIdentity& caller,
                                           const QuerySpec& query) const {
    if (caller.uid.isEmpty() || !roleHoldsAny(caller, rule.readPermissions)) return false;
    // One parent governs the whole nested collection, so the path alone decides and the document
    // id can stay empty.
    if (rule.membersOfParentDocument)
        return listsCaller(membersOf(rule, DocumentKey{query.collectionPath, QString()}, nullptr), caller);
    // Where each document carries its own list, the query itself must ask for those that contain
    // the caller; permission alone does not open the collection.
    return std::any_of(query.filters.begin(), query.filters.end(), [&](const FieldFilter& filter) {
        return filter.op == FilterOperator::arrayContains && filter.field == rule.memberListField &&
               filter.value.isText() && filter.value.toText() == caller.uid;
    });
}

// Runs from the modes that settle the answer at once, through the grants for a caller's own
// records, to the school rule at the end. The order matters: readers confined to their own people
// must be answered before the school permissions are looked at.
bool TenantAccessRules::allowsQuery(const CallerIdentity& caller, const QuerySpec& query) const {
    if (isPlatformCaller(caller)) return true;
    const TenantAccessRule& rule = ruleFor(query.collectionPath);
    if (rule.read == TenantReadAccess::signedIn) return !hasNoProfile(caller);
    if (rule.read == TenantReadAccess::members) return allowsMembersQuery(rule, caller, query);
    // The sign-in look-ups stay open once a profile is known (the documents they find are still checked
    // against the caller's school); any other query follows the school's rules below.
    if (rule.read == TenantReadAccess::schoolOrSignIn) {
        if (isSignInLookup(rule, query)) return true;
        if (hasNoProfile(caller)) return false;
    }
    // Their records are read one by one, by id, or, where a field names each record's person, by a
    // query for one of their own people.
    if (readsOwnRecordsOnly(rule, caller)) {
        if (!hasPersonField(rule) || !asksForOwnPeopleVisible(rule, query)) return false;
        // With the own people p1 and p2, a query with an equality filter for p1 on the owner field
        // passes; one without such a filter is refused, not narrowed.
        const QStringList people = ownPeople(rule, caller);
        return std::any_of(query.filters.begin(), query.filters.end(), [&](const FieldFilter& filter) {
            return filter.op == FilterOperator::equal && filter.field == rule.ownerField && filter.value.isText() &&
                   people.contains(filter.value.toText());
        });
    }
    // An extra grant, not a limit: a caller who does not ask for their own uid goes on to the
    // school rule below instead of being refused.
    if (readsOwnRecordByPermission(rule, caller) &&
        std::any_of(query.filters.begin(), query.filters.end(), [&](const FieldFilter& filter) {
            return filter.op == FilterOperator::equal && filter.field == rule.ownerField && filter.value.isText() &&
                   filter.value.toText() == caller.uid;
        }))
        return true;
    // The owner may ask for their own documents without any permission. Where the parent's id is
    // the owner the path shows it; otherwise an equality filter on the id or the owner field must
    // name the caller. Queries that do neither fall through to the school rule.
    if (rule.read == TenantReadAccess::ownerOrSchool && caller.isAuthenticated() && !caller.uid.isEmpty()) {
        if (rule.ownerField == parentDocumentOwner) {
            if (ownedByCaller(rule, caller, DocumentKey{query.collectionPath, QString()}, nullptr)) return true;
        } else if (std::any_of(query.filters.begin(), query.filters.end(), [&](const FieldFilter& filter) {
                       const QString& ownerPath =
                           rule.ownerField == documentIdOwner ? documentIdFieldPath : rule.ownerField;
                       return filter.op == FilterOperator::equal && filter.field == ownerPath &&
                              filter.value.isText() && filter.value.toText() == caller.uid;
                   })) {
            return true;
        }
    }
    if (!caller.isAuthenticated() || rule.read == TenantReadAccess::platform || caller.schoolId.isEmpty()) return false;
    // For a row scoped by a field, a caller of school s1 must filter that field by equality to
    // "s1"; for one scoped by document id, the id itself. Nothing is added to the query here, so a
    // query that leaves the filter out is refused.
    const QString& confinedField = rule.scope == TenantScope::documentId ? documentIdFieldPath : rule.scopeField;
    const bool confined = rule.scope == TenantScope::parentDocument
                              ? parentDocumentId(query.collectionPath) == caller.schoolId
                              : std::any_of(query.filters.begin(), query.filters.end(), [&](const FieldFilter& filter) {
                                    return filter.op == FilterOperator::equal && filter.field == confinedField &&
                                           filter.value.isText() && filter.value.toText() == caller.schoolId;
                                });
    if (!confined) return false;
    if (roleHoldsAny(caller, rule.readPermissions)) return true;
    // Entries of such a collection each name another collection whose row decides. The query must
    // therefore fix that name by an equality filter, or it could span collections the caller may
    // not read.
    return rule.read == TenantReadAccess::asNamedCollection &&
           std::any_of(query.filters.begin(), query.filters.end(), [&](const FieldFilter& filter) {
               return filter.op == FilterOperator::equal && filter.field == rule.namedCollectionField &&
                      readsNamedCollection(rule, caller, &filter.value);
           });
}

// Meant for roles other than the two that readsOwnRecordsOnly covers, since both read paths answer
// those earlier. It only says that the caller may read records about themselves; matching the
// record or the filter to the uid is left to the caller of this method.
bool TenantAccessRules::readsOwnRecordByPermission(const TenantAccessRule& rule, const CallerIdentity& caller) const {
    return rule.read == TenantReadAccess::linkedStudentsOrSchool && hasPersonField(rule) && !caller.uid.isEmpty() &&
           !caller.schoolId.isEmpty() && roleHoldsAny(caller, rule.ownRecordReadPermissions);
}

// Returns the row of the collection a document names, or null, on which the named-collection
// checks refuse. An unknown name gives null and not the fallback row.
const TenantAccessRule* TenantAccessRules::namedRow(const TenantAccessRule& rule, const DocumentValue* name) const {
    if (rule.namedCollectionField.isEmpty() || !name || !name->isText()) return nullptr;
    const QString collection = name->toText();
    // "*" would match the table's fallback row and a text with a slash the pattern of a nested
    // collection, so only plain top-level names are accepted.
    if (collection.isEmpty() || collection == anyCollection || collection.contains(QLatin1Char('/'))) return nullptr;
    const auto& rows = table_.rules;
    const auto named = std::find_if(rows.begin(), rows.end(),
                                    [&](const TenantAccessRule& each) { return each.collection == collection; });
    // A row that itself defers to a named collection is not followed, which keeps this to one step
    // and rules out a circle of rows.
    if (named == rows.end() || named->read == TenantReadAccess::asNamedCollection ||
        named->write == TenantWriteAccess::asNamedCollection)
        return nullptr;
    return &*named;
}

bool TenantAccessRules::readsNamedCollection(const TenantAccessRule& rule, const CallerIdentity& caller,
                                             const DocumentValue* name) const {
    const TenantAccessRule* named = namedRow(rule, name);
    // Roles that read only their own records in the named collection are turned away, because this
    // check knows just the collection's name and not which person the entry is about.
    return named && named->read != TenantReadAccess::platform && !readsOwnRecordsOnly(*named, caller) &&
           roleHoldsAny(caller, named->readPermissions);
}

// Takes the whole data because allowsWrite asks it separately of the stored and the incoming side,
// which may name different collections.
bool TenantAccessRules::writesNamedCollection(const TenantAccessRule& rule, const CallerIdentity& caller,
                                              const DocumentMap& data) const {
    const TenantAccessRule* named = namedRow(rule, data.find(rule.namedCollectionField));
    return named && named->write != TenantWriteAccess::platform && roleHoldsAny(caller, named->writePermissions);
}

// Modes that close or open the row outright come first, then single grants that each suffice, and
// last the general rule: a read permission together with the caller's school. A new grant belongs
// after the check for callers without a profile unless it is meant for them too.
bool TenantAccessRules::allowsRead(const TenantAccessRule& rule, const DocumentAccessRequest& request) const {
    const CallerIdentity& caller = request.caller;
    if (rule.read == TenantReadAccess::platform) return false;
    if (rule.read == TenantReadAccess::signedIn) return !hasNoProfile(caller);
    if (rule.read == TenantReadAccess::asNamedCollection && caller.isAuthenticated() && !caller.schoolId.isEmpty()) {
        // A missing document shows nothing of any school.
        if (!request.stored) return true;
        // When this entry's collection is not one the caller reads, the row's own read permissions
        // further down can still allow it.
        if (readsNamedCollection(rule, caller, request.stored->find(rule.namedCollectionField)) &&
            belongsToCallerSchool(rule, caller, request.key, *request.stored))
            return true;
    }
    // Before a profile gives the caller a school, only the sign-in look-ups are open (the query was
    // confined to one document by allowsQuery, and restrictToVisible trims what it shows).
    if (hasNoProfile(caller)) {
        if (rule.read == TenantReadAccess::schoolOrSignIn) return true;
        if (!caller.isAuthenticated()) return false;
    }
    // Only a direct get opens a shared document; a list that comes upon one is judged by the
    // checks that follow.
    if (request.access == DocumentAccess::get && !hasNoProfile(caller) &&
        isSharedUnscopedDocument(rule, request.key, request.stored))
        return true;
    if (readsOwnRecordsOnly(rule, caller)) return allowsLinkedRead(rule, request);
    if (asksForOwnRecordNotYetCreated(rule, request)) return true;
    // Needs neither a permission nor a matching school, so a signed-in account that has no role
    // yet can still read its own profile.
    if (rule.read == TenantReadAccess::ownProfileOrSchool && request.key.id == caller.uid) return true;
    if (rule.read == TenantReadAccess::ownerOrSchool && ownedByCaller(rule, caller, request.key, request.stored))
        return true;
    // Unlike the owner grant above, this one also asks that the record belongs to the caller's
    // present school.
    if (readsOwnRecordByPermission(rule, caller) && request.stored &&
        ownedByCaller(rule, caller, request.key, request.stored) &&
        belongsToCallerSchool(rule, caller, request.key, *request.stored))
        return true;
    if (!roleHoldsAny(caller, rule.readPermissions)) return false;
    // A missing document shows nothing of any school.
    if (!request.stored) return true;
    return belongsToCallerSchool(rule, caller, request.key, *request.stored);
}

// The people whose records the caller may handle: the caller alone for the own-record role,
// otherwise those listed in the link document stored under the caller's uid. A missing lookup,
// link or list gives nobody.
QStringList TenantAccessRules::ownPeople(const TenantAccessRule& rule, const CallerIdentity& caller) const {
    if (caller.uid.isEmpty()) return {};
    if (hasRole(caller, rule.ownRecordRole)) return {caller.uid};
    if (!lookup_ || rule.linkCollection.isEmpty()) return {};
    const auto link = lookup_(DocumentKey{rule.linkCollection, caller.uid});
    const DocumentValue* linked = link ? link->find(rule.linkField) : nullptr;
    QStringList people;
    // Entries that are empty or not text are skipped: ["p1", "", 7] gives only p1. An empty person
    // can therefore never match a record that names none.
    if (linked && linked->isList())
        for (const DocumentValue& id : linked->toList())
            if (id.isText() && !id.toText().isEmpty()) people << id.toText();
    return people;
}

bool TenantAccessRules::isOwnPeopleWrite(const TenantAccessRule& rule, const DocumentAccessRequest& request) const {
    const CallerIdentity& caller = request.caller;
    // Removing is never part of this grant, and a row that names no person field has nothing to
    // match against the caller's people.
    if (request.access == DocumentAccess::remove || !hasPersonField(rule)) return false;
    if (!hasRole(caller, rule.ownRecordRole) && !hasRole(caller, rule.linkedReaderRole)) return false;
    // Fetched once and used for both sides of the write, as it may cost a look-up.
    const QStringList people = ownPeople(rule, caller);
    // False for a missing document, so the incoming side must be present. On a create every
    // incoming field counts as changed, so the row has to list the person field, and the scope
    // field if it has one, among the editable fields for a create to pass.
    const auto namesOwnPerson = [&](const DocumentMap* data) {
        const DocumentValue* person = data ? data->find(rule.ownerField) : nullptr;
        return person && person->isText() && people.contains(person->toText()) &&
               belongsToCallerSchool(rule, caller, request.key, *data);
    };
    // The record stays one of theirs, in their school, and only its owner's fields change.
    return (!request.stored || namesOwnPerson(request.stored)) && namesOwnPerson(request.incoming) &&
           onlyEditableFieldsChanged(rule, request.stored, request.incoming);
}

bool TenantAccessRules::allowsLinkedRead(const TenantAccessRule& rule, const DocumentAccessRequest& request) const {
    const CallerIdentity& caller = request.caller;
    // Lists are possible only where a field names the person, which matches the queries
    // allowsQuery lets these readers make.
    const bool byQuery = request.access == DocumentAccess::list && hasPersonField(rule);
    if (caller.uid.isEmpty() || (request.access != DocumentAccess::get && !byQuery)) return false;
    // The id names the person unless the row has a field for it. With such a field a missing
    // record yields no person and is refused; without one, a get of an own person's missing record
    // passes.
    QString person = request.key.id;
    if (hasPersonField(rule)) {
        const DocumentValue* field = request.stored ? request.stored->find(rule.ownerField) : nullptr;
        person = field && field->isText() ? field->toText() : QString();
    }
    if (person.isEmpty() || !ownPeople(rule, caller).contains(person) || !isOwnPeopleVisible(rule, request.stored))
        return false;
    // A record of another school is not theirs to see, whatever links to it.
    return !request.stored || belongsToCallerSchool(rule, caller, request.key, *request.stored);
}

// Trims `data` in place, and only for callers without a profile on rows open to sign-in look-ups.
// allowsRead grants those callers the whole document, so this has to run before the data is handed
// out.
void TenantAccessRules::restrictToVisible(const CallerIdentity& caller, const DocumentKey& key,
                                          DocumentMap& data) const {
    if (isPlatformCaller(caller) || !hasNoProfile(caller)) return;
    const TenantAccessRule& rule = ruleFor(key.collectionPath);
    if (rule.read != TenantReadAccess::schoolOrSignIn) return;
    for (const QString& field : data.keys())
        if (!rule.signInVisibleFields.contains(field)) data.remove(field);
}

bool TenantAccessRules::isLockedWrite(const TenantAccessRule& rule, const DocumentAccessRequest& request) const {
    if (rule.lockCollection.isEmpty() || rule.lockKeyFields.isEmpty() || !lookup_) return false;
    // A removal has no incoming data, so its lock is found from the stored document.
    const DocumentMap* written = request.incoming ? request.incoming : request.stored;
    if (!written) return false;
    QStringList parts;
    for (const QString& field : rule.lockKeyFields) {
        const DocumentValue* value = written->find(field);
        if (!value || !value->isText()) return false;
        parts << value->toText();
    }
    // The key fields are joined in the row's order: the values "s1" and "math" give the lock id
    // "s1__math". Changing the order in the row would look for other lock documents.
    QString lockId = parts.join(QStringLiteral("__"));
    // A slash would split the id into path segments. The percent sign is escaped first, or the one
    // in "%2F" would be escaped again: "a/b%" becomes "a%2Fb%25". Ids without a slash stay
    // untouched, even with a percent sign, and lock documents must be stored under this same form.
    if (lockId.contains(QLatin1Char('/')))
        lockId.replace(QLatin1Char('%'), QStringLiteral("%25")).replace(QLatin1Char('/'), QStringLiteral("%2F"));
    const auto lock = lookup_(DocumentKey{rule.lockCollection, lockId});
    const DocumentValue* locked = lock ? lock->find(QStringLiteral("locked")) : nullptr;
    // Only a boolean true locks; a missing lock document or a value of another type does not.
    return locked && locked->isBool() && locked->toBool();
}

bool TenantAccessRules::isAddressedWithinSchool(const TenantAccessRule& rule,
                                                const DocumentAccessRequest& request) const {
    const CallerIdentity& caller = request.caller;
    if (request.access != DocumentAccess::create || !request.incoming || !lookup_ || rule.addresseeCollection.isEmpty())
        return false;
    // The document's owner field names the addressee, whose own stored document must show the
    // caller's school. That school is read from the field this row uses as its scope, so both
    // collections must name it alike.
    const QString addressee = ownerOf(rule, request.key, request.incoming);
    if (addressee.isEmpty() || caller.schoolId.isEmpty()) return false;
    const auto user = lookup_(DocumentKey{rule.addresseeCollection, addressee});
    const DocumentValue* school = user ? user->find(rule.scopeField) : nullptr;
    return school && school->isText() && school->toText() == caller.schoolId;
}

// The caller's uid must be both the document's id and its owner, the school must be the caller's,
// and a role, if written, must be one of a school's roles. It grants the first write only; later
// changes need the permissions checked at the end of allowsWrite.
bool TenantAccessRules::isOwnRecordCreate(const TenantAccessRule& rule, const DocumentAccessRequest& request) const {
    const CallerIdentity& caller = request.caller;
    return request.access == DocumentAccess::create && !request.stored && request.incoming && !caller.uid.isEmpty() &&
           request.key.id == caller.uid && ownedByCaller(rule, caller, request.key, request.incoming) &&
           roleHoldsAny(caller, rule.ownCreatePermissions) &&
           belongsToCallerSchool(rule, caller, request.key, *request.incoming) &&
           namesNoOtherThanSchoolRole(rule, request.incoming);
}

// Lets a caller find out that their own record is missing before creating it. It asks for the same
// id and permissions as isOwnRecordCreate and holds only while nothing is stored, so it never
// opens any data.
bool TenantAccessRules::asksForOwnRecordNotYetCreated(const TenantAccessRule& rule,
                                                      const DocumentAccessRequest& request) const {
    return rule.write == TenantWriteAccess::ownRecordCreateOrSchool && request.access == DocumentAccess::get &&
           !request.stored && !request.caller.uid.isEmpty() && request.key.id == request.caller.uid &&
           !request.caller.schoolId.isEmpty() && roleHoldsAny(request.caller, rule.ownCreatePermissions);
}

// Lets a role create without holding the general write permissions. If the row names an owner it
// must be the caller, so nothing is created this way in someone else's name.
bool TenantAccessRules::isOwnSchoolCreate(const TenantAccessRule& rule, const DocumentAccessRequest& request) const {
    return request.access == DocumentAccess::create && !request.stored && request.incoming &&
           roleHoldsAny(request.caller, rule.createPermissions) &&
           (rule.ownerField.isEmpty() || ownedByCaller(rule, request.caller, request.key, request.incoming)) &&
           belongsToCallerSchool(rule, request.caller, request.key, *request.incoming) &&
           namesNoOtherThanSchoolRole(rule, request.incoming);
}

bool TenantAccessRules::allowsWrite(const TenantAccessRule& rule, const DocumentAccessRequest& request) const {
    const CallerIdentity& caller = request.caller;
    if (!caller.isAuthenticated()) return false;
    // These refusals stand before the switch because several of its cases return true at once and
    // would otherwise pass over a lock, a shared id or the id prefix.
    if (isLockedWrite(rule, request) || isSharedDocument(rule, request.key) ||
        !keepsIdPrefixedByScope(rule, request.key, request.incoming))
        return false;
    switch (rule.write) {
    case TenantWriteAccess::platform:
    case TenantWriteAccess::members: // decided by allowsMembersWrite
        return false;
    // For anybody else's profile the case breaks off to the school rule below.
    case TenantWriteAccess::ownProfile:
        // The own profile follows these rules alone, also for those who manage the school's users: nobody
        // lifts their own temporary-password flag or changes their own role.
        if (request.key.id == caller.uid)
            return request.access != DocumentAccess::remove &&
                   onlyEditableFieldsChanged(rule, request.stored, request.incoming);
        break;
    case TenantWriteAccess::ownerOrSchool:
    case TenantWriteAccess::ownerOrSchoolCreates:
        // The owner keeps the document theirs: it may not be handed to someone else.
        if ((!request.stored || ownedByCaller(rule, caller, request.key, request.stored)) &&
            (!request.incoming || ownedByCaller(rule, caller, request.key, request.incoming)))
            return true;
        // In this mode someone who is not the owner gets further only with a create addressed to a
        // user of their own school, so updates and removals end here. Passing is not yet a grant:
        // the permissions below still decide.
        if (rule.write == TenantWriteAccess::ownerOrSchoolCreates && !isAddressedWithinSchool(rule, request))
            return false;
        break;
    case TenantWriteAccess::ownPeopleOrSchool:
        if (isOwnPeopleWrite(rule, request)) return true;
        break;
    case TenantWriteAccess::asNamedCollection:
        // Both sides of the school and of a collection the caller writes: no entry of another's records.
        if ((!request.stored || (writesNamedCollection(rule, caller, *request.stored) &&
                                 belongsToCallerSchool(rule, caller, request.key, *request.stored))) &&
            (!request.incoming || (writesNamedCollection(rule, caller, *request.incoming) &&
                                   belongsToCallerSchool(rule, caller, request.key, *request.incoming))))
            return true;
        break;
    case TenantWriteAccess::schoolOrOwnReceipt:
        // Permission to read is enough to add one's receipt; any other change falls through and
        // needs the write permissions.
        if (roleHoldsAny(caller, rule.readPermissions) && addsOnlyOwnReceipt(rule, request)) return true;
        break;
    case TenantWriteAccess::ownRecordCreateOrSchool:
        if (isOwnRecordCreate(rule, request)) return true;
        break;
    case TenantWriteAccess::school:
        break;
    }
    // Reached by the modes whose own grant did not apply. Creating has its own permissions, so it
    // is tried before the general write permissions are demanded.
    if (isOwnSchoolCreate(rule, request)) return true;
    if (!roleHoldsAny(caller, rule.writePermissions)) return false;
    // The document must be the caller's school's both before and after: no moving documents between schools.
    if (request.stored && !belongsToCallerSchool(rule, caller, request.key, *request.stored)) return false;
    // On a create only this side exists and on a removal only the stored one, so each is checked
    // when present.
    if (request.incoming && !belongsToCallerSchool(rule, caller, request.key, *request.incoming)) return false;
    // A school grants no platform-wide access nor a role text of another spelling, and the platform
    // operator's profile is not its to change.
    return !namesPlatformRole(rule, request.stored) && namesNoOtherThanSchoolRole(rule, request.incoming);
}

std::shared_ptr<TenantAccessRules> tenantAccessRulesFor(const std::shared_ptr<DocumentDatabaseBackend>& backend,
                                                        TenantAccessRuleTable table) {
    // The lookup holds the backend weakly: a shared pointer would keep it alive as long as the
    // rules, and for good if the backend in turn held the rules.
    std::weak_ptr<DocumentDatabaseBackend> weak = backend;
    return std::make_shared<TenantAccessRules>(std::move(table),
                                               [weak](const DocumentKey& key) -> std::optional<DocumentMap> {
                                                   const auto held = weak.lock();
                                                   // Once the backend is gone each look-up reads as a
                                                   // missing document, which the rules already handle.
                                                   if (!held) return std::nullopt;
                                                   // Read as the service caller, which allows() lets
                                                   // through before any row is consulted, so a look-up
                                                   // checked by these rules does not set off another
                                                   // one.
                                                   auto stored = held->getDocument(serviceCallerIdentity(), key);
                                                   // A failed read and a missing document are not told
                                                   // apart; both give the rules no document.
                                                   if (!stored || !stored->has_value()) return std::nullopt;
                                                   return std::move((*stored)->data);
                                               });
}

} // namespace morvik
