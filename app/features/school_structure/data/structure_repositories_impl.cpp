#include "app/features/school_structure/data/structure_repositories_impl.h"

#include "app/core/registers/cloud_register.h"
#include "app/features/school_structure/data/structure_dto.h"

#include "app/core/session/core_collections.h"
#include "app/features/school_structure/data/academic_year_guard.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/features/school_structure/data/structure_name_claims.h"
#include "morvik/platform/document_database.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace morvik {

namespace {

const QString structureDatabaseClosed = QStringLiteral("The document database is not open");

// The names that must differ: a class's in its academic year, a section's in its class, a subject's in
// its school.
const StructureNameRule classNameRule{collections::classes, QStringLiteral("academicYearId")};
const StructureNameRule sectionNameRule{collections::sections, QStringLiteral("classId")};
const StructureNameRule subjectNameRule{collections::subjects, QString()};

// A structure record from its document; one that does not read fails as the database's failures do.
template <class Record, FailureOr<Record> (*read)(const QString&, const DocumentMap&)>
FailureOr<Record> structureRecordOf(const DocumentSnapshot& document) {
    FailureOr<Record> record = read(document.id(), document.data());
    if (!record) return ServerFailure(record.failure().message);
    return record;
}

template <class Record> QStringList structureNameTexts(const Record& record) {
    return {record.name};
}

QStringList schoolSearchTexts(const School& school) {
    return {school.schoolName, school.schoolCode};
}

QStringList subjectSearchTexts(const Subject& subject) {
    return {subject.name, subject.code};
}

// The rules the five registers share: the documents of the school the caller names (all schools without
// one) in document id order, as many as the query asks (every one without a limit), no stored times of
// their own, and a record that must name the school in effect when there is one. Schools are the platform's to change;
// the other registers also the school's administrators'.
CloudRegisterRules structureRules(const QString& collection, const QString& notFound,
                                  std::vector<AppPermission> writers = {AppPermission::platformManage,
                                                                        AppPermission::dashboardAdminView}) {
    CloudRegisterRules rules;
    rules.collection = collection;
    rules.notFound = UnknownFailure(notFound);
    rules.writers = std::move(writers);
    rules.listScope = ListScope::queryFilters;
    rules.schoolOnCreate = SchoolOnCreate::fromRecordOfSchoolInEffect;
    rules.archivable = false;
    rules.cutStopsReading = true;
    rules.stampsTimes = false;
    return rules;
}

CloudRegisterForm<School> schoolForm() {
    CloudRegisterRules rules =
        structureRules(collections::schools, QStringLiteral("School not found"), {AppPermission::platformManage});
    rules.schoolIsDocumentId = true;
    // Newest first by the provisioning time; an unreadable school is left out.
    rules.orderBy = CloudRegisterOrder{QStringLiteral("createdAt"), Query::Direction::descending};
    rules.skipUnreadable = true;
    return {.rules = std::move(rules),
            .fromDocument = structureRecordOf<School, schoolFromDocument>,
            .toDocument = schoolToDocument,
            .searchTexts = schoolSearchTexts};
}

CloudRegisterForm<AcademicYear> academicYearForm() {
    return {.rules = structureRules(collections::academicYears, QStringLiteral("Not found")),
            .fromDocument = structureRecordOf<AcademicYear, academicYearFromDocument>,
            .toDocument = academicYearToDocument,
            .searchTexts = structureNameTexts<AcademicYear>,
            .schoolOfRecord = &AcademicYear::schoolId};
}

CloudRegisterForm<ClassEntity> classForm() {
    return {.rules = structureRules(collections::classes, QStringLiteral("Not found")),
            .fromDocument = structureRecordOf<ClassEntity, classFromDocument>,
            .toDocument = classToDocument,
            .searchTexts = structureNameTexts<ClassEntity>,
            .schoolOfRecord = &ClassEntity::schoolId};
}

// A section's document names the school of its class, which the repository looks up: the form has no
// codec to a document of its own.
CloudRegisterForm<Section> sectionForm() {
    return {.rules = structureRules(collections::sections, QStringLiteral("Not found")),
            .fromDocument = structureRecordOf<Section, sectionFromDocument>,
            .searchTexts = structureNameTexts<Section>};
}

CloudRegisterForm<Subject> subjectForm() {
    return {.rules = structureRules(collections::subjects, QStringLiteral("Not found")),
            .fromDocument = structureRecordOf<Subject, subjectFromDocument>,
            .toDocument = subjectToDocument,
            .searchTexts = subjectSearchTexts,
            .schoolOfRecord = &Subject::schoolId};
}

// The register over the database the access names, or the failure of a closed database.
template <class Record>
FailureOr<CloudRegister<Record>> structureRegister(const StructureAccess& access, CloudRegisterForm<Record> form) {
    if (!access.documents) return ServerFailure(structureDatabaseClosed);
    return CloudRegister<Record>(
        *access.documents, RegisterAccessSources{access.currentUser, [school = access.schoolId] { return school; }},
        std::move(form));
}

// The same for a write, which a closed database refuses for want of the permission first.
template <class Record>
FailureOr<CloudRegister<Record>> structureRegisterToWrite(const StructureAccess& access,
                                                          CloudRegisterForm<Record> form) {
    if (!access.documents) {
        const std::optional<AppUser> user = access.currentUser ? access.currentUser() : std::nullopt;
        if (auto allowed = mayWriteRegister(user, form.rules.writers); !allowed) return allowed.failure();
    }
    return structureRegister(access, std::move(form));
}

// What a list of the parameters asks the register for: their search and limit.
CloudRegisterListQuery structureListQuery(const StructureQueryParams& params) {
    CloudRegisterListQuery query{.search = params.search()};
    if (params.limit) query.limit = std::size_t(std::max<qint64>(*params.limit, 0));
    return query;
}

// The records of the school `schoolId` (all schools without one) the parameters keep; `parentField` is
// the stored field the parameters' parent id narrows, none for a register without a parent.
template <class Record>
FailureOr<std::vector<Record>> structureList(const StructureAccess& access, CloudRegisterForm<Record> form,
                                             const StructureQueryParams& params, const std::optional<QString>& schoolId,
                                             const QString& parentField = QString()) {
    const auto store = structureRegister(access, std::move(form));
    if (!store) return store.failure();
    CloudRegisterListQuery query = structureListQuery(params);
    if (schoolId) query.equalTo.emplace_back(QStringLiteral("schoolId"), DocumentValue(*schoolId));
    if (params.parentId && !parentField.isEmpty())
        query.equalTo.emplace_back(parentField, DocumentValue(*params.parentId));
    return store->list(query);
}

template <class Record>
FailureOr<Record> structureById(const StructureAccess& access, CloudRegisterForm<Record> form, const QString& id) {
    const auto store = structureRegister(access, std::move(form));
    if (!store) return store.failure();
    return store->byId(id);
}

template <class Record>
FailureOr<Record> structureUpdate(const StructureAccess& access, CloudRegisterForm<Record> form, const Record& record) {
    const auto store = structureRegisterToWrite(access, std::move(form));
    if (!store) return store.failure();
    return store->update(record);
}

template <class Record>
FailureOr<void> structureRemove(const StructureAccess& access, CloudRegisterForm<Record> form, const QString& id) {
    const auto store = structureRegisterToWrite(access, std::move(form));
    if (!store) return store.failure();
    return store->remove(id);
}

// How a structure record goes to the database once the register's checks of the write have passed: in
// the transaction that also decides whether it may stand beside the others stored then.
using StructureCommit =
    std::function<FailureOr<void>(const DocumentDatabase&, const DocumentReference& record, bool creates)>;

// Writes a record of the register by `commit`, once the register's checks of the write have passed: a
// create without `id` (the record's new id is given back), an update of the record `id`.
FailureOr<QString> structureWriteChecked(const CloudRegisterDocuments& documents, const std::optional<QString>& id,
                                         const StructureCommit& commit) {
    const FailureOr<void> allowed = id ? documents.mayChange({*id}) : documents.mayWrite();
    if (!allowed) return allowed.failure();
    const DocumentReference record = id ? documents.collection().doc(*id) : documents.collection().doc();
    if (auto written = commit(documents.database(), record, !id); !written) return written.failure();
    return record.id();
}

// The commit of `data` with the claim of its name, `refusal` when another record holds the name then.
StructureCommit structureClaimedCommit(const StructureNameRule& rule, const DocumentMap& data, const QString& refusal) {
    return [rule, data, refusal](const DocumentDatabase& database, const DocumentReference& record, bool creates) {
        return StructureNameClaims(database, rule).write(record, data, creates, ServerFailure(refusal));
    };
}

FailureOr<QString> structureWriteClaimed(const CloudRegisterDocuments& documents, const StructureNameRule& rule,
                                         const std::optional<QString>& id, const DocumentMap& data,
                                         const QString& refusal) {
    return structureWriteChecked(documents, id, structureClaimedCommit(rule, data, refusal));
}

// A year, class or subject written by `commit`, in the record's own school (which must be the school in
// effect where there is one).
template <class Record>
FailureOr<Record> structureSaveChecked(const StructureAccess& access, CloudRegisterForm<Record> form,
                                       const Record& record, bool creates, const StructureCommit& commit) {
    const auto store = structureRegisterToWrite(access, std::move(form));
    if (!store) return store.failure();
    const CloudRegisterDocuments& documents = store->documents();
    if (auto allowed = documents.mayWrite(); !allowed) return allowed.failure();
    if (auto school = documents.schoolOfNewRecord(record.schoolId); !school) return school.failure();
    auto id = structureWriteChecked(documents, creates ? std::nullopt : std::optional(record.id), commit);
    if (!id) return id.failure();
    Record written = record;
    written.id = *id;
    return written;
}

// A class or subject written with the claim of its name.
template <class Record>
FailureOr<Record> structureSaveClaimed(const StructureAccess& access, CloudRegisterForm<Record> form,
                                       const StructureNameRule& rule, const Record& record, bool creates,
                                       const QString& refusal) {
    const DocumentMap data = form.toDocument(record);
    return structureSaveChecked(access, std::move(form), record, creates, structureClaimedCommit(rule, data, refusal));
}

// An academic year written under its school's guard, refused when it clashes with another year then.
FailureOr<AcademicYear> academicYearSave(const StructureAccess& access, const AcademicYear& year, bool creates) {
    CloudRegisterForm<AcademicYear> form = academicYearForm();
    const DocumentMap data = form.toDocument(year);
    return structureSaveChecked(
        access, std::move(form), year, creates,
        [&year, &data](const DocumentDatabase& database, const DocumentReference& record, bool create) {
            return AcademicYearGuard(database).write(record, year, data, create);
        });
}

// Deletes the record, then gives up the claim of its name. A claim left behind is nobody's once its record
// is gone (the next record of the name takes it over): the delete stands whatever the release comes to.
template <class Record>
FailureOr<void> structureRemoveClaimed(const StructureAccess& access, CloudRegisterForm<Record> form,
                                       const StructureNameRule& rule, const QString& id) {
    const auto store = structureRegisterToWrite(access, std::move(form));
    if (!store) return store.failure();
    const CloudRegisterDocuments& documents = store->documents();
    // The stored name and scope, read before the record goes, name its claim.
    const auto former = documents.collection().doc(id).get();
    if (auto removed = store->remove(id); !removed) return removed;
    if (former && former->exists()) (void)StructureNameClaims(documents.database(), rule).release(id, former->data());
    return {};
}

// Whether two names read the same to a person: the same letters once trimmed and their inner spaces
// collapsed, in any case.
bool structureSameName(const QString& a, const QString& b) {
    return structureNormalisedName(a) == structureNormalisedName(b);
}

// The stored records of the register under the same parent (`parentField` equal to `parentId`, and of
// `schoolId` where given), and the refusal when one other than `record` has its name. The claims of the
// names (see StructureNameClaims) decide between desks writing at once; this read also finds the records
// stored before names were claimed, which hold no claim.
template <class Record>
FailureOr<void> structureNameFree(const StructureAccess& access, CloudRegisterForm<Record> form, const Record& record,
                                  const std::optional<QString>& schoolId, const QString& parentField,
                                  const QString& parentId, const QString& refusal) {
    StructureQueryParams params;
    if (!parentField.isEmpty()) params.parentId = parentId;
    const FailureOr<std::vector<Record>> siblings =
        structureList(access, std::move(form), params, schoolId, parentField);
    if (!siblings) return siblings.failure();
    for (const Record& other : *siblings)
        if (other.id != record.id && structureSameName(other.name, record.name)) return ServerFailure(refusal);
    return {};
}

QString classNameTaken(const ClassEntity& entity) {
    return QStringLiteral("%1 already exists in this academic year").arg(entity.name.trimmed());
}

QString sectionNameTaken(const Section& section) {
    return QStringLiteral("Section %1 already exists in this class").arg(section.name.trimmed());
}

QString subjectNameTaken(const Subject& subject) {
    return QStringLiteral("Subject %1 already exists").arg(subject.name.trimmed());
}

FailureOr<void> classNameFree(const StructureAccess& access, const ClassEntity& entity) {
    return structureNameFree(access, classForm(), entity, entity.schoolId, classNameRule.parentField,
                             entity.academicYearId, classNameTaken(entity));
}

// The sections of the class, of its school (as the access rules ask a list to say).
FailureOr<void> sectionNameFree(const StructureAccess& access, const Section& section, const QString& school) {
    return structureNameFree(access, sectionForm(), section, school, sectionNameRule.parentField, section.classId,
                             sectionNameTaken(section));
}

FailureOr<void> subjectNameFree(const StructureAccess& access, const Subject& subject) {
    return structureNameFree(access, subjectForm(), subject, subject.schoolId, QString(), QString(),
                             subjectNameTaken(subject));
}

// The class a section is written for, which must exist and be of the school in effect, and the sections'
// register to write it in.
struct SectionWrite {
    CloudRegister<Section> sections;
    ClassEntity owner;
};

FailureOr<SectionWrite> sectionWriteOf(const StructureAccess& access, const Section& section) {
    auto sections = structureRegisterToWrite(access, sectionForm());
    if (!sections) return sections.failure();
    if (auto allowed = sections->documents().mayWrite(); !allowed) return allowed.failure();
    FailureOr<ClassEntity> owner = structureById(access, classForm(), section.classId);
    if (!owner) return owner.failure();
    return SectionWrite{std::move(*sections), std::move(*owner)};
}

} // namespace

