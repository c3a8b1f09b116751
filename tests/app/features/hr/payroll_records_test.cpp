/*
 * Checks how a salary structure adds up, how structures, payslips and runs are turned into stored
 * documents, and how structures and payslips are read back. The tests that store anything make
 * their own DocumentDatabase over a MemoryDocumentDatabase, so they share no records and may run
 * in any order. The readers return a result that has to be tested before its value is used; a
 * failure carries a message naming the field it could not read. A ManualClock gives the payslip
 * reader a known time to fall back on.
 */
#include "app/features/hr/data/payroll_documents.h"

#include "morvik/platform/clock.h"
#include "morvik/platform/document_database.h"

#include "document_database/memory_document_database.h"
#include "support/money_testing.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Gross is the basic pay plus the allowances, and net is gross less the deductions; for the
// default, 46000 - 2700 = 43300. The cases are filled by position, so a field added to the struct
// needs its value at the same place in each row.
TEST(SalaryStructure, SumsItsComponentsExactly) {
    SalaryStructure negative;
    // 1000 + 0.10 + 0.20 must come to exactly 100030 paise, although 0.1 + 0.2 in binary floating
    // point is not quite 0.3. Taking off 1500 leaves -499.70, or -49970 paise: net may fall below
    // zero and is not held there. The 1800 in pfEmployer enters neither the gross nor the
    // deductions.
    negative.basic = rupees(1000);
    negative.allowances = {{"transport", rupees(0.1)}, {"meal", rupees(0.2)}};
    negative.deductions = {{"advance", rupees(1500)}};
    negative.pfEmployer = rupees(1800);
    SalaryStructure employerShareOnly;
    employerShareOnly.basic = rupees(20000);
    employerShareOnly.pfEmployer = rupees(1800);
    const struct {
        const char* name;
        SalaryStructure structure;
        Money gross;
        Money deductions;
        Money net;
    } cases[] = {
        {"the default", SalaryStructure::defaultFor("e1"), rupees(46000), rupees(2700), rupees(43300)},
        {"the sample", SalaryStructure::sampleFor("e1", QDate(2026, 4, 17)), rupees(58250), rupees(3500),
         rupees(54750)},
        {"deductions over the gross", negative, Money::fromPaise(100030), rupees(1500), Money::fromPaise(-49970)},
        {"the employer's share alone", employerShareOnly, rupees(20000), Money(), rupees(20000)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.structure.gross(), c.gross) << c.name;
        EXPECT_EQ(c.structure.totalDeductions(), c.deductions) << c.name;
        EXPECT_EQ(c.structure.net(), c.net) << c.name;
    }
    // The sample takes effect at local midnight on the first of the month it is given, so 17 April
    // becomes 1 April. The default leaves the date unset, which the merge test below relies on.
    EXPECT_EQ(SalaryStructure::sampleFor("e1", QDate(2026, 4, 17)).effectiveFrom,
              QDateTime(QDate(2026, 4, 1), QTime(0, 0), Qt::LocalTime));
    EXPECT_FALSE(SalaryStructure::defaultFor("e1").effectiveFrom);
}

TEST(SalaryStructureDocument, KeepsAStoredEffectiveFromWhenAStructureWithoutOneIsMerged) {
    const DocumentDatabase db(std::make_shared<MemoryDocumentDatabase>());
    SalaryStructure sample = SalaryStructure::sampleFor("e1", QDate(2026, 4, 17));
    sample.id.clear();
    const auto document = db.collection("hr_salary_structures").doc(salaryStructureDocumentId(sample));
    ASSERT_EQ(document.id(), "e1") << "a structure without id lives under its employee's";
    ASSERT_TRUE(document.set(salaryStructureToDocument(sample, "s1"), SetOptions::merged()));
    // The default has no effectiveFrom, so its document has to leave that key out: a merged write
    // keeps the stored fields it does not name, while a null written there would wipe the sample's
    // date.
    SalaryStructure lowered = SalaryStructure::defaultFor("e1");
    ASSERT_TRUE(document.set(salaryStructureToDocument(lowered, "s1"), SetOptions::merged()));

    const auto stored = *document.get();
    EXPECT_TRUE(stored.get("basic").isReal()) << "amounts are stored as reals";
    EXPECT_EQ(stored.get("schoolId"), DocumentValue("s1"));
    const auto read = salaryStructureFromDocument(stored);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->basic, rupees(30000));
    EXPECT_EQ(read->effectiveFrom, sample.effectiveFrom);

    // An integer is stored as the basic pay and a text where an allowance's amount belongs. The
    // reader fails on the text and names it by its path, map and key joined by a dot, instead of
    // dropping the entry or counting it as zero.
    ASSERT_TRUE(db.collection("hr_salary_structures")
                    .doc("e2")
                    .set({{"basic", 30000}, {"allowances", DocumentMap{{"bus", "x"}}}}));
    const auto mistyped = salaryStructureFromDocument(*db.collection("hr_salary_structures").doc("e2").get());
    ASSERT_FALSE(mistyped);
    EXPECT_EQ(mistyped.failure().message, "\"allowances.bus\" is not a number");
}

