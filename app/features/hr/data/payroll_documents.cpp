/*
 * Converts salary structures, payslips and payroll runs between records and stored documents.
 * Single fields are read by a strict reader, while the entries of nested amount maps are checked
 * here one by one, and both kinds of error meet in one function that either refuses the record or
 * returns it. Money crosses the border as rupees in both directions. The field names are repeated
 * in the reading and the writing function and have to stay equal: a name changed on one side reads
 * as missing and takes its default.
 */
#include "app/features/hr/data/payroll_documents.h"

#include "app/core/utils/field_reader.h"

#include "morvik/platform/clock.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// The named amounts of a stored map; the first value that is no number is the wrong field.
NamedAmounts namedAmountsOf(DocumentFieldReader& reader, const char* key, std::optional<WrongField>& wrong) {
    // The reader checks that the field is a map but not what the entries hold, so a bad entry is
    // reported through `wrong`. With text under "travel" in `allowances`, the field named is
    // "allowances.travel".
    NamedAmounts amounts;
    for (const DocumentMap::Entry& entry : reader.map(key)) {
        if (!entry.value.isNumber()) {
            // Keeps the first error, also across several maps that share the same `wrong`.
            if (!wrong)
                wrong = WrongField{QString::fromLatin1(key) + u'.' + entry.name, FieldKind::number,
                                   DocumentValue::typeName(entry.value.type())};
            // Skipping only lets the loop go on; payrollRecordRead refuses the record afterwards,
            // so the shortened list is not used.
            continue;
        }
        amounts.emplace_back(entry.name, Money::fromRupees(entry.value.toNumber()));
    }
    return amounts;
}

DocumentMap namedAmountsDocument(const NamedAmounts& amounts) {
    DocumentMap map;
    for (const auto& [name, amount] : amounts)
        map.set(name, amount.rupees());
    return map;
}

// A missing amount counts as zero; one that is no number is remembered by the reader.
Money moneyOf(DocumentFieldReader& reader, const char* key) {
    return Money::fromRupees(reader.number(key));
}

// Ends each read that has nested amounts. Both sources have to be asked, as the reader does not
// know of errors inside the maps; its own error is reported first.
template <class Record>
FailureOr<Record> payrollRecordRead(const DocumentFieldReader& reader, const std::optional<WrongField>& wrong,
                                    Record record) {
    if (reader.wrongField()) return serverWrongFieldFailure(*reader.wrongField());
    if (wrong) return serverWrongFieldFailure(*wrong);
    return record;
}

} // namespace

FailureOr<SalaryStructure> salaryStructureFromDocument(const DocumentSnapshot& snapshot) {
    DocumentFieldReader r(snapshot.data(), FieldReadMode::strict);
    // Shared by allowances and deductions, so a bad allowance is reported ahead of a bad
    // deduction.
    std::optional<WrongField> wrong;
    SalaryStructure s;
    s.id = snapshot.id();
    s.employeeId = r.text("employeeId");
    s.basic = moneyOf(r, "basic");
    s.hra = moneyOf(r, "hra");
    s.da = moneyOf(r, "da");
    s.specialAllowance = moneyOf(r, "specialAllowance");
    s.allowances = namedAmountsOf(r, "allowances", wrong);
    s.deductions = namedAmountsOf(r, "deductions", wrong);
    s.pfEmployee = moneyOf(r, "pfEmployee");
    s.pfEmployer = moneyOf(r, "pfEmployer");
    s.esi = moneyOf(r, "esi");
    s.professionalTax = moneyOf(r, "professionalTax");
    s.incomeTax = moneyOf(r, "incomeTax");
    s.loanEmi = moneyOf(r, "loanEmi");
    // A value that is no timestamp leaves the date unset and does not fail the read.
    if (const DocumentValue* from = r.value("effectiveFrom"); from && from->isTimestamp())
        s.effectiveFrom = from->toTimestamp().toDateTime();
    return payrollRecordRead(r, wrong, std::move(s));
}

DocumentMap salaryStructureToDocument(const SalaryStructure& s, const QString& schoolId) {
    // The id is not among the fields; the document's name carries it, as salaryStructureDocumentId
    // gives it.
    DocumentMap d{{"employeeId", s.employeeId},
                  {"basic", s.basic.rupees()},
                  {"hra", s.hra.rupees()},
                  {"da", s.da.rupees()},
                  {"specialAllowance", s.specialAllowance.rupees()},
                  {"allowances", namedAmountsDocument(s.allowances)},
                  {"deductions", namedAmountsDocument(s.deductions)},
                  {"pfEmployee", s.pfEmployee.rupees()},
                  {"pfEmployer", s.pfEmployer.rupees()},
                  {"esi", s.esi.rupees()},
                  {"professionalTax", s.professionalTax.rupees()},
                  {"incomeTax", s.incomeTax.rupees()},
                  {"loanEmi", s.loanEmi.rupees()}};
    if (s.effectiveFrom) d.set("effectiveFrom", Timestamp::fromDateTime(*s.effectiveFrom));
    d.set("schoolId", schoolId);
    return d;
}

