/*
 * Saves, switches on or off and watches a school's departments and designations through one set of
 * templates. The public methods at the end pick the record type, and HrMasterKind supplies what
 * differs for it: wording, access area, collection, converters and cache writer. A save checks the
 * name, the school, write access and duplicates in that order, then writes the database document,
 * the local cache row if there is a cache, and the audit log. A watch turns a snapshot into a
 * sorted list for its listener, or passes on the failure.
 */
#include "app/features/hr/data/hr_repository.h"

#include "app/features/hr/data/hr_masters_documents.h"
#include "app/features/hr/domain/hr_access.h"

#include "app/features/hr/data/hr_collections.h"

#include <algorithm>

namespace morvik {

namespace {

// The schools' records one duplicate check compares a name with.
constexpr qint64 hrMasterDuplicateReach = 100;

// What tells the two masters apart.
template <class Record> struct HrMasterKind;

template <> struct HrMasterKind<HrDepartment> {
    static inline const QString label = QStringLiteral("Department");
    static inline const QString audit = QStringLiteral("department.change");
    static constexpr HrArea area = HrArea::departments;
    static const QString& collection() { return collections::hrDepartments; }
    static DocumentMap toDocument(const HrDepartment& record) { return hrDepartmentToDocument(record); }
    static HrDepartment fromDocument(const DocumentSnapshot& document) {
        return hrDepartmentFromDocument(document.id(), document.data());
    }
    // The id is a separate argument because a newly created record still has an empty id of its
    // own when it is mirrored.
    static FailureOr<void> mirror(HrLocalCache& cache, const HrDepartment& record, const QString& id) {
        return cache.putDepartment(record, id);
    }
};

template <> struct HrMasterKind<HrDesignation> {
    static inline const QString label = QStringLiteral("Designation");
    static inline const QString audit = QStringLiteral("designation.change");
    static constexpr HrArea area = HrArea::designations;
    static const QString& collection() { return collections::hrDesignations; }
    static DocumentMap toDocument(const HrDesignation& record) { return hrDesignationToDocument(record); }
    static HrDesignation fromDocument(const DocumentSnapshot& document) {
        return hrDesignationFromDocument(document.id(), document.data());
    }
    static FailureOr<void> mirror(HrLocalCache& cache, const HrDesignation& record, const QString& id) {
        return cache.putDesignation(record, id);
    }
};

template <class Record>
Subscription watchHrMasters(const DocumentDatabase& database, const FailureOr<QString>& school,
                            HrListener<std::vector<Record>> listener) {
    // Without a school there is nothing to query, so the listener hears the failure before this
    // returns and the caller gets an empty subscription.
    if (!school) {
        listener(school.failure());
        return Subscription();
    }
    return database.collection(HrMasterKind<Record>::collection())
        .whereEqualTo(QStringLiteral("schoolId"), *school)
        .addSnapshotListener([listener = std::move(listener)](const PlatformResult<QuerySnapshot>& snapshot) {
            if (!snapshot) return listener(ServerFailure(snapshot.error().message()));
            std::vector<Record> records;
            records.reserve(static_cast<size_t>(snapshot->size()));
            for (const DocumentSnapshot& document : *snapshot)
                records.push_back(HrMasterKind<Record>::fromDocument(document));
            // Names compare by character code, so "Zoology" comes before "arts"; records with
            // equal names keep the order they had in the snapshot.
            std::stable_sort(records.begin(), records.end(),
                             [](const Record& a, const Record& b) { return a.name < b.name; });
            listener(std::move(records));
        });
}

} // namespace

template <class Record> FailureOr<QString> HrRepository::saveMaster(const Record& record) {
    using Kind = HrMasterKind<Record>;
    if (const std::optional<QString> problem = hrMasterNameProblem(Kind::label, record.name))
        return ServerFailure(*problem);
    const FailureOr<QString> school = this->school();
    if (!school) return school.failure();
    if (auto allowed = requireHrWrite(options_.access.signedInUser(), Kind::area); !allowed) return allowed.failure();
    const CollectionReference collection = database_.collection(Kind::collection());
    const auto sameSchool =
        collection.whereEqualTo(QStringLiteral("schoolId"), *school).limit(hrMasterDuplicateReach).get();
    if (!sameSchool) return ServerFailure(sameSchool.error().message());
    // Both sides are trimmed and lowercased, so " Science" clashes with a stored "science". This
    // form serves the comparison alone: the record goes on to be saved with the name as given.
    const QString name = record.name.trimmed().toLower();
    for (const DocumentSnapshot& document : *sameSchool) {
        // Without this an edited record would clash with its own stored name. A new record has an
        // empty id, so it is compared with all the documents read.
        if (document.id() == record.id) continue;
        const DocumentValue stored = document.get(QStringLiteral("name"));
        if (stored.isText() && stored.toText().trimmed().toLower() == name)
            return ServerFailure(Kind::label + QStringLiteral(" name already exists"));
    }
    Record saved = record;
    saved.schoolId = *school;
    // An empty id means a new record: doc() makes a reference with a fresh id, which is what the
    // mirror, the log and the caller receive.
    const DocumentReference reference = saved.id.isEmpty() ? collection.doc() : collection.doc(saved.id);
    if (auto written = reference.set(Kind::toDocument(saved), SetOptions::merged()); !written)
        return ServerFailure(written.error().message());
    // A failed mirror becomes the result even though the database write stands, and the log call
    // below is then not reached.
    if (cache_)
        if (auto mirrored = Kind::mirror(*cache_, saved, reference.id()); !mirrored) return mirrored.failure();
    // The three-argument arg fills its markers in one pass, so a name that itself contains "%3" is
    // logged as typed.
    log(Kind::audit, QStringLiteral("%1 %2 id=%3").arg(Kind::label, record.name, reference.id()));
    return reference.id();
}

template <class Record> FailureOr<void> HrRepository::setMasterActive(const QString& id, bool active) {
    using Kind = HrMasterKind<Record>;
    if (auto allowed = requireHrWrite(options_.access.signedInUser(), Kind::area); !allowed) return allowed.failure();
    // Two fields are updated and the rest of the document is left alone, so no name or duplicate
    // check is needed. The time is the server's, not this machine's.
    if (auto updated = database_.collection(Kind::collection())
                           .doc(id)
                           .update({{"active", active}, {"updatedAt", FieldValue::serverTimestamp()}});
        !updated)
        return ServerFailure(updated.error().message());
    log(Kind::audit, QStringLiteral("%1 %2 active=%3")
                         .arg(Kind::label, id, active ? QStringLiteral("true") : QStringLiteral("false")));
    return {};
}

FailureOr<QString> HrRepository::saveDepartment(const HrDepartment& department) {
    return saveMaster(department);
}

FailureOr<QString> HrRepository::saveDesignation(const HrDesignation& designation) {
    return saveMaster(designation);
}

// The record type appears in neither argument, so it has to be named here; the save methods let
// the compiler deduce it.
FailureOr<void> HrRepository::setDepartmentActive(const QString& id, bool active) {
    return setMasterActive<HrDepartment>(id, active);
}

FailureOr<void> HrRepository::setDesignationActive(const QString& id, bool active) {
    return setMasterActive<HrDesignation>(id, active);
}

// The school is passed on unchecked, so that a failure to find it reaches the listener.
Subscription HrRepository::watchDepartments(HrListener<std::vector<HrDepartment>> listener) const {
    return watchHrMasters<HrDepartment>(database_, school(), std::move(listener));
}

Subscription HrRepository::watchDesignations(HrListener<std::vector<HrDesignation>> listener) const {
    return watchHrMasters<HrDesignation>(database_, school(), std::move(listener));
}

} // namespace morvik