// Schools.

SchoolRepositoryImpl::SchoolRepositoryImpl(StructureAccess access) : access_(std::move(access)) {}

FailureOr<std::vector<School>> SchoolRepositoryImpl::getSchools(const StructureQueryParams& params,
                                                                const std::optional<QString>& schoolId) {
    const auto store = structureRegister(access_, schoolForm());
    if (!store) return store.failure();
    const CloudRegisterListQuery query = structureListQuery(params);
    if (!schoolId) return store->list(query);

    // A school's own listing is its one document, whatever its provisioning time.
    std::vector<School> listed;
    auto snapshot = store->documents().collection().doc(*schoolId).get();
    if (!snapshot) return failureOf(snapshot.error());
    if (!snapshot->exists()) return listed;
    FailureOr<School> school = structureRecordOf<School, schoolFromDocument>(*snapshot);
    if (school && store->matchesSearch(*school, query)) listed.push_back(std::move(*school));
    return listed;
}

FailureOr<School> SchoolRepositoryImpl::getSchoolById(const QString& id) {
    return structureById(access_, schoolForm(), id);
}

FailureOr<School> SchoolRepositoryImpl::updateSchool(const School& school) {
    return structureUpdate(access_, schoolForm(), school);
}

FailureOr<void> SchoolRepositoryImpl::deleteSchool(const QString& id) {
    return structureRemove(access_, schoolForm(), id);
}

