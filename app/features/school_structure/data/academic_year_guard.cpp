/*
 * Checks an academic year against its school's stored years and writes it in the same transaction.
 * write() reads the school's guard document, queries the years, lets academicYearClash judge them,
 * then writes the record and the guard together. The guard must be read before the query, since it
 * is what ties the commit to the list of years that was checked.
 */
#include "app/features/school_structure/data/academic_year_guard.h"

#include "app/core/registers/checked_transaction.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/features/school_structure/data/structure_dto.h"
#include "app/features/school_structure/data/structure_name_claims.h"

#include <utility>

namespace morvik {

namespace {

const QString yearGuardSchoolField = QStringLiteral("schoolId");

// Whether the days of two years, start to end both included, meet; a year without both dates meets none.
bool yearGuardDaysMeet(const AcademicYear& a, const AcademicYear& b) {
    // Only the days count, not the times. A year ending 31 March 2025 meets one starting that day,
    // because the comparisons include equality, but not one starting 1 April.
    const QDate start = a.startDate.date();
    const QDate end = a.endDate.date();
    const QDate otherStart = b.startDate.date();
    const QDate otherEnd = b.endDate.date();
    return start.isValid() && end.isValid() && otherStart.isValid() && otherEnd.isValid() && start <= otherEnd &&
           otherStart <= end;
}

} // namespace

std::optional<Failure> academicYearClash(const AcademicYear& year, const std::vector<AcademicYear>& years) {
    for (const AcademicYear& other : years) {
        // Skips the year's own stored form, which would otherwise refuse every update by its name.
        if (other.id == year.id) continue;
        // The name is tested before the days, so a year that clashes with `other` on both is
        // refused for its name.
        if (structureNormalisedName(other.name) == structureNormalisedName(year.name))
            return ServerFailure(QStringLiteral("Academic year %1 already exists").arg(year.name.trimmed()));
        if (yearGuardDaysMeet(year, other))
            return ServerFailure(QStringLiteral("These dates overlap academic year %1").arg(other.name));
    }
    return std::nullopt;
}

AcademicYearGuard::AcademicYearGuard(DocumentDatabase database) : database_(std::move(database)) {}

DocumentReference AcademicYearGuard::guardOf(const QString& schoolId) const {
    // Guards share the collection of the name claims; the id is built from the years' collection
    // name and the school alone.
    return database_.collection(collections::structureNameClaims)
        .doc(structureClaimId(collections::academicYears, {collections::academicYears, schoolId}));
}

FailureOr<void> AcademicYearGuard::write(const DocumentReference& record, const AcademicYear& year,
                                         const DocumentMap& data, bool creates) const {
    const DocumentReference guard = guardOf(year.schoolId);
    const Query schoolYears =
        database_.collection(collections::academicYears).whereEqualTo(yearGuardSchoolField, year.schoolId);
    return runCheckedTransaction(database_, [&](CheckedTransaction& checked) -> PlatformResult<void> {
        // Read first: a year another desk commits from here on changes the guard, and this commit runs again.
        auto held = checked.get(guard);
        // Just a failed read stops here. The guard's content is not used, so a school's first year
        // needs none beforehand.
        if (!held) return held.error();
        // This query does not go through `checked`, hence the guard.
        auto stored = schoolYears.get();
        if (!stored) return stored.error();
        std::vector<AcademicYear> years;
        years.reserve(std::size_t(stored->size()));
        for (const DocumentSnapshot& document : *stored) {
            FailureOr<AcademicYear> other = academicYearFromDocument(document.id(), document.data());
            // One stored year that cannot be read refuses the write, as it could not be compared.
            if (!other) return checked.refuse(ServerFailure(other.failure().message));
            years.push_back(std::move(*other));
        }
        // The copy takes the id of the target record, whatever `year` carries, so that the clash
        // check recognises the record itself.
        AcademicYear written = year;
        written.id = record.id();
        if (auto clash = academicYearClash(written, years)) return checked.refuse(*clash);

        if (creates)
            checked.writes().set(record, data);
        else
            checked.writes().update(record, data);
        checked.writes().set(guard, {{yearGuardSchoolField, year.schoolId},
                                     {QStringLiteral("collection"), collections::academicYears},
                                     {QStringLiteral("recordId"), record.id()}});
        return {};
    });
}

} // namespace morvik
