#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_permission.h"
#include "app/core/session/register_access.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace morvik {

// Which documents a register's list starts from. The register's school is the school in effect unless
// the register is opened on another (see CloudRegisterDocuments).
enum class ListScope {
    // Those whose school field is the register's school (the empty school when none is).
    schoolInEffect,
    // Those the list query's own equality filters select: the caller names the school, if any.
    queryFilters,
    // Those whose school field is the register's school; without one (or with the empty one) the list is
    // empty and nothing is read.
    schoolInEffectRequired,
};

// Where a register's collection is kept.
enum class CollectionPlace {
    // At the top level ("<collection>"), each record naming its school in the school field.
    topLevel,
    // Under its school's document ("schools/<school>/<collection>"), one collection per school. The path
    // names the school: a list reads the school's collection whole (the list scope filters nothing), and
    // a record's school is the one whose document holds it, which needs no read to know.
    underSchoolDocument,
};

// How an operation by id decides that a stored record is of the school in effect.
enum class ByIdSchoolCheck {
    // Left to the tenant access rules: the database refuses another school's record.
    accessRules,
    // Another school's record reads and changes as not found; every school is in reach without one.
    schoolInEffect,
    // As the lists: the record's school must be the school in effect, the empty school without one.
    sameAsLists,
};

// Where a created record's school comes from.
enum class SchoolOnCreate {
    // The school in effect, the empty school without one.
    inEffectOrEmpty,
    // The school in effect; a create without one fails with "No school in effect".
    inEffectRequired,
    // The record's own school (the codec writes it), which must not be empty.
    fromRecord,
    // The record's own school (the codec writes it, empty or not): with a school in effect it must be
    // that school, on an update too, or the record is not found. A record without a school field
    // (none in the form) is not checked.
    fromRecordOfSchoolInEffect,
};

// The order a register's list is read in, where not the database's.
struct CloudRegisterOrder {
    QString field;
    Query::Direction direction = Query::Direction::ascending;
};

// What a create or update returns: the record given (with its new id), or the record as stored.
enum class WrittenRecord {
    asGiven,
    asStored,
    // A created record as its codec reads back the data it wrote, without a read from the database; an
    // updated one as given.
    createdAsEncoded,
};

// The texts a register's failures start with, per operation. With one, every failure of the operation
// is an UnknownFailure of the text followed by the failure's own; without, it fails as its step did.
struct CloudRegisterFailurePrefixes {
    QString list;
    QString create;
    QString update;
    QString remove;
    // The kind of a prefixed failure.
    Failure::Kind kind = Failure::Kind::unknown;
};

// The part of a register's form row that does not depend on its record.
struct CloudRegisterRules {
    QString collection;
    // The failure of a record that is missing or not of the school in effect.
    Failure notFound;
    // Any one of these permissions allows a write; a refusal names the first.
    std::vector<AppPermission> writers;
    // Besides the writers', any one of these permissions allows creating a record (not changing one).
    std::vector<AppPermission> creators;
    // Whether writes check the writers' permissions; a register without leaves who writes to the access
    // rules.
    bool checksWriters = true;
    QString schoolField = QStringLiteral("schoolId");
    CollectionPlace place = CollectionPlace::topLevel;
    ListScope listScope = ListScope::schoolInEffect;
    ByIdSchoolCheck byIdSchoolCheck = ByIdSchoolCheck::schoolInEffect;
    SchoolOnCreate schoolOnCreate = SchoolOnCreate::inEffectRequired;
    // Whether records carry the `archived` flag: a list then holds either the archived or the others.
    bool archivable = true;
    WrittenRecord written = WrittenRecord::asGiven;
    // Whether an update leaves the stored creation time alone, or writes the record's (as its codec
    // gives it: the read timestamp goes back as text, a record without one clears it).
    bool updateKeepsCreationTime = false;
    // The most records a list holds, whatever its query asks; none for no cap.
    std::optional<std::size_t> listCap;
    // Whether a list stops reading at its cut: without a search the database applies it, and no document
    // past the last one kept is read.
    bool cutStopsReading = false;
    // Whether a document that does not read is left out of a list instead of failing it.
    bool skipUnreadable = false;
    // The field a list is ordered by (a document without it is not listed); none for the database's order.
    std::optional<CloudRegisterOrder> orderBy;
    // Whether the document's id names its school (the register of schools), not its school field.
    bool schoolIsDocumentId = false;
    // Whether writes stamp the server times of creation and change.
    bool stampsTimes = true;
    CloudRegisterFailurePrefixes failurePrefixes;
};