// Academic years.

AcademicYearRepositoryImpl::AcademicYearRepositoryImpl(StructureAccess access) : access_(std::move(access)) {}

FailureOr<std::vector<AcademicYear>>
AcademicYearRepositoryImpl::getAcademicYears(const StructureQueryParams& params,
                                             const std::optional<QString>& schoolId) {
    return structureList(access_, academicYearForm(), params, schoolId);
}

FailureOr<AcademicYear> AcademicYearRepositoryImpl::getAcademicYearById(const QString& id) {
    return structureById(access_, academicYearForm(), id);
}

FailureOr<AcademicYear> AcademicYearRepositoryImpl::createAcademicYear(const AcademicYear& year) {
    return academicYearSave(access_, year, true);
}

FailureOr<AcademicYear> AcademicYearRepositoryImpl::updateAcademicYear(const AcademicYear& year) {
    return academicYearSave(access_, year, false);
}

FailureOr<void> AcademicYearRepositoryImpl::deleteAcademicYear(const QString& id) {
    return structureRemove(access_, academicYearForm(), id);
}

// Classes.

ClassRepositoryImpl::ClassRepositoryImpl(StructureAccess access) : access_(std::move(access)) {}

FailureOr<std::vector<ClassEntity>> ClassRepositoryImpl::getClasses(const StructureQueryParams& params,
                                                                    const std::optional<QString>& schoolId) {
    return structureList(access_, classForm(), params, schoolId, QStringLiteral("academicYearId"));
}

