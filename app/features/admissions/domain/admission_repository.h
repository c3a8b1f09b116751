#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/admissions/domain/admission.h"

#include <vector>

namespace morvik {

// Where the student an approval makes is enrolled: a class of the school and one of its sections (the
// academic year is the class's).
struct AdmissionPlacement {
    QString classId;
    QString sectionId;

    bool operator==(const AdmissionPlacement&) const = default;
};

// The admissions of the school in effect. Every operation answers with its value or a failure.
class AdmissionRepository {
public:
    virtual ~AdmissionRepository() = default;

    // Every admission of the school, in the order the database gives them; one that cannot be read fails
    // the whole list.
    virtual FailureOr<std::vector<Admission>> getAdmissions() = 0;
    // The admission stored as a new document: with a new id and its school's next admission and
    // enquiry numbers ("ADM-<n>", "ENQ-<n>"); the given id and numbers are not used.
    virtual FailureOr<Admission> createAdmission(const Admission& admission) = 0;
    // Sets every field of the stored admission, in one transaction with reading its stored status, which
    // must allow the move to the given one (`admissionMayMove`); fails when it does not exist.
    virtual FailureOr<void> updateAdmission(const Admission& admission) = 0;
    // Marks the admission approved and creates its student in `placement`, both or neither, in one
    // transaction that reads the stored admission: refused unless it is still undecided, so one
    // admission makes one student (whose id is the admission's). Gives the new student's id.
    virtual FailureOr<QString> approveAdmissionAndCreateStudent(const Admission& admission,
                                                                const AdmissionPlacement& placement) = 0;
};

} // namespace morvik
