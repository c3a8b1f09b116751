#pragma once

#include "app/features/admissions/domain/admission_repository.h"
#include "app/features/school_structure/domain/structure_records.h"

#include <optional>
#include <vector>

namespace morvik {

// The school's academic years, classes and sections that an approval chooses the new student's place
// from, read whole.
struct AdmissionPlacementChoices {
    std::vector<AcademicYear> years;
    std::vector<ClassEntity> classes;
    std::vector<Section> sections;

    // A class by its name and, where names repeat over years, its year's ("Class 5 (2026-27)").
    QString classLabel(const ClassEntity& entity) const;
    // The classes in the order of their years, then display order, then name.
    std::vector<ClassEntity> classesInOrder() const;
    // The sections of a class, by name.
    std::vector<Section> sectionsOf(const QString& classId) const;
    // The class the admission names (its class applied for, by name, in its academic session where
    // the name repeats), when exactly one matches.
    std::optional<ClassEntity> namedClass(const Admission& admission) const;
    // The place the admission names: its named class and the class's only section; none when either
    // has to be chosen.
    std::optional<AdmissionPlacement> namedPlacement(const Admission& admission) const;
};

} // namespace morvik