FailureOr<ClassEntity> ClassRepositoryImpl::getClassById(const QString& id) {
    return structureById(access_, classForm(), id);
}

FailureOr<ClassEntity> ClassRepositoryImpl::createClass(const ClassEntity& entity) {
    if (auto free = classNameFree(access_, entity); !free) return free.failure();
    return structureSaveClaimed(access_, classForm(), classNameRule, entity, true, classNameTaken(entity));
}

FailureOr<ClassEntity> ClassRepositoryImpl::updateClass(const ClassEntity& entity) {
    if (auto free = classNameFree(access_, entity); !free) return free.failure();
    return structureSaveClaimed(access_, classForm(), classNameRule, entity, false, classNameTaken(entity));
}

FailureOr<void> ClassRepositoryImpl::deleteClass(const QString& id) {
    return structureRemoveClaimed(access_, classForm(), classNameRule, id);
}

// Sections.

SectionRepositoryImpl::SectionRepositoryImpl(StructureAccess access) : access_(std::move(access)) {}

FailureOr<std::vector<Section>> SectionRepositoryImpl::getSections(const StructureQueryParams& params,
                                                                   const std::optional<QString>& schoolId) {
    return structureList(access_, sectionForm(), params, schoolId, QStringLiteral("classId"));
}

FailureOr<Section> SectionRepositoryImpl::getSectionById(const QString& id) {
    return structureById(access_, sectionForm(), id);
}

