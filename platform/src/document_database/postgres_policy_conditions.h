#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayList>
#include <QtCore/QString>

#include <utility>
#include <vector>

namespace morvik {

// A string literal of SQL text that reads the same whatever standard_conforming_strings says.
QByteArray postgresLiteral(const QString& text);
// `body` between dollar quotes whose tag it does not hold.
QByteArray postgresDollarQuoted(const QByteArray& body);

// One side of a write as a condition sees it: no document (before a create, after a removal), a
// document whose columns are read through `row` ("" for a policy's own row, "OLD." or "NEW." in a
// trigger), or a side the condition leaves open (the new row, to a policy that sees only the old one).
struct PolicyWriteSide {
    enum class Kind { none, row, open };
    Kind kind = Kind::none;
    QByteArray row;

    static PolicyWriteSide none() { return {}; }
    static PolicyWriteSide open() { return {Kind::open, {}}; }
    static PolicyWriteSide document(QByteArray row) { return {Kind::row, std::move(row)}; }
};

// The tenant rules as SQL conditions on the documents table, for the connected login role whose
// uid, school and app role the morvik_account_*() functions give. They decide each document as the
// in-process rules do; SQL sees rows, not the requests that ask for them, so the shape of a query
// (by id or confined by a filter) is not theirs to decide.
class PostgresPolicyConditions {
public:
    explicit PostgresPolicyConditions(const TenantAccessRuleTable& table) : table_(table) {}

    // Who may read the document whose columns `row` reads.
    QByteArray read(const QByteArray& row) const;
    // Who may make a write from `before` to `after` (at least one of them a document).
    QByteArray write(const PolicyWriteSide& before, const PolicyWriteSide& after) const;

    // The link documents' collections and fields the linked readers' people are listed in.
    std::vector<std::pair<QString, QString>> linkLists() const;
    // The collections and school fields of the users that the rows' documents may be addressed to.
    std::vector<std::pair<QString, QString>> addresseeLists() const;
    // The collections of the rows' write locks.
    QStringList lockCollections() const;
    // For the rows whose member lists are kept in the document a collection is under: that document's
    // collection and its list field.
    std::vector<std::pair<QString, QString>> parentMemberLists() const;
    // The collections of the users a member list may name.
    QStringList memberAddresseeCollections() const;
    // For the sign-in look-up of the collection `collection` (an SQL expression): one row per
    // sign-in row, whether it applies and the fields it finds and shows, as `(applies, lookup, visible)`.
    QByteArrayList signInLookupRows(const QByteArray& collection) const;

    // For a stored file that follows `rule` (see StorageAccessRule), whose path names the school and
    // the person that the SQL texts `school` and `person` give (`person` empty when it names none): who
    // besides the platform may read it, and who may upload it or (`removal`) delete it.
    QByteArray fileRead(const TenantAccessRule& rule, const QByteArray& school, const QByteArray& person) const;
    QByteArray fileWrite(const TenantAccessRule& rule, const QByteArray& school, const QByteArray& person,
                         bool removal) const;

private:
    QByteArray membersRead(const TenantAccessRule& rule, const QByteArray& row) const;
    QByteArray membersWrite(const TenantAccessRule& rule, const PolicyWriteSide& before,
                            const PolicyWriteSide& after) const;
    QByteArray readCondition(const TenantAccessRule& rule, const QByteArray& row) const;
    QByteArray writeCondition(const TenantAccessRule& rule, const PolicyWriteSide& before,
                              const PolicyWriteSide& after) const;
    QByteArray collectionCondition(const TenantAccessRule& rule, const QByteArray& collection) const;
    // A school member's write: a role of the write permissions, the document the caller's school's
    // on both sides and naming no platform role.
    QByteArray memberWrite(const TenantAccessRule& rule, const PolicyWriteSide& before,
                           const PolicyWriteSide& after) const;
    // For an `asNamedCollection` row: the caller's role reads (or writes) the collection the document
    // names, by the rows of their own that such a document may name.
    QByteArray namedCollectionMember(const TenantAccessRule& rule, const QByteArray& row, bool writes) const;
    // The stored role texts whose permissions hold one of `permissions`.
    QStringList rolesHolding(const QStringList& permissions) const;

    const TenantAccessRuleTable& table_;
};

} // namespace morvik
