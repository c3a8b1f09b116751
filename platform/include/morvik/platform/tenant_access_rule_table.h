#pragma once

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace morvik {

// How a document names the school it belongs to.
enum class TenantScope {
    field,      // a field of the document holds the school id
    documentId, // the document id is the school id
    // the id of the document the collection is kept under is the school id ("schools/<school>/items"):
    // a query of such a collection needs no filter to stay inside one school
    parentDocument,
};

// Who besides the platform (super administrator, service) and the members of the document's school whose
// role holds one of the row's read permissions may read a collection's documents.
enum class TenantReadAccess {
    school,             // nobody else
    schoolOrSignIn,     // also, before a profile gives the caller a school, the sign-in look-ups: one document
                        // by id or by a `signInLookupFields` value, showing only its `signInVisibleFields`
    ownProfileOrSchool, // also the user whose uid is the document id
    ownerOrSchool,      // also the user the document belongs to (see `ownerField`)
    platform,           // nobody else, whatever their role holds
    signedIn,           // every signed-in user with a profile, of any school or none, by id or by any query
    // As `school`, except that two roles read only their own people's records: `linkedReaderRole` those
    // of the ids listed under `linkField` of `linkCollection`/<uid>, `ownRecordRole` those of their uid.
    // A record's person is its document id, read by id alone and never by a query; or, with an
    // `ownerField`, the id that field holds, read by id or by a query with an equality filter on that
    // field naming one of their people.
    linkedStudentsOrSchool,
    // Also the members of the document's school who read the collection whose name the document's
    // `namedCollectionField` holds, by the permissions of that collection's own row (not the "*" row nor
    // a nested one); where that row lets two roles read only their own people's records, not those two.
    // A query of theirs names the collection with an equality filter on that field.
    asNamedCollection,
    // Not a school's: only the users named in a member list whose role holds one of the row's read
    // permissions, the list being the document's `memberListField` (a room), or with
    // `membersOfParentDocument` that of the document the collection is kept under (a room's messages).
    // A query names the caller in an array-contains filter on the list field, or is of the collection
    // kept under a document listing the caller.
    members,
};

// Who besides the platform and the members of the document's school whose role holds one of the row's
// write permissions (the document theirs before and after the write) may write.
enum class TenantWriteAccess {
    school,        // nobody else
    ownProfile,    // also the user whose uid is the document id, changing only the `ownerEditableFields`
    ownerOrSchool, // also the user the document belongs to, before and after the write
    platform,      // nobody else, whatever their role holds
    // Also the row's own people (see `linkedStudentsOrSchool`): a record whose `ownerField` names one of
    // the caller's people before and after the write, in the caller's school, changing only the
    // `ownerEditableFields`.
    ownPeopleOrSchool,
    // Also the owner, as `ownerOrSchool`; the school's members only create, a document of their school
    // whose owner is a user of it (the owner's document in `addresseeCollection` names their school in
    // its `scopeField`): they address it, the owner alone keeps it.
    ownerOrSchoolCreates,
    // Also the members of the document's school who write the collection the document names (see
    // `TenantReadAccess::asNamedCollection`), before and after the write.
    asNamedCollection,
    // Also the members of the document's school whose role holds one of the row's read permissions: an
    // update of a document of their school that adds their own uid at the end of the list under
    // `receiptField` (or leaves the list as it was) and changes nothing else.
    schoolOrOwnReceipt,
    // Also the members of the document's school whose role holds one of `ownCreatePermissions`: they
    // create, and never change nor remove, the one document whose id is their own uid and whose
    // `ownerField` holds it too (their own employee record, made when they first need it). Such a member
    // also reads that document by id while it does not exist, which shows nothing.
    ownRecordCreateOrSchool,
    // Only the members (see `TenantReadAccess::members`) whose role holds one of the row's write
    // permissions, nobody deleting. A document with its own list is created listing exactly the caller
    // and then another user whose document in `addresseeCollection` exists, and changed by a member
    // keeping the list. A document under a listed one is created by the user its `ownerField` names, a
    // member or anyone while that document does not exist yet, and changed by a member keeping its
    // `ownerField`.
    members,
};

// One row of the tenant access rules. `collection` is a collection path with "*" for each document id
// ("chatRooms/*/messages"); a row "*" applies to every collection without its own row, and without one
// such a collection is the platform's alone.
struct TenantAccessRule {
    QString collection;
    TenantScope scope = TenantScope::field;
    QString scopeField;
    TenantReadAccess read = TenantReadAccess::school;
    TenantWriteAccess write = TenantWriteAccess::school;
    // The permission names of the role matrix that let a member of the document's school read or write
    // it; an empty list lets no member in by role.
    QStringList readPermissions{};
    QStringList writePermissions{};
    // The permission names that let a member of the school create a new document of their school, and
    // neither change nor remove one (a notice that the stores publish); with an `ownerField`, only a
    // document that names the caller there.
    QStringList createPermissions{};
    // For `ownRecordCreateOrSchool`: the permission names that let a member create their own record.
    QStringList ownCreatePermissions{};
    // For `ownProfile`: the only fields the user may change (add, alter or remove) in their own document.
    QStringList ownerEditableFields{};
    // The field holding the uid of the user a document belongs to; `parentDocumentOwner` for the
    // documents kept under a user's own document ("users/<uid>/tokens"), `documentIdOwner` for records
    // whose id is their user's uid.
    QString ownerField{};
    // For `schoolOrSignIn`: the fields sign-in finds a document by (an equality filter, one document at
    // most), and the only fields it shows a caller without a profile.
    QStringList signInLookupFields{};
    QStringList signInVisibleFields{};
    // The field that names a user's role: no school member may set it to the platform operator's role.
    QString roleField{};
    // For `linkedStudentsOrSchool` (role texts as stored roles are read).
    QString linkedReaderRole{};
    QString linkCollection{};
    QString linkField{};
    QString ownRecordRole{};
    // For `linkedStudentsOrSchool`, when set: those two roles read only the records whose
    // `ownPeopleReadField` holds the text `ownPeopleReadValue` (a published report card, say); a query of
    // theirs asks for it with an equality filter on that field.
    QString ownPeopleReadField{};
    QString ownPeopleReadValue{};
    // For `linkedStudentsOrSchool` with an `ownerField`: the members of the document's school whose role
    // holds one of these permissions read, besides, the records whose `ownerField` holds their own uid
    // (a staff member's own attendance), by id or by a query with an equality filter naming their uid.
    QStringList ownRecordReadPermissions{};
    // A lock over the row's writes: while the document of `lockCollection` whose id is the written
    // document's `lockKeyFields` values joined by "__" holds `locked` true, no school caller writes a
    // document naming those values (read through the rules' look-up; none without one). A joined id
    // holding "/", which no document id can, has each "%" and "/" written "%25" and "%2F".
    QString lockCollection{};
    QStringList lockKeyFields{};
    // For `ownerOrSchoolCreates` and `members`: the collection of the users a document may be addressed
    // to, by uid.
    QString addresseeCollection{};
    // For `asNamedCollection`: the field holding the name of the collection whose row decides.
    QString namedCollectionField{};
    // The ids of the collection's documents that belong to no school (a fallback every school reads):
    // every signed-in user with a profile reads them by id while they name no school (no text, or an
    // empty one, under `scopeField`); the platform alone writes them.
    QStringList sharedDocumentIds{};
    // For `schoolOrOwnReceipt`: the field holding the list of the uids of those who have read a document.
    QString receiptField{};
    // For `members`: the list field of the uids of a document's members, and whether the list is that of
    // the document the collection is kept under.
    QString memberListField{};
    bool membersOfParentDocument = false;
    // For a `field` scope, when set: no caller but the platform creates or changes a document whose id
    // does not begin with the text its `scopeField` holds followed by "__" ("school-a__students__x"), so
    // that no school takes the id under which another school's document is kept. A removal follows the
    // row's other rules alone.
    bool idPrefixedByScope = false;
};

inline const QString parentDocumentOwner = QStringLiteral("<parent document>");
inline const QString documentIdOwner = QStringLiteral("<document id>");

// The segments of a storage path form besides fixed texts: the school's id, the id of the person the
// file is of (a student), and any one segment (a file name).
inline const QString storageSchoolSegment = QStringLiteral("{school}");
inline const QString storagePersonSegment = QStringLiteral("{person}");
inline const QString storageAnySegment = QStringLiteral("*");

// Who may reach the stored files of one form of storage path ("homework_submissions/{school}/{person}/*":
// exactly that many segments, none empty, each a fixed text or one of the segments above, the school's
// named once). The files follow the row of `collection`, whose documents hold their addresses: the
// members of the school the path names whose role holds one of the row's read permissions read them,
// those of its write permissions upload, replace and delete them; where the row lets a student and a
// parent read (and write) their own people's records, they read (and upload, never delete) the files
// whose person segment is one of their people. A row's other narrower ways (own profile, owner,
// sign-in) do not reach files. Paths of no form, and forms whose collection has no row, are the
// platform's alone.
struct StorageAccessRule {
    QString pathForm;
    QString collection;
};

// The rules the application hands to the document database at start-up: the rows, the storage path
// forms, and for each stored role text ("teacher", "schooladmin") the names of the permissions the role
// holds. The platform operator ("superadmin") and the services pass every rule and need no entry.
struct TenantAccessRuleTable {
    std::vector<TenantAccessRule> rules;
    QHash<QString, QSet<QString>> rolePermissions;
    // The forms of the storage paths the application writes files under.
    std::vector<StorageAccessRule> storageRules{};
};

} // namespace morvik

// The application library hands its table to the operator's tool as well, which generates a server's
// row security from it without linking the application: the tool loads the library the program loads
// and calls this routine of it by name.
using MorvikTenantAccessRulesEntry = void (*)(morvik::TenantAccessRuleTable* table);
inline constexpr const char* morvikTenantAccessRulesSymbol = "morvik_tenant_access_rules";
