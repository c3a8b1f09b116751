/*
 * Tests what payroll hands out: the bank's CSV, the salary register as data, workbook and PDF, and
 * the single payslip. Payslips from one builder are altered per case and passed to the export
 * functions. The register and payslip tests check the plain dataset first and then read the
 * finished PDF back, so a wrong figure can be told from a wrong rendering. Void payslips are left
 * out of the bank file and the register, but a void payslip can still be printed, with a
 * watermark.
 */
#include "app/features/hr/data/payroll_exports.h"

#include "app/features/hr/data/hr_repository.h"

#include "support/money_testing.h"
#include "support/pdf_reading.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The gross is derived from the net plus a fixed 2700 of deductions, so the three amounts agree.
// Id and employee id are the same, which lets the tests use one key for both.
Payslip exportPayslip(const QString& id, const QString& name, double net, const QString& status = "completed") {
    Payslip p;
    p.id = id;
    p.employeeId = id;
    p.employeeName = name;
    p.employeeCode = QStringLiteral("EMP-") + id;
    p.month = 3;
    p.year = 2025;
    p.gross = rupees(net + 2700);
    p.deductions = rupees(2700);
    p.net = rupees(net);
    p.status = status;
    p.bankAccount = QStringLiteral("1234");
    p.ifsc = QStringLiteral("SBIN0001");
    p.runId = QStringLiteral("PAY-202503-1");
    return p;
}

// Holds the expected rows without the header, because the header is the same in all cases and the
// test puts it in front.
struct BankCase {
    const char* name;
    std::vector<Payslip> payslips;
    std::map<QString, HrEmployee> employees;
    QString rows;
    int validRows;
    QStringList issues;
};

TEST(PayrollBankExport, QuotesEveryTextFieldAndNamesWhatIsMissing) {
    const QString header = QStringLiteral("Employee,Account,IFSC,Amount,Reference,Month,Year\n");
    Payslip nickname = exportPayslip("e1", "Asha \"Ash\" Rao", 43300);
    Payslip blanks = exportPayslip("e2", "Bala", 0);
    // An account of blanks counts as missing but is not replaced by the employee's 999: the row
    // gets an empty account and an issue. Money is thus not sent to an account other than the one
    // the payslip recorded.
    blanks.bankAccount = QStringLiteral("   ");
    HrEmployee bala;
    bala.id = QStringLiteral("e2");
    bala.bankAccount = QStringLiteral("999");
    // With no employee to fall back on, both bank fields are missing and are named in one issue.
    // The payment reference uses the id "e3" in place of the code.
    Payslip stranger = exportPayslip("e3", "Chitra", 100.5);
    stranger.bankAccount.clear();
    stranger.ifsc.clear();
    stranger.employeeCode.clear();
    // Tries the characters that break a CSV. Inside quotes, commas and line breaks stay as they
    // are and quotes are doubled, so the record spans several text lines but is still one row, and
    // it counts as valid.
    Payslip hostile = exportPayslip("e4", "Dev", 10);
    hostile.employeeCode = QStringLiteral("X,\"1\"\n,=2");
    hostile.bankAccount = QStringLiteral("1\n2");
    HrEmployee fallback;
    fallback.id = QStringLiteral("e5");
    fallback.employeeCode = QStringLiteral("EMP-F");
    // The blanks around the code are trimmed on export, so the row shows HDFC0002.
    fallback.ifsc = QStringLiteral(" HDFC0002 ");
    Payslip fromEmployee = exportPayslip("e5", "Esha", 1);
    // An empty field, unlike one of blanks, is filled from the employee record. The same holds for
    // the code cleared below.
    fromEmployee.ifsc.clear();
    fromEmployee.employeeCode.clear();
    // Rows with issues are still written; they are only left out of the valid count. So the file
    // can hold more rows than validRows says.
    const std::vector<BankCase> cases{
        {"no payslips", {}, {}, QString(), 0, {}},
        {"only void ones", {exportPayslip("e1", "A", 1, "void")}, {}, QString(), 0, {}},
        {"a quoted nickname and 43300.00",
         {nickname},
         {},
         "\"Asha \"\"Ash\"\" Rao\",\"1234\",\"SBIN0001\",43300.00,\"PAY-202503-EMP-e1\",3,2025\n",
         1,
         {}},
        {"an account of blanks beside the employee's real one",
         {blanks},
         {{"e2", bala}},
         "\"Bala\",\"\",\"SBIN0001\",0.00,\"PAY-202503-EMP-e2\",3,2025\n",
         0,
         {"Bala: missing account"}},
        {"an employee not in the map",
         {stranger},
         {},
         "\"Chitra\",\"\",\"\",100.50,\"PAY-202503-e3\",3,2025\n",
         0,
         {"Chitra: missing account & IFSC"}},
        {"a code with comma, quote and line break",
         {hostile},
         {},
         "\"Dev\",\"1\n2\",\"SBIN0001\",10.00,\"PAY-202503-X,\"\"1\"\"\n,=2\",3,2025\n",
         1,
         {}},
        {"the employee's IFSC and code",
         {fromEmployee},
         {{"e5", fallback}},
         "\"Esha\",\"1234\",\"HDFC0002\",1.00,\"PAY-202503-EMP-F\",3,2025\n",
         1,
         {}},
    };
    for (const BankCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BankExportResult result = HrRepository::bankExportCsv(c.payslips, c.employees);
        // The header is written even when no payslip is left, so an empty export is one line and
        // not an empty text.
        EXPECT_EQ(result.csv, header + c.rows);
        EXPECT_EQ(result.validRows, c.validRows);
        EXPECT_EQ(result.issues, c.issues);
        // Validity means having no issues, so an export without rows is fully valid too. A caller
        // that needs payments has to look at validRows as well.
        EXPECT_EQ(result.isFullyValid(), c.issues.isEmpty());
    }
}

