/*
 * Turns the table of tenant access rules into PostgreSQL boolean expressions, as text; nothing is
 * run here. read() and write() start from the platform condition and OR on what readCondition()
 * and writeCondition() give for a rule, where an empty result leaves the rule out. Those two
 * gather the "ways" in from the small helpers above them and tie them to the collections the rule
 * covers. A `row` argument is a prefix set directly before a column name, so it brings its own dot
 * or is empty. The methods near the end list collections and fields the rules name.
 */
#include "document_database/postgres_policy_conditions.h"

#include "auth/account_rules.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <functional>

namespace morvik {

namespace {

using PolicySide = PolicyWriteSide;

// Stands for a whole rule ("every other collection") and, inside a path, for exactly one segment.
const QString policyAnyCollection = QStringLiteral("*");

// What the connected role is. As subqueries they are asked once per statement, not once per row.
const QByteArray policyCallerUid = "(SELECT morvik_account_uid())";
const QByteArray policyCallerSchool = "(SELECT morvik_account_school())";
const QByteArray policyCallerRole = "(SELECT morvik_account_role())";
const QByteArray policyCallerIsPlatform = "(SELECT morvik_account_is_platform())";
// In the stored form, lower case without "_", because it is compared with role texts as they stand
// in documents.
const QString policyPlatformRole = QStringLiteral("superadmin");

// The conditions joined by `op`, leaving out those that cannot change the outcome (`neutral`).
QByteArray policyJoined(QByteArrayList conditions, const char* op, const QByteArray& neutral) {
    // Conditions are compared as text, so only the exact word "true" or "false" is dropped. With
    // AND, {"true", "a = b"} becomes "a = b". The opposite word is kept: {"false", "a = b"}
    // becomes "(false AND a = b)", which still admits nothing.
    conditions.removeAll(neutral);
    if (conditions.isEmpty()) return neutral;
    // A single condition comes back without added parentheses, so whoever negates or embeds the
    // result must not count on them.
    if (conditions.size() == 1) return conditions.front();
    return '(' + conditions.join(op) + ')';
}

// An empty list gives "false": a rule with no way in admits nobody.
QByteArray policyAnyOf(const QByteArrayList& conditions) {
    return policyJoined(conditions, " OR ", "false");
}

// An empty list gives "true", so a list meant to refuse has to carry a "false" of its own.
QByteArray policyAllOf(const QByteArrayList& conditions) {
    return policyJoined(conditions, " AND ", "true");
}

QByteArray policyTextArray(const QStringList& texts) {
    QByteArrayList quoted;
    for (const QString& text : texts)
        quoted << postgresLiteral(text);
    // The cast is needed for an empty list: PostgreSQL cannot find the element type of a bare
    // ARRAY[].
    return "ARRAY[" + quoted.join(", ") + "]::text[]";
}

// Whether a collection path is one of a row's pattern ("chatRooms/*/messages": an anchored regular
// expression; a path without "*" itself).
QByteArray policyMatchesPattern(const QByteArray& collection, const QString& pattern) {
    QStringList segments = pattern.split(QLatin1Char('/'));
    if (!segments.contains(policyAnyCollection)) return collection + " = " + postgresLiteral(pattern);
    // The other segments are escaped so that a dot or a bracket in a name matches itself. The
    // backslashes this adds are what later makes postgresLiteral() choose its E'' form.
    for (QString& segment : segments)
        segment = segment == policyAnyCollection ? QStringLiteral("[^/]+") : QRegularExpression::escape(segment);
    return collection + " ~ " + postgresLiteral(QLatin1Char('^') + segments.join(QLatin1Char('/')) + QLatin1Char('$'));
}

// The text a field holds in the typed JSONB form ({"text": ...}), NULL when it holds none.
QByteArray policyFieldText(const QByteArray& row, const QString& field) {
    // {"text": "s1", "at": 0} gives s1, while {"integer": 5} gives NULL. The outer parentheses
    // matter where the result follows "||": that operator has the same precedence as "->" and
    // groups from the left, so without them the text before it would be joined to the data column
    // first.
    return '(' + row + "data -> " + postgresLiteral(field) + " ->> 'text')";
}

// The scope decides where a row keeps its school: in its own id, in the id of the document above
// its collection, or in a text field. The comparison is a plain "=", so a row or a caller without
// a school gives NULL, which does not let the row through.
QByteArray policyInCallerSchool(const TenantAccessRule& rule, const QByteArray& row) {
    if (rule.scope == TenantScope::documentId) return row + "id = " + policyCallerSchool;
    // From the collection path the row pattern matched, never the parent_path column a client writes.
    if (rule.scope == TenantScope::parentDocument)
        return "split_part(" + row + "collection_path, '/', -2) = " + policyCallerSchool;
    return policyFieldText(row, rule.scopeField) + " = " + policyCallerSchool;
}

// Whether the id begins with the scope field's text and "__", compared as texts (no pattern: an id may
// hold "%" or "_"); a field that holds no text makes it false.
QByteArray policyIdPrefixedByScope(const TenantAccessRule& rule, const QByteArray& row) {
    // With the scope text "s1" the prefix is "s1__", 4 characters long. The id "s1__u7" begins
    // with it; "s10__u7" begins with "s10_" and is refused.
    const QByteArray prefix = '(' + policyFieldText(row, rule.scopeField) + " || '__')";
    return "coalesce(left(" + row + "id, length(" + prefix + ")) = " + prefix + ", false)";
}

// Whether the connected role's app role is one of `roles`, the rule table's names ("schoolAdmin") in
// their stored form ("schooladmin"); a stored role text is compared as it stands.
QByteArray policyCallerHasRole(const QStringList& roles) {
    // Also keeps an empty "IN ()" out of the SQL, which would be a syntax error. A caller without
    // a role makes the test below NULL, and NULL stays NULL under NOT, so the negated uses of this
    // condition do not admit such a caller either.
    if (roles.isEmpty()) return "false";
    QByteArrayList stored;
    for (const QString& role : roles)
        stored << postgresLiteral(role.trimmed().toLower().remove(QLatin1Char('_')));
    return policyCallerRole + " IN (" + stored.join(", ") + ')';
}

// The condition on one side of a write: none where the side holds no document or is left open.
QByteArray policyOnSide(const PolicySide& side, const std::function<QByteArray(const QByteArray&)>& condition) {
    // policyAllOf() drops the "true" again, so a create ends up tested on its after row alone and
    // a removal on its before row alone.
    return side.kind == PolicySide::Kind::row ? condition(side.row) : QByteArray("true");
}

// ownerField holds either a field name or one of two reserved values, which point at the row's id
// or at the parent document's id. All uses of the owner as SQL should go through here so that the
// reserved values are not looked up as fields.
QByteArray policyOwnerOf(const TenantAccessRule& rule, const QByteArray& row) {
    if (rule.ownerField == documentIdOwner) return row + "id";
    // "users/u1/tokens": the document the collection is kept under.
    if (rule.ownerField == parentDocumentOwner) return "split_part(" + row + "collection_path, '/', -2)";
    return policyFieldText(row, rule.ownerField);
}

QByteArray policyOwnedByCaller(const TenantAccessRule& rule, const QByteArray& row) {
    return policyOwnerOf(rule, row) + " = " + policyCallerUid;
}

// True only when the owner is a field in the data. The two reserved values name no field, so they
// do not count as naming a person.
bool policyHasPersonField(const TenantAccessRule& rule) {
    return !rule.ownerField.isEmpty() && rule.ownerField != documentIdOwner && rule.ownerField != parentDocumentOwner;
}

// The roles held to their own people's records. Either one may be unset; with both unset the list
// is empty, and callers take that to mean the rule has no such restriction.
QStringList policyOwnPeopleRoles(const TenantAccessRule& rule) {
    QStringList roles;
    for (const QString& role : {rule.linkedReaderRole, rule.ownRecordRole})
        if (!role.isEmpty()) roles << role;
    return roles;
}

// The people whose records the caller of an own-record role reads: the caller, or those its link
// document lists.
QByteArray policyOwnPeople(const TenantAccessRule& rule) {
    // Without a link collection the list is an empty typed array, and "= ANY" over an empty array
    // is false for every person.
    const QByteArray linked = rule.linkCollection.isEmpty()
                                  ? QByteArray("ARRAY[]::text[]")
                                  : "(SELECT morvik_linked_people(" + postgresLiteral(rule.linkCollection) + ", " +
                                        postgresLiteral(rule.linkField) + "))";
    if (rule.ownRecordRole.isEmpty()) return linked;
    // CASE picks one list and never merges them: a caller in ownRecordRole gets an array of just
    // their own uid, even if a link document lists more people, and everyone else gets the linked
    // list.
    return "CASE WHEN " + policyCallerHasRole({rule.ownRecordRole}) + " THEN ARRAY[" + policyCallerUid + "] ELSE " +
           linked + " END";
}

// A record of one of the caller's people, in the caller's school.
QByteArray policyNamesOwnPerson(const TenantAccessRule& rule, const QByteArray& row) {
    // Where the rule has no person field, the document's own id is taken as the person. The
    // caller's role is not tested here, so it has to be added next to this condition.
    const QByteArray person = policyHasPersonField(rule) ? policyFieldText(row, rule.ownerField) : row + "id";
    return policyAllOf({person + " = ANY (" + policyOwnPeople(rule) + ')', policyInCallerSchool(rule, row)});
}

// A stored file of one of the caller's people (its path's `person`), in the caller's school.
QByteArray policyFileOfOwnPerson(const TenantAccessRule& rule, const QByteArray& school, const QByteArray& person) {
    // Unlike policyNamesOwnPerson(), this includes the role test, so it can stand as a complete
    // way in. `school` and `person` are SQL expressions, not values to be quoted.
    return policyAllOf({policyCallerHasRole(policyOwnPeopleRoles(rule)),
                        person + " = ANY (" + policyOwnPeople(rule) + ')', school + " = " + policyCallerSchool});
}

// The coalesce matters because memberWrite() negates this. For a row without a role text the
// comparison is NULL, NOT NULL is still NULL, and the row would be refused although it names no
// platform role.
QByteArray policyNamesPlatformRole(const TenantAccessRule& rule, const QByteArray& row) {
    return "coalesce(" + policyFieldText(row, rule.roleField) + " = " + postgresLiteral(policyPlatformRole) +
           ", false)";
}

// No role field, or one of a school's roles exactly as stored.
QByteArray policyNamesNoOtherThanSchoolRole(const TenantAccessRule& rule, const QByteArray& row) {
    QByteArrayList roles;
    for (const QString& role : accountRules::roleTexts())
        if (role != policyPlatformRole) roles << postgresLiteral(role);
    // "?" asks whether the key exists, whatever its type. A role stored as {"integer": 1} is
    // therefore present but has no text, so the IN is NULL and the coalesce refuses it, where a
    // missing key passes.
    return "(NOT " + row + "data ? " + postgresLiteral(rule.roleField) + " OR coalesce(" +
           policyFieldText(row, rule.roleField) + " IN (" + roles.join(", ") + "), false))";
}

// The lock's id is the key fields' texts in table order with "__" between them: "c1" and "t2" give
// "c1__t2". lockKeyFields must not be empty, or the SQL call would lack its second argument;
// writeCondition() checks this first.
QByteArray policyLockHeld(const TenantAccessRule& rule, const QByteArray& row) {
    QByteArrayList parts;
    for (const QString& field : rule.lockKeyFields)
        parts << policyFieldText(row, field);
    // A key field that holds no text makes the id NULL: no lock.
    return "coalesce(morvik_lock_held(" + postgresLiteral(rule.lockCollection) + ", " + parts.join(" || '__' || ") +
           "), false)";
}

// Whether the write leaves every field but `editable` as it was (added, altered or removed alike); a side
// left open is not compared.
QByteArray policyOnlyFieldsChanged(const QStringList& editable, const PolicySide& before, const PolicySide& after) {
    if (before.kind == PolicySide::Kind::open || after.kind == PolicySide::Kind::open) return "true";
    const auto fixedFields = [&](const PolicySide& side) -> QByteArray {
        // A side without a document counts as an empty object, so a create passes only if nothing
        // remains once the editable fields are set aside.
        if (side.kind == PolicySide::Kind::none) return "'{}'::jsonb";
        return "morvik_unchangeable_fields(" + side.row + "data, " + policyTextArray(editable) + ')';
    };
    // NULL (a value equal to nothing) counts as changed.
    return "coalesce(" + fixedFields(before) + " = " + fixedFields(after) + ", false)";
}

QByteArray policyOnlyEditableFieldsChanged(const TenantAccessRule& rule, const PolicySide& before,
                                           const PolicySide& after) {
    return policyOnlyFieldsChanged(rule.ownerEditableFields, before, after);
}

// Whether the receipt list after the write is the one before (an absent one empty), or that list with the
// caller's uid added at its end; a side left open is not compared.
QByteArray policyAddsOnlyOwnReceipt(const TenantAccessRule& rule, const PolicySide& before, const PolicySide& after) {
    // Neither side may be of kind none here, since the row prefixes are used directly below;
    // writeCondition() rules that out before calling.
    if (before.kind == PolicySide::Kind::open || after.kind == PolicySide::Kind::open) return "true";
    const QByteArray field = postgresLiteral(rule.receiptField);
    const QByteArray old = before.row + "data -> " + field;
    const QByteArray now = after.row + "data -> " + field;
    // An absent list counts as [], so the first receipt is compared with [caller].
    const QByteArray oldList = "coalesce(" + old + " -> 'list', '[]'::jsonb)";
    // The added entry has the typed form of a text and no "at", which only values within a map
    // carry. From [u1] the caller u2 may leave [u1] or [u1, u2]; [u2, u1] differs, because the
    // order of a JSONB array counts.
    const QByteArray withCaller =
        "(" + oldList + " || jsonb_build_array(jsonb_build_object('text', " + policyCallerUid + ")))";
    // The old field must be absent or a list, and the new one must be a list. A field of another
    // type is thus not taken for an empty list and overwritten, and a write that leaves the field
    // missing is refused.
    return "coalesce(((" + old + ") IS NULL OR (" + old + ") ? 'list') AND (" + now + ") ? 'list' AND ((" + now +
           " -> 'list') = " + oldList + " OR (" + now + " -> 'list') = " + withCaller + "), false)";
}

// The typed list of a member list field, and whether it holds the caller.
QByteArray policyMemberList(const QByteArray& row, const QString& field) {
    // NULL when the field is absent or is not a list. Kept as JSONB rather than text, so that it
    // can be searched with "@>" and compared whole.
    return '(' + row + "data -> " + postgresLiteral(field) + " -> 'list')";
}

// Looks for an entry {"text": uid} anywhere in the list. A NULL list gives false, so callers need
// no test of their own for a missing one.
QByteArray policyListsCaller(const QByteArray& list) {
    return "coalesce(" + list + " @> jsonb_build_array(jsonb_build_object('text', " + policyCallerUid + ")), false)";
}

// The member list of the document the row's collection is kept under (NULL while it does not exist).
QByteArray policyParentMemberList(const TenantAccessRule& rule, const QByteArray& row) {
    return "morvik_parent_member_list(" + row + "parent_path, " + postgresLiteral(rule.memberListField) + ')';
}

} // namespace

// O'Neil becomes 'O''Neil'. A text with a backslash takes the E'' form with the backslash doubled,
// so a\b becomes E'a\\b' and PostgreSQL reads a\b back.
QByteArray postgresLiteral(const QString& text) {
    QByteArray quoted = text.toUtf8();
    quoted.replace('\'', "''");
    if (!quoted.contains('\\')) return '\'' + quoted + '\'';
    // An escape string reads backslashes as escapes under either setting.
    quoted.replace('\\', "\\\\");
    return "E'" + quoted + '\'';
}

// Tries $body$, $body1$, $body2$ and so on until the tag does not occur in the body. The body
// itself goes in unescaped.
QByteArray postgresDollarQuoted(const QByteArray& body) {
    QByteArray tag = "$body$";
    for (int n = 1; body.contains(tag); ++n)
        tag = "$body" + QByteArray::number(n) + '$';
    return tag + body + tag;
}

// A role qualifies with any one of the permissions, not all of them. An empty permission list
// gives no roles, which policyCallerHasRole() turns into "false".
QStringList PostgresPolicyConditions::rolesHolding(const QStringList& permissions) const {
    QStringList roles;
    for (auto role = table_.rolePermissions.cbegin(); role != table_.rolePermissions.cend(); ++role)
        if (std::any_of(permissions.begin(), permissions.end(),
                        [&](const QString& permission) { return role->contains(permission); }))
            roles << role.key();
    // The order must be fixed, because namedCollectionMember() groups collections by comparing
    // these lists, and two lists with the same roles in another order would not be equal.
    roles.sort();
    return roles;
}

QByteArray PostgresPolicyConditions::collectionCondition(const TenantAccessRule& rule,
                                                         const QByteArray& collection) const {
    // Rules are not ranked against each other: a collection that matches two patterns gets the
    // ways of both, as read() and write() join the rules with OR.
    if (rule.collection != policyAnyCollection) return policyMatchesPattern(collection, rule.collection);
    // The "*" row: every collection without a row of its own.
    QByteArrayList others;
    for (const auto& other : table_.rules)
        if (other.collection != policyAnyCollection) others << policyMatchesPattern(collection, other.collection);
    return others.isEmpty() ? QByteArray("true") : "NOT (" + policyAnyOf(others) + ')';
}

// For documents that name another collection in a field: whoever holds that collection's
// permissions in the asked direction may reach the document, within the caller's school. The names
// are fixed when the SQL is built, so a document naming a collection without a rule of its own
// matches nothing.
QByteArray PostgresPolicyConditions::namedCollectionMember(const TenantAccessRule& rule, const QByteArray& row,
                                                           bool writes) const {
    // The named collections grouped by the roles that reach them, one condition per group.
    std::vector<std::pair<QStringList, QStringList>> groups;
    for (const auto& named : table_.rules) {
        // Only top-level collections with a row of their own can be named. Rules that themselves
        // follow a named collection, in either direction, are left out, so one never has to be
        // resolved through another.
        const bool nameable = named.collection != policyAnyCollection && !named.collection.contains(QLatin1Char('/')) &&
                              named.read != TenantReadAccess::asNamedCollection &&
                              named.write != TenantWriteAccess::asNamedCollection;
        if (!nameable ||
            (writes ? named.write == TenantWriteAccess::platform : named.read == TenantReadAccess::platform))
            continue;
        QStringList roles = rolesHolding(writes ? named.writePermissions : named.readPermissions);
        // These roles read only their own people's records in the named collection. The document
        // at hand is not tested for that, so for reads they are taken out of the group instead of
        // gaining the whole school. The names are first brought to the stored form, as the roles
        // they are compared with are the permission table's keys.
        if (!writes && named.read == TenantReadAccess::linkedStudentsOrSchool)
            for (const QString& ownPeopleRole : policyOwnPeopleRoles(named))
                roles.removeAll(ownPeopleRole.trimmed().toLower().remove(QLatin1Char('_')));
        if (roles.isEmpty()) continue;
        // If two collections are both open to [schooladmin, teacher], they share one condition
        // with both names in its IN list, which keeps the SQL short.
        const auto group =
            std::find_if(groups.begin(), groups.end(), [&](const auto& each) { return each.first == roles; });
        if (group == groups.end())
            groups.emplace_back(roles, QStringList{named.collection});
        else
            group->second << named.collection;
    }
    QByteArrayList ways;
    for (const auto& [roles, collections] : groups) {
        QByteArrayList names;
        for (const QString& collection : collections)
            names << postgresLiteral(collection);
        ways << policyAllOf({policyFieldText(row, rule.namedCollectionField) + " IN (" + names.join(", ") + ')',
                             policyCallerHasRole(roles)});
    }
    // Without any group policyAnyOf() gives "false", so the whole condition admits nothing.
    return policyAllOf({policyInCallerSchool(rule, row), policyAnyOf(ways)});
}

// Being on the list takes the place of the school comparison: the caller needs a role with a read
// permission and a place in the member list, which is kept in the row itself or in the document
// above its collection.
QByteArray PostgresPolicyConditions::membersRead(const TenantAccessRule& rule, const QByteArray& row) const {
    const QByteArray list =
        rule.membersOfParentDocument ? policyParentMemberList(rule, row) : policyMemberList(row, rule.memberListField);
    return policyAllOf({collectionCondition(rule, row + "collection_path"),
                        policyCallerHasRole(rolesHolding(rule.readPermissions)), policyListsCaller(list)});
}

QByteArray PostgresPolicyConditions::membersWrite(const TenantAccessRule& rule, const PolicySide& before,
                                                  const PolicySide& after) const {
    // The empty result makes write() leave the rule out, so only the platform condition remains
    // for removals.
    if (after.kind == PolicySide::Kind::none) return {}; // nobody deletes
    // The collection is read from the row the write leaves or, with the after side left open, from
    // the one it starts from. At least one side has to be a row.
    const QByteArray& key = after.kind == PolicySide::Kind::row ? after.row : before.row;
    QByteArrayList conditions{collectionCondition(rule, key + "collection_path"),
                              policyCallerHasRole(rolesHolding(rule.writePermissions))};
    const bool creates = before.kind == PolicySide::Kind::none;
    const bool bothRows = before.kind == PolicySide::Kind::row && after.kind == PolicySide::Kind::row;
    if (!rule.membersOfParentDocument) {
        if (creates) {
            // Exactly the caller, then another user who exists.
            const QByteArray list = policyMemberList(after.row, rule.memberListField);
            // The second entry, counted from 0. For the caller u1 the list [u1, u2] passes if u2
            // exists, while [u2, u1], [u1, u1] and [u1, u2, u3] are refused. Each test has its own
            // coalesce, so a missing list or an entry that is not a text counts as false.
            const QByteArray other = '(' + list + " -> 1 ->> 'text')";
            conditions << "coalesce(jsonb_typeof(" + list + ") = 'array' AND jsonb_array_length(" + list +
                              ") = 2, false)"
                       << "coalesce(" + list + " -> 0 ->> 'text' = " + policyCallerUid + ", false)"
                       << "coalesce(" + other + " NOT IN ('', " + policyCallerUid + "), false)"
                       << "coalesce(morvik_member_exists(" + postgresLiteral(rule.addresseeCollection) + ", " + other +
                              "), false)";
        } else {
            // The caller must be on the list as it was before the write; being on the new list is
            // not enough, or one could join by adding oneself.
            conditions << policyOnSide(before, [&](const QByteArray& row) {
                return policyListsCaller(policyMemberList(row, rule.memberListField));
            });
            // The list is settled at creation, so nobody can be added or dropped by a later write.
            // IS NOT DISTINCT FROM gives a definite answer for NULL, where "=" would give NULL.
            if (bothRows)
                conditions << '(' + policyMemberList(before.row, rule.memberListField) + " IS NOT DISTINCT FROM " +
                                  policyMemberList(after.row, rule.memberListField) + ')';
        }
        return policyAllOf(conditions);
    }
    const QByteArray members = policyParentMemberList(rule, key);
    if (creates) {
        // The creator must be named as the owner. A parent that does not exist yet has a NULL
        // list, and that is allowed so that an entry can be written before its parent; once the
        // parent exists, the caller must be on its list.
        conditions << "coalesce(" + policyOwnerOf(rule, after.row) + " = " + policyCallerUid + ", false)"
                   << policyAnyOf({members + " IS NULL", policyListsCaller(members)});
    } else {
        // Being a member with a writing role is enough to change an entry, also one owned by
        // somebody else; the owner it names has to stay the same.
        conditions << policyListsCaller(members);
        if (bothRows)
            conditions << '(' + policyOwnerOf(rule, before.row) + " IS NOT DISTINCT FROM " +
                              policyOwnerOf(rule, after.row) + ')';
    }
    return policyAllOf(conditions);
}

// An empty result means the rule opens nothing for reading, and read() skips it. Otherwise the
// result is the rule's collections AND at least one of the ways gathered below.
QByteArray PostgresPolicyConditions::readCondition(const TenantAccessRule& rule, const QByteArray& row) const {
    if (rule.read == TenantReadAccess::platform) return {};
    if (rule.read == TenantReadAccess::members) return membersRead(rule, row);
    if (rule.read == TenantReadAccess::signedIn)
        return policyAllOf({collectionCondition(rule, row + "collection_path"), policyCallerRole + " IS NOT NULL",
                            policyCallerRole + " <> ''"});
    QByteArrayList ways;
    // The ordinary way: a role with a read permission, in the caller's own school. It is finished
    // further down, as some rules first shut certain roles out of it.
    QByteArrayList member{policyCallerHasRole(rolesHolding(rule.readPermissions)), policyInCallerSchool(rule, row)};
    if (rule.read == TenantReadAccess::linkedStudentsOrSchool && !policyOwnPeopleRoles(rule).isEmpty()) {
        // Those roles read their own people's records only, whatever their permissions hold.
        const QByteArray ownPeopleRole = policyCallerHasRole(policyOwnPeopleRoles(rule));
        QByteArrayList ownWay{ownPeopleRole, policyNamesOwnPerson(rule, row)};
        // Narrows the own people's way to rows whose field holds exactly this text; a row without
        // the field is not shown to those roles, while the school's members still see it.
        if (!rule.ownPeopleReadField.isEmpty())
            ownWay << "coalesce(" + policyFieldText(row, rule.ownPeopleReadField) + " = " +
                          postgresLiteral(rule.ownPeopleReadValue) + ", false)";
        ways << policyAllOf(ownWay);
        // The ways are joined with OR, so without this exclusion a role that also holds a read
        // permission would get the whole school through the member way.
        member << "NOT (" + ownPeopleRole + ')';
    }
    // A further way for roles with ownRecordReadPermissions: the rows that name the caller as the
    // person, and only in the caller's school.
    if (rule.read == TenantReadAccess::linkedStudentsOrSchool && policyHasPersonField(rule) &&
        !rolesHolding(rule.ownRecordReadPermissions).isEmpty())
        // As in the process, the own people's roles keep to their own people.
        ways << policyAllOf({policyCallerHasRole(rolesHolding(rule.ownRecordReadPermissions)),
                             "NOT (" + policyCallerHasRole(policyOwnPeopleRoles(rule)) + ')',
                             policyOwnedByCaller(rule, row), policyInCallerSchool(rule, row)});
    if (!rule.sharedDocumentIds.isEmpty())
        // Every signed-in user with a profile reads them while they name no school.
        ways << policyAllOf({policyCallerRole + " IS NOT NULL", policyCallerRole + " <> ''",
                             row + "id = ANY (" + policyTextArray(rule.sharedDocumentIds) + ')',
                             "coalesce(" + policyFieldText(row, rule.scopeField) + ", '') = ''"});
    if (rule.read == TenantReadAccess::ownProfileOrSchool) ways << row + "id = " + policyCallerUid;
    if (rule.read == TenantReadAccess::asNamedCollection && !rule.namedCollectionField.isEmpty())
        ways << namedCollectionMember(rule, row, false);
    // The owner's way has no school condition, so owners reach their rows whatever school those
    // name.
    if (rule.read == TenantReadAccess::ownerOrSchool && !rule.ownerField.isEmpty())
        ways << policyOwnedByCaller(rule, row);
    // Without a role that holds a read permission, the member way would be a condition that is
    // never true. Leaving it out lets `ways` stay empty, so that the rule is dropped altogether.
    if (!rolesHolding(rule.readPermissions).isEmpty()) ways << policyAllOf(member);
    if (ways.isEmpty()) return {};
    return policyAllOf({collectionCondition(rule, row + "collection_path"), policyAnyOf(ways)});
}

QByteArray PostgresPolicyConditions::memberWrite(const TenantAccessRule& rule, const PolicySide& before,
                                                 const PolicySide& after) const {
    const QStringList roles = rolesHolding(rule.writePermissions);
    // "false" rather than an empty text, because the result is also placed after ELSE in a CASE,
    // where an empty text would be a syntax error; policyAnyOf() drops it again.
    if (roles.isEmpty()) return "false";
    // The two sides are not treated alike. A row that is changed or removed must only not hold the
    // platform role, so one with an unknown role text can still be corrected; a row that is
    // written must hold no role field or exactly one of the school's roles.
    const auto theSchools = [&](bool incoming) {
        return [&rule, incoming](const QByteArray& row) {
            QByteArrayList conditions{policyInCallerSchool(rule, row)};
            if (!rule.roleField.isEmpty())
                conditions << (incoming ? policyNamesNoOtherThanSchoolRole(rule, row)
                                        : "NOT " + policyNamesPlatformRole(rule, row));
            return policyAllOf(conditions);
        };
    };
    return policyAllOf(
        {policyCallerHasRole(roles), policyOnSide(before, theSchools(false)), policyOnSide(after, theSchools(true))});
}

// At least one side must be a row, as `key` supplies the collection and the id. The rule's kind of
// write chooses the ways in; the conditions added after the switch apply to all of them.
QByteArray PostgresPolicyConditions::writeCondition(const TenantAccessRule& rule, const PolicySide& before,
                                                    const PolicySide& after) const {
    if (rule.write == TenantWriteAccess::platform) return {};
    if (rule.write == TenantWriteAccess::members) return membersWrite(rule, before, after);
    // An after side left open is not a removal; `key` then falls back to the before row.
    const bool removal = after.kind == PolicySide::Kind::none;
    const QByteArray& key = after.kind == PolicySide::Kind::row ? after.row : before.row;
    const QByteArray member = memberWrite(rule, before, after);
    QByteArrayList ways;
    switch (rule.write) {
    // A CASE and not an OR: with OR, a caller who holds the write permission could use the member
    // way to change the fields of their own profile that are not editable.
    case TenantWriteAccess::ownProfile:
        // The own profile follows its own rule alone, also for those who manage the school's users.
        ways << "CASE WHEN " + key + "id = " + policyCallerUid + " THEN " +
                    (removal ? QByteArray("false") : policyOnlyEditableFieldsChanged(rule, before, after)) + " ELSE " +
                    member + " END";
        break;
    case TenantWriteAccess::ownerOrSchool:
    case TenantWriteAccess::ownerOrSchoolCreates:
        if (!rule.ownerField.isEmpty()) {
            // Tested on both sides, so an owner can neither hand a row to somebody else nor take
            // over one that is not theirs.
            const auto owned = [&](const QByteArray& row) { return policyOwnedByCaller(rule, row); };
            ways << policyAllOf({policyOnSide(before, owned), policyOnSide(after, owned)});
        }
        // With ownerOrSchoolCreates the school's members only create, and only for an owner whose
        // school is the caller's. Changing and removing are left to the owner.
        if (rule.write == TenantWriteAccess::ownerOrSchool)
            ways << member;
        else if (before.kind == PolicySide::Kind::none && after.kind == PolicySide::Kind::row)
            ways << policyAllOf({member, "morvik_addressee_school(" + postgresLiteral(rule.addresseeCollection) + ", " +
                                             postgresLiteral(rule.scopeField) + ", " + policyOwnerOf(rule, after.row) +
                                             ") = " + policyCallerSchool});
        break;
    case TenantWriteAccess::ownPeopleOrSchool:
        // The person is tested before and after, so a record cannot be moved from one person to
        // another, and only the editable fields may differ. Removals are left to the member way.
        if (!removal && policyHasPersonField(rule) && !policyOwnPeopleRoles(rule).isEmpty()) {
            const auto ownPerson = [&](const QByteArray& row) { return policyNamesOwnPerson(rule, row); };
            ways << policyAllOf({policyCallerHasRole(policyOwnPeopleRoles(rule)), policyOnSide(before, ownPerson),
                                 policyOnSide(after, ownPerson), policyOnlyEditableFieldsChanged(rule, before, after)});
        }
        ways << member;
        break;
    case TenantWriteAccess::asNamedCollection:
        if (!rule.namedCollectionField.isEmpty()) {
            // Both sides are tested, so a write cannot move a document from a collection the
            // caller may write to one they may not.
            const auto named = [&](const QByteArray& row) { return namedCollectionMember(rule, row, true); };
            ways << policyAllOf({policyOnSide(before, named), policyOnSide(after, named)});
        }
        ways << member;
        break;
    case TenantWriteAccess::schoolOrOwnReceipt:
        // Only for changes to an existing document: readers without a write permission may add
        // their own receipt and alter nothing else. Creating and removing stay with the member
        // way.
        if (before.kind != PolicySide::Kind::none && after.kind != PolicySide::Kind::none &&
            !rule.receiptField.isEmpty() && !rolesHolding(rule.readPermissions).isEmpty()) {
            const auto inSchool = [&](const QByteArray& row) { return policyInCallerSchool(rule, row); };
            ways << policyAllOf({policyCallerHasRole(rolesHolding(rule.readPermissions)),
                                 policyOnSide(before, inSchool), policyOnSide(after, inSchool),
                                 policyOnlyFieldsChanged({rule.receiptField}, before, after),
                                 policyAddsOnlyOwnReceipt(rule, before, after)});
        }
        ways << member;
        break;
    case TenantWriteAccess::ownRecordCreateOrSchool:
        // Created once, under the caller's uid, naming the caller as its owner; never changed nor removed.
        if (before.kind == PolicySide::Kind::none && after.kind == PolicySide::Kind::row &&
            !rule.ownerField.isEmpty() && !rolesHolding(rule.ownCreatePermissions).isEmpty()) {
            QByteArrayList create{
                policyCallerHasRole(rolesHolding(rule.ownCreatePermissions)), after.row + "id = " + policyCallerUid,
                "coalesce(" + policyOwnedByCaller(rule, after.row) + ", false)", policyInCallerSchool(rule, after.row)};
            if (!rule.roleField.isEmpty()) create << policyNamesNoOtherThanSchoolRole(rule, after.row);
            ways << policyAllOf(create);
        }
        ways << member;
        break;
    // platform and members have already returned above; they are listed so that the switch covers
    // them.
    case TenantWriteAccess::school:
    case TenantWriteAccess::platform:
    case TenantWriteAccess::members:
        ways << member;
        break;
    }
    // Comes on top of the ways above, whatever the kind of write, and for creates only. The
    // coalesce turns a missing owner text into false.
    if (!rolesHolding(rule.createPermissions).isEmpty() && before.kind == PolicySide::Kind::none &&
        after.kind == PolicySide::Kind::row) {
        QByteArrayList create{policyCallerHasRole(rolesHolding(rule.createPermissions)),
                              policyInCallerSchool(rule, after.row)};
        if (!rule.ownerField.isEmpty()) create << "coalesce(" + policyOwnedByCaller(rule, after.row) + ", false)";
        if (!rule.roleField.isEmpty()) create << policyNamesNoOtherThanSchoolRole(rule, after.row);
        ways << policyAllOf(create);
    }
    // If all the ways are "false", the rule still gives a condition, one that is never true.
    QByteArrayList conditions{collectionCondition(rule, key + "collection_path"), policyAnyOf(ways)};
    // The shared documents are the platform's to write.
    if (!rule.sharedDocumentIds.isEmpty())
        conditions << "NOT (" + key + "id = ANY (" + policyTextArray(rule.sharedDocumentIds) + "))";
    // Only where the school is a field, since the prefix is built from that field's text. Removals
    // are not tested, so a document with another form of id can still be removed.
    if (rule.idPrefixedByScope && rule.scope == TenantScope::field && after.kind == PolicySide::Kind::row)
        conditions << policyIdPrefixedByScope(rule, after.row);
    // The lock is read from what the write leaves, or from what it removes.
    const PolicySide& written = removal ? before : after;
    if (!rule.lockCollection.isEmpty() && !rule.lockKeyFields.isEmpty() && written.kind == PolicySide::Kind::row)
        conditions << "NOT " + policyLockHeld(rule, written.row);
    return policyAllOf(conditions);
}

// The parts are joined without parentheses around the whole, so anyone who puts the result next to
// an AND has to add them. The platform condition comes first and is not tied to any rule.
QByteArray PostgresPolicyConditions::read(const QByteArray& row) const {
    QByteArrayList readers{policyCallerIsPlatform};
    for (const auto& rule : table_.rules)
        if (QByteArray reader = readCondition(rule, row); !reader.isEmpty()) readers << reader;
    return readers.join("\n    OR ");
}

// `before` is none for a create and `after` is none for a removal. A side of kind open is one the
// expression cannot test, and conditions on it are left out.
QByteArray PostgresPolicyConditions::write(const PolicySide& before, const PolicySide& after) const {
    QByteArrayList writers{policyCallerIsPlatform};
    for (const auto& rule : table_.rules)
        if (QByteArray writer = writeCondition(rule, before, after); !writer.isEmpty()) writers << writer;
    return writers.join("\n    OR ");
}

// Gives "false" where readCondition() would give an empty text, so the result can always be used
// as an expression. Shared documents, owners and named collections open no files.
QByteArray PostgresPolicyConditions::fileRead(const TenantAccessRule& rule, const QByteArray& school,
                                              const QByteArray& person) const {
    if (rule.read == TenantReadAccess::platform) return "false";
    QByteArrayList ways;
    QByteArrayList member{policyCallerHasRole(rolesHolding(rule.readPermissions)), school + " = " + policyCallerSchool};
    if (rule.read == TenantReadAccess::linkedStudentsOrSchool && !policyOwnPeopleRoles(rule).isEmpty()) {
        // As for the records: those roles read their own people's files only.
        if (!person.isEmpty()) ways << policyFileOfOwnPerson(rule, school, person);
        // Those roles are shut out of the member way even where the path names no person; for such
        // a file they then have no way in.
        member << "NOT (" + policyCallerHasRole(policyOwnPeopleRoles(rule)) + ')';
    }
    ways << policyAllOf(member);
    return policyAnyOf(ways);
}

// Unlike in fileRead(), the own people's roles are not shut out of the member way: one that also
// holds a write permission can write, and remove, any of the school's files under this rule.
QByteArray PostgresPolicyConditions::fileWrite(const TenantAccessRule& rule, const QByteArray& school,
                                               const QByteArray& person, bool removal) const {
    if (rule.write == TenantWriteAccess::platform) return "false";
    QByteArrayList ways{
        policyAllOf({policyCallerHasRole(rolesHolding(rule.writePermissions)), school + " = " + policyCallerSchool})};
    // Their own people's records are theirs to change, never to remove.
    if (!removal && rule.write == TenantWriteAccess::ownPeopleOrSchool && !person.isEmpty() &&
        !policyOwnPeopleRoles(rule).isEmpty())
        ways << policyFileOfOwnPerson(rule, school, person);
    return policyAnyOf(ways);
}

// Pairs of the kind policyOwnPeople() passes to morvik_linked_people(), each once and in table
// order.
std::vector<std::pair<QString, QString>> PostgresPolicyConditions::linkLists() const {
    std::vector<std::pair<QString, QString>> lists;
    for (const auto& rule : table_.rules) {
        if (rule.read != TenantReadAccess::linkedStudentsOrSchool || rule.linkCollection.isEmpty()) continue;
        std::pair<QString, QString> list{rule.linkCollection, rule.linkField};
        if (std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(std::move(list));
    }
    return lists;
}

// The pairs writeCondition() passes to morvik_addressee_school(), where the second is the field
// that holds the addressee's school.
std::vector<std::pair<QString, QString>> PostgresPolicyConditions::addresseeLists() const {
    std::vector<std::pair<QString, QString>> lists;
    for (const auto& rule : table_.rules) {
        if (rule.write != TenantWriteAccess::ownerOrSchoolCreates || rule.addresseeCollection.isEmpty()) continue;
        std::pair<QString, QString> list{rule.addresseeCollection, rule.scopeField};
        if (std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(std::move(list));
    }
    return lists;
}

std::vector<std::pair<QString, QString>> PostgresPolicyConditions::parentMemberLists() const {
    std::vector<std::pair<QString, QString>> lists;
    for (const auto& rule : table_.rules) {
        if (rule.read != TenantReadAccess::members || !rule.membersOfParentDocument) continue;
        QStringList segments = rule.collection.split(QLatin1Char('/'));
        if (segments.size() < 3) continue;
        std::pair<QString, QString> list{segments.mid(0, segments.size() - 2).join(QLatin1Char('/')),
                                         rule.memberListField};
        if (std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(std::move(list));
    }
    return lists;
}

QStringList PostgresPolicyConditions::memberAddresseeCollections() const {
    QStringList collections;
    for (const auto& rule : table_.rules)
        if (rule.write == TenantWriteAccess::members && !rule.addresseeCollection.isEmpty() &&
            !collections.contains(rule.addresseeCollection))
            collections << rule.addresseeCollection;
    return collections;
}

// The same test as the lock condition in writeCondition(); the two have to change together, or a
// lock would be asked for in a collection this list does not name.
QStringList PostgresPolicyConditions::lockCollections() const {
    QStringList collections;
    for (const auto& rule : table_.rules)
        if (!rule.lockCollection.isEmpty() && !rule.lockKeyFields.isEmpty() &&
            !collections.contains(rule.lockCollection))
            collections << rule.lockCollection;
    return collections;
}

// One parenthesised SQL row for each rule that allows a lookup at sign-in: its collection
// condition, the fields to look up by and the fields that may be shown. `collection` is an SQL
// expression. readCondition() gives these rules no way for callers who are not signed in.
QByteArrayList PostgresPolicyConditions::signInLookupRows(const QByteArray& collection) const {
    QByteArrayList rows;
    for (const auto& rule : table_.rules)
        if (rule.read == TenantReadAccess::schoolOrSignIn)
            rows << '(' + collectionCondition(rule, collection) + ", " + policyTextArray(rule.signInLookupFields) +
                        ", " + policyTextArray(rule.signInVisibleFields) + ')';
    return rows;
}

} // namespace morvik
