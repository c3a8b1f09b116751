/*
 * Carries out a register's reads and writes on its document collection, with CloudRegisterRules
 * deciding at each step which school, permission and fields apply. Lists, counts and pages all
 * start from scoped, which turns the list scope and the caller's filters into one query. find and
 * findIn keep only what ofSchoolInEffect accepts, and writes pass the permission and school checks
 * first, so a refusal comes back before anything is changed. The members are set at construction
 * and the methods change none of them; the user and the school in effect are asked of the access
 * sources on each call.
 */
#include "app/core/registers/cloud_register_documents.h"

#include "app/core/offline/sync/deletion_log.h"
#include "app/core/registers/checked_transaction.h"
#include "app/core/session/require_permission.h"
#include "app/core/session/core_collections.h"

#include <algorithm>

namespace morvik {

namespace {

// The same name is written by cloudRegisterArchivedChange and filtered on in scoped, so both must
// keep using this constant or archived records would stay in the wrong list.
const QString cloudRegisterArchivedField = QStringLiteral("archived");
const QString cloudRegisterCreatedAtField = QStringLiteral("createdAt");
const QString cloudRegisterUpdatedAtField = QStringLiteral("updatedAt");

// A partial change for an update: it names only the flag and, where asked, the time of change, so
// the record's other fields stay as stored.
DocumentMap cloudRegisterArchivedChange(bool archived, bool stampsTimes) {
    DocumentMap change{{cloudRegisterArchivedField, archived}};
    if (stampsTimes) change.set(cloudRegisterUpdatedAtField, FieldValue::serverTimestamp());
    return change;
}

} // namespace

// The smaller of the two bounds, where a missing one does not bind: cap 500 with limit 20 gives
// 20, cap 500 without a limit gives 500, and neither gives no bound at all.
std::optional<std::size_t> CloudRegisterListQuery::cutWithin(const std::optional<std::size_t>& cap) const {
    if (!cap) return limit;
    if (!limit) return cap;
    return std::min(*cap, *limit);
}

QString CloudRegisterListQuery::loweredSearch() const {
    return search.value_or(QString()).toLower();
}

CloudRegisterDocuments::CloudRegisterDocuments(DocumentDatabase database, RegisterAccessSources access,
                                               CloudRegisterRules rules, std::optional<QString> school)
    : database_(std::move(database)), access_(std::move(access)), rules_(std::move(rules)), school_(std::move(school)) {
}

CollectionReference CloudRegisterDocuments::collection() const {
    if (rules_.place == CollectionPlace::underSchoolDocument)
        return database_.collection(collections::schools).doc(school()).collection(rules_.collection);
    return database_.collection(rules_.collection);
}

// Resolved anew on each call, so a register opened without a school follows a change of the school
// in effect. One opened on a school keeps it, even when that school is the empty text.
QString CloudRegisterDocuments::school() const {
    return school_ ? *school_ : access_.school().value_or(QString());
}

FailureOr<void> mayWriteRegister(const std::optional<AppUser>& user, const std::vector<AppPermission>& writers) {
    // One granted permission is enough, so the loop stops at the first success and ignores the
    // refusals before it.
    for (AppPermission writer : writers)
        if (requirePermission(user, writer)) return {};
    if (writers.empty()) return requirePermission(user, std::initializer_list<AppPermission>{});
    // All writers have been refused by now; asking for the first again produces the failure that
    // names it.
    return requirePermission(user, writers.front());
}

// The by-id check and the collection's place keep their defaults, so records are still matched
// against the school in effect although the lists are not.
CloudRegisterRules callerScopedRegisterRules(const QString& collection, Failure notFound) {
    CloudRegisterRules rules;
    rules.collection = collection;
    rules.notFound = std::move(notFound);
    rules.checksWriters = false;
    rules.listScope = ListScope::queryFilters;
    rules.schoolOnCreate = SchoolOnCreate::fromRecordOfSchoolInEffect;
    rules.archivable = false;
    rules.stampsTimes = false;
    return rules;
}

FailureOr<void> CloudRegisterDocuments::mayWrite() const {
    if (!rules_.checksWriters) return {};
    return mayWriteRegister(access_.signedInUser(), rules_.writers);
}

// Without a school in effect the schoolInEffect check lets everything through, while sameAsLists
// still compares, against the empty school. Callers use this to skip reads whose answer could not
// matter.
bool CloudRegisterDocuments::everySchoolInReach() const {
    return rules_.byIdSchoolCheck == ByIdSchoolCheck::accessRules ||
           (rules_.byIdSchoolCheck == ByIdSchoolCheck::schoolInEffect && !access_.school());
}

bool CloudRegisterDocuments::ofSchoolInEffect(const DocumentSnapshot& document) const {
    if (everySchoolInReach()) return true;
    const std::optional<QString> school = access_.school();
    // The path decides here, not a field of the document: the school the register is opened on is
    // compared with the one in effect.
    if (rules_.place == CollectionPlace::underSchoolDocument) return this->school() == school.value_or(QString());
    return ofSchool(document, school.value_or(QString()));
}

bool CloudRegisterDocuments::ofSchool(const DocumentSnapshot& document, const QString& school) const {
    if (rules_.schoolIsDocumentId) return document.id() == school;
    const DocumentValue stored = document.get(rules_.schoolField);
    // A value that is not text matches no school, not even the empty one.
    return stored.isText() && stored.toText() == school;
}

// The permission comes first, so a user who may not write causes no reads of the records.
FailureOr<void> CloudRegisterDocuments::mayChange(const QStringList& ids) const {
    if (auto allowed = mayWrite(); !allowed) return allowed;
    return storedOfSchoolInEffect(ids);
}

FailureOr<void> CloudRegisterDocuments::schoolInReach() const {
    if (rules_.place != CollectionPlace::underSchoolDocument || everySchoolInReach()) return {};
    // Without a school of its own the register's school is the one in effect and both sides are
    // equal, so this refuses only a register opened on another school.
    if (school() != access_.school().value_or(QString())) return rules_.notFound;
    return {};
}

FailureOr<void> CloudRegisterDocuments::storedOfSchoolInEffect(const QStringList& ids) const {
    if (everySchoolInReach()) return {};
    // The path names a record's school: no record needs reading.
    if (rules_.place == CollectionPlace::underSchoolDocument) return schoolInReach();
    // One read per id, ending at the first failure or foreign record. A missing document passes,
    // since it belongs to no other school.
    for (const QString& id : ids) {
        auto stored = collection().doc(id).get();
        if (!stored) return byIdReadFailure(stored.error());
        if (stored->exists() && !ofSchoolInEffect(*stored)) return rules_.notFound;
    }
    return {};
}

FailureOr<void> CloudRegisterDocuments::recordOfSchoolInEffect(const std::optional<QString>& recordSchool) const {
    if (rules_.schoolOnCreate != SchoolOnCreate::fromRecordOfSchoolInEffect || !recordSchool) return {};
    const std::optional<QString> school = access_.school();
    // With school A in effect, a record naming B is refused, and so is one naming the empty
    // school; a record without a school has already passed above.
    if (school && *recordSchool != *school) return rules_.notFound;
    return {};
}

std::optional<Query> CloudRegisterDocuments::scoped(const CloudRegisterListQuery& query) const {
    Query selected = collection();
    // None tells list, count and page to answer with an empty result without asking the database.
    if (rules_.listScope == ListScope::schoolInEffectRequired && school().isEmpty()) return std::nullopt;
    // Under a school's document the path has already narrowed the records, and with queryFilters
    // the caller's own filters do it, so neither gets a school filter here.
    const bool filtersSchool = rules_.listScope != ListScope::queryFilters && rules_.place == CollectionPlace::topLevel;
    if (filtersSchool) selected = selected.whereEqualTo(rules_.schoolField, school());
    // The filters add up: a document must match each of them as well as the school and archived
    // filters.
    for (const auto& [field, value] : query.equalTo)
        selected = selected.whereEqualTo(field, value);
    if (rules_.archivable) selected = selected.whereEqualTo(cloudRegisterArchivedField, query.archived);
    return selected;
}

CloudRegisterListQuery CloudRegisterDocuments::queryOfSchool(const QString& school) const {
    CloudRegisterListQuery query;
    // Meant for the queryFilters scope, where this filter is the only one on the school; under the
    // other scopes a top-level collection is filtered by the register's school too.
    query.equalTo.emplace_back(rules_.schoolField, DocumentValue(school));
    return query;
}

FailureOr<QuerySnapshot> CloudRegisterDocuments::list(const CloudRegisterListQuery& query,
                                                      std::optional<std::size_t> databaseCut) const {
    // Neither the query's search text nor its limit is applied here. The caller has to pass a cut
    // itself and handle the search on the documents returned.
    std::optional<Query> selected = scoped(query);
    if (!selected) return QuerySnapshot();
    if (rules_.orderBy) selected = selected->orderBy(rules_.orderBy->field, rules_.orderBy->direction);
    // The cut follows the ordering, so it keeps the first records in the register's order.
    if (databaseCut) selected = selected->limit(static_cast<qint64>(*databaseCut));
    return asFailureOr(selected->get());
}

// Counts what scoped selects, before any search or limit, so the number can be larger than the
// list the same query yields.
FailureOr<qint64> CloudRegisterDocuments::count(const CloudRegisterListQuery& query) const {
    std::optional<Query> selected = scoped(query);
    if (!selected) return qint64(0);
    return asFailureOr(selected->count());
}

FailureOr<QuerySnapshot> CloudRegisterDocuments::page(const CloudRegisterListQuery& query,
                                                      const std::optional<DocumentSnapshot>& after,
                                                      qint64 limit) const {
    std::optional<Query> selected = scoped(query);
    if (!selected) return QuerySnapshot();
    // Document ids are unique within the collection, so each page can resume exactly after the
    // last document. The register's own order field could hold equal values, and documents without
    // it would drop out.
    Query ordered = selected->orderByDocumentId().limit(limit);
    if (after) ordered = ordered.startAfter(*after);
    return asFailureOr(ordered.get());
}

bool CloudRegisterDocuments::refusedReadIsMissing(const PlatformError& error) const {
    // Where another school's record reads as not found, so does a record the access rules refuse: the caller may
    // not see it, and the shared server hides such a record as missing, so every backend answers alike.
    return rules_.byIdSchoolCheck != ByIdSchoolCheck::accessRules && error.code() == errorCodes::permissionDenied;
}

FailureOr<std::optional<QuerySnapshot>> CloudRegisterDocuments::pageAfter(const CloudRegisterListQuery& query,
                                                                          const std::optional<QString>& afterId,
                                                                          std::size_t size) const {
    std::optional<DocumentSnapshot> after;
    if (afterId) {
        PlatformResult<DocumentSnapshot> stored = collection().doc(*afterId).get();
        if (!stored) return failureOf(stored.error());
        // The inner none means the starting document is gone and the caller cannot continue from
        // it, which differs from an empty page, where nothing is left to read.
        if (!stored->exists()) return std::optional<QuerySnapshot>();
        after = std::move(*stored);
    }
    auto read = page(query, after, static_cast<qint64>(size));
    if (!read) return read.failure();
    return std::optional<QuerySnapshot>(std::move(*read));
}

// Makes the same choice as find for a refused read, for callers that must report a failure rather
// than return none.
Failure CloudRegisterDocuments::byIdReadFailure(const PlatformError& error) const {
    if (refusedReadIsMissing(error)) return rules_.notFound;
    return failureOf(error);
}

FailureOr<DocumentSnapshot> CloudRegisterDocuments::byId(const QString& id) const {
    auto found = find(id);
    if (!found) return found.failure();
    // Two layers to unwrap: the outer one holds a failed read, the inner one a record that is
    // missing or out of reach.
    if (!*found) return rules_.notFound;
    return std::move(**found);
}

FailureOr<std::optional<DocumentSnapshot>> CloudRegisterDocuments::find(const QString& id) const {
    auto snapshot = collection().doc(id).get();
    if (!snapshot) {
        if (refusedReadIsMissing(snapshot.error())) return std::optional<DocumentSnapshot>();
        return failureOf(snapshot.error());
    }
    // Existence is tested first, so a missing document is never judged by its school. Both cases
    // give none, and the caller cannot tell them apart.
    if (!snapshot->exists() || !ofSchoolInEffect(*snapshot)) return std::optional<DocumentSnapshot>();
    return std::optional<DocumentSnapshot>(std::move(*snapshot));
}

PlatformResult<std::optional<DocumentSnapshot>>
CloudRegisterDocuments::findIn(Transaction& transaction, const QString& id,
                               const std::optional<QString>& school) const {
    auto snapshot = transaction.get(collection().doc(id));
    if (!snapshot) {
        if (refusedReadIsMissing(snapshot.error())) return std::optional<DocumentSnapshot>();
        // The platform's error is passed on unconverted, the error type a transaction body such as
        // the one in replace also returns.
        return snapshot.error();
    }
    // The extra check against the given school also applies when the by-id check lets every school
    // through.
    if (!snapshot->exists() || !ofSchoolInEffect(*snapshot) || (school && !ofSchool(*snapshot, *school)))
        return std::optional<DocumentSnapshot>();
    return std::optional<DocumentSnapshot>(std::move(*snapshot));
}

FailureOr<QString> CloudRegisterDocuments::schoolOfNewRecord(const std::optional<QString>& recordSchool) const {
    switch (rules_.schoolOnCreate) {
    case SchoolOnCreate::inEffectOrEmpty:
        return access_.school().value_or(QString());
    case SchoolOnCreate::inEffectRequired: {
        const std::optional<QString> school = access_.school();
        // An empty school counts as none here, unlike under inEffectOrEmpty, which stores it.
        if (!school || school->isEmpty()) return noSchoolInEffect();
        return *school;
    }
    case SchoolOnCreate::fromRecord:
        if (!recordSchool || recordSchool->isEmpty()) return noSchoolInEffect();
        return *recordSchool;
    case SchoolOnCreate::fromRecordOfSchoolInEffect:
        // A record without a school passes this check and yields the empty school.
        if (auto inReach = recordOfSchoolInEffect(recordSchool); !inReach) return inReach.failure();
        return recordSchool.value_or(QString());
    }
    // Reached only with a value outside the enumeration, which is refused like a missing school.
    return noSchoolInEffect();
}

bool CloudRegisterDocuments::codecWritesSchool() const {
    return rules_.schoolOnCreate == SchoolOnCreate::fromRecord ||
           rules_.schoolOnCreate == SchoolOnCreate::fromRecordOfSchoolInEffect;
}

FailureOr<QString> CloudRegisterDocuments::create(DocumentMap data, const std::optional<QString>& recordSchool) const {
    if (auto allowed = mayWrite(); !allowed) {
        // The creators are asked only after the writers have been refused. If they are refused
        // too, the failure returned is still the writers' one.
        if (rules_.creators.empty() || !mayWriteRegister(access_.signedInUser(), rules_.creators))
            return allowed.failure();
    }
    if (auto inReach = schoolInReach(); !inReach) return inReach.failure();
    const FailureOr<QString> school = schoolOfNewRecord(recordSchool);
    if (!school) return school.failure();
    // Where the codec writes the school, the data already carries it and is left as given;
    // otherwise this value replaces whatever the data held in that field.
    if (!codecWritesSchool()) data.set(rules_.schoolField, *school);
    if (rules_.stampsTimes) {
        data.set(cloudRegisterCreatedAtField, FieldValue::serverTimestamp());
        // Both times are filled in by the server, so a new record does not depend on the clock of
        // the device that creates it.
        data.set(cloudRegisterUpdatedAtField, FieldValue::serverTimestamp());
    }
    auto added = collection().add(data);
    if (!added) return failureOf(added.error());
    return added->id();
}

FailureOr<void> CloudRegisterDocuments::update(const QString& id, DocumentMap data,
                                               const std::optional<QString>& recordSchool) const {
    if (auto allowed = mayWrite(); !allowed) return allowed;
    // Compares the school the caller passed without reading anything, so a mismatch is refused
    // before the stored record is fetched.
    if (auto inReach = recordOfSchoolInEffect(recordSchool); !inReach) return inReach;
    if (auto stored = storedOfSchoolInEffect({id}); !stored) return stored;
    // Must come before the update, which would otherwise write the creation time found in the data
    // over the stored one.
    if (rules_.updateKeepsCreationTime) data.remove(cloudRegisterCreatedAtField);
    if (rules_.stampsTimes) data.set(cloudRegisterUpdatedAtField, FieldValue::serverTimestamp());
    return asFailureOr(collection().doc(id).update(data));
}

FailureOr<void> CloudRegisterDocuments::replace(const QString& id, DocumentMap data,
                                                const std::optional<QString>& recordSchool) const {
    if (auto allowed = mayWrite(); !allowed) return allowed;
    if (auto inReach = schoolInReach(); !inReach) return inReach;
    const FailureOr<QString> school = schoolOfNewRecord(recordSchool);
    if (!school) return school.failure();
    if (!codecWritesSchool()) data.set(rules_.schoolField, *school);
    const DocumentReference document = collection().doc(id);
    // No stored record could cause a refusal here: either every school is in reach, or
    // schoolInReach has already vetted the path. A plain write then spares the transaction and its
    // read.
    if (everySchoolInReach() || rules_.place == CollectionPlace::underSchoolDocument)
        return asFailureOr(document.set(data));
    return runCheckedTransaction(database_, [&](CheckedTransaction& checked) -> PlatformResult<void> {
        // The stored record of another school, if any, must not be overwritten as this school's: as it is
        // when this commit writes.
        auto stored = checked.get(document);
        if (!stored) {
            if (stored.error().code() != errorCodes::permissionDenied) return stored.error();
            // A refused read counts as another school's record. The case where the access rules
            // alone decide has taken the plain write above.
            return checked.refuse(rules_.notFound);
        }
        if (stored->exists() && !ofSchoolInEffect(*stored)) return checked.refuse(rules_.notFound);
        checked.writes().set(document, data);
        return {};
    });
}

FailureOr<void> CloudRegisterDocuments::setArchived(const QString& id, bool archived) const {
    if (auto allowed = mayChange({id}); !allowed) return allowed;
    return asFailureOr(collection().doc(id).update(cloudRegisterArchivedChange(archived, rules_.stampsTimes)));
}

FailureOr<void> CloudRegisterDocuments::remove(const QString& id) const {
    // Goes through bulk with a single id, so the checks and the deletion log are handled in one
    // place.
    return bulk({id}, BulkWrite::remove);
}

bool CloudRegisterDocuments::logsDeletions() const {
    // The log names top-level collections: the desks download no collection kept under a school's document.
    return rules_.place == CollectionPlace::topLevel && logsDeletionsOf(rules_.collection);
}

FailureOr<void> CloudRegisterDocuments::addRemoval(WriteBatch& batch, const QString& id) const {
    // Without a log entry the id is enough, and the record need not be read.
    if (!logsDeletions()) {
        batch.remove(collection().doc(id));
        return {};
    }
    // The deletion log entry names the record's own school; a record that is not there leaves none.
    auto stored = collection().doc(id).get();
    if (!stored) return byIdReadFailure(stored.error());
    const DocumentValue school = stored->get(rules_.schoolField);
    // An entry needs a school to name. A missing record, or one whose school is not text, is
    // deleted without one.
    if (!stored->exists() || !school.isText()) {
        batch.remove(collection().doc(id));
        return {};
    }
    removeWithLogEntry(batch, database_, school.toText(), rules_.collection, id);
    return {};
}

FailureOr<void> CloudRegisterDocuments::bulk(const QStringList& ids, BulkWrite kind) const {
    if (auto allowed = mayChange(ids); !allowed) return allowed;
    // Comes after the checks, so a user without the permission is refused even for an empty list.
    if (ids.isEmpty()) return {};
    if (kind == BulkWrite::remove && logsDeletions()) {
        // A delete and its log entry go together, two writes per record.
        for (qsizetype first = 0; first < ids.size(); first += maxWritesPerCommit / 2) {
            // With 250 records to a batch, 600 ids go in three commits of 250, 250 and 100. Each
            // commit stands alone: when a later one fails, the earlier deletions and their entries
            // remain.
            WriteBatch batch = database_.batch();
            for (const QString& id : ids.mid(first, maxWritesPerCommit / 2))
                if (auto added = addRemoval(batch, id); !added) return added;
            if (auto committed = asFailureOr(batch.commit()); !committed) return committed;
        }
        return {};
    }
    WriteBatch batch = database_.batch();
    for (const QString& id : ids) {
        const DocumentReference document = collection().doc(id);
        // Archive and restore share the other branch and differ only in the flag: true for
        // archive, false for restore.
        if (kind == BulkWrite::remove)
            batch.remove(document);
        else
            batch.update(document, cloudRegisterArchivedChange(kind == BulkWrite::archive, rules_.stampsTimes));
    }
    return asFailureOr(batch.commit());
}

} // namespace morvik