// Code unit order puts capitals before small letters, so "asha" comes after "Bala", which a sort
// that ignores case would turn round.
TEST(PayrollRegister, SortsByNameInCodeUnitOrderLeavingVoidOut) {
    const std::vector<Payslip> payslips{exportPayslip("e1", "asha", 100), exportPayslip("e2", "Bala", 200.25),
                                        exportPayslip("e3", "Zed", 300, "void"), exportPayslip("e4", "Anil", 50)};
    const ReportDataSet register_ = HrPayrollExports::salaryRegisterDataset(payslips);
    ASSERT_EQ(register_.rows.size(), 3u);
    EXPECT_EQ(register_.rows[0][1], "Anil");
    EXPECT_EQ(register_.rows[1][1], "Bala");
    EXPECT_EQ(register_.rows[2][1], "asha");
    EXPECT_EQ(register_.headers.size(), 11);
    // The gross is 2800 + 2900.25 + 2750 = 8450.25 and the net 100 + 200.25 + 50 = 350.25, both
    // without the void 300. Comparing the dumped text also fixes the order of the keys.
    EXPECT_EQ(register_.totals.dump(), R"({"_label":"TOTAL","gross":8450.25,"net":350.25,"count":3})");
    EXPECT_EQ(register_.meta.dump(), R"({"type":"salary_register","departmentFilter":null,"rowCount":3})");
    EXPECT_EQ(payslips[0].employeeName, "asha") << "the input keeps its order";

    // With nothing left to list, the totals are still there as zeros, so a reader of the dataset
    // need not handle a missing total.
    const ReportDataSet allVoid = HrPayrollExports::salaryRegisterDataset({exportPayslip("e3", "Zed", 300, "void")});
    EXPECT_TRUE(allVoid.rows.empty());
    EXPECT_EQ(allVoid.totals.dump(), R"({"_label":"TOTAL","gross":0.0,"net":0.0,"count":0})");

    const HrPayrollExports exports;
    const auto workbook = exports.salaryRegisterExcel(payslips);
    ASSERT_TRUE(workbook);
    // An .xlsx file is a ZIP archive, and those start with "PK". This shows the container was
    // written, not that its cells are right.
    EXPECT_TRUE(workbook->startsWith("PK"));
    const auto pdf = exports.salaryRegisterPdf(payslips, 3, 2025, QStringLiteral("Sunrise Public School"));
    ASSERT_TRUE(pdf);
    const testing::PdfFacts facts = testing::readPdf(*pdf);
    ASSERT_TRUE(facts.read) << facts.error.toStdString();
    // The school's name has to be the first text on the page, above the title and month.
    EXPECT_TRUE(facts.text.startsWith("Sunrise Public School")) << facts.text.toStdString();
    EXPECT_TRUE(facts.text.contains("March 2025"));
    EXPECT_TRUE(facts.text.contains("Salary Register"));
    EXPECT_TRUE(facts.text.contains("Bala"));
    // The void payslip must be missing from the printed page too, not just from the dataset.
    EXPECT_FALSE(facts.text.contains("Zed"));
}