// What one list asks for beyond the register's scope.
struct CloudRegisterListQuery {
    // The archived records or the others (archivable registers only).
    bool archived = false;
    // Further equality filters on stored fields, applied by the database.
    std::vector<std::pair<QString, DocumentValue>> equalTo;
    // Kept records contain this text (lower-cased) in one of their search texts; none keeps all.
    std::optional<QString> search;
    // At most this many records (within the register's cap).
    std::optional<std::size_t> limit;

    // How many records the list may hold.
    std::optional<std::size_t> cutWithin(const std::optional<std::size_t>& cap) const;
    // The lower-cased search text, empty when none is asked.
    QString loweredSearch() const;
};

enum class BulkWrite { archive, restore, remove };

// The permission of `user` to change a register these writers may change: any one of them allows the
// write; a refusal names the first.
FailureOr<void> mayWriteRegister(const std::optional<AppUser>& user, const std::vector<AppPermission>& writers);

// The rules of a register whose lists take the school each call names and whose records name their own
// school: by id only the records of the school in effect (every school's without one), neither archived
// nor stamped. Who writes is left to the access rules and the repository's own permission checks.
CloudRegisterRules callerScopedRegisterRules(const QString& collection, Failure notFound);

// The document steps of a register over its collection, for whoever the access sources name at each
// call: the scoped list, the read by id with the school check, and the writes, each checked against the
// writers' permissions (one `requirePermission`) and the school check first, so that a refused write
// writes nothing.
//
// The register is opened on a school: the one whose records its lists hold and, for a collection kept
// under the school's document, whose document holds it. Without one it is the school in effect at each
// call; a register opened on another school than the one in effect reaches its lists (as far as the
// access rules let it) but none of its records by id.
class CloudRegisterDocuments {
public:
    CloudRegisterDocuments(DocumentDatabase database, RegisterAccessSources access, CloudRegisterRules rules,
                           std::optional<QString> school = std::nullopt);

    const CloudRegisterRules& rules() const { return rules_; }
    const RegisterAccessSources& access() const { return access_; }
    const DocumentDatabase& database() const { return database_; }
    // The register's collection (its school's, for one kept under the school's document).
    CollectionReference collection() const;
    // The school the register is opened on, the school in effect (or the empty school) without one.
    QString school() const;

    // The permission of the signed-in user to change the register.
    FailureOr<void> mayWrite() const;
    // Whether a stored document is of the school in effect, as the register's by-id check decides.
    bool ofSchoolInEffect(const DocumentSnapshot& document) const;
    // Whether a stored document names `school` as its school.
    bool ofSchool(const DocumentSnapshot& document, const QString& school) const;
    // The permission, and that every stored one of the ids is of the school in effect; a missing
    // document is left to the write, which fails (an update) or succeeds (a delete) as the database says.
    FailureOr<void> mayChange(const QStringList& ids) const;
    // For a collection kept under its school's document, that the register's school is the school in
    // effect (any school without one), as the register's by-id check decides: its not-found failure
    // otherwise. A write of the feature's own into the collection checks it first.
    FailureOr<void> schoolInReach() const;