QString salaryStructureDocumentId(const SalaryStructure& structure) {
    // Structures without an id share one document per employee, so saving a second one writes to
    // the same place.
    return structure.id.isEmpty() ? structure.employeeId : structure.id;
}

FailureOr<Payslip> payslipFromDocument(const DocumentSnapshot& snapshot, const Clock& clock) {
    DocumentFieldReader r(snapshot.data(), FieldReadMode::strict);
    std::optional<WrongField> wrong;
    // One reading of the clock serves both the missing year and the missing creation time.
    const QDateTime now = clock.now();
    Payslip p;
    p.id = snapshot.id();
    p.schoolId = r.text("schoolId");
    p.employeeId = r.text("employeeId");
    p.employeeName = r.text("employeeName");
    // Whole numbers may be stored as reals: 6.0 reads as 6, and 6.9 is cut to 6, not rounded to 7.
    p.month = int(r.integer("month", 1, RealNumbers::cutToWhole));
    p.year = int(r.integer("year", now.date().year(), RealNumbers::cutToWhole));
    p.gross = moneyOf(r, "gross");
    p.deductions = moneyOf(r, "deductions");
    p.net = moneyOf(r, "net");
    p.status = r.text("status", QStringLiteral("draft"));
    const DocumentValue* created = r.value("createdAt");
    p.createdAt = created && created->isTimestamp() ? created->toTimestamp().toDateTime() : now;
    p.workingDays = int(r.integer("workingDays", 30, RealNumbers::cutToWhole));
    // Stays a real, unlike the working days, because a half day adds 0.5. The default equals that
    // of `workingDays`, so a payslip without either figure reads as full attendance.
    p.presentDays = r.number("presentDays", 30);
    p.absentDays = r.number("absentDays");
    p.lateDays = int(r.integer("lateDays", 0, RealNumbers::cutToWhole));
    p.overtimeHours = r.number("overtimeHours");
    p.overtimePay = moneyOf(r, "overtimePay");
    p.leaveDays = r.number("leaveDays");
    p.halfDays = r.number("halfDays");
    p.department = r.text("department");
    p.runId = r.text("runId");
    p.employeeCode = r.text("employeeCode");
    p.bankAccount = r.text("bankAccount");
    p.ifsc = r.text("ifsc");
    // The only nested amounts of a payslip, and so the only use of `wrong` here.
    p.breakdown = namedAmountsOf(r, "breakdown", wrong);
    return payrollRecordRead(r, wrong, std::move(p));
}

// `createdAt` is the payslip's own time, set by the run, whereas the run's document takes the
// server's.
DocumentMap payslipToDocument(const Payslip& p) {
    return {{"schoolId", p.schoolId},
            {"employeeId", p.employeeId},
            {"employeeName", p.employeeName},
            {"month", p.month},
            {"year", p.year},
            {"gross", p.gross.rupees()},
            {"deductions", p.deductions.rupees()},
            {"net", p.net.rupees()},
            {"status", p.status},
            {"createdAt", Timestamp::fromDateTime(p.createdAt)},
            {"workingDays", p.workingDays},
            {"presentDays", p.presentDays},
            {"absentDays", p.absentDays},
            {"lateDays", p.lateDays},
            {"overtimeHours", p.overtimeHours},
            {"overtimePay", p.overtimePay.rupees()},
            {"leaveDays", p.leaveDays},
            {"halfDays", p.halfDays},
            {"department", p.department},
            {"runId", p.runId},
            {"employeeCode", p.employeeCode},
            {"bankAccount", p.bankAccount},
            {"ifsc", p.ifsc},
            {"breakdown", namedAmountsDocument(p.breakdown)}};
}

DocumentMap payrollRunToDocument(const PayrollRun& run) {
    return {{"runId", run.runId},
            {"schoolId", run.schoolId},
            {"month", run.month},
            {"year", run.year},
            {"processed", run.processed},
            {"skipped", run.skipped},
            {"netTotal", run.netTotal.rupees()},
            {"status", PayrollRunResult::statusFor(run.processed)},
            {"createdAt", FieldValue::serverTimestamp()}};
}

} // namespace morvik