TEST(PayrollPayslipPdf, NamesTheSchoolEmployeeMonthAndEveryAmountInRupees) {
    const HrPayrollExports exports;
    Payslip payslip = exportPayslip("e1", "Asha Rao", 43300);
    payslip.department = QStringLiteral("Science");
    // The parts add up to the payslip's totals: 30000 + 12000 + 4000 = 46000 gross, and 1800 + 200
    // + 700 = 2700 deductions, which leaves 43300.
    payslip.breakdown = {{QStringLiteral("basic"), rupees(30000)},
                         {QStringLiteral("hra"), rupees(12000)},
                         {QStringLiteral("specialAllowance"), rupees(4000)},
                         {QStringLiteral("pf"), rupees(1800)},
                         {QStringLiteral("pt"), rupees(200)},
                         {QStringLiteral("loanEmi"), rupees(700)}};
    // Only the designation is set, as the payslip has no such field filled here. Name, code and
    // bank details in the expected rows come from the payslip.
    HrEmployee employee;
    employee.designation = QStringLiteral("Senior Teacher");
    const ReportDataSet data = HrPayrollExports::payslipDataset(payslip, employee);
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& row : data.rows)
        rows.emplace_back(row[0].get<std::string>(), row[1].get<std::string>());
    // Order matters: earnings, gross, deductions, total, then net. Components without a breakdown
    // entry get no row. The day counts were never set on the payslip, so 30, 30, 0 and 0 are
    // defaults.
    const std::vector<std::pair<std::string, std::string>> expected{{"Employee", "Asha Rao"},
                                                                    {"Employee code", "EMP-e1"},
                                                                    {"Designation", "Senior Teacher"},
                                                                    {"Department", "Science"},
                                                                    {"Month", "March 2025"},
                                                                    {"Working days", "30"},
                                                                    {"Days present", "30"},
                                                                    {"Days absent", "0"},
                                                                    {"Days on leave", "0"},
                                                                    {"Basic", "₹30,000.00"},
                                                                    {"HRA", "₹12,000.00"},
                                                                    {"Special Allowance", "₹4,000.00"},
                                                                    {"Gross pay", "₹46,000.00"},
                                                                    {"Provident Fund", "₹1,800.00"},
                                                                    {"Professional Tax", "₹200.00"},
                                                                    {"Loan EMI", "₹700.00"},
                                                                    {"Total deductions", "₹2,700.00"},
                                                                    {"Net pay", "₹43,300.00"},
                                                                    {"Bank account", "1234"},
                                                                    {"IFSC", "SBIN0001"}};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(data.meta.dump(), R"({"type":"payslip","id":"e1"})");

    // Prints the same payslip twice with nothing but the status changed, so a difference in the
    // watermark can only come from the status.
    for (const auto& [status, marked] : {std::pair{"completed", false}, std::pair{"void", true}}) {
        payslip.status = status;
        const auto pdf = exports.payslipPdf(payslip, employee, QStringLiteral("Sunrise Public School"));
        ASSERT_TRUE(pdf);
        const testing::PdfFacts facts = testing::readPdf(*pdf);
        ASSERT_TRUE(facts.read) << facts.error.toStdString();
        EXPECT_EQ(facts.pages, 1) << "a payslip is one page";
        EXPECT_TRUE(facts.text.startsWith("Sunrise Public School")) << facts.text.toStdString();
        EXPECT_TRUE(facts.text.contains("Payslip"));
        EXPECT_TRUE(facts.text.contains("Asha Rao · March 2025"));
        EXPECT_TRUE(facts.text.contains("Provident Fund"));
        EXPECT_TRUE(facts.text.contains("₹43,300.00"));
        // A totals line as in a register would repeat the net pay, which already has its row.
        EXPECT_FALSE(facts.text.contains("Totals:")) << "net pay is a row of its own";
        EXPECT_TRUE(facts.text.contains("Authorized Signatory"));
        // The mark is looked for in the rendered page, not in the extracted text. The completed
        // payslip is the counter-check that an ordinary page is not taken for a marked one.
        EXPECT_EQ(testing::showsPdfWatermark(testing::renderPdfPage(*pdf, 1, 72)), marked) << status;
    }
}

} // namespace
} // namespace morvik
