#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/school_structure/domain/structure_records.h"
#include "morvik/platform/document_database.h"

#include <optional>
#include <vector>

namespace morvik {

// The refusal of `year` beside its school's stored `years`: another of them bears its name, or has days
// (start to end, both included) that meet its own. None when it stands beside them all.
std::optional<Failure> academicYearClash(const AcademicYear& year, const std::vector<AcademicYear>& years);

// The hold of a school's academic years on their names and days, so that two desks writing years at once
// store no two of a name nor two that overlap: one guard document per school, which every write of a year
// reads and rewrites in its transaction before it reads the school's years. Of two such commits the second
// finds the guard changed, runs again and reads the first's year.
class AcademicYearGuard {
public:
    explicit AcademicYearGuard(DocumentDatabase database);

    // Writes `data` (the stored form of `year`) as the record `record` (a create, or an update of a stored
    // record, which fails as the database's update does when it is missing) when `year` clashes with none
    // of its school's years as they are then; the clash's refusal otherwise.
    FailureOr<void> write(const DocumentReference& record, const AcademicYear& year, const DocumentMap& data,
                          bool creates) const;

    // The guard of the years of the school `schoolId`.
    DocumentReference guardOf(const QString& schoolId) const;

private:
    DocumentDatabase database_;
};

} // namespace morvik
