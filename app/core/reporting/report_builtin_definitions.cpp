/*
 * Supplies the fixed catalogue of built-in reports, written as a table of plain literals. Two
 * small helpers turn a table entry into a definition and its columns: flag bits become the
 * column's booleans and alignment, and UTF-8 literals become Qt strings. The whole table is built
 * once, on the first request, and then shared by reference. The definitions hold no data; the keys
 * and flags in them steer how ReportBuilder picks, sorts and totals the rows it is given.
 */
#include "app/core/reporting/report_registry.h"

namespace morvik {
namespace {

// Each flag is a separate bit, so they combine with | and are tested independently; a new flag
// needs the next free power of two, 16. The enum is unscoped on purpose of use: its values convert
// to unsigned without a cast, so reportSum | reportRight passes straight to the helper as 2 + 8 =
// 10. Payroll's "amount" carries three flags, 2 + 4 + 8 = 14. Zero means a plain left-aligned
// column that is neither summed nor hidden. Summing does not imply right alignment, so the table
// names both flags for its summed columns.
enum ReportColumnFlag : unsigned { reportGroup = 1, reportSum = 2, reportSensitive = 4, reportRight = 8 };

// The values are matched to ReportColumn by position. The three booleans in the middle stand side
// by side, so swapping two of them would still compile and quietly change what is grouped, summed
// or hidden; keep them in step with the struct. Flags of 10 give group false, sum true, sensitive
// false and "right", while 0 gives three times false and "left". Alignment has just these two
// outcomes here, with left as the fallback. ReportBuilder appends its calculated columns with the
// same positional layout, so a change to the struct's order touches that place too.
ReportColumn reportColumn(const char* key, const char* label, unsigned flags) {
    return {QString::fromUtf8(key),
            QString::fromUtf8(label),
            (flags & reportGroup) != 0,
            (flags & reportSum) != 0,
            (flags & reportSensitive) != 0,
            (flags & reportRight) != 0 ? QStringLiteral("right") : QStringLiteral("left")};
}

// The parameters are ordered for reading the table, with the columns last so that they sit on
// their own line below the report. The returned list follows the order of ReportDefinition
// instead: the columns come before the default sort key, and the data source moves to the end.
// Several neighbouring parameters are plain strings, so an exchanged pair compiles without
// complaint. The sort key and the columns are taken by value and moved on, which spares a second
// copy of the column list. An empty description is passed as "" and becomes an empty string.
ReportDefinition builtInReport(const char* id, const char* title, ReportCategory category, const char* description,
                               const char* dataSource, const char* permissionKey, bool sensitive,
                               std::optional<QString> defaultSortKey, std::vector<ReportColumn> columns) {
    return {QString::fromUtf8(id),        QString::fromUtf8(title),      category,
            QString::fromUtf8(description), std::move(columns),         std::move(defaultSortKey),
            QString::fromUtf8(permissionKey), sensitive,                  QString::fromUtf8(dataSource)};
}

} // namespace

// Returns the same vector on each call. Being a local static, it is constructed when first asked
// for, which avoids depending on the initialisation order of other globals, and C++ guarantees
// that concurrent first calls construct it once. It is const and does not change afterwards, so
// references and pointers to its definitions stay valid until static objects are destroyed at
// program exit. Code that needs a variant of a report has to copy the definition first, as
// resolveColumns does with the column list.
const std::vector<ReportDefinition>& builtInReportDefinitions() {
    // A column key must equal the field name in the report's rows, because ReportBuilder looks
    // cells up by it and a wrong key shows as null cells, not as an error. Column order is the
    // output order unless a selection is made. The report's own sensitive flag is separate from
    // the columns' flags: the student list is not sensitive as a whole, yet its gender column is,
    // and hideSensitive removes just such columns. For payroll it drops "amount" and "gross",
    // leaving 7 of 9 columns and none to sum. With nullopt as sort key, rows keep their incoming
    // order unless options or template name one.
    static const std::vector<ReportDefinition> definitions{
        builtInReport("students.list", "Student List", ReportCategory::student, "All students with class and status", "students", "reports.students", false, QStringLiteral("name"),
                      {reportColumn("id", "ID", 0), reportColumn("name", "Name", 0), reportColumn("admissionNo", "Admission No", 0), reportColumn("classId", "Class", reportGroup), reportColumn("sectionId", "Section", reportGroup), reportColumn("status", "Status", 0), reportColumn("gender", "Gender", reportSensitive)}),
        builtInReport("students.lifecycle", "Student Lifecycle / Status History", ReportCategory::studentLifecycle, "", "student_lifecycle", "reports.students", false, std::nullopt,
                      {reportColumn("studentId", "Student", 0), reportColumn("eventType", "Event", reportGroup), reportColumn("fromStatus", "From", 0), reportColumn("toStatus", "To", reportGroup), reportColumn("reason", "Reason", 0), reportColumn("performedBy", "By", 0), reportColumn("at", "At", 0)}),
        builtInReport("teachers.list", "Teacher List", ReportCategory::teacher, "", "teachers", "reports.teachers", false, QStringLiteral("name"),
                      {reportColumn("id", "ID", 0), reportColumn("name", "Name", 0), reportColumn("employeeCode", "Employee Code", 0), reportColumn("department", "Department", reportGroup), reportColumn("status", "Status", 0)}),
        builtInReport("attendance.daily", "Daily Attendance", ReportCategory::attendance, "", "attendance", "reports.attendance", false, std::nullopt,
                      {reportColumn("dateKey", "Date", reportGroup), reportColumn("studentId", "Student", 0), reportColumn("classId", "Class", reportGroup), reportColumn("status", "Status", reportGroup)}),
        builtInReport("fees.collection", "Fee Collection", ReportCategory::feeCollection, "", "fees", "reports.fees", true, std::nullopt,
                      {reportColumn("id", "ID", 0), reportColumn("studentId", "Student", 0), reportColumn("amount", "Amount", reportSum | reportRight), reportColumn("status", "Status", reportGroup), reportColumn("invoiceNo", "Invoice", 0), reportColumn("currency", "Currency", 0), reportColumn("receiptNumber", "Receipt", 0), reportColumn("paymentMode", "Mode", reportGroup)}),
        builtInReport("fees.receipts", "Fee Receipts Register", ReportCategory::feeCollection, "", "fees", "reports.fees", true, std::nullopt,
                      {reportColumn("receiptNumber", "Receipt", 0), reportColumn("studentId", "Student", 0), reportColumn("amount", "Amount", reportSum | reportRight), reportColumn("paymentMode", "Mode", reportGroup), reportColumn("status", "Status", reportGroup)}),
        builtInReport("fees.pending", "Pending Fees", ReportCategory::pendingFees, "", "fees_pending", "reports.fees", true, std::nullopt,
                      {reportColumn("studentId", "Student", 0), reportColumn("amount", "Amount", reportSum | reportRight), reportColumn("status", "Status", 0), reportColumn("invoiceNo", "Invoice", 0)}),
        builtInReport("exams.results", "Exam Results", ReportCategory::examResults, "", "results", "reports.results", false, std::nullopt,
                      {reportColumn("examId", "Exam", reportGroup), reportColumn("studentId", "Student", 0), reportColumn("marks", "Marks", reportSum | reportRight), reportColumn("grade", "Grade", reportGroup), reportColumn("percentage", "%", reportSum | reportRight), reportColumn("rank", "Rank", reportRight), reportColumn("passFailStatus", "Pass/Fail", reportGroup)}),
        builtInReport("exams.class_results", "Class Result Sheet", ReportCategory::examResults, "", "results", "reports.results", true, std::nullopt,
                      {reportColumn("studentId", "Student", 0), reportColumn("classId", "Class", reportGroup), reportColumn("sectionId", "Section", reportGroup), reportColumn("totalMarksObtained", "Total", reportSum | reportRight), reportColumn("percentage", "%", reportRight), reportColumn("finalGrade", "Grade", reportGroup), reportColumn("rank", "Rank", reportRight), reportColumn("promotionStatus", "Promotion", reportGroup)}),
        builtInReport("homework.list", "Homework Report", ReportCategory::homework, "", "homework", "reports.homework", false, std::nullopt,
                      {reportColumn("title", "Title", 0), reportColumn("classId", "Class", reportGroup), reportColumn("subjectId", "Subject", reportGroup), reportColumn("dueDate", "Due Date", 0)}),
        builtInReport("transport.list", "Transport Report", ReportCategory::transport, "", "transport", "reports.transport", false, std::nullopt,
                      {reportColumn("id", "ID", 0), reportColumn("name", "Route / Vehicle", 0), reportColumn("routeId", "Route", 0), reportColumn("status", "Status", 0), reportColumn("capacity", "Capacity", reportSum | reportRight), reportColumn("assigned", "Assigned", reportSum | reportRight)}),
        builtInReport("transport.occupancy", "Route Occupancy", ReportCategory::transport, "", "transport", "reports.transport", false, std::nullopt,
                      {reportColumn("routeName", "Route", 0), reportColumn("capacity", "Capacity", reportRight), reportColumn("assigned", "Assigned", reportSum | reportRight), reportColumn("utilizationPct", "Util %", reportRight)}),
        builtInReport("transport.fees", "Transport Fee Allocation", ReportCategory::transport, "", "transport", "reports.transport", true, std::nullopt,
                      {reportColumn("studentId", "Student", 0), reportColumn("routeId", "Route", reportGroup), reportColumn("monthlyFee", "Monthly fee", reportSum | reportRight), reportColumn("status", "Status", reportGroup)}),
        builtInReport("library.usage", "Library Usage", ReportCategory::library, "", "library", "reports.library", false, std::nullopt,
                      {reportColumn("id", "ID", 0), reportColumn("name", "Title", 0), reportColumn("status", "Status", reportGroup), reportColumn("author", "Author", 0), reportColumn("accessionNumber", "Accession", 0), reportColumn("availableCopies", "Available", reportSum | reportRight)}),
        builtInReport("library.overdue", "Library Overdue Issues", ReportCategory::library, "", "library", "reports.library", true, std::nullopt,
                      {reportColumn("memberId", "Member", 0), reportColumn("bookTitle", "Book", 0), reportColumn("dueDate", "Due", 0), reportColumn("lateDays", "Late days", reportSum | reportRight), reportColumn("fineAmount", "Fine", reportSum | reportRight), reportColumn("status", "Status", reportGroup)}),
        builtInReport("library.fines", "Library Fine Register", ReportCategory::library, "", "library", "reports.library", true, std::nullopt,
                      {reportColumn("id", "Txn", 0), reportColumn("memberId", "Member", 0), reportColumn("fineAmount", "Fine", reportSum | reportRight), reportColumn("fineStatus", "Fine status", reportGroup)}),
        builtInReport("inventory.stock", "Inventory Stock", ReportCategory::inventory, "", "inventory", "reports.inventory", false, std::nullopt,
                      {reportColumn("id", "SKU", 0), reportColumn("name", "Item", 0), reportColumn("quantity", "Qty", reportSum | reportRight), reportColumn("currentStock", "Stock", reportSum | reportRight), reportColumn("minStock", "Min", reportRight), reportColumn("status", "Status", 0), reportColumn("category", "Category", reportGroup)}),
        builtInReport("inventory.low_stock", "Low Stock Report", ReportCategory::inventory, "", "inventory", "reports.inventory", false, std::nullopt,
                      {reportColumn("code", "Code", 0), reportColumn("name", "Item", 0), reportColumn("currentStock", "Stock", reportRight), reportColumn("minStock", "Min", reportRight), reportColumn("location", "Location", reportGroup)}),
        builtInReport("inventory.assets", "Fixed Asset Register", ReportCategory::inventory, "", "inventory", "reports.inventory", true, std::nullopt,
                      {reportColumn("tagNumber", "Tag", 0), reportColumn("name", "Asset", 0), reportColumn("category", "Category", reportGroup), reportColumn("status", "Status", reportGroup), reportColumn("assignedTo", "Assigned", 0), reportColumn("purchaseValue", "Value", reportSum | reportRight)}),
        builtInReport("payroll.summary", "Payroll Summary", ReportCategory::payroll, "", "payroll", "reports.payroll", true, std::nullopt,
                      {reportColumn("id", "ID", 0), reportColumn("name", "Employee", 0), reportColumn("employeeCode", "Code", 0), reportColumn("department", "Department", reportGroup), reportColumn("amount", "Net Pay", reportSum | reportSensitive | reportRight), reportColumn("gross", "Gross", reportSum | reportSensitive | reportRight), reportColumn("month", "Month", 0), reportColumn("year", "Year", 0), reportColumn("status", "Status", 0)}),
        builtInReport("hr.employees", "HR Employee Directory", ReportCategory::hr, "", "hr_employees", "reports.hr", false, QStringLiteral("name"),
                      {reportColumn("id", "ID", 0), reportColumn("employeeCode", "Code", 0), reportColumn("name", "Name", 0), reportColumn("department", "Department", reportGroup), reportColumn("designation", "Designation", reportGroup), reportColumn("status", "Status", reportGroup), reportColumn("employmentType", "Employment type", 0)}),
        builtInReport("hr.leave", "Leave Requests", ReportCategory::leave, "", "hr_leave", "reports.leave", false, std::nullopt,
                      {reportColumn("id", "ID", 0), reportColumn("employeeName", "Employee", 0), reportColumn("type", "Type", reportGroup), reportColumn("days", "Days", reportSum | reportRight), reportColumn("status", "Status", reportGroup), reportColumn("fromDate", "From", 0), reportColumn("toDate", "To", 0)}),
        builtInReport("hr.departments", "Departments", ReportCategory::department, "", "hr_departments", "reports.hr", false, QStringLiteral("name"),
                      {reportColumn("id", "ID", 0), reportColumn("name", "Name", 0), reportColumn("code", "Code", 0), reportColumn("active", "Active", 0)}),
        builtInReport("hr.designations", "Designations", ReportCategory::designation, "", "hr_designations", "reports.hr", false, QStringLiteral("name"),
                      {reportColumn("id", "ID", 0), reportColumn("name", "Name", 0), reportColumn("code", "Code", 0), reportColumn("departmentId", "Department", 0), reportColumn("active", "Active", 0)}),
        builtInReport("accounting.chart", "Chart of Accounts", ReportCategory::accounting, "", "fin_accounts", "reports.accounting", false, QStringLiteral("code"),
                      {reportColumn("code", "Code", 0), reportColumn("name", "Name", 0), reportColumn("type", "Type", reportGroup), reportColumn("isCash", "Cash", 0), reportColumn("isBank", "Bank", 0), reportColumn("isActive", "Active", 0)}),
        builtInReport("accounting.journals", "Journal Register", ReportCategory::accounting, "", "fin_journals", "reports.accounting", true, std::nullopt,
                      {reportColumn("entryNo", "Entry No", 0), reportColumn("date", "Date", 0), reportColumn("narration", "Narration", 0), reportColumn("sourceModule", "Source", reportGroup), reportColumn("totalDebit", "Debit", reportSum | reportRight), reportColumn("totalCredit", "Credit", reportSum | reportRight), reportColumn("status", "Status", 0)}),
        builtInReport("accounting.trial_balance", "Trial Balance", ReportCategory::accounting, "", "fin_trial_balance", "reports.accounting", true, std::nullopt,
                      {reportColumn("code", "Code", 0), reportColumn("name", "Account", 0), reportColumn("type", "Type", reportGroup), reportColumn("debit", "Debit", reportSum | reportRight), reportColumn("credit", "Credit", reportSum | reportRight)}),
        builtInReport("admissions.list", "Admissions", ReportCategory::admissions, "", "admissions", "reports.admissions", false, std::nullopt,
                      {reportColumn("id", "ID", 0), reportColumn("name", "Applicant", 0), reportColumn("status", "Status", reportGroup), reportColumn("classId", "Class", 0)}),
        builtInReport("timetable.list", "Timetable", ReportCategory::timetable, "", "timetable", "reports.timetable", false, std::nullopt,
                      {reportColumn("id", "ID", 0), reportColumn("classId", "Class", reportGroup), reportColumn("day", "Day", 0), reportColumn("subjectId", "Subject", 0), reportColumn("teacherId", "Teacher", 0)}),
        builtInReport("communications.notices", "Notices & Circulars", ReportCategory::communications, "", "messages", "reports.communications", false, std::nullopt,
                      {reportColumn("title", "Title", 0), reportColumn("type", "Type", reportGroup), reportColumn("priority", "Priority", reportGroup), reportColumn("audience", "Audience", reportGroup), reportColumn("status", "Status", reportGroup), reportColumn("reads", "Reads", reportSum | reportRight)}),
        builtInReport("communications.delivery", "Communication Delivery Stats", ReportCategory::communications, "", "messages", "reports.communications", false, std::nullopt,
                      {reportColumn("id", "ID", 0), reportColumn("channel", "Channel", reportGroup), reportColumn("status", "Status", reportGroup), reportColumn("count", "Count", reportSum | reportRight)}),
        builtInReport("messages.log", "Messages Log", ReportCategory::messages, "", "messages", "reports.messages", false, std::nullopt,
                      {reportColumn("id", "ID", 0), reportColumn("subject", "Subject", 0), reportColumn("channel", "Channel", reportGroup), reportColumn("updatedAt", "At", 0)}),
        builtInReport("audit.logs", "Audit Logs", ReportCategory::auditLogs, "", "audit", "reports.audit", true, std::nullopt,
                      {reportColumn("id", "ID", 0), reportColumn("action", "Action", 0), reportColumn("actor", "Actor", 0), reportColumn("entity", "Entity", 0), reportColumn("at", "Timestamp", 0)}),
        builtInReport("system.health", "System Health", ReportCategory::system, "", "system", "reports.system", false, std::nullopt,
                      {reportColumn("metric", "Metric", 0), reportColumn("value", "Value", 0), reportColumn("status", "Status", 0)}),
        builtInReport("executive.kpis", "Executive KPI Snapshot", ReportCategory::system, "School overview operational KPIs", "executive_kpis", "reports.system", false, std::nullopt,
                      {reportColumn("metric", "Metric", 0), reportColumn("value", "Value", 0), reportColumn("domain", "Domain", reportGroup)}),
    };
    // The first column of each report above is one that is not summed, which gives a grouped
    // report a place for its subtotal label. Fee collection grouped by status, with amounts 100
    // and 50 in one group, puts the label under "ID", a blank under "Student" and 150 under
    // "Amount", then blanks. A new report that starts with a summed column would show the label
    // further right, and one with nothing but summed columns would show none.
    return definitions;
}

} // namespace morvik