FailureOr<Section> SectionRepositoryImpl::createSection(const Section& section) {
    const FailureOr<SectionWrite> write = sectionWriteOf(access_, section);
    if (!write) return write.failure();
    if (auto free = sectionNameFree(access_, section, write->owner.schoolId); !free) return free.failure();
    auto id = structureWriteClaimed(write->sections.documents(), sectionNameRule, std::nullopt,
                                    sectionToDocument(section, write->owner.schoolId), sectionNameTaken(section));
    if (!id) return id.failure();
    Section created = section;
    created.id = *id;
    return created;
}

FailureOr<Section> SectionRepositoryImpl::updateSection(const Section& section) {
    const FailureOr<SectionWrite> write = sectionWriteOf(access_, section);
    if (!write) return write.failure();
    if (auto free = sectionNameFree(access_, section, write->owner.schoolId); !free) return free.failure();
    if (auto updated =
            structureWriteClaimed(write->sections.documents(), sectionNameRule, section.id,
                                  sectionToDocument(section, write->owner.schoolId), sectionNameTaken(section));
        !updated)
        return updated.failure();
    return section;
}

FailureOr<void> SectionRepositoryImpl::deleteSection(const QString& id) {
    return structureRemoveClaimed(access_, sectionForm(), sectionNameRule, id);
}

// Subjects.

SubjectRepositoryImpl::SubjectRepositoryImpl(StructureAccess access) : access_(std::move(access)) {}

FailureOr<std::vector<Subject>> SubjectRepositoryImpl::getSubjects(const StructureQueryParams& params,
                                                                   const std::optional<QString>& schoolId) {
    return structureList(access_, subjectForm(), params, schoolId);
}

FailureOr<Subject> SubjectRepositoryImpl::getSubjectById(const QString& id) {
    return structureById(access_, subjectForm(), id);
}

FailureOr<Subject> SubjectRepositoryImpl::createSubject(const Subject& subject) {
    if (auto free = subjectNameFree(access_, subject); !free) return free.failure();
    return structureSaveClaimed(access_, subjectForm(), subjectNameRule, subject, true, subjectNameTaken(subject));
}

FailureOr<Subject> SubjectRepositoryImpl::updateSubject(const Subject& subject) {
    if (auto free = subjectNameFree(access_, subject); !free) return free.failure();
    return structureSaveClaimed(access_, subjectForm(), subjectNameRule, subject, false, subjectNameTaken(subject));
}

FailureOr<void> SubjectRepositoryImpl::deleteSubject(const QString& id) {
    return structureRemoveClaimed(access_, subjectForm(), subjectNameRule, id);
}

} // namespace morvik
