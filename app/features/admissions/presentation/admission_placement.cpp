#include "app/features/admissions/presentation/admission_placement.h"

#include <algorithm>

namespace morvik {

namespace {

bool admissionSameName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

QString AdmissionPlacementChoices::classLabel(const ClassEntity& entity) const {
    const bool repeated = std::count_if(classes.begin(), classes.end(), [&](const ClassEntity& other) {
                              return admissionSameName(other.name, entity.name);
                          }) > 1;
    if (!repeated) return entity.name;
    const auto year =
        std::find_if(years.begin(), years.end(), [&](const AcademicYear& y) { return y.id == entity.academicYearId; });
    return entity.name + QStringLiteral(" (") + (year == years.end() ? entity.academicYearId : year->name) +
           QLatin1Char(')');
}

std::vector<ClassEntity> AdmissionPlacementChoices::classesInOrder() const {
    const auto yearRank = [this](const ClassEntity& entity) {
        const auto year = std::find_if(years.begin(), years.end(),
                                       [&](const AcademicYear& y) { return y.id == entity.academicYearId; });
        return year == years.end() ? QString() : year->name;
    };
    std::vector<ClassEntity> ordered = classes;
    std::stable_sort(ordered.begin(), ordered.end(), [&](const ClassEntity& a, const ClassEntity& b) {
        const QString yearA = yearRank(a);
        const QString yearB = yearRank(b);
        if (yearA != yearB) return yearA < yearB;
        if (a.displayOrder != b.displayOrder) return a.displayOrder < b.displayOrder;
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    return ordered;
}

std::vector<Section> AdmissionPlacementChoices::sectionsOf(const QString& classId) const {
    std::vector<Section> own;
    std::copy_if(sections.begin(), sections.end(), std::back_inserter(own),
                 [&](const Section& section) { return section.classId == classId; });
    std::stable_sort(own.begin(), own.end(), [](const Section& a, const Section& b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    return own;
}

std::optional<ClassEntity> AdmissionPlacementChoices::namedClass(const Admission& admission) const {
    std::vector<ClassEntity> named;
    std::copy_if(classes.begin(), classes.end(), std::back_inserter(named),
                 [&](const ClassEntity& entity) { return admissionSameName(entity.name, admission.classAppliedFor); });
    if (named.size() > 1) {
        const auto session = std::find_if(years.begin(), years.end(), [&](const AcademicYear& year) {
            return admissionSameName(year.name, admission.academicSession);
        });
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
