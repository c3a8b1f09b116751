#pragma once

#include "app/features/admissions/domain/admission_repository.h"
#include "app/features/school_structure/domain/structure_records.h"

#include <optional>
#include <vector>

namespace morvik {

// The school's academic years, classes and sections that an approval chooses the new student's place
// from, read whole; only active classes and sections take students.
struct AdmissionPlacementChoices {
    std::vector<AcademicYear> years;
    std::vector<ClassEntity> classes;
    std::vector<Section> sections;

    // The active sections of a class.
    std::vector<Section> sectionsOf(const QString& classId) const;
    // The active class the admission names (its class applied for, by name, in its academic session
    // where the name repeats), when exactly one matches.
    std::optional<ClassEntity> namedClass(const Admission& admission) const;
    // The place the admission names: its named class and the class's only section; none when either
    // has to be chosen.
    std::optional<AdmissionPlacement> namedPlacement(const Admission& admission) const;
};

} // namespace morvik
