#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/hr/domain/payroll_records.h"

#include "morvik/platform/document_value.h"

namespace morvik {

class Clock;
class DocumentSnapshot;

// The stored forms of payroll. Amounts are stored as reals in rupees and read into paise once; any
// stored number reads as a real, whole numbers by truncation. A field of another type than its stored
// one (an allowance that is no number too) fails the read.

FailureOr<SalaryStructure> salaryStructureFromDocument(const DocumentSnapshot& snapshot);
// Written with merge, so a stored `effectiveFrom` stays when the structure has none; it also names the
// employee's school, which the access rules scope by.
DocumentMap salaryStructureToDocument(const SalaryStructure& structure, const QString& schoolId);
// The structure's id, or its employee's without one.
QString salaryStructureDocumentId(const SalaryStructure& structure);

// No status is "draft", no working days 30 (present days 30 too), no month 1, no year the clock's, and
// a `createdAt` that is no timestamp the clock's now.
FailureOr<Payslip> payslipFromDocument(const DocumentSnapshot& snapshot, const Clock& clock);
// Without `id`, which the run adds.
DocumentMap payslipToDocument(const Payslip& payslip);

// Written once with merge; `createdAt` is the server's time.
DocumentMap payrollRunToDocument(const PayrollRun& run);

} // namespace morvik
