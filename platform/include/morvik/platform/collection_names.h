#pragma once

#include <QtCore/QString>

namespace morvik {

// The names of the document database's collections, as every repository, the synchroniser and the
// tenant access rules spell them. Sub-collections are named by their last segment.
namespace collections {
inline const QString users = QStringLiteral("users");
inline const QString tokens = QStringLiteral("tokens"); // users/<uid>/tokens
inline const QString schools = QStringLiteral("schools");
inline const QString schoolProfile = QStringLiteral("school_profile");
inline const QString schoolSettings = QStringLiteral("school_settings");
inline const QString academicYears = QStringLiteral("academic_years");
inline const QString classes = QStringLiteral("classes");
inline const QString sections = QStringLiteral("sections");
inline const QString subjects = QStringLiteral("subjects");
inline const QString terms = QStringLiteral("terms");
inline const QString exams = QStringLiteral("exams");
inline const QString timetablePeriods = QStringLiteral("timetable_periods");
inline const QString academicEvents = QStringLiteral("academic_events");
inline const QString notifications = QStringLiteral("notifications");
// The school's calendar events, which only the platform writes.
inline const QString events = QStringLiteral("events");
inline const QString communicationConfig = QStringLiteral("communication_config");
// A school's documents under "<school id>__<template id>"; the platform's under the template id.
inline const QString messageTemplates = QStringLiteral("message_templates");
inline const QString notices = QStringLiteral("notices");
// Each notice's status, school and schedule, under the notice's id.
inline const QString noticeLifecycle = QStringLiteral("notice_lifecycle");
inline const QString communicationQueue = QStringLiteral("communication_queue");
inline const QString communicationLogs = QStringLiteral("communication_logs");
inline const QString communicationCampaigns = QStringLiteral("communication_campaigns");
inline const QString chatRooms = QStringLiteral("chatRooms");
inline const QString messages = QStringLiteral("messages"); // chatRooms/<room>/messages
// The metadata of the files a school uploads (their bytes under storageFolders::documents).
inline const QString documents = QStringLiteral("documents");
// The school's stored report summaries, which the platform writes and the report screens read.
inline const QString reports = QStringLiteral("reports");
inline const QString students = QStringLiteral("students");
inline const QString parents = QStringLiteral("parents");
inline const QString admissions = QStringLiteral("admissions");
// The last admission number each school has taken, under the school's id.
inline const QString admissionNumbers = QStringLiteral("admission_numbers");
inline const QString admissionHistory = QStringLiteral("admission_history");
inline const QString academicSessionState = QStringLiteral("academic_session_state");
inline const QString teacherAssignments = QStringLiteral("teacher_assignments");
inline const QString studentProfileExtensions = QStringLiteral("student_profile_extensions");
inline const QString studentStatusHistory = QStringLiteral("student_status_history");
inline const QString studentTransfers = QStringLiteral("student_transfers");
inline const QString studentPromotionRuns = QStringLiteral("student_promotion_runs");
// How often each school has issued a transfer certificate number, under "<school id>_<number>".
inline const QString transferCertificateNumbers = QStringLiteral("transfer_certificate_numbers");
inline const QString teachers = QStringLiteral("teachers");
inline const QString staff = QStringLiteral("staff");
inline const QString attendance = QStringLiteral("attendance");
inline const QString homeworks = QStringLiteral("homeworks");
inline const QString homeworkSubmissions = QStringLiteral("homework_submissions");
inline const QString feeStructures = QStringLiteral("fee_structures");
inline const QString feeLedgers = QStringLiteral("fee_ledgers");
inline const QString feePayments = QStringLiteral("fee_payments");
inline const QString feeReceipts = QStringLiteral("fee_receipts");
// Each school's receipt count of a day, under "<school id>_<yyyyMMdd>".
inline const QString feeReceiptSequences = QStringLiteral("fee_receipt_sequences");
inline const QString feeConcessions = QStringLiteral("fee_concessions");
// One marker per ledger and due date that has been charged its late fee.
inline const QString feeLateFees = QStringLiteral("fee_late_fees");
inline const QString paymentTransactions = QStringLiteral("payment_transactions");
inline const QString paymentConfig = QStringLiteral("payment_config");
inline const QString accountingTransactions = QStringLiteral("accounting_transactions");
inline const QString studentMarks = QStringLiteral("student_marks");
inline const QString examinations = QStringLiteral("examinations");
inline const QString examSchedules = QStringLiteral("exam_schedules");
inline const QString reportCards = QStringLiteral("report_cards");
inline const QString examMarksLocks = QStringLiteral("exam_marks_locks");
inline const QString settings = QStringLiteral("settings");
inline const QString auditLogs = QStringLiteral("audit_logs");
inline const QString transportRoutes = QStringLiteral("transport_routes");
inline const QString transportVehicles = QStringLiteral("transport_vehicles");
inline const QString transportDrivers = QStringLiteral("transport_drivers");
inline const QString transportAssignments = QStringLiteral("transport_assignments");
inline const QString transportAssignmentHistory = QStringLiteral("transport_assignment_history");
inline const QString transportTripLogs = QStringLiteral("transport_trip_logs");
// Vehicle maintenance, which the executive analytics samples and nothing of this system writes.
inline const QString transportMaintenance = QStringLiteral("transport_maintenance");
inline const QString hostelRooms = QStringLiteral("hostel_rooms");
inline const QString visitorLogs = QStringLiteral("visitor_logs");
inline const QString visitorEntries = QStringLiteral("visitor_entries");
inline const QString visitorGatePasses = QStringLiteral("visitor_gatepasses");
inline const QString visitorStaffExits = QStringLiteral("visitor_staffexits");
inline const QString helpdeskComplaints = QStringLiteral("helpdesk_complaints");
inline const QString helpdeskServiceRequests = QStringLiteral("helpdesk_service_requests");
inline const QString helpdeskSuggestions = QStringLiteral("helpdesk_suggestions");
inline const QString supportTickets = QStringLiteral("support_tickets");
inline const QString faqs = QStringLiteral("faqs");
inline const QString libraryBooks = QStringLiteral("library_books");
inline const QString libraryTransactions = QStringLiteral("library_transactions");
inline const QString libraryRenewals = QStringLiteral("library_renewals");
inline const QString libraryReservations = QStringLiteral("library_reservations");
// The inventory's collections are kept under their school's document: schools/<school>/<collection>.
inline const QString inventoryItems = QStringLiteral("inventory_items");
inline const QString inventoryCategories = QStringLiteral("inventory_categories");
inline const QString inventoryVendors = QStringLiteral("inventory_vendors");
inline const QString inventoryTransactions = QStringLiteral("inventory_transactions");
inline const QString inventoryUnits = QStringLiteral("inventory_units");
inline const QString inventoryWarehouses = QStringLiteral("inventory_warehouses");
inline const QString purchaseEntries = QStringLiteral("purchase_entries");
inline const QString inventoryFixedAssets = QStringLiteral("inventory_fixed_assets");
inline const QString aiSettings = QStringLiteral("ai_settings");
inline const QString aiUsageEvents = QStringLiteral("ai_usage_events");
inline const QString aiPrompts = QStringLiteral("ai_prompts");
inline const QString aiSecrets = QStringLiteral("ai_secrets");
inline const QString schoolGptConversations = QStringLiteral("school_gpt_conversations");
inline const QString aiConversations = QStringLiteral("ai_conversations");
inline const QString finAccounts = QStringLiteral("fin_accounts");
inline const QString finJournalEntries = QStringLiteral("fin_journal_entries");
inline const QString saasTenants = QStringLiteral("saas_tenants");
inline const QString saasBranches = QStringLiteral("saas_branches");
inline const QString saasDomains = QStringLiteral("saas_domains");
inline const QString saasBranding = QStringLiteral("saas_branding");
inline const QString saasUsageEvents = QStringLiteral("saas_usage_events");
inline const QString saasRoleTemplates = QStringLiteral("saas_role_templates");
inline const QString saasOnboarding = QStringLiteral("saas_onboarding");
inline const QString saasTenantBootstrap = QStringLiteral("saas_tenant_bootstrap");
// The HR register, leave, payroll, HR documents, enquiries and reviews; salary_records is a legacy
// collection that nothing writes.
inline const QString hrEmployees = QStringLiteral("hr_employees");
inline const QString hrLeaveRequests = QStringLiteral("hr_leave_requests");
inline const QString hrLeaveBalances = QStringLiteral("hr_leave_balances");
inline const QString hrHolidays = QStringLiteral("hr_holidays");
inline const QString hrDepartments = QStringLiteral("hr_departments");
inline const QString hrDesignations = QStringLiteral("hr_designations");
inline const QString hrSalaryStructures = QStringLiteral("hr_salary_structures");
inline const QString hrPayslips = QStringLiteral("hr_payslips");
inline const QString hrPayrollRuns = QStringLiteral("hr_payroll_runs");
inline const QString hrDocuments = QStringLiteral("hr_documents");
inline const QString hrCrmLeads = QStringLiteral("hr_crm_leads");
inline const QString hrPerformanceReviews = QStringLiteral("hr_performance_reviews");
inline const QString salaryRecords = QStringLiteral("salary_records");
// The dashboards' summaries: each school's figures under its id, the platform's under "summary", and the
// latest events of the schools and of the platform.
inline const QString schoolStats = QStringLiteral("school_stats");
inline const QString platformStats = QStringLiteral("platform_stats");
inline const QString activities = QStringLiteral("activities");
inline const QString platformActivities = QStringLiteral("platform_activities");
// One entry per record deleted from an offline-first collection, so that every desk removes its copy.
inline const QString deletionLog = QStringLiteral("deletion_log");
} // namespace collections

} // namespace morvik