TEST(PayslipDocument, ReadsDefaultsAndWritesItsKeysInOrder) {
    const ManualClock clock(QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::LocalTime));
    const DocumentDatabase db(std::make_shared<MemoryDocumentDatabase>());
    const auto payslips = db.collection("hr_payslips");
    // With two keys stored, the rest must come from defaults. The month becomes 1 although the
    // clock stands in May, so that default is fixed and not the current month. The text in
    // createdAt is not parsed to 30 April; the clock's time takes its place.
    ASSERT_TRUE(payslips.doc("p1").set({{"createdAt", "2026-04-30T10:00:00"}, {"net", 43300}}));
    const auto bare = payslipFromDocument(*payslips.doc("p1").get(), clock);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->status, "draft");
    EXPECT_EQ(bare->workingDays, 30);
    EXPECT_EQ(bare->presentDays, 30.0);
    EXPECT_EQ(bare->month, 1);
    EXPECT_EQ(bare->year, 2026);
    EXPECT_EQ(bare->createdAt, clock.now()) << "a createdAt held as text";
    EXPECT_EQ(bare->net, rupees(43300));

    Payslip payslip;
    payslip.schoolId = "s1";
    payslip.month = 4;
    payslip.year = 2026;
    payslip.gross = rupees(46000);
    payslip.net = rupees(43300.5);
    payslip.createdAt = clock.now();
    for (const QString& key : payslipBreakdownKeys())
        payslip.breakdown.emplace_back(key, Money());
    const DocumentMap stored = payslipToDocument(payslip);
    // Comparing lists makes the order count as well as the names, so a key added to
    // payslipToDocument has to be added here at the same place.
    EXPECT_EQ(stored.keys(),
              QStringList({"schoolId",   "employeeId", "employeeName",  "month",       "year",        "gross",
                           "deductions", "net",        "status",        "createdAt",   "workingDays", "presentDays",
                           "absentDays", "lateDays",   "overtimeHours", "overtimePay", "leaveDays",   "halfDays",
                           "department", "runId",      "employeeCode",  "bankAccount", "ifsc",        "breakdown"}));
    EXPECT_EQ(stored.value("breakdown").toMap().keys(), payslipBreakdownKeys());
    EXPECT_EQ(stored.value("month"), DocumentValue(4));
    EXPECT_EQ(stored.value("net"), DocumentValue(43300.5));
    // 4.9 becomes 4, where rounding would give 5; 26.0 loses nothing.
    ASSERT_TRUE(payslips.doc("p2").set({{"month", 4.9}, {"workingDays", 26.0}}));
    const auto cut = payslipFromDocument(*payslips.doc("p2").get(), clock);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->month, 4) << "whole numbers by truncation";
    EXPECT_EQ(cut->workingDays, 26);
}

TEST(PayrollRecords, StateTheRunAndExportOutcomes) {
    // The status is not passed in but follows from the count processed: 0 gives "failed", while
    // statusFor(1) gives "completed". A total of zero is still written, as a real.
    const DocumentMap run = payrollRunToDocument(PayrollRun{"run-1", "s1", 4, 2026, 0, 3, Money()});
    EXPECT_EQ(run.keys(), QStringList({"runId", "schoolId", "month", "year", "processed", "skipped", "netTotal",
                                       "status", "createdAt"}));
    EXPECT_EQ(run.value("status"), DocumentValue("failed"));
    EXPECT_EQ(run.value("netTotal"), DocumentValue(0.0));
    EXPECT_EQ(PayrollRunResult::statusFor(1), "completed");
    EXPECT_TRUE(BankExportResult{}.isFullyValid());
    EXPECT_FALSE((BankExportResult{"", 1, {"Row 2: missing IFSC"}}).isFullyValid());
}

} // namespace
} // namespace morvik
