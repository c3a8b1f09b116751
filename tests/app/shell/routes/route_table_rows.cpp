/*
 * Holds the expectations for the application's routes as one table: a row pairs a location with
 * the route name, screen class, admission rule and arguments expected there, plus an extra value
 * where the page is handed an object. Named rules at the top are built from permissions and shared
 * between rows, and small helpers make the argument entries. routeRows() builds the table on its
 * first call and returns that same table afterwards. The rows copy the named rules, so those must
 * be initialised before the first call. sampleReceipt() supplies the receipt row and can also be
 * called from outside.
 */
#include "route_table_rows.h"

#include "app/features/admissions/domain/admission.h"
#include "app/features/certificates/domain/certificate_request.h"

namespace morvik::testing {
namespace {

using P = AppPermission;

// Makes the object handed to the admission details row. Only the id and the first name are set and
// the other fields keep their defaults, so a row using it should not expect more than these two.
// The caller passes "A2", and the row then expects the single argument admissionId with the text
// "A2".
Admission routeTableAdmission(const char* id) {
    Admission admission;
    // fromLatin1 turns each byte into one character, which is right for plain ids such as "A2". An
    // id with characters beyond Latin-1 would come out wrong here, unlike the values given to
    // text(), which are decoded as UTF-8.
    admission.id = QString::fromLatin1(id);
    // The first name does not appear among the arguments the details row expects, so changing it
    // leaves that row's expectation as it is. Changing the id does not: the "A2" in the row's
    // argument list must change with it.
    admission.firstName = QStringLiteral("Asha");
    // Returned by value, so the row keeps an admission of its own. The extra column also takes a
    // certificate type, a certificate request and a map, so the type of the value written in a row
    // is part of what that row hands over; an id string in place of the Admission would be a
    // different extra.
    return admission;
}

// Names no permission and only marks the page as standing outside the frame. The first four rows
// use it: splash, login, the forced password change and the unauthorized page. The remaining rules
// leave outsideFrame at its default, so a new page of this kind needs this rule and not
// `everyone`.
const AdmissionRule signIn{.outsideFrame = true};
// The default rule, with no permission group, no extra role and no flag set here. Global search
// and the notifications page use it. It differs from signIn just in outsideFrame, so these two
// pages are expected inside the frame. A changed default in AdmissionRule would change what both
// rows expect, without an edit in this table.
const AdmissionRule everyone{};

// Shared by two areas: the twelve teacher portal rows, and the dashboard, list and details rows of
// the teacher register. Either permission is enough. The register's archived, new and edit rows
// ask for teacherManage instead, so dashboardTeacherView alone fits /dashboard/teachers/abc but
// not /dashboard/teachers/abc/edit. Widening this rule for the portal therefore widens the
// register as well.
const AdmissionRule teacherArea = anyOf({P::dashboardTeacherView, P::dashboardAdminView});
// Covers the student register's dashboard, list and details. The archived, lifecycle, new and edit
// rows ask for studentManage. The two rows for student "abc" show the split: both expect the
// argument id = "abc", but the details row takes studentView or studentViewOwn, while the edit row
// takes neither.
const AdmissionRule studentsRead = anyOf({P::studentView, P::studentViewOwn});
// Covers the homework dashboard, the list by status, the teacher, student and parent views and the
// reports; the new and edit rows ask for homeworkManage. The list row opens
// .../homework/list/pending on a route with a :status parameter and still expects no arguments,
// while the edit row expects its :id as "abc". A path parameter therefore does not by itself add
// an argument to a row.
const AdmissionRule homeworkRead = anyOf({P::homeworkView, P::homeworkViewOwn});
// Covers the reading side of examinations, from the dashboard to report cards and analytics.
// Creating an examination asks for examManage and entering marks asks for marksEnter.
// ExaminationFormScreen appears under two rules: .../examination/new expects examManage and no
// arguments, whereas .../examination/abc expects this rule and id = "abc". The screen class alone
// therefore does not tell which rule applies.
const AdmissionRule examRead = anyOf({P::examView, P::examViewOwn});
// Used for the school structure, users, offline and documents rows, which a platform operator or a
// school administrator may open. Three rows within the structure area are narrower:
// structure/schools, its new page and its :id page ask for platformManage alone. With only
// dashboardAdminView, /dashboard/structure/classes fits and /dashboard/structure/schools does not.
const AdmissionRule platformOrAdmin = anyOf({P::platformManage, P::dashboardAdminView});
// Must stay above reportRunners, which copies allOf from it: objects at namespace scope in one
// file are initialised from top to bottom, so the other order would read a rule that is not yet
// constructed. The audit and report details rows use this rule directly, without the added roles.
// An accountant with none of these permissions thus fits /dashboard/reports and its list through
// the role, but not /dashboard/reports/abc.
const AdmissionRule analytics = anyOf({P::analyticsView, P::dashboardAdminView, P::platformManage});
// The reports dashboard and its list also serve the roles that may run a built-in report.
const AdmissionRule reportRunners{
    .allOf = analytics.allOf,
    .alsoRoles = {UserRole::teacher, UserRole::accountant, UserRole::receptionist, UserRole::hrManager}};
// Seven permissions, one being enough, for the assistant's dashboard, chat, search, prompts,
// templates, generator and similar pages. analyticsView is not among them, so holding only that
// fits /dashboard/ai/usage, which uses the analytics rule, but not /dashboard/ai itself. The other
// way round, dashboardStudentView alone fits the chat and not the usage page. Keep both lists in
// mind when a permission is added to one of them.
const AdmissionRule assistant =
    anyOf({P::platformManage, P::dashboardAdminView, P::dashboardTeacherView, P::dashboardStudentView,
           P::dashboardParentView, P::dashboardStaffView, P::settingsView});
// One of the three fee permissions is enough for the payments dashboard, collection and history.
// The gateway settings row wraps this rule in bothOf together with settingsManage, so feesCollect
// alone fits /dashboard/payments/collect but not /dashboard/payments/settings, and settingsManage
// alone fits neither. feesViewOwn is left out here, though feesRead accepts it for the fee pages.
const AdmissionRule payments = anyOf({P::feesView, P::feesCollect, P::feesManage});
// One rule for all nine HR rows, with no narrower rule on a single page: staffView alone fits the
// payroll row just as salaryManage does. salaryViewOwn is not in the list. It counts in the salary
// history row under financials, which spells out its own rule of salaryView or salaryViewOwn, so a
// person limited to their own salary is expected there and not in /dashboard/hr.
const AdmissionRule hr =
    anyOf({P::staffView, P::staffManage, P::salaryView, P::salaryManage, P::dashboardAdminView, P::platformManage});
// Used for the fee dashboard, the ledger rows, the fee analytics and the receipt. Collecting asks
// for feesCollect, fee reports and structures for feesManage, and the accounting rows for
// accountingView. These permissions do not imply one another in the table: feesCollect alone fits
// /dashboard/financials/collection/L1, but not the /dashboard/financials page above it.
const AdmissionRule feesRead = anyOf({P::feesView, P::feesViewOwn});
// Covers the library dashboard and the book list. It pairs viewing one's own library record with
// managing the library, and does not include libraryIssue. Someone holding just libraryIssue
// therefore fits the issue and return page through libraryDesk, but not /dashboard/library.
const AdmissionRule libraryRead = anyOf({P::libraryViewOwn, P::libraryManage});
// Covers the library rows that do desk work: the new book form, issue and return, the workflow and
// the reports. libraryManage is in this rule and in libraryRead, so it alone fits all the library
// rows, while libraryViewOwn stops at the dashboard and the book list.
const AdmissionRule libraryDesk = anyOf({P::libraryManage, P::libraryIssue});
// Covers the communications rows except the gateway settings, which ask for communicationsManage
// alone. Composing is on the reading side too: communicationsView is enough for the compose row.
// The logs and delivery rows share this rule and also CommunicationLogsScreen, and are told apart
// by their title and by queueSectionOpen, false for logs and true for delivery.
const AdmissionRule communicationsRead = anyOf({P::communicationsView, P::communicationsManage});

// Writes a single permission as an anyOf list of one. The result is an ordinary AdmissionRule, so
// it can stand in a row by itself or be combined, as the payment settings row does with
// bothOf(payments, only(P::settingsManage)). It is for rules that need no name of their own; a set
// of permissions that several rows share is better kept as one of the constants above, so that
// those rows change together.
AdmissionRule only(AppPermission permission) {
    return anyOf({permission});
}

// Makes an expected argument holding text. The value is what the screen should receive, which need
// not occur in the location: /dashboard/students/abc gives id = "abc" from the path,
// /dashboard/reports/list?category=Finance gives category from the query, and
// /dashboard/ai/generator expects type = "Lesson" although its location carries neither a
// parameter nor a query. Enum values are written as text too, as in "CertificateType.migration".
RouteArgument text(const char* name, const char* value) {
    // Decoded as UTF-8, so a value with characters beyond ASCII keeps them. The conversion also
    // fixes the stored type as a string: a number passed through here would become text, which is
    // why the receipt row writes its amount directly as {"amount", 1500.5} and keeps it a double.
    return {name, QString::fromUtf8(value)};
}
// Makes an expected argument holding a bool and not the word from the location. The query can
// spell it in different ways: /dashboard/payments/collect?offline=1 expects offlineMode = true,
// and /dashboard/documents/list?favorites=true expects favoritesOnly = true. The name here is the
// screen's argument, offlineMode, and not the query key, offline.
RouteArgument flag(const char* name, bool value) {
    // The QVariant keeps the bool type, so false is a value in its own right. The income row
    // relies on this: it expects expenseMode = false on the same ExpenseIncomeScreen for which the
    // expenses row expects true. Leaving the argument out, or using none(), would state something
    // different.
    return {name, value};
}
// Makes an argument that the screen asks for but that the location does not supply. It is not the
// same as leaving the entry out: /dashboard/documents/upload?category=Fees&ownerId=S1 lists
// category = "Fees", then kind with no value, then ownerId = "S1", which records that the page
// does read a kind. The entry keeps its place between the other two.
RouteArgument none(const char* name) {
    // A default QVariant is invalid, which sets it apart from an empty string and from false, both
    // of which are valid values. Replacing it with text(name, "") would therefore expect a value
    // where there is none.
    return {name, QVariant()};
}

// The columns are the location to open, the route name, the screen class, the rule, the arguments
// and the extra; the last two can be left out when the screen receives nothing. A route without a
// name of its own carries its path pattern in the second column, without the query and with
// parameters unfilled: /dashboard/saas/tenants/T1 has "/dashboard/saas/tenants/:tenantId". A named
// route such as "student-details" keeps its name even when its path has a parameter. The location
// needs real values, since it is the address and not the pattern.
std::vector<RouteRow> buildRows() {
    // The receipt row hands this map over as its extra and lists the nine arguments expected from
    // it by hand. The two are not derived from each other, so a changed value, key or added field
    // in sampleReceipt() needs the same change in that row.
    const QVariantMap receipt = sampleReceipt();
    // Fixed words and parameters meet at the same depth in many areas, and the rows pin down which
    // wins: /dashboard/students/new expects student-create with no arguments, while
    // /dashboard/students/abc expects student-details with id = "abc". Keep both rows when such a
    // pair changes. Screens may repeat: FinancialStatementsScreen serves trial-balance, statements
    // and ledgers-gl, told apart only by the view argument. The braces form an initializer list,
    // whose elements are copied into the vector, so a RouteRow has to stay copyable.
    return {
        // Outside the frame.
        {"/splash", "splash", "SplashScreen", signIn},
        {"/login", "login", "LoginScreen", signIn},
        {"/force-password-change", "force-password-change", "ForcePasswordChangeScreen", signIn},
        {"/unauthorized", "unauthorized", "UnauthorizedScreen", signIn},

        // Teacher portal.
        {"/dashboard/teacher", "teacher-portal", "TeacherPortalDashboardScreen", teacherArea},
        {"/dashboard/teacher/profile", "/dashboard/teacher/profile", "TeacherPortalProfileScreen", teacherArea},
        {"/dashboard/teacher/attendance", "/dashboard/teacher/attendance", "TeacherPortalAttendanceScreen",
         teacherArea},
        {"/dashboard/teacher/leave", "/dashboard/teacher/leave", "TeacherPortalLeaveScreen", teacherArea},
        {"/dashboard/teacher/homework", "/dashboard/teacher/homework", "TeacherPortalHomeworkScreen", teacherArea},
        {"/dashboard/teacher/assignments", "/dashboard/teacher/assignments", "TeacherPortalAssignmentsScreen",
         teacherArea},
        {"/dashboard/teacher/results", "/dashboard/teacher/results", "TeacherPortalResultsScreen", teacherArea},
        {"/dashboard/teacher/timetable", "/dashboard/teacher/timetable", "TeacherPortalTimetableScreen", teacherArea},
        {"/dashboard/teacher/library", "/dashboard/teacher/library", "TeacherPortalLibraryScreen", teacherArea},
        {"/dashboard/teacher/salary", "/dashboard/teacher/salary", "TeacherPortalSalaryScreen", teacherArea},
        {"/dashboard/teacher/notifications", "/dashboard/teacher/notifications", "TeacherPortalNotificationsScreen",
         teacherArea},
        {"/dashboard/teacher/messages", "/dashboard/teacher/messages", "TeacherPortalMessagesScreen", teacherArea},

        // Student portal.
        {"/dashboard/student", "student-portal", "StudentPortalDashboardScreen", only(P::dashboardStudentView)},
        {"/dashboard/student/profile", "/dashboard/student/profile", "StudentPortalProfileScreen",
         only(P::dashboardStudentView)},
        {"/dashboard/student/attendance", "/dashboard/student/attendance", "StudentPortalAttendanceScreen",
         only(P::dashboardStudentView)},
        {"/dashboard/student/homework", "/dashboard/student/homework", "StudentPortalHomeworkScreen",
         only(P::dashboardStudentView)},
        {"/dashboard/student/timetable", "/dashboard/student/timetable", "StudentPortalTimetableScreen",
         only(P::dashboardStudentView)},
        {"/dashboard/student/library", "/dashboard/student/library", "StudentPortalLibraryScreen",
         only(P::dashboardStudentView)},
        {"/dashboard/student/results", "/dashboard/student/results", "StudentPortalResultsScreen",
         only(P::dashboardStudentView)},
        {"/dashboard/student/fees", "/dashboard/student/fees", "StudentPortalFeesScreen",
         only(P::dashboardStudentView)},
        {"/dashboard/student/notifications", "/dashboard/student/notifications", "StudentPortalNotificationsScreen",
         only(P::dashboardStudentView)},
        {"/dashboard/student/messages", "/dashboard/student/messages", "StudentPortalMessagesScreen",
         only(P::dashboardStudentView)},

        // Parent portal.
        {"/dashboard/parent", "parent-portal", "ParentPortalDashboardScreen", only(P::dashboardParentView)},
        {"/dashboard/parent/child", "/dashboard/parent/child", "ParentPortalChildScreen", only(P::dashboardParentView)},
        {"/dashboard/parent/attendance", "/dashboard/parent/attendance", "ParentPortalAttendanceScreen",
         only(P::dashboardParentView)},
        {"/dashboard/parent/results", "/dashboard/parent/results", "ParentPortalResultsScreen",
         only(P::dashboardParentView)},
        {"/dashboard/parent/homework", "/dashboard/parent/homework", "ParentPortalHomeworkScreen",
         only(P::dashboardParentView)},
        {"/dashboard/parent/timetable", "/dashboard/parent/timetable", "ParentPortalTimetableScreen",
         only(P::dashboardParentView)},
        {"/dashboard/parent/library", "/dashboard/parent/library", "ParentPortalLibraryScreen",
         only(P::dashboardParentView)},
        {"/dashboard/parent/fees", "/dashboard/parent/fees", "ParentPortalFeesScreen", only(P::dashboardParentView)},
        {"/dashboard/parent/notifications", "/dashboard/parent/notifications", "ParentPortalNotificationsScreen",
         only(P::dashboardParentView)},
        {"/dashboard/parent/messages", "/dashboard/parent/messages", "ParentPortalMessagesScreen",
         only(P::dashboardParentView)},

        // Staff portal.
        {"/dashboard/staff", "staff-portal", "StaffPortalDashboardScreen", only(P::dashboardStaffView)},
        {"/dashboard/staff/admissions", "/dashboard/staff/admissions", "StaffPortalAdmissionsScreen",
         only(P::dashboardStaffView)},
        {"/dashboard/staff/finance", "/dashboard/staff/finance", "StaffPortalFinanceScreen",
         only(P::dashboardStaffView)},
        {"/dashboard/staff/library", "/dashboard/staff/library", "StaffPortalLibraryScreen",
         only(P::dashboardStaffView)},
        {"/dashboard/staff/attendance", "/dashboard/staff/attendance", "StaffPortalAttendanceScreen",
         only(P::dashboardStaffView)},
        {"/dashboard/staff/salary", "/dashboard/staff/salary", "StaffPortalSalaryScreen", only(P::dashboardStaffView)},
        {"/dashboard/staff/notifications", "/dashboard/staff/notifications", "StaffPortalNotificationsScreen",
         only(P::dashboardStaffView)},
        {"/dashboard/staff/messages", "/dashboard/staff/messages", "StaffPortalMessagesScreen",
         only(P::dashboardStaffView)},

        // Platform overview and the school dashboard.
        {"/dashboard/super-admin", "super-admin-dashboard", "SuperAdminDashboardScreen", only(P::platformManage)},
        {"/dashboard/school-admin",
         "school-admin-dashboard",
         "SchoolAdminDashboardScreen",
         {.allOf = {{P::dashboardAdminView}}, .superAdminToOverview = true}},

        // Student register.
        {"/dashboard/students", "students", "StudentDashboardScreen", studentsRead},
        {"/dashboard/students/list", "students-list", "StudentListScreen", studentsRead},
        {"/dashboard/students/archived", "students-archived", "ArchivedStudentsScreen", only(P::studentManage)},
        {"/dashboard/students/lifecycle", "students-lifecycle", "StudentLifecycleHubScreen", only(P::studentManage)},
        {"/dashboard/students/new", "student-create", "StudentFormScreen", only(P::studentManage)},
        {"/dashboard/students/abc", "student-details", "StudentDetailsScreen", studentsRead, {text("id", "abc")}},
        {"/dashboard/students/abc/edit",
         "student-edit",
         "StudentFormScreen",
         only(P::studentManage),
         {text("id", "abc")}},

        // Teacher register.
        {"/dashboard/teachers", "teachers", "TeacherDashboardScreen", teacherArea},
        {"/dashboard/teachers/list", "teachers-list", "TeacherListScreen", teacherArea},
        {"/dashboard/teachers/archived", "teachers-archived", "ArchivedTeachersScreen", only(P::teacherManage)},
        {"/dashboard/teachers/new", "teacher-create", "TeacherFormScreen", only(P::teacherManage)},
        {"/dashboard/teachers/abc", "teacher-details", "TeacherDetailsScreen", teacherArea, {text("id", "abc")}},
        {"/dashboard/teachers/abc/edit",
         "teacher-edit",
         "TeacherFormScreen",
         only(P::teacherManage),
         {text("id", "abc")}},

        // Parent register.
        {"/dashboard/parents", "parents", "ParentDashboardScreen", only(P::parentView)},
        {"/dashboard/parents/list", "parents-list", "ParentListScreen", only(P::parentView)},
        {"/dashboard/parents/archived", "parents-archived", "ArchivedParentsScreen", only(P::parentManage)},
        {"/dashboard/parents/new", "parent-create", "ParentFormScreen", only(P::parentManage)},
        {"/dashboard/parents/abc", "parent-details", "ParentDetailsScreen", only(P::parentView), {text("id", "abc")}},
        {"/dashboard/parents/abc/edit", "parent-edit", "ParentFormScreen", only(P::parentManage), {text("id", "abc")}},

        // Staff register.
        {"/dashboard/staffs", "staffs", "StaffDashboardScreen", only(P::staffView)},
        {"/dashboard/staffs/list", "staffs-list", "StaffListScreen", only(P::staffView)},
        {"/dashboard/staffs/archived", "staffs-archived", "ArchivedStaffsScreen", only(P::staffManage)},
        {"/dashboard/staffs/new", "staff-create", "StaffFormScreen", only(P::staffManage)},
        {"/dashboard/staffs/abc", "staff-details", "StaffDetailsScreen", only(P::staffView), {text("id", "abc")}},
        {"/dashboard/staffs/abc/edit", "staff-edit", "StaffFormScreen", only(P::staffManage), {text("id", "abc")}},

        // Admissions.
        {"/dashboard/admissions", "admissions-dashboard", "AdmissionDashboardScreen", only(P::admissionsView)},
        {"/dashboard/admissions/list", "/dashboard/admissions/list", "AdmissionListScreen", only(P::admissionsView)},
        {"/dashboard/admissions/new", "/dashboard/admissions/new", "AdmissionFormScreen", only(P::admissionsManage)},
        // The page shows the admission handed over (here "A2"), not the id of the path.
        {"/dashboard/admissions/details/A1",
         "/dashboard/admissions/details/:id",
         "AdmissionDetailsScreen",
         only(P::admissionsView),
         {text("admissionId", "A2")},
         routeTableAdmission("A2")},

        // Attendance.
        {"/dashboard/attendance", "attendance", "AttendanceDashboardScreen",
         anyOf({P::attendanceView, P::attendanceViewOwn})},
        {"/dashboard/attendance/students", "attendance-students", "StudentAttendanceScreen",
         anyOf({P::attendanceView, P::attendanceViewOwn})},
        {"/dashboard/attendance/staff", "attendance-staff", "StaffAttendanceScreen",
         anyOf({P::attendanceView, P::attendanceViewOwn})},
        {"/dashboard/attendance/reports", "attendance-reports", "AttendanceReportsScreen",
         anyOf({P::attendanceView, P::attendanceViewOwn})},
        {"/dashboard/attendance/reports/daily", "attendance-report-daily", "AttendanceClassReportScreen",
         anyOf({P::attendanceView, P::attendanceViewOwn})},
        {"/dashboard/attendance/reports/monthly", "attendance-report-monthly", "AttendanceClassReportScreen",
         anyOf({P::attendanceView, P::attendanceViewOwn})},
        {"/dashboard/attendance/mine", "attendance-mine", "MyAttendanceRecordScreen",
         anyOf({P::attendanceView, P::attendanceViewOwn})},
        {"/dashboard/attendance/qr", "attendance-qr", "QRAttendanceScreen",
         anyOf({P::attendanceView, P::attendanceViewOwn})},
        {"/dashboard/attendance/face", "attendance-face", "FaceRecognitionScreen",
         anyOf({P::attendanceView, P::attendanceViewOwn})},
        {"/dashboard/attendance/rfid", "attendance-rfid", "RfidScanScreen",
         anyOf({P::attendanceView, P::attendanceViewOwn})},
        {"/dashboard/attendance/biometric", "attendance-biometric", "BiometricSyncScreen",
         anyOf({P::attendanceView, P::attendanceViewOwn})},
        {"/dashboard/attendance/gps", "attendance-gps", "GpsAttendanceScreen",
         anyOf({P::attendanceView, P::attendanceViewOwn})},

        // Academics: terms and simple exams, the timetable builder, homework, examinations.
        {"/dashboard/academics", "academics", "AcademicDashboardScreen", only(P::dashboardAdminView)},
        {"/dashboard/academics/terms", "terms-list", "TermListScreen", only(P::dashboardAdminView)},
        {"/dashboard/academics/terms/new", "/dashboard/academics/terms/new", "TermFormScreen",
         only(P::dashboardAdminView)},
        {"/dashboard/academics/terms/abc",
         "/dashboard/academics/terms/:id",
         "TermFormScreen",
         only(P::dashboardAdminView),
         {text("id", "abc")}},
        {"/dashboard/academics/exams", "exams-list", "ExamListScreen", only(P::dashboardAdminView)},
        {"/dashboard/academics/exams/new", "/dashboard/academics/exams/new", "ExamFormScreen",
         only(P::dashboardAdminView)},
        {"/dashboard/academics/exams/abc",
         "/dashboard/academics/exams/:id",
         "ExamFormScreen",
         only(P::dashboardAdminView),
         {text("id", "abc")}},
        {"/dashboard/academics/timetable", "timetable-builder", "TimetableBuilderScreen",
         anyOf({P::timetableView, P::timetableViewOwn})},
        {"/dashboard/academics/homework", "homework-dashboard", "HomeworkDashboardScreen", homeworkRead},
        {"/dashboard/academics/homework/list/pending", "/dashboard/academics/homework/list/:status",
         "HomeworkListScreen", homeworkRead},
        {"/dashboard/academics/homework/new", "/dashboard/academics/homework/new", "HomeworkFormScreen",
         only(P::homeworkManage)},
        {"/dashboard/academics/homework/edit/abc",
         "/dashboard/academics/homework/edit/:id",
         "HomeworkFormScreen",
         only(P::homeworkManage),
         {text("id", "abc")}},
        {"/dashboard/academics/homework/teacher", "/dashboard/academics/homework/teacher", "TeacherHomeworkScreen",
         homeworkRead},
        {"/dashboard/academics/homework/student", "/dashboard/academics/homework/student", "StudentHomeworkScreen",
         homeworkRead},
        {"/dashboard/academics/homework/parent", "/dashboard/academics/homework/parent", "ParentHomeworkScreen",
         homeworkRead},
        {"/dashboard/academics/homework/reports", "/dashboard/academics/homework/reports", "HomeworkReportsScreen",
         homeworkRead},
        {"/dashboard/academics/examination", "examination-dashboard", "ExaminationDashboardScreen", examRead},
        {"/dashboard/academics/examination/list", "/dashboard/academics/examination/list", "ExaminationListScreen",
         examRead},
        {"/dashboard/academics/examination/new", "/dashboard/academics/examination/new", "ExaminationFormScreen",
         only(P::examManage)},
        {"/dashboard/academics/examination/schedule/E1",
         "/dashboard/academics/examination/schedule/:examId",
         "ExamScheduleScreen",
         examRead,
         {text("examId", "E1")}},
        {"/dashboard/academics/examination/marks-entry", "/dashboard/academics/examination/marks-entry",
         "MarksEntryScreen", only(P::marksEnter)},
        {"/dashboard/academics/examination/result-engine", "/dashboard/academics/examination/result-engine",
         "ExaminationResultHubScreen", examRead},
        {"/dashboard/academics/examination/results", "/dashboard/academics/examination/results", "ResultListScreen",
         examRead},
        {"/dashboard/academics/examination/report-cards/E1",
         "/dashboard/academics/examination/report-cards/:examId",
         "ReportCardListScreen",
         examRead,
         {text("examId", "E1")}},
        {"/dashboard/academics/examination/report-cards/detail/rc1",
         "/dashboard/academics/examination/report-cards/detail/:reportCardId",
         "ReportCardDetailScreen",
         examRead,
         {text("reportCardId", "rc1")}},
        {"/dashboard/academics/examination/analytics/E1",
         "/dashboard/academics/examination/analytics/:examId",
         "ResultAnalyticsScreen",
         examRead,
         {text("examId", "E1")}},
        {"/dashboard/academics/examination/student-report-cards/S1",
         "/dashboard/academics/examination/student-report-cards/:studentId",
         "StudentReportCardsScreen",
         examRead,
         {text("studentId", "S1")}},
        {"/dashboard/academics/examination/abc",
         "/dashboard/academics/examination/:id",
         "ExaminationFormScreen",
         examRead,
         {text("id", "abc")}},

        // Timetables and the academic calendar.
        {"/dashboard/calendar", "calendar-dashboard", "TimetableCalendarDashboardScreen", only(P::calendarView)},
        {"/dashboard/calendar/view", "/dashboard/calendar/view", "AcademicCalendarScreen", only(P::calendarView)},
        {"/dashboard/calendar/class", "/dashboard/calendar/class", "ClassTimetableScreen", only(P::calendarView)},
        {"/dashboard/calendar/teacher", "/dashboard/calendar/teacher", "TeacherTimetableScreen", only(P::calendarView)},
        {"/dashboard/calendar/builder", "/dashboard/calendar/builder", "TimetableBuilderScreen", only(P::calendarView)},
        {"/dashboard/calendar/reports", "/dashboard/calendar/reports", "TimetableReportsScreen", only(P::calendarView)},
        {"/dashboard/calendar/student", "/dashboard/calendar/student", "StudentTimetableScreen", only(P::calendarView)},

        // Events and the school notification list.
        {"/dashboard/events", "events", "CalendarDashboardScreen", only(P::calendarView)},
        {"/dashboard/events/list", "/dashboard/events/list", "EventListScreen", only(P::calendarView)},
        {"/dashboard/events/notifications", "/dashboard/events/notifications", "NotificationCenterScreen",
         only(P::calendarView)},

        // Schools of the platform.
        {"/dashboard/schools", "schools", "SchoolListScreen", only(P::platformManage)},
        {"/dashboard/schools/new", "school-create", "SchoolFormScreen", only(P::platformManage)},
        {"/dashboard/schools/abc", "school-edit", "SchoolFormScreen", only(P::platformManage), {text("id", "abc")}},

        // School structure.
        {"/dashboard/structure", "structure", "SchoolStructureHubScreen", platformOrAdmin},
        {"/dashboard/structure/schools", "schools-list", "SchoolListScreen", only(P::platformManage)},
        {"/dashboard/structure/schools/new", "/dashboard/structure/schools/new", "SchoolFormScreen",
         only(P::platformManage)},
        {"/dashboard/structure/schools/abc",
         "/dashboard/structure/schools/:id",
         "SchoolFormScreen",
         only(P::platformManage),
         {text("id", "abc")}},
        {"/dashboard/structure/academic-years", "academic-years-list", "AcademicYearListScreen", platformOrAdmin},
        {"/dashboard/structure/academic-years/new", "/dashboard/structure/academic-years/new", "AcademicYearFormScreen",
         platformOrAdmin},
        {"/dashboard/structure/academic-years/abc",
         "/dashboard/structure/academic-years/:id",
         "AcademicYearFormScreen",
         platformOrAdmin,
         {text("id", "abc")}},
        {"/dashboard/structure/classes", "classes-list", "ClassListScreen", platformOrAdmin},
        {"/dashboard/structure/classes/new", "/dashboard/structure/classes/new", "ClassFormScreen", platformOrAdmin},
        {"/dashboard/structure/classes/abc",
         "/dashboard/structure/classes/:id",
         "ClassFormScreen",
         platformOrAdmin,
         {text("id", "abc")}},
        {"/dashboard/structure/sections", "sections-list", "SectionListScreen", platformOrAdmin},
        {"/dashboard/structure/sections/new", "/dashboard/structure/sections/new", "SectionFormScreen",
         platformOrAdmin},
        {"/dashboard/structure/sections/abc",
         "/dashboard/structure/sections/:id",
         "SectionFormScreen",
         platformOrAdmin,
         {text("id", "abc")}},
        {"/dashboard/structure/subjects", "subjects-list", "SubjectListScreen", platformOrAdmin},
        {"/dashboard/structure/subjects/new", "/dashboard/structure/subjects/new", "SubjectFormScreen",
         platformOrAdmin},
        {"/dashboard/structure/subjects/abc",
         "/dashboard/structure/subjects/:id",
         "SubjectFormScreen",
         platformOrAdmin,
         {text("id", "abc")}},

        // Users.
        {"/dashboard/users", "users", "UserManagementScreen", platformOrAdmin},
        {"/dashboard/users/new", "user-create", "UserFormScreen", platformOrAdmin},
        {"/dashboard/users/abc", "user-edit", "UserFormScreen", platformOrAdmin, {text("id", "abc")}},

        // Tenant console.
        {"/dashboard/saas", "saas", "SaasDashboardScreen", only(P::platformManage)},
        {"/dashboard/saas/tenants", "/dashboard/saas/tenants", "SaasTenantsScreen", only(P::platformManage)},
        {"/dashboard/saas/tenants/T1",
         "/dashboard/saas/tenants/:tenantId",
         "SaasTenantDetailScreen",
         only(P::platformManage),
         {text("tenantId", "T1")}},
        {"/dashboard/saas/branches", "/dashboard/saas/branches", "SaasBranchesScreen", only(P::platformManage)},
        {"/dashboard/saas/branding", "/dashboard/saas/branding", "SaasBrandingScreen", only(P::platformManage)},
        {"/dashboard/saas/domains", "/dashboard/saas/domains", "SaasDomainsScreen", only(P::platformManage)},
        {"/dashboard/saas/usage", "/dashboard/saas/usage", "SaasUsageScreen", only(P::platformManage)},

        // Settings: school-wide pages behind the manage right, the user's own appearance open to all.
        {"/dashboard/settings", "settings", "SettingsDashboardScreen", only(P::settingsView)},
        {"/dashboard/settings/profile", "/dashboard/settings/profile", "SchoolProfileScreen", only(P::settingsManage)},
        {"/dashboard/settings/backup-restore", "/dashboard/settings/backup-restore", "BackupRestoreScreen",
         only(P::settingsManage)},
        {"/dashboard/settings/general", "/dashboard/settings/general", "GeneralSettingsScreen",
         only(P::settingsManage)},
        {"/dashboard/settings/appearance", "/dashboard/settings/appearance", "AppearanceManagerScreen",
         only(P::settingsView)},

        // Offline synchronisation, global search, notifications.
        {"/dashboard/offline", "offline", "OfflineSyncDashboardScreen", platformOrAdmin},
        {"/dashboard/search", "global-search", "GlobalSearchScreen", everyone},
        {"/dashboard/notifications", "notifications-center", "NotificationsScreen", everyone},

        // Online payments.
        {"/dashboard/payments", "payments", "PaymentDashboardScreen", payments},
        {"/dashboard/payments/collect?offline=1",
         "/dashboard/payments/collect",
         "PaymentCollectScreen",
         payments,
         {flag("offlineMode", true)}},
        {"/dashboard/payments/settings", "/dashboard/payments/settings", "PaymentGatewaySettingsScreen",
         bothOf(payments, only(P::settingsManage))},
        {"/dashboard/payments/history", "/dashboard/payments/history", "PaymentHistoryScreen", payments},

        // HR and payroll.
        {"/dashboard/hr", "hr", "HrDashboardScreen", hr},
        {"/dashboard/hr/employees", "/dashboard/hr/employees", "HrEmployeesScreen", hr},
        {"/dashboard/hr/masters", "/dashboard/hr/masters", "HrMastersScreen", hr},
        {"/dashboard/hr/leave", "/dashboard/hr/leave", "HrLeaveScreen", hr},
        {"/dashboard/hr/payroll", "/dashboard/hr/payroll", "HrPayrollScreen", hr},
        {"/dashboard/hr/crm", "/dashboard/hr/crm", "HrCrmScreen", hr},
        {"/dashboard/hr/performance", "/dashboard/hr/performance", "HrPerformanceScreen", hr},
        {"/dashboard/hr/documents", "/dashboard/hr/documents", "HrDocumentsScreen", hr},
        {"/dashboard/hr/reports", "/dashboard/hr/reports", "HrReportsScreen", hr},

        // Reports and executive analytics.
        {"/dashboard/reports", "reports", "ReportsDashboardScreen", reportRunners},
        {"/dashboard/reports/list?category=Finance",
         "/dashboard/reports/list",
         "ReportListScreen",
         reportRunners,
         {text("category", "Finance")}},
        {"/dashboard/reports/audit", "/dashboard/reports/audit", "AuditLogsScreen", analytics},
        {"/dashboard/reports/abc", "/dashboard/reports/:id", "ReportDetailsScreen", analytics, {text("id", "abc")}},
        {"/dashboard/analytics", "analytics", "ExecutiveDashboardHubScreen", analytics},

        // AI assistant: its settings behind the manage right, its figures behind the analytics rights.
        {"/dashboard/ai", "ai_assistant", "AiDashboardScreen", assistant},
        {"/dashboard/ai/chat", "/dashboard/ai/chat", "AiChatScreen", assistant},
        {"/dashboard/ai/school-gpt", "/dashboard/ai/school-gpt", "SchoolGptScreen", assistant},
        {"/dashboard/ai/search", "/dashboard/ai/search", "AiNlSearchScreen", assistant},
        {"/dashboard/ai/settings", "/dashboard/ai/settings", "AiSettingsScreen", only(P::settingsManage)},
        {"/dashboard/ai/prompts", "/dashboard/ai/prompts", "AiPromptsScreen", assistant},
        {"/dashboard/ai/usage", "/dashboard/ai/usage", "AiUsageScreen", analytics},
        {"/dashboard/ai/templates", "/dashboard/ai/templates", "AiPromptsScreen", assistant},
        {"/dashboard/ai/generator",
         "/dashboard/ai/generator",
         "AiGeneratorScreen",
         assistant,
         {text("type", "Lesson")}},
        {"/dashboard/ai/reports", "/dashboard/ai/reports", "AiReportsScreen", analytics},
        {"/dashboard/ai/analytics", "/dashboard/ai/analytics", "AiAnalyticsScreen", analytics},
        {"/dashboard/ai/decision-support", "/dashboard/ai/decision-support", "AiDecisionSupportScreen", analytics},

        // Documents.
        {"/dashboard/documents", "documents", "DocumentsDashboardScreen", platformOrAdmin},
        {"/dashboard/documents/list?favorites=true",
         "/dashboard/documents/list",
         "DocumentListScreen",
         platformOrAdmin,
         {none("category"), flag("favoritesOnly", true)}},
        {"/dashboard/documents/upload?category=Fees&ownerId=S1",
         "/dashboard/documents/upload",
         "DocumentUploadScreen",
         platformOrAdmin,
         {text("category", "Fees"), none("kind"), text("ownerId", "S1")}},
        {"/dashboard/documents/preview/abc",
         "/dashboard/documents/preview/:id",
         "DocumentPreviewScreen",
         platformOrAdmin,
         {text("id", "abc")}},

        // Support.
        {"/dashboard/support", "support", "SupportDashboardScreen", only(P::supportView)},
        {"/dashboard/support/tickets", "/dashboard/support/tickets", "TicketListScreen", only(P::supportView)},
        {"/dashboard/support/faqs", "/dashboard/support/faqs", "FaqListScreen", only(P::supportView)},

        // ID cards.
        {"/dashboard/id-cards", "id-cards-dashboard", "IdCardDashboardScreen", only(P::idCardsView)},
        {"/dashboard/id-cards/generate", "/dashboard/id-cards/generate", "IdCardGeneratorScreen", only(P::idCardsView)},
        {"/dashboard/id-cards/preview", "/dashboard/id-cards/preview", "IdCardPreviewScreen", only(P::idCardsView)},
        {"/dashboard/id-cards/verify", "/dashboard/id-cards/verify", "QrVerificationScreen", only(P::idCardsView)},

        // Certificates.
        {"/dashboard/certificates", "certificates-dashboard", "CertificatesDashboardScreen", only(P::certificatesView)},
        // The form is of the type handed over, the preview of the request (type and student).
        {"/dashboard/certificates/generate",
         "/dashboard/certificates/generate",
         "CertificateGeneratorScreen",
         only(P::certificatesManage),
         {text("type", "CertificateType.migration")},
         CertificateType::migration},
        {"/dashboard/certificates/preview",
         "/dashboard/certificates/preview",
         "CertificatePreviewScreen",
         only(P::certificatesView),
         {text("type", "CertificateType.transfer"), text("student", "Meena Iyer")},
         CertificateRequest{.type = CertificateType::transfer, .student = {.name = QStringLiteral("Meena Iyer")}}},

        // Library.
        {"/dashboard/library", "library-dashboard", "LibraryDashboardScreen", libraryRead},
        {"/dashboard/library/books", "/dashboard/library/books", "LibraryBooksScreen", libraryRead},
        {"/dashboard/library/books/new", "/dashboard/library/books/new", "LibraryBookFormScreen", libraryDesk},
        {"/dashboard/library/issue-return", "/dashboard/library/issue-return", "LibraryIssueReturnScreen", libraryDesk},
        {"/dashboard/library/workflow", "/dashboard/library/workflow", "LibraryWorkflowScreen", libraryDesk},
        {"/dashboard/library/reports", "/dashboard/library/reports", "LibraryReportsScreen", libraryDesk},

        // Inventory.
        {"/dashboard/inventory", "inventory-dashboard", "InventoryDashboardScreen", only(P::inventoryView)},
        {"/dashboard/inventory/items", "/dashboard/inventory/items", "InventoryItemsScreen", only(P::inventoryView)},
        {"/dashboard/inventory/items/new", "/dashboard/inventory/items/new", "InventoryItemFormScreen",
         only(P::inventoryManage)},
        {"/dashboard/inventory/transactions", "/dashboard/inventory/transactions", "InventoryTransactionsScreen",
         only(P::inventoryManage)},
        {"/dashboard/inventory/categories", "/dashboard/inventory/categories", "InventoryCategoriesScreen",
         only(P::inventoryView)},
        {"/dashboard/inventory/vendors", "/dashboard/inventory/vendors", "InventoryVendorsScreen",
         only(P::inventoryView)},
        {"/dashboard/inventory/purchases", "/dashboard/inventory/purchases", "PurchaseEntriesScreen",
         only(P::inventoryView)},
        {"/dashboard/inventory/units", "/dashboard/inventory/units", "InventoryUnitsScreen", only(P::inventoryView)},
        {"/dashboard/inventory/warehouses", "/dashboard/inventory/warehouses", "InventoryWarehousesScreen",
         only(P::inventoryView)},
        {"/dashboard/inventory/stock-entry", "/dashboard/inventory/stock-entry", "InventoryStockEntryScreen",
         only(P::inventoryView)},
        {"/dashboard/inventory/goods-receive", "/dashboard/inventory/goods-receive", "InventoryGoodsReceiveScreen",
         only(P::inventoryView)},
        {"/dashboard/inventory/stock-transfer", "/dashboard/inventory/stock-transfer", "InventoryStockTransferScreen",
         only(P::inventoryView)},
        {"/dashboard/inventory/stock-adjustment", "/dashboard/inventory/stock-adjustment",
         "InventoryStockAdjustmentScreen", only(P::inventoryView)},
        {"/dashboard/inventory/issue-stock", "/dashboard/inventory/issue-stock", "InventoryIssueStockScreen",
         only(P::inventoryView)},
        {"/dashboard/inventory/low-stock", "/dashboard/inventory/low-stock", "InventoryLowStockScreen",
         only(P::inventoryView)},
        {"/dashboard/inventory/workflow", "/dashboard/inventory/workflow", "InventoryWorkflowScreen",
         only(P::inventoryView)},
        {"/dashboard/inventory/reports", "/dashboard/inventory/reports", "InventoryReportsScreen",
         only(P::inventoryView)},

        // Transport.
        {"/dashboard/facilities/transport", "transport-dashboard", "TransportDashboardScreen", only(P::transportView)},
        {"/dashboard/facilities/transport/vehicles", "/dashboard/facilities/transport/vehicles",
         "TransportVehiclesScreen", only(P::transportView)},
        {"/dashboard/facilities/transport/drivers", "/dashboard/facilities/transport/drivers", "TransportDriversScreen",
         only(P::transportView)},
        {"/dashboard/facilities/transport/routes", "/dashboard/facilities/transport/routes", "TransportRoutesScreen",
         only(P::transportView)},
        {"/dashboard/facilities/transport/assignments", "/dashboard/facilities/transport/assignments",
         "TransportAssignmentScreen", only(P::transportView)},
        {"/dashboard/facilities/transport/workflow", "/dashboard/facilities/transport/workflow",
         "TransportWorkflowScreen", only(P::transportView)},
        {"/dashboard/facilities/transport/reports", "/dashboard/facilities/transport/reports", "TransportReportsScreen",
         only(P::transportView)},

        // Visitors and gate passes.
        {"/dashboard/facilities/visitors", "visitors-dashboard", "VisitorsDashboardScreen", only(P::visitorsView)},
        {"/dashboard/facilities/visitors/register", "/dashboard/facilities/visitors/register", "VisitorRegisterScreen",
         only(P::visitorsView)},
        {"/dashboard/facilities/visitors/gate-pass", "/dashboard/facilities/visitors/gate-pass", "GatePassScreen",
         only(P::visitorsView)},
        {"/dashboard/facilities/visitors/staff-exit", "/dashboard/facilities/visitors/staff-exit", "StaffExitScreen",
         only(P::visitorsView)},
        {"/dashboard/facilities/visitors/reports", "/dashboard/facilities/visitors/reports", "VisitorReportsScreen",
         only(P::visitorsView)},

        // Helpdesk.
        {"/dashboard/helpdesk", "helpdesk-dashboard", "HelpdeskDashboardScreen",
         anyOf({P::supportView, P::dashboardAdminView})},
        {"/dashboard/helpdesk/complaints", "/dashboard/helpdesk/complaints", "ComplaintRegisterScreen",
         anyOf({P::supportView, P::dashboardAdminView})},
        {"/dashboard/helpdesk/suggestions", "/dashboard/helpdesk/suggestions", "SuggestionBoxScreen",
         anyOf({P::supportView, P::dashboardAdminView})},
        {"/dashboard/helpdesk/service-requests", "/dashboard/helpdesk/service-requests", "ServiceRequestsScreen",
         anyOf({P::supportView, P::dashboardAdminView})},
        {"/dashboard/helpdesk/reports", "/dashboard/helpdesk/reports", "HelpdeskReportsScreen",
         anyOf({P::supportView, P::dashboardAdminView})},

        // Fees, accounting and salary views.
        {"/dashboard/financials", "financials", "FeeDashboardScreen", feesRead},
        {"/dashboard/financials/ledgers",
         "/dashboard/financials/ledgers",
         "StudentFeesListScreen",
         feesRead,
         {text("filter", "All")}},
        {"/dashboard/financials/ledger/S1",
         "/dashboard/financials/ledger/:studentId",
         "StudentFeeLedgerScreen",
         feesRead,
         {text("studentId", "S1")}},
        {"/dashboard/financials/collection/L1",
         "/dashboard/financials/collection/:ledgerId",
         "FeeCollectionScreen",
         only(P::feesCollect),
         {text("ledgerId", "L1")}},
        {"/dashboard/financials/collection-workflow", "/dashboard/financials/collection-workflow",
         "FeeCollectionWorkflowScreen", only(P::feesCollect)},
        {"/dashboard/financials/accounting", "/dashboard/financials/accounting", "AccountingHubScreen",
         only(P::accountingView)},
        {"/dashboard/financials/accounting-legacy", "/dashboard/financials/accounting-legacy",
         "AccountingDashboardScreen", only(P::accountingView)},
        {"/dashboard/financials/coa", "/dashboard/financials/coa", "ChartOfAccountsScreen", only(P::accountingView)},
        {"/dashboard/financials/journals", "/dashboard/financials/journals", "JournalEntriesScreen",
         only(P::accountingView)},
        {"/dashboard/financials/cash-book",
         "/dashboard/financials/cash-book",
         "CashBankBookScreen",
         only(P::accountingView),
         {text("book", "cash")}},
        {"/dashboard/financials/bank-book",
         "/dashboard/financials/bank-book",
         "CashBankBookScreen",
         only(P::accountingView),
         {text("book", "bank")}},
        {"/dashboard/financials/expenses",
         "/dashboard/financials/expenses",
         "ExpenseIncomeScreen",
         only(P::accountingView),
         {flag("expenseMode", true)}},
        {"/dashboard/financials/income",
         "/dashboard/financials/income",
         "ExpenseIncomeScreen",
         only(P::accountingView),
         {flag("expenseMode", false)}},
        {"/dashboard/financials/trial-balance",
         "/dashboard/financials/trial-balance",
         "FinancialStatementsScreen",
         only(P::accountingView),
         {text("view", "trial-balance")}},
        {"/dashboard/financials/statements",
         "/dashboard/financials/statements",
         "FinancialStatementsScreen",
         only(P::accountingView),
         {text("view", "statements")}},
        {"/dashboard/financials/ledgers-gl",
         "/dashboard/financials/ledgers-gl",
         "FinancialStatementsScreen",
         only(P::accountingView),
         {text("view", "ledgers-gl")}},
        {"/dashboard/financials/reports", "/dashboard/financials/reports", "FeeReportsScreen", only(P::feesManage)},
        {"/dashboard/financials/analytics", "/dashboard/financials/analytics", "ReportsDashboardScreen", feesRead},
        {"/dashboard/financials/structures", "/dashboard/financials/structures", "FeeStructureListScreen",
         only(P::feesManage)},
        {"/dashboard/financials/receipt",
         "/dashboard/financials/receipt",
         "FeeReceiptScreen",
         feesRead,
         {text("receiptNumber", "RCP-20260601-0001"),
          text("studentName", "Asha Rao"),
          text("admissionNumber", "ADM-104"),
          text("className", "Class 5"),
          text("date", "2026-06-01"),
          text("paymentMode", "Cash"),
          {"amount", 1500.5},
          text("installment", "Term 1"),
          text("collectedBy", "Front Office")},
         receipt},
        {"/dashboard/financials/salary", "/dashboard/financials/salary", "SalaryDashboardScreen", only(P::salaryView)},
        {"/dashboard/financials/salary-history/EMP1",
         "/dashboard/financials/salary-history/:employeeId",
         "SalaryHistoryScreen",
         anyOf({P::salaryView, P::salaryViewOwn}),
         {text("employeeId", "EMP1")}},

        // Communications.
        {"/dashboard/communications", "communications", "CommunicationDashboardScreen", communicationsRead},
        {"/dashboard/communications/notices", "communications-notices", "NoticeBoardScreen", communicationsRead},
        {"/dashboard/communications/inbox", "communications-inbox", "UnifiedInboxScreen", communicationsRead},
        {"/dashboard/communications/circulars", "communications-circulars", "CircularWorkflowScreen",
         communicationsRead},
        {"/dashboard/communications/compose?channel=sms&category=attendance",
         "communications-compose",
         "ComposeMessageScreen",
         communicationsRead,
         {text("channel", "sms"), text("category", "attendance")}},
        {"/dashboard/communications/gateway", "communications-gateway", "CommunicationGatewaySettingsScreen",
         only(P::communicationsManage)},
        {"/dashboard/communications/logs",
         "communications-logs",
         "CommunicationLogsScreen",
         communicationsRead,
         {text("title", "Communication Logs"), flag("queueSectionOpen", false)}},
        {"/dashboard/communications/delivery",
         "communications-delivery",
         "CommunicationLogsScreen",
         communicationsRead,
         {text("title", "Delivery Logs"), flag("queueSectionOpen", true)}},
        {"/dashboard/communications/search", "communications-search", "CommunicationSearchScreen", communicationsRead},
        {"/dashboard/communications/analytics", "communications-analytics", "CommunicationAnalyticsScreen",
         communicationsRead},
        {"/dashboard/communications/campaigns", "communications-campaigns", "CommunicationCampaignsScreen",
         communicationsRead},

        // Facilities hub and hostel rooms.
        {"/dashboard/facilities", "facilities", "FacilitiesDashboardScreen",
         anyOf({P::visitorsView, P::transportView})},
        {"/dashboard/facilities/hostel", "/dashboard/facilities/hostel", "HostelListScreen", only(P::transportView)},

        // Chat.
        {"/dashboard/chat", "chat", "ChatListScreen", only(P::chatView)},
        {"/dashboard/chat/R1", "chat-room", "ChatRoomScreen", only(P::chatView), {text("roomId", "R1")}},
    };
}

} // namespace

// Each call builds a new map and returns it by value, so a caller may change its copy without
// touching the receipt held in the table. It sits outside the unnamed namespace, unlike the
// helpers above, so a test elsewhere can hand over the same receipt that the table describes. The
// keys are the very names of the arguments in the receipt row, from receiptNumber to collectedBy.
QVariantMap sampleReceipt() {
    // QVariantMap sorts by key, so walking the map gives admissionNumber, amount, className and so
    // on, not the order written here. The receipt row lists its arguments starting with
    // receiptNumber, so that order cannot come from iterating over the map. The amount is a double
    // and the date is plain text, not a QDate; the row expects the same types.
    return {{"receiptNumber", QStringLiteral("RCP-20260601-0001")},
            {"studentName", QStringLiteral("Asha Rao")},
            {"admissionNumber", QStringLiteral("ADM-104")},
            {"className", QStringLiteral("Class 5")},
            {"date", QStringLiteral("2026-06-01")},
            {"paymentMode", QStringLiteral("Cash")},
            {"amount", 1500.5},
            {"installment", QStringLiteral("Term 1")},
            {"collectedBy", QStringLiteral("Front Office")}};
}

// Gives read access to the shared table without copying it. The vector is const and lives until
// the program ends, so references and pointers to its rows stay valid between calls and tests. A
// test that needs a changed row should copy that row first.
const std::vector<RouteRow>& routeRows() {
    // A local static is initialised once, on the first call, even when several threads arrive
    // together; later calls skip buildRows(). Building reads the rule constants of this file,
    // which are initialised at start-up, so the first call belongs in code that runs after that,
    // such as a test body. Called from the initialiser of a global in another source file, it
    // could run before the rules exist, because the order between files is not fixed.
    static const std::vector<RouteRow> rows = buildRows();
    return rows;
}

} // namespace morvik::testing
