#include "app/features/school_structure/data/structure_repositories_impl.h"

#include "app/core/session/require_permission.h"
#include "app/features/school_structure/data/structure_dto.h"

#include "morvik/platform/collection_names.h"
#include "morvik/platform/document_database.h"

#include <utility>

namespace morvik {

namespace {

constexpr qint64 pageSize = 20;

const QString schoolIdField = QStringLiteral("schoolId");

using SchoolOf = std::optional<QString>;

// Who may change a register: schools are the platform's; the other registers also the school's
// administrators.
enum class Writers { platform, platformOrSchoolAdmin };

template <class Record> struct RegisterForm {
    QString collection;
    FailureOr<Record> (*fromDocument)(const QString& id, const DocumentMap& data);
    QString notFound;
    Writers writers;
    // The document id names the school (schools), else the "schoolId" field does.
    bool schoolIsDocumentId = false;
    // The school a record to be written names, checked against the school in effect; none where the
    // register decides it otherwise (schools by their id, sections by their class).
    const QString Record::*schoolOfRecord = nullptr;
};

bool containsLowered(const QString& field, const QString& loweredQuery) {
    return field.toLower().contains(loweredQuery);
}

// The operations the five registers share, on one register's collection.
template <class Record> class Register {
public:
    Register(const StructureAccess& access, RegisterForm<Record> form) : access_(access), form_(std::move(form)) {}

    FailureOr<CollectionReference> collection() const {
        if (!access_.documents) return ServerFailure(QStringLiteral("The document database is not open"));
        return access_.documents->collection(form_.collection);
    }

    // Whether a stored document is of the school in effect (any school when there is none).
    bool ofSchoolInEffect(const QString& id, const DocumentMap& data) const {
        if (!access_.schoolId) return true;
        if (form_.schoolIsDocumentId) return id == *access_.schoolId;
        const DocumentValue* school = data.find(schoolIdField);
        return school && school->isText() && school->toText() == *access_.schoolId;
    }

    FailureOr<Record> read(const DocumentSnapshot& document) const {
        FailureOr<Record> record = form_.fromDocument(document.id(), document.data());
        if (!record) return ServerFailure(record.failure().message);
        return record;
    }

    FailureOr<Record> byId(const QString& id) const {
        auto documents = collection();
        if (!documents) return documents.failure();
        auto snapshot = documents->doc(id).get();
        if (!snapshot) return failureOf(snapshot.error());
        if (!snapshot->exists() || !ofSchoolInEffect(id, snapshot->data())) return UnknownFailure(form_.notFound);
        return read(*snapshot);
    }

    FailureOr<void> mayWrite() const {
        const std::optional<AppUser> user = access_.currentUser ? access_.currentUser() : std::nullopt;
        if (form_.writers == Writers::platform) return requirePermission(user, AppPermission::platformManage);
        return requirePermission(user, {AppPermission::platformManage, AppPermission::dashboardAdminView});
    }

    // Before a change by id: a stored document of another school than the one in
    // effect is as good as missing. A missing document is left to the write (an update fails, a delete
    // succeeds).
    FailureOr<DocumentReference> changeable(const QString& id) const {
        auto documents = collection();
        if (!documents) return documents.failure();
        DocumentReference document = documents->doc(id);
        auto snapshot = document.get();
        if (!snapshot) return failureOf(snapshot.error());
        if (snapshot->exists() && !ofSchoolInEffect(id, snapshot->data())) return UnknownFailure(form_.notFound);
        return document;
    }

    // The permission, and that a record to be written names the school in effect when there is one.
    FailureOr<void> mayWrite(const Record& record) const {
        if (auto allowed = mayWrite(); !allowed) return allowed.failure();
        if (form_.schoolOfRecord && access_.schoolId && record.*form_.schoolOfRecord != *access_.schoolId)
            return UnknownFailure(form_.notFound);
        return {};
    }

    // The first 20 documents of the school `schoolId` (all schools without one) in document id order; with
    // a search text every document of the school is read and the first 20 records it `matches` are kept.
    // One document that fails to read fails the list.
    template <class Matches>
    FailureOr<std::vector<Record>> list(const StructureQueryParams& params, const SchoolOf& schoolId,
                                        Matches matches) const {
        auto documents = collection();
        if (!documents) return documents.failure();
        Query query = *documents;
        if (schoolId) query = query.whereEqualTo(schoolIdField, *schoolId);
        const std::optional<QString> search = params.search();
        if (!search) query = query.limit(pageSize);
        auto snapshot = query.get();
        if (!snapshot) return failureOf(snapshot.error());
        const QString lowered = search ? search->toLower() : QString();
        std::vector<Record> records;
        for (const DocumentSnapshot& document : *snapshot) {
            FailureOr<Record> record = read(document);
            if (!record) return record.failure();
            if (search && !matches(*record, lowered)) continue;
            records.push_back(std::move(*record));
            if (static_cast<qint64>(records.size()) == pageSize) break;
        }
        return records;
    }

    template <class ToDocument> FailureOr<Record> create(Record record, ToDocument toDocument) const {
        if (auto allowed = mayWrite(record); !allowed) return allowed.failure();
        auto documents = collection();
        if (!documents) return documents.failure();
        const DocumentReference document = documents->doc();
        record.id = document.id();
        if (auto written = document.set(toDocument(record)); !written) return failureOf(written.error());
        return record;
    }

    template <class ToDocument> FailureOr<Record> update(const Record& record, ToDocument toDocument) const {
        if (auto allowed = mayWrite(record); !allowed) return allowed.failure();
        auto document = changeable(record.id);
        if (!document) return document.failure();
        if (auto written = document->update(toDocument(record)); !written) return failureOf(written.error());
        return record;
    }

    FailureOr<void> remove(const QString& id) const {
        if (auto allowed = mayWrite(); !allowed) return allowed.failure();
        auto document = changeable(id);
        if (!document) return document.failure();
        return asFailureOr(document->remove());
    }

private:
    const StructureAccess& access_;
    RegisterForm<Record> form_;
};

Register<School> schools(const StructureAccess& access) {
    return {access,
            {collections::schools, schoolFromDocument, QStringLiteral("School not found"), Writers::platform, true}};
}

Register<AcademicYear> academicYears(const StructureAccess& access) {
    return {access,
            {collections::academicYears, academicYearFromDocument, QStringLiteral("Not found"),
             Writers::platformOrSchoolAdmin, false, &AcademicYear::schoolId}};
}

Register<ClassEntity> classes(const StructureAccess& access) {
    return {access,
            {collections::classes, classFromDocument, QStringLiteral("Not found"), Writers::platformOrSchoolAdmin,
             false, &ClassEntity::schoolId}};
}

Register<Section> sections(const StructureAccess& access) {
    return {access,
            {collections::sections, sectionFromDocument, QStringLiteral("Not found"), Writers::platformOrSchoolAdmin}};
}

Register<Subject> subjects(const StructureAccess& access) {
    return {access,
            {collections::subjects, subjectFromDocument, QStringLiteral("Not found"), Writers::platformOrSchoolAdmin,
             false, &Subject::schoolId}};
}

bool nameMatches(const auto& record, const QString& lowered) {
    return containsLowered(record.name, lowered);
}

bool schoolMatches(const School& school, const QString& lowered) {
    return containsLowered(school.schoolName, lowered) || containsLowered(school.schoolCode, lowered);
}

bool subjectMatches(const Subject& subject, const QString& lowered) {
    return containsLowered(subject.name, lowered) || containsLowered(subject.code, lowered);
}

} // namespace

// Schools.

SchoolRepositoryImpl::SchoolRepositoryImpl(StructureAccess access) : access_(std::move(access)) {}

FailureOr<std::vector<School>> SchoolRepositoryImpl::getSchools(const StructureQueryParams& params,
                                                                const std::optional<QString>& schoolId) {
    const Register<School> store = schools(access_);
    auto documents = store.collection();
    if (!documents) return documents.failure();
    const std::optional<QString> search = params.search();
    const QString lowered = search ? search->toLower() : QString();
    std::vector<School> listed;

    if (schoolId) {
        auto snapshot = documents->doc(*schoolId).get();
        if (!snapshot) return failureOf(snapshot.error());
        if (!snapshot->exists()) return listed;
        FailureOr<School> school = store.read(*snapshot);
        if (school && (!search || schoolMatches(*school, lowered))) listed.push_back(std::move(*school));
        return listed;
    }

    Query query = documents->orderBy(QStringLiteral("createdAt"), Query::Direction::descending);
    if (!search) query = query.limit(pageSize);
    auto snapshot = query.get();
    if (!snapshot) return failureOf(snapshot.error());
    for (const DocumentSnapshot& document : *snapshot) {
        FailureOr<School> school = store.read(document);
        if (!school) continue;
        if (search && !schoolMatches(*school, lowered)) continue;
        listed.push_back(std::move(*school));
        if (static_cast<qint64>(listed.size()) == pageSize) break;
    }
    return listed;
}

FailureOr<School> SchoolRepositoryImpl::getSchoolById(const QString& id) {
    return schools(access_).byId(id);
}

FailureOr<School> SchoolRepositoryImpl::updateSchool(const School& school) {
    return schools(access_).update(school, schoolToDocument);
}

FailureOr<void> SchoolRepositoryImpl::deleteSchool(const QString& id) {
    return schools(access_).remove(id);
}

// Academic years.

AcademicYearRepositoryImpl::AcademicYearRepositoryImpl(StructureAccess access) : access_(std::move(access)) {}

FailureOr<std::vector<AcademicYear>>
AcademicYearRepositoryImpl::getAcademicYears(const StructureQueryParams& params,
                                             const std::optional<QString>& schoolId) {
    return academicYears(access_).list(params, schoolId, nameMatches<AcademicYear>);
}

FailureOr<AcademicYear> AcademicYearRepositoryImpl::getAcademicYearById(const QString& id) {
    return academicYears(access_).byId(id);
}

FailureOr<AcademicYear> AcademicYearRepositoryImpl::createAcademicYear(const AcademicYear& year) {
    return academicYears(access_).create(year, academicYearToDocument);
}

FailureOr<AcademicYear> AcademicYearRepositoryImpl::updateAcademicYear(const AcademicYear& year) {
    return academicYears(access_).update(year, academicYearToDocument);
}

FailureOr<void> AcademicYearRepositoryImpl::deleteAcademicYear(const QString& id) {
    return academicYears(access_).remove(id);
}

// Classes.

ClassRepositoryImpl::ClassRepositoryImpl(StructureAccess access) : access_(std::move(access)) {}

FailureOr<std::vector<ClassEntity>> ClassRepositoryImpl::getClasses(const StructureQueryParams& params,
                                                                    const std::optional<QString>& schoolId) {
    return classes(access_).list(params, schoolId, nameMatches<ClassEntity>);
}

FailureOr<ClassEntity> ClassRepositoryImpl::getClassById(const QString& id) {
    return classes(access_).byId(id);
}

FailureOr<ClassEntity> ClassRepositoryImpl::createClass(const ClassEntity& entity) {
    return classes(access_).create(entity, classToDocument);
}

FailureOr<ClassEntity> ClassRepositoryImpl::updateClass(const ClassEntity& entity) {
    return classes(access_).update(entity, classToDocument);
}

FailureOr<void> ClassRepositoryImpl::deleteClass(const QString& id) {
    return classes(access_).remove(id);
}

// Sections.

SectionRepositoryImpl::SectionRepositoryImpl(StructureAccess access) : access_(std::move(access)) {}

FailureOr<std::vector<Section>> SectionRepositoryImpl::getSections(const StructureQueryParams& params,
                                                                   const std::optional<QString>& schoolId) {
    return sections(access_).list(params, schoolId, nameMatches<Section>);
}

FailureOr<Section> SectionRepositoryImpl::getSectionById(const QString& id) {
    return sections(access_).byId(id);
}

FailureOr<Section> SectionRepositoryImpl::createSection(const Section& section) {
    const Register<Section> store = sections(access_);
    if (auto allowed = store.mayWrite(); !allowed) return allowed.failure();
    // The class must exist and be of the school in effect; its school goes into the document.
    FailureOr<ClassEntity> owner = classes(access_).byId(section.classId);
    if (!owner) return owner.failure();
    return store.create(section, [&](const Section& s) { return sectionToDocument(s, owner->schoolId); });
}

FailureOr<Section> SectionRepositoryImpl::updateSection(const Section& section) {
    const Register<Section> store = sections(access_);
    if (auto allowed = store.mayWrite(); !allowed) return allowed.failure();
    FailureOr<ClassEntity> owner = classes(access_).byId(section.classId);
    if (!owner) return owner.failure();
    return store.update(section, [&](const Section& s) { return sectionToDocument(s, owner->schoolId); });
}

FailureOr<void> SectionRepositoryImpl::deleteSection(const QString& id) {
    return sections(access_).remove(id);
}

// Subjects.

SubjectRepositoryImpl::SubjectRepositoryImpl(StructureAccess access) : access_(std::move(access)) {}

FailureOr<std::vector<Subject>> SubjectRepositoryImpl::getSubjects(const StructureQueryParams& params,
                                                                   const std::optional<QString>& schoolId) {
    return subjects(access_).list(params, schoolId, subjectMatches);
}

FailureOr<Subject> SubjectRepositoryImpl::getSubjectById(const QString& id) {
    return subjects(access_).byId(id);
}

FailureOr<Subject> SubjectRepositoryImpl::createSubject(const Subject& subject) {
    return subjects(access_).create(subject, subjectToDocument);
}

FailureOr<Subject> SubjectRepositoryImpl::updateSubject(const Subject& subject) {
    return subjects(access_).update(subject, subjectToDocument);
}

FailureOr<void> SubjectRepositoryImpl::deleteSubject(const QString& id) {
    return subjects(access_).remove(id);
}

} // namespace morvik
