#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/school_structure/domain/structure_records.h"

#include <optional>
#include <vector>

namespace morvik {

// The five structure registers. A list is of the school in effect (`schoolId`), or of every school
// without one, narrowed by the parameters (search text, parent, limit: every record without one). An
// operation by id finds only a record of the school in effect. Writes answer the record as stored and are
// refused to a user without the register's permission.

class SchoolRepository {
public:
    virtual ~SchoolRepository() = default;

    virtual FailureOr<std::vector<School>> getSchools(const StructureQueryParams& params,
                                                      const std::optional<QString>& schoolId) = 0;
    virtual FailureOr<School> getSchoolById(const QString& id) = 0;
    // Schools are created by tenant provisioning alone.
    virtual FailureOr<School> updateSchool(const School& school) = 0;
    virtual FailureOr<void> deleteSchool(const QString& id) = 0;
};

class AcademicYearRepository {
public:
    virtual ~AcademicYearRepository() = default;

    virtual FailureOr<std::vector<AcademicYear>> getAcademicYears(const StructureQueryParams& params,
                                                                  const std::optional<QString>& schoolId) = 0;
    virtual FailureOr<AcademicYear> getAcademicYearById(const QString& id) = 0;
    // The record with the id of its new document (the given id is ignored).
    virtual FailureOr<AcademicYear> createAcademicYear(const AcademicYear& year) = 0;
    virtual FailureOr<AcademicYear> updateAcademicYear(const AcademicYear& year) = 0;
    virtual FailureOr<void> deleteAcademicYear(const QString& id) = 0;
};

class ClassRepository {
public:
    virtual ~ClassRepository() = default;

    virtual FailureOr<std::vector<ClassEntity>> getClasses(const StructureQueryParams& params,
                                                           const std::optional<QString>& schoolId) = 0;
    virtual FailureOr<ClassEntity> getClassById(const QString& id) = 0;
    virtual FailureOr<ClassEntity> createClass(const ClassEntity& entity) = 0;
    virtual FailureOr<ClassEntity> updateClass(const ClassEntity& entity) = 0;
    virtual FailureOr<void> deleteClass(const QString& id) = 0;
};

class SectionRepository {
public:
    virtual ~SectionRepository() = default;

    virtual FailureOr<std::vector<Section>> getSections(const StructureQueryParams& params,
                                                        const std::optional<QString>& schoolId) = 0;
    virtual FailureOr<Section> getSectionById(const QString& id) = 0;
    // A section is saved only for a class of the school in effect.
    virtual FailureOr<Section> createSection(const Section& section) = 0;
    virtual FailureOr<Section> updateSection(const Section& section) = 0;
    virtual FailureOr<void> deleteSection(const QString& id) = 0;
};

class SubjectRepository {
public:
    virtual ~SubjectRepository() = default;

    virtual FailureOr<std::vector<Subject>> getSubjects(const StructureQueryParams& params,
                                                        const std::optional<QString>& schoolId) = 0;
    virtual FailureOr<Subject> getSubjectById(const QString& id) = 0;
    virtual FailureOr<Subject> createSubject(const Subject& subject) = 0;
    virtual FailureOr<Subject> updateSubject(const Subject& subject) = 0;
    virtual FailureOr<void> deleteSubject(const QString& id) = 0;
};

} // namespace morvik
