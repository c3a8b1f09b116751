#include "app/core/session/tenant_access_rule_rows.h"

#include "app/core/session/user_role_permissions.h"

#include "morvik/platform/collection_names.h"
#include "morvik/platform/document_database_plugin.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"
#include "morvik/platform/storage_folder_names.h"

#include <vector>

namespace morvik {

namespace {

using P = AppPermission;

const QString schoolIdField = QStringLiteral("schoolId");

QStringList permissionNames(const std::vector<AppPermission>& permissions) {
    QStringList list;
    for (AppPermission permission : permissions)
        list << appPermissionName(permission);
    return list;
}

// Every role of a school has exactly one of the dashboards; staff are those without the parent's and
// the student's.
const std::vector<AppPermission> staffMembers{P::dashboardAdminView, P::dashboardTeacherView, P::dashboardStaffView};
const std::vector<AppPermission> everyMember{P::dashboardAdminView, P::dashboardTeacherView, P::dashboardStaffView,
                                             P::dashboardParentView, P::dashboardStudentView};

// A school-scoped collection (by its "schoolId" field) that the holders of `read` read and the holders
// of `write` write.
TenantAccessRule schoolRow(const QString& collection, const std::vector<AppPermission>& read,
                           const std::vector<AppPermission>& write) {
    TenantAccessRule rule;
    rule.collection = collection;
    rule.scopeField = schoolIdField;
    rule.readPermissions = permissionNames(read);
    rule.writePermissions = permissionNames(write);
    return rule;
}

// A tenant administration record: read by the holders of `read` in its school, written by the platform
// alone (a school must not lift its own suspension or edit its branches and domains).
TenantAccessRule platformRow(const QString& collection, const std::vector<AppPermission>& read) {
    TenantAccessRule rule = schoolRow(collection, read, {});
    rule.write = TenantWriteAccess::platform;
    return rule;
}

// A school's own record, named by the school id.
TenantAccessRule schoolRecordRow(const QString& collection, const std::vector<AppPermission>& read,
                                 const std::vector<AppPermission>& write) {
    TenantAccessRule rule = schoolRow(collection, read, write);
    rule.scope = TenantScope::documentId;
    rule.scopeField.clear();
    return rule;
}

// A register whose records are read school-wide by the holders of `read`, and each also by the user
// whose account carries the record's id as uid.
TenantAccessRule registerRow(const QString& collection, const std::vector<AppPermission>& read,
                             const std::vector<AppPermission>& write) {
    TenantAccessRule rule = schoolRow(collection, read, write);
    rule.read = TenantReadAccess::ownerOrSchool;
    rule.ownerField = documentIdOwner;
    return rule;
}

// A school-scoped collection of records of students, each naming its student in `personField`: besides
// the row's readers, a student reads their own records and a parent those of the students linked to
// their parent record.
TenantAccessRule ownPeopleRow(TenantAccessRule rule, const QString& personField) {
    rule.read = TenantReadAccess::linkedStudentsOrSchool;
    rule.ownerField = personField;
    rule.linkedReaderRole = userRoleString(UserRole::parent);
    rule.linkCollection = collections::parents;
    rule.linkField = QStringLiteral("linkedStudentIds");
    rule.ownRecordRole = userRoleString(UserRole::student);
    return rule;
}

std::vector<TenantAccessRule> rows() {
    std::vector<TenantAccessRule> table;

    // Sign-in checks that the account's school is the one whose code was typed: it needs the id alone.
    TenantAccessRule schools = schoolRecordRow(collections::schools, everyMember, {P::settingsManage});
    schools.read = TenantReadAccess::schoolOrSignIn;
    schools.signInLookupFields = {QStringLiteral("schoolCode")};
    schools.signInVisibleFields = {QStringLiteral("schoolCode")};
    table.push_back(schools);
    table.push_back(schoolRecordRow(collections::schoolProfile, {P::settingsView}, {P::settingsManage}));
    table.push_back(schoolRow(collections::schoolSettings, {P::settingsView}, {P::settingsManage}));
    table.push_back(schoolRow(collections::settings, {P::settingsView}, {P::settingsManage}));
    table.push_back(schoolRow(collections::academicYears, everyMember, {P::settingsManage}));
    // The school's structure, which every member's screens name; a section carries its class's school.
    table.push_back(schoolRow(collections::classes, everyMember, {P::dashboardAdminView}));
    table.push_back(schoolRow(collections::sections, everyMember, {P::dashboardAdminView}));
    table.push_back(schoolRow(collections::subjects, everyMember, {P::dashboardAdminView}));
    // The academic calendar's terms and exam periods, which the school's calendars show to everyone.
    table.push_back(schoolRow(collections::terms, everyMember, {P::dashboardAdminView}));
    table.push_back(schoolRow(collections::exams, everyMember, {P::dashboardAdminView}));
    // The school's events, shown to everyone; nothing of the school writes them.
    table.push_back(platformRow(collections::events, everyMember));
    // Timetables and the academic calendar come from outside the system, which only reads them.
    table.push_back(platformRow(collections::timetablePeriods, everyMember));
    table.push_back(platformRow(collections::academicEvents, everyMember));
    // Every signed-in user's push set-up reads the school's messaging settings.
    table.push_back(schoolRow(collections::communicationConfig, {P::settingsView}, {P::communicationsManage}));
    table.push_back(schoolRow(collections::aiSettings, {P::settingsManage}, {P::settingsManage}));
    // Each user's actions are written to the trail under their own identity.
    table.push_back(schoolRow(collections::auditLogs, {P::dashboardAdminView}, everyMember));

    // A user reads their own profile and changes of it only the push token and the time of a password
    // change; the temporary-password flag is cleared by the sign-in service when the password changes.
    // The school's administrators manage its users, never granting the platform operator's role.
    TenantAccessRule users = schoolRow(collections::users, staffMembers, {P::dashboardAdminView});
    users.read = TenantReadAccess::ownProfileOrSchool;
    users.write = TenantWriteAccess::ownProfile;
    users.ownerEditableFields = {QStringLiteral("fcmToken"), QStringLiteral("fcmTokenUpdatedAt"),
                                 QStringLiteral("passwordChangedAt")};
    users.roleField = QStringLiteral("role");
    table.push_back(users);
    // A user's own notifications and push tokens are theirs whatever school they name (or none).
    TenantAccessRule tokens = schoolRow(QStringLiteral("users/*/tokens"), {}, {});
    tokens.read = TenantReadAccess::ownerOrSchool;
    tokens.write = TenantWriteAccess::ownerOrSchool;
    tokens.ownerField = parentDocumentOwner;
    table.push_back(tokens);
    TenantAccessRule notifications =
        schoolRow(collections::notifications, {P::communicationsManage}, {P::communicationsManage});
    notifications.read = TenantReadAccess::ownerOrSchool;
    notifications.write = TenantWriteAccess::ownerOrSchool;
    notifications.ownerField = QStringLiteral("userId");
    table.push_back(notifications);

    // ... and that the tenant of the code names that school and is not suspended.
    TenantAccessRule tenants = platformRow(collections::saasTenants, everyMember);
    tenants.read = TenantReadAccess::schoolOrSignIn;
    tenants.signInLookupFields = {QStringLiteral("schoolCode"), schoolIdField};
    tenants.signInVisibleFields = {QStringLiteral("schoolCode"), schoolIdField, QStringLiteral("status")};
    table.push_back(tenants);
    table.push_back(platformRow(collections::saasBranches, everyMember));
    table.push_back(platformRow(collections::saasBranding, everyMember));
    table.push_back(platformRow(collections::saasDomains, {P::settingsManage}));
    table.push_back(platformRow(collections::saasUsageEvents, {P::analyticsView}));
    table.push_back(platformRow(collections::saasRoleTemplates, {P::settingsManage}));
    table.push_back(platformRow(collections::saasOnboarding, {P::settingsManage}));
    // The bootstrap record holds temporary passwords.
    TenantAccessRule bootstrap = platformRow(collections::saasTenantBootstrap, {});
    bootstrap.read = TenantReadAccess::platform;
    table.push_back(bootstrap);

    // Teachers keep the school-wide reads of the students they teach; a parent reads the students
    // linked to their parent record and a student their own record, each by id and never by a query.
    TenantAccessRule students =
        schoolRow(collections::students, {P::studentView, P::dashboardTeacherView}, {P::studentManage});
    students.read = TenantReadAccess::linkedStudentsOrSchool;
    students.linkedReaderRole = userRoleString(UserRole::parent);
    students.linkCollection = collections::parents;
    students.linkField = QStringLiteral("linkedStudentIds");
    students.ownRecordRole = userRoleString(UserRole::student);
    table.push_back(students);
    // A parent reads their own parent record: it names the students they may read.
    table.push_back(registerRow(collections::parents, {P::parentView, P::parentManage}, {P::parentManage}));
    // The front desk reads the admissions; those who manage them also take the school's numbers.
    table.push_back(
        schoolRow(collections::admissions, {P::admissionsView, P::admissionsManage}, {P::admissionsManage}));
    table.push_back(schoolRow(collections::admissionNumbers, {P::admissionsManage}, {P::admissionsManage}));
    // The student lifecycle: its records are kept and read by those who manage students; the admission
    // steps' history by those who manage admissions.
    for (const QString& collection :
         {collections::academicSessionState, collections::teacherAssignments, collections::studentProfileExtensions,
          collections::studentStatusHistory, collections::studentTransfers, collections::studentPromotionRuns,
          collections::transferCertificateNumbers})
        table.push_back(schoolRow(collection, {P::studentManage}, {P::studentManage}));
    table.push_back(
        schoolRow(collections::admissionHistory, {P::admissionsView, P::admissionsManage}, {P::admissionsManage}));
    table.push_back(registerRow(collections::teachers, {P::teacherView, P::teacherManage, P::dashboardTeacherView},
                                {P::teacherManage}));
    // The staff register: read by those who see or manage staff, written by those who manage it.
    table.push_back(schoolRow(collections::staff, {P::staffView, P::staffManage}, {P::staffManage}));
    // Attendance and marks: the school's staff read them school-wide; a student reads only their own
    // and a parent only their linked children's, by id or by a query for one of those people.
    table.push_back(ownPeopleRow(
        schoolRow(collections::attendance, {P::attendanceView, P::attendanceManage}, {P::attendanceManage}),
        QStringLiteral("targetId")));
    table.push_back(schoolRow(collections::homeworks, {P::homeworkView, P::homeworkViewOwn, P::homeworkManage},
                              {P::homeworkManage}));
    // Submissions: staff who view or manage homework read the school's and teachers grade; a student
    // reads and marks their own, a parent those of their linked students, changing only the student's
    // side of the submission (never its grade or the teacher's remarks).
    TenantAccessRule submissions = ownPeopleRow(
        schoolRow(collections::homeworkSubmissions, {P::homeworkView, P::homeworkManage}, {P::homeworkManage}),
        QStringLiteral("studentId"));
    submissions.write = TenantWriteAccess::ownPeopleOrSchool;
    submissions.ownerEditableFields = {schoolIdField,
                                       QStringLiteral("homeworkId"),
                                       QStringLiteral("studentId"),
                                       QStringLiteral("status"),
                                       QStringLiteral("studentRemarks"),
                                       QStringLiteral("studentAttachments"),
                                       QStringLiteral("markedAt")};
    table.push_back(submissions);
    table.push_back(schoolRow(collections::feeStructures, {P::feesView, P::feesViewOwn, P::feesCollect, P::feesManage},
                              {P::feesManage}));
    // Fee ledgers and payments: school-wide for the fee staff; a parent reads those of their linked
    // students and a student their own, found by the record's `studentId`.
    for (const QString& collection : {collections::feeLedgers, collections::feePayments})
        table.push_back(ownPeopleRow(
            schoolRow(collection, {P::feesView, P::feesCollect, P::feesManage}, {P::feesCollect, P::feesManage}),
            QStringLiteral("studentId")));
    // Fee collection: receipts and the daily receipt counters by the collectors, concessions and the
    // late-fee markers by the fee managers.
    for (const QString& collection : {collections::feeReceipts, collections::feeReceiptSequences})
        table.push_back(
            schoolRow(collection, {P::feesView, P::feesCollect, P::feesManage}, {P::feesCollect, P::feesManage}));
    for (const QString& collection : {collections::feeConcessions, collections::feeLateFees})
        table.push_back(schoolRow(collection, {P::feesView, P::feesCollect, P::feesManage}, {P::feesManage}));
    // The payment platform: its transactions by the fee staff; its gateway settings, one document named
    // by the school id, read by the fee staff and written by those who manage settings ("global" is
    // the platform's alone).
    table.push_back(schoolRow(collections::paymentTransactions, {P::feesView, P::feesCollect, P::feesManage},
                              {P::feesCollect, P::feesManage}));
    table.push_back(
        schoolRecordRow(collections::paymentConfig, {P::feesView, P::feesCollect, P::feesManage}, {P::settingsManage}));
    // Marks of a subject whose marks the result processing locked are not written, by anyone of the
    // school, until it is unlocked.
    TenantAccessRule studentMarks =
        ownPeopleRow(schoolRow(collections::studentMarks, {P::marksView, P::marksEnter, P::marksPublish},
                               {P::marksEnter, P::marksPublish}),
                     QStringLiteral("studentId"));
    studentMarks.lockCollection = collections::examMarksLocks;
    studentMarks.lockKeyFields = {QStringLiteral("examId"), QStringLiteral("subject")};
    table.push_back(studentMarks);
    table.push_back(
        schoolRow(collections::examinations, {P::examView, P::examViewOwn, P::examManage}, {P::examManage}));
    // Examinations: their timetable is read with the examinations; report cards by the staff who see
    // marks or results and by the student the card belongs to, written by those who process and publish.
    table.push_back(
        schoolRow(collections::examSchedules, {P::examView, P::examViewOwn, P::examManage}, {P::examManage}));
    table.push_back(ownPeopleRow(schoolRow(collections::reportCards,
                                           {P::examView, P::examManage, P::marksView, P::marksEnter, P::marksPublish},
                                           {P::examManage, P::marksPublish}),
                                 QStringLiteral("studentId")));
    // Result processing: the marks locks of the examinations' subjects, set by those who manage
    // examinations and read by those who enter marks.
    table.push_back(schoolRow(collections::examMarksLocks, {P::marksEnter, P::examManage}, {P::examManage}));
    // The ledger also takes the system's own vouchers of payroll runs and library fines, posted for the
    // user who ran them: that posting checks its voucher is not there yet and seeds a missing chart.
    table.push_back(schoolRow(collections::finAccounts,
                              {P::accountingView, P::accountingManage, P::payrollManage, P::libraryIssue},
                              {P::accountingManage, P::payrollManage, P::libraryIssue}));
    table.push_back(schoolRow(collections::finJournalEntries,
                              {P::accountingView, P::accountingManage, P::payrollManage, P::libraryIssue},
                              {P::accountingManage, P::payrollManage, P::libraryIssue}));
    // The single-entry income and expense book: read with the ledger, written by those who manage it.
    table.push_back(schoolRow(collections::accountingTransactions, {P::accountingView, P::accountingManage},
                              {P::accountingManage}));
    table.push_back(schoolRow(collections::chatRooms, {P::chatView}, {P::chatView}));
    table.push_back(schoolRow(QStringLiteral("chatRooms/*/messages"), {P::chatView}, {P::chatView}));
    return table;
}

// The files a homework's teacher attaches go with the homework; those a student hands in (or a parent
// for them) go with the submission, named by the student.
std::vector<StorageAccessRule> storageRows() {
    const auto form = [](const QStringList& segments) { return segments.join(QLatin1Char('/')); };
    return {
        {form({storageFolders::homeworkAttachments, storageSchoolSegment, storageAnySegment}), collections::homeworks},
        {form({storageFolders::homeworkSubmissions, storageSchoolSegment, storagePersonSegment, storageAnySegment}),
         collections::homeworkSubmissions}};
}

} // namespace

TenantAccessRuleTable tenantAccessRuleTable() {
    TenantAccessRuleTable table;
    table.rules = rows();
    table.storageRules = storageRows();
    for (UserRole role : allUserRoles()) {
        QSet<QString>& held = table.rolePermissions[userRoleString(role)];
        for (AppPermission permission : UserRolePermissions::defaultPermissions(role))
            held.insert(appPermissionName(permission));
    }
    return table;
}

void installTenantAccessRules(PluginRegistry& plugins) {
    if (const auto documents = plugins.get<DocumentDatabasePlugin>(plugins::documentDatabase))
        documents->setTenantAccessRules(tenantAccessRuleTable());
}

} // namespace morvik
