#include "document_database/postgres_policy_conditions.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <functional>

namespace morvik {

namespace {

using Side = PolicyWriteSide;

const QString anyCollectionRow = QStringLiteral("*");

// What the connected role is. As subqueries they are asked once per statement, not once per row.
const QByteArray callerUid = "(SELECT morvik_account_uid())";
const QByteArray callerSchool = "(SELECT morvik_account_school())";
const QByteArray callerRole = "(SELECT morvik_account_role())";
const QByteArray callerIsPlatform = "(SELECT morvik_account_is_platform())";
const QString platformRoleText = QStringLiteral("superadmin");

// The conditions joined by `op`, leaving out those that cannot change the outcome (`neutral`).
QByteArray joined(QByteArrayList conditions, const char* op, const QByteArray& neutral) {
    conditions.removeAll(neutral);
    if (conditions.isEmpty()) return neutral;
    if (conditions.size() == 1) return conditions.front();
    return '(' + conditions.join(op) + ')';
}

QByteArray anyOf(const QByteArrayList& conditions) {
    return joined(conditions, " OR ", "false");
}

QByteArray allOf(const QByteArrayList& conditions) {
    return joined(conditions, " AND ", "true");
}

QByteArray textArray(const QStringList& texts) {
    QByteArrayList quoted;
    for (const QString& text : texts)
        quoted << postgresLiteral(text);
    return "ARRAY[" + quoted.join(", ") + "]::text[]";
}

// Whether a collection path is one of a row's pattern ("chatRooms/*/messages": an anchored regular
// expression; a path without "*" itself).
QByteArray matchesPattern(const QByteArray& collection, const QString& pattern) {
    QStringList segments = pattern.split(QLatin1Char('/'));
    if (!segments.contains(anyCollectionRow)) return collection + " = " + postgresLiteral(pattern);
    for (QString& segment : segments)
        segment = segment == anyCollectionRow ? QStringLiteral("[^/]+") : QRegularExpression::escape(segment);
    return collection + " ~ " + postgresLiteral(QLatin1Char('^') + segments.join(QLatin1Char('/')) + QLatin1Char('$'));
}

// The text a field holds in the typed JSONB form ({"text": ...}), NULL when it holds none.
QByteArray fieldText(const QByteArray& row, const QString& field) {
    return '(' + row + "data -> " + postgresLiteral(field) + " ->> 'text')";
}

QByteArray inCallerSchool(const TenantAccessRule& rule, const QByteArray& row) {
    if (rule.scope == TenantScope::documentId) return row + "id = " + callerSchool;
    return fieldText(row, rule.scopeField) + " = " + callerSchool;
}

// Whether the connected role's app role is one of `roles` (each read as stored roles are).
QByteArray callerHasRole(const QStringList& roles) {
    if (roles.isEmpty()) return "false";
    QByteArrayList folded;
    for (const QString& role : roles)
        folded << "morvik_folded_role(" + postgresLiteral(role) + ')';
    return callerRole + " IN (" + folded.join(", ") + ')';
}

// The condition on one side of a write: none where the side holds no document or is left open.
QByteArray onSide(const Side& side, const std::function<QByteArray(const QByteArray&)>& condition) {
    return side.kind == Side::Kind::row ? condition(side.row) : QByteArray("true");
}

QByteArray ownerOf(const TenantAccessRule& rule, const QByteArray& row) {
    if (rule.ownerField == documentIdOwner) return row + "id";
    // "users/u1/tokens": the document the collection is kept under.
    if (rule.ownerField == parentDocumentOwner) return "split_part(" + row + "collection_path, '/', -2)";
    return fieldText(row, rule.ownerField);
}

QByteArray ownedByCaller(const TenantAccessRule& rule, const QByteArray& row) {
    return ownerOf(rule, row) + " = " + callerUid;
}

bool hasPersonField(const TenantAccessRule& rule) {
    return !rule.ownerField.isEmpty() && rule.ownerField != documentIdOwner && rule.ownerField != parentDocumentOwner;
}

QStringList ownPeopleRoles(const TenantAccessRule& rule) {
    QStringList roles;
    for (const QString& role : {rule.linkedReaderRole, rule.ownRecordRole})
        if (!role.isEmpty()) roles << role;
    return roles;
}

// The people whose records the caller of an own-record role reads: the caller, or those its link
// document lists.
QByteArray ownPeople(const TenantAccessRule& rule) {
    const QByteArray linked = rule.linkCollection.isEmpty()
                                  ? QByteArray("ARRAY[]::text[]")
                                  : "(SELECT morvik_linked_people(" + postgresLiteral(rule.linkCollection) + ", " +
                                        postgresLiteral(rule.linkField) + "))";
    if (rule.ownRecordRole.isEmpty()) return linked;
    return "CASE WHEN " + callerHasRole({rule.ownRecordRole}) + " THEN ARRAY[" + callerUid + "] ELSE " + linked +
           " END";
}

// A record of one of the caller's people, in the caller's school.
QByteArray namesOwnPerson(const TenantAccessRule& rule, const QByteArray& row) {
    const QByteArray person = hasPersonField(rule) ? fieldText(row, rule.ownerField) : row + "id";
    return allOf({person + " = ANY (" + ownPeople(rule) + ')', inCallerSchool(rule, row)});
}

QByteArray namesPlatformRole(const TenantAccessRule& rule, const QByteArray& row) {
    return "coalesce(morvik_folded_role(" + fieldText(row, rule.roleField) +
           ") = " + postgresLiteral(platformRoleText) + ", false)";
}

QByteArray lockHeld(const TenantAccessRule& rule, const QByteArray& row) {
    QByteArrayList parts;
    for (const QString& field : rule.lockKeyFields)
        parts << fieldText(row, field);
    // A key field that holds no text makes the id NULL: no lock.
    return "coalesce(morvik_lock_held(" + postgresLiteral(rule.lockCollection) + ", " + parts.join(" || '__' || ") +
           "), false)";
}

// Whether the write leaves every field but the owner's editable ones as it was (added, altered or
// removed alike); a side left open is not compared.
QByteArray onlyEditableFieldsChanged(const TenantAccessRule& rule, const Side& before, const Side& after) {
    if (before.kind == Side::Kind::open || after.kind == Side::Kind::open) return "true";
    const auto fixedFields = [&](const Side& side) -> QByteArray {
        if (side.kind == Side::Kind::none) return "'{}'::jsonb";
        return "morvik_unchangeable_fields(" + side.row + "data, " + textArray(rule.ownerEditableFields) + ')';
    };
    // NULL (a value equal to nothing) counts as changed.
    return "coalesce(" + fixedFields(before) + " = " + fixedFields(after) + ", false)";
}

} // namespace

QByteArray postgresLiteral(const QString& text) {
    QByteArray quoted = text.toUtf8();
    quoted.replace('\'', "''");
    if (!quoted.contains('\\')) return '\'' + quoted + '\'';
    // An escape string reads backslashes as escapes under either setting.
    quoted.replace('\\', "\\\\");
    return "E'" + quoted + '\'';
}

QByteArray postgresDollarQuoted(const QByteArray& body) {
    QByteArray tag = "$body$";
    for (int n = 1; body.contains(tag); ++n)
        tag = "$body" + QByteArray::number(n) + '$';
    return tag + body + tag;
}

QStringList PostgresPolicyConditions::rolesHolding(const QStringList& permissions) const {
    QStringList roles;
    for (auto role = table_.rolePermissions.cbegin(); role != table_.rolePermissions.cend(); ++role)
        if (std::any_of(permissions.begin(), permissions.end(),
                        [&](const QString& permission) { return role->contains(permission); }))
            roles << role.key();
    roles.sort();
    return roles;
}

QByteArray PostgresPolicyConditions::collectionCondition(const TenantAccessRule& rule,
                                                         const QByteArray& collection) const {
    if (rule.collection != anyCollectionRow) return matchesPattern(collection, rule.collection);
    // The "*" row: every collection without a row of its own.
    QByteArrayList others;
    for (const auto& other : table_.rules)
        if (other.collection != anyCollectionRow) others << matchesPattern(collection, other.collection);
    return others.isEmpty() ? QByteArray("true") : "NOT (" + anyOf(others) + ')';
}

QByteArray PostgresPolicyConditions::readCondition(const TenantAccessRule& rule, const QByteArray& row) const {
    if (rule.read == TenantReadAccess::platform) return {};
    QByteArrayList ways;
    QByteArrayList member{callerHasRole(rolesHolding(rule.readPermissions)), inCallerSchool(rule, row)};
    if (rule.read == TenantReadAccess::linkedStudentsOrSchool && !ownPeopleRoles(rule).isEmpty()) {
        // Those roles read their own people's records only, whatever their permissions hold.
        const QByteArray ownPeopleRole = callerHasRole(ownPeopleRoles(rule));
        ways << allOf({ownPeopleRole, namesOwnPerson(rule, row)});
        member << "NOT (" + ownPeopleRole + ')';
    }
    if (rule.read == TenantReadAccess::ownProfileOrSchool) ways << row + "id = " + callerUid;
    if (rule.read == TenantReadAccess::ownerOrSchool && !rule.ownerField.isEmpty()) ways << ownedByCaller(rule, row);
    if (!rolesHolding(rule.readPermissions).isEmpty()) ways << allOf(member);
    if (ways.isEmpty()) return {};
    return allOf({collectionCondition(rule, row + "collection_path"), anyOf(ways)});
}

QByteArray PostgresPolicyConditions::memberWrite(const TenantAccessRule& rule, const Side& before,
                                                 const Side& after) const {
    const QStringList roles = rolesHolding(rule.writePermissions);
    if (roles.isEmpty()) return "false";
    const auto theSchools = [&](const QByteArray& row) {
        QByteArrayList conditions{inCallerSchool(rule, row)};
        if (!rule.roleField.isEmpty()) conditions << "NOT " + namesPlatformRole(rule, row);
        return allOf(conditions);
    };
    return allOf({callerHasRole(roles), onSide(before, theSchools), onSide(after, theSchools)});
}

QByteArray PostgresPolicyConditions::writeCondition(const TenantAccessRule& rule, const Side& before,
                                                    const Side& after) const {
    if (rule.write == TenantWriteAccess::platform) return {};
    const bool removal = after.kind == Side::Kind::none;
    const QByteArray& key = after.kind == Side::Kind::row ? after.row : before.row;
    const QByteArray member = memberWrite(rule, before, after);
    QByteArrayList ways;
    switch (rule.write) {
    case TenantWriteAccess::ownProfile:
        // The own profile follows its own rule alone, also for those who manage the school's users.
        ways << "CASE WHEN " + key + "id = " + callerUid + " THEN " +
                    (removal ? QByteArray("false") : onlyEditableFieldsChanged(rule, before, after)) + " ELSE " +
                    member + " END";
        break;
    case TenantWriteAccess::ownerOrSchool:
        if (!rule.ownerField.isEmpty()) {
            const auto owned = [&](const QByteArray& row) { return ownedByCaller(rule, row); };
            ways << allOf({onSide(before, owned), onSide(after, owned)});
        }
        ways << member;
        break;
    case TenantWriteAccess::ownPeopleOrSchool:
        if (!removal && hasPersonField(rule) && !ownPeopleRoles(rule).isEmpty()) {
            const auto ownPerson = [&](const QByteArray& row) { return namesOwnPerson(rule, row); };
            ways << allOf({callerHasRole(ownPeopleRoles(rule)), onSide(before, ownPerson), onSide(after, ownPerson),
                           onlyEditableFieldsChanged(rule, before, after)});
        }
        ways << member;
        break;
    case TenantWriteAccess::school:
    case TenantWriteAccess::platform:
        ways << member;
        break;
    }
    QByteArrayList conditions{collectionCondition(rule, key + "collection_path"), anyOf(ways)};
    // The lock is read from what the write leaves, or from what it removes.
    const Side& written = removal ? before : after;
    if (!rule.lockCollection.isEmpty() && !rule.lockKeyFields.isEmpty() && written.kind == Side::Kind::row)
        conditions << "NOT " + lockHeld(rule, written.row);
    return allOf(conditions);
}

QByteArray PostgresPolicyConditions::read(const QByteArray& row) const {
    QByteArrayList readers{callerIsPlatform};
    for (const auto& rule : table_.rules)
        if (QByteArray reader = readCondition(rule, row); !reader.isEmpty()) readers << reader;
    return readers.join("\n    OR ");
}

QByteArray PostgresPolicyConditions::write(const Side& before, const Side& after) const {
    QByteArrayList writers{callerIsPlatform};
    for (const auto& rule : table_.rules)
        if (QByteArray writer = writeCondition(rule, before, after); !writer.isEmpty()) writers << writer;
    return writers.join("\n    OR ");
}

std::vector<std::pair<QString, QString>> PostgresPolicyConditions::linkLists() const {
    std::vector<std::pair<QString, QString>> lists;
    for (const auto& rule : table_.rules) {
        if (rule.read != TenantReadAccess::linkedStudentsOrSchool || rule.linkCollection.isEmpty()) continue;
        std::pair<QString, QString> list{rule.linkCollection, rule.linkField};
        if (std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(std::move(list));
    }
    return lists;
}

QStringList PostgresPolicyConditions::lockCollections() const {
    QStringList collections;
    for (const auto& rule : table_.rules)
        if (!rule.lockCollection.isEmpty() && !rule.lockKeyFields.isEmpty() &&
            !collections.contains(rule.lockCollection))
            collections << rule.lockCollection;
    return collections;
}

QByteArrayList PostgresPolicyConditions::signInLookupRows(const QByteArray& collection) const {
    QByteArrayList rows;
    for (const auto& rule : table_.rules)
        if (rule.read == TenantReadAccess::schoolOrSignIn)
            rows << '(' + collectionCondition(rule, collection) + ", " + textArray(rule.signInLookupFields) + ", " +
                        textArray(rule.signInVisibleFields) + ')';
    return rows;
}

} // namespace morvik
