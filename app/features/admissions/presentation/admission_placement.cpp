/*
 * Works out the class and section an admission names, using only the lists it holds. The placement
 * builds on the named class, and that on names compared without case or outer spaces. Each of the
 * two gives no value unless exactly one candidate is left, so the caller knows when to ask.
 */
#include "app/features/admissions/presentation/admission_placement.h"

#include <algorithm>

namespace morvik {

namespace {

bool admissionSameName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

std::vector<Section> AdmissionPlacementChoices::sectionsOf(const QString& classId) const {
    std::vector<Section> own;
    std::copy_if(sections.begin(), sections.end(), std::back_inserter(own),
                 [&](const Section& section) { return section.active && section.classId == classId; });
    return own;
}

std::optional<ClassEntity> AdmissionPlacementChoices::namedClass(const Admission& admission) const {
    std::vector<ClassEntity> named;
    std::copy_if(classes.begin(), classes.end(), std::back_inserter(named), [&](const ClassEntity& entity) {
        return entity.active && admissionSameName(entity.name, admission.classAppliedFor);
    });
    // Only a repeated name needs the session: with "Class 5" in 2025-26 and 2026-27, an admission
    // for 2026-27 keeps the second. A single match is taken whatever its year.
    if (named.size() > 1) {
        const auto session = std::find_if(years.begin(), years.end(), [&](const AcademicYear& year) {
            return admissionSameName(year.name, admission.academicSession);
        });
        // A session that matches no year removes every candidate instead of leaving an arbitrary
        // one.
        std::erase_if(named, [&](const ClassEntity& entity) {
            return session == years.end() || entity.academicYearId != session->id;
        });
    }
    if (named.size() != 1) return std::nullopt;
    return named.front();
}

std::optional<AdmissionPlacement> AdmissionPlacementChoices::namedPlacement(const Admission& admission) const {
    const std::optional<ClassEntity> named = namedClass(admission);
    if (!named) return std::nullopt;
    const std::vector<Section> own = sectionsOf(named->id);
    if (own.size() != 1) return std::nullopt;
    return AdmissionPlacement{named->id, own.front().id};
}

} // namespace morvik