    // A list query of the records of `school`, for a register whose lists take the school the caller names.
    CloudRegisterListQuery queryOfSchool(const QString& school) const;
    // The register's documents the query selects, in the register's order. With `databaseCut` the
    // database returns at most that many.
    FailureOr<QuerySnapshot> list(const CloudRegisterListQuery& query,
                                  std::optional<std::size_t> databaseCut = std::nullopt) const;
    // How many documents the query selects, counted by the database.
    FailureOr<qint64> count(const CloudRegisterListQuery& query) const;
    // A page of the documents the query selects in document id order (not the register's order): the
    // first `limit` after the document `after`, from the first without one.
    FailureOr<QuerySnapshot> page(const CloudRegisterListQuery& query, const std::optional<DocumentSnapshot>& after,
                                  qint64 limit) const;
    // The stored document, or the register's not-found failure.
    FailureOr<DocumentSnapshot> byId(const QString& id) const;
    // Up to `size` of the documents the query selects, in document id order after the document `afterId`
    // (from the first without one); none when that document is gone. Read page after page, they hold
    // every document of the list.
    FailureOr<std::optional<QuerySnapshot>> pageAfter(const CloudRegisterListQuery& query,
                                                      const std::optional<QString>& afterId, std::size_t size) const;
    // The stored document; none when it is missing or not of the school in effect (a read the access rules
    // refuse too, unless the rules leave the check to them).
    FailureOr<std::optional<DocumentSnapshot>> find(const QString& id) const;
    // Inside a transaction: the stored document, none as `find` says and, where `school` is given, when
    // it names another school.
    PlatformResult<std::optional<DocumentSnapshot>> findIn(Transaction& transaction, const QString& id,
                                                           const std::optional<QString>& school) const;

    // The school a new record is stored with, as the register's rules say, or why there is none.
    // `recordSchool` is the record's own school, for registers whose record names it.
    FailureOr<QString> schoolOfNewRecord(const std::optional<QString>& recordSchool = std::nullopt) const;
    // Adds the data with its school and (where the rules say so) server times of creation and change;
    // the new document's id. `recordSchool` is the record's own school, for registers whose record names it.
    FailureOr<QString> create(DocumentMap data, const std::optional<QString>& recordSchool) const;
    // Updates the document with the data and (where the rules say so) the server time of change; the
    // stored school stays, and the stored creation time where the rules say so. `recordSchool` is the
    // record's own school, checked where the rules say so.
    FailureOr<void> update(const QString& id, DocumentMap data,
                           const std::optional<QString>& recordSchool = std::nullopt) const;
    // Writes the data with its school as the whole document `id` (created, or replaced without a merge),
    // after the writers' permission, the school of a new record (`recordSchool` as for a create) and,
    // where a record is stored under the id, that it is of the school in effect, read in the transaction
    // that writes: a refused replace writes nothing.
    FailureOr<void> replace(const QString& id, DocumentMap data,
                            const std::optional<QString>& recordSchool = std::nullopt) const;
    FailureOr<void> setArchived(const QString& id, bool archived) const;
    // A record of a collection the desks download leaves a deletion log entry (`deletion_log.h`) in
    // the same commit.
    FailureOr<void> remove(const QString& id) const;
    // One batch over all the ids, committed once: all are written or none. An empty list succeeds.
    // Deletes that leave log entries go in batches of 250 records, each record with its entry.
    FailureOr<void> bulk(const QStringList& ids, BulkWrite kind) const;

private:
    // The register's scoped query of the list query; none when the scope selects nothing.
    std::optional<Query> scoped(const CloudRegisterListQuery& query) const;
    // Whether the codec writes the record's school itself, so a write does not set it.
    bool codecWritesSchool() const;
    // Whether a read the access rules refuse reads as a missing record.
    bool refusedReadIsMissing(const PlatformError& error) const;
    // Adds the delete of a record, with its deletion log entry where the collection keeps one.
    FailureOr<void> addRemoval(WriteBatch& batch, const QString& id) const;
    // That every stored one of the ids is of the school in effect.
    FailureOr<void> storedOfSchoolInEffect(const QStringList& ids) const;
    // The failure of a read by id: the register's not-found one for a refused read unless the rules decide.
    Failure byIdReadFailure(const PlatformError& error) const;
    // That a written record's own school is in reach, for rules that check it.
    FailureOr<void> recordOfSchoolInEffect(const std::optional<QString>& recordSchool) const;
    // Whether the by-id check lets every school's record through (left to the rules, or no school in effect).
    bool everySchoolInReach() const;
    // Whether a delete leaves its deletion log entry.
    bool logsDeletions() const;

    DocumentDatabase database_;
    RegisterAccessSources access_;
    CloudRegisterRules rules_;
    std::optional<QString> school_;
};

} // namespace morvik
