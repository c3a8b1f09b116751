#pragma once

#include "app/core/session/app_user.h"
#include "app/features/school_structure/domain/structure_repositories.h"

#include <functional>
#include <memory>
#include <optional>

namespace morvik {

class DocumentDatabase;

// What every structure repository works with: the document database of the cloud app (null when it is
// not open, which fails every operation), the school in effect (none: every school) and the signed-in
// user whose permissions each write checks.
struct StructureAccess {
    std::shared_ptr<DocumentDatabase> documents;
    std::optional<QString> schoolId;
    std::function<std::optional<AppUser>()> currentUser;
};

// The five registers over their collections of the document database. Every failure is a ServerFailure
// with the error's text, except a record not found (or not of the school in effect) by id: an
// UnknownFailure "School not found" or "Not found". Nothing is cached: each call goes to the database.

class SchoolRepositoryImpl final : public SchoolRepository {
public:
    explicit SchoolRepositoryImpl(StructureAccess access);

    // Newest first (by the provisioning time: a school without one is not listed); an unreadable school
    // is left out.
    FailureOr<std::vector<School>> getSchools(const StructureQueryParams& params,
                                              const std::optional<QString>& schoolId) override;
    FailureOr<School> getSchoolById(const QString& id) override;
    // Writes the school's own fields; the keys tenant administration keeps stay as they are.
    FailureOr<School> updateSchool(const School& school) override;
    FailureOr<void> deleteSchool(const QString& id) override;

private:
    StructureAccess access_;
};

class AcademicYearRepositoryImpl final : public AcademicYearRepository {
public:
    explicit AcademicYearRepositoryImpl(StructureAccess access);

    FailureOr<std::vector<AcademicYear>> getAcademicYears(const StructureQueryParams& params,
                                                          const std::optional<QString>& schoolId) override;
    FailureOr<AcademicYear> getAcademicYearById(const QString& id) override;
    FailureOr<AcademicYear> createAcademicYear(const AcademicYear& year) override;
    FailureOr<AcademicYear> updateAcademicYear(const AcademicYear& year) override;
    FailureOr<void> deleteAcademicYear(const QString& id) override;

private:
    StructureAccess access_;
};

class ClassRepositoryImpl final : public ClassRepository {
public:
    explicit ClassRepositoryImpl(StructureAccess access);

    FailureOr<std::vector<ClassEntity>> getClasses(const StructureQueryParams& params,
                                                   const std::optional<QString>& schoolId) override;
    FailureOr<ClassEntity> getClassById(const QString& id) override;
    FailureOr<ClassEntity> createClass(const ClassEntity& entity) override;
    FailureOr<ClassEntity> updateClass(const ClassEntity& entity) override;
    FailureOr<void> deleteClass(const QString& id) override;

private:
    StructureAccess access_;
};

// A section's document also names the school of its class, taken from the class when it is written.
class SectionRepositoryImpl final : public SectionRepository {
public:
    explicit SectionRepositoryImpl(StructureAccess access);

    FailureOr<std::vector<Section>> getSections(const StructureQueryParams& params,
                                                const std::optional<QString>& schoolId) override;
    FailureOr<Section> getSectionById(const QString& id) override;
    FailureOr<Section> createSection(const Section& section) override;
    FailureOr<Section> updateSection(const Section& section) override;
    FailureOr<void> deleteSection(const QString& id) override;

private:
    StructureAccess access_;
};

class SubjectRepositoryImpl final : public SubjectRepository {
public:
    explicit SubjectRepositoryImpl(StructureAccess access);

    FailureOr<std::vector<Subject>> getSubjects(const StructureQueryParams& params,
                                                const std::optional<QString>& schoolId) override;
    FailureOr<Subject> getSubjectById(const QString& id) override;
    FailureOr<Subject> createSubject(const Subject& subject) override;
    FailureOr<Subject> updateSubject(const Subject& subject) override;
    FailureOr<void> deleteSubject(const QString& id) override;

private:
    StructureAccess access_;
};

} // namespace morvik
