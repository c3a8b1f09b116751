/*
 * Holds the expected answer for each role and collection and checks the shell's tenant access
 * rules against it through an in-memory document store. The large suite crosses the expected rows
 * with the roles: its fixture stores one document for each row under the service identity, and a
 * case then reads or updates one of them as a single role. Two further suites reuse that fixture
 * for creations that a wider group may make than may change. The other tests look into the table
 * itself or seed a small store for what the matrix cannot express, such as ownership, linked
 * children and shared documents.
 */
#include "app/shell/tenant_access_rule_table.h"

#include "app/core/offline/sync/deletion_log.h"
#include "app/core/session/user_role.h"

#include "document_database/document_database_plugins.h"
#include "document_database/memory_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "morvik/platform/document_database.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"

#include <gtest/gtest.h>

#include <set>

namespace morvik {
namespace {

using R = UserRole;
using Roles = std::set<UserRole>;

// These values are also written out as literals further down: "schools/school-a/inventory_items"
// and "users/colleague-1/tokens" among the expected rows, "caller-1" and "colleague-1" in the
// profile cases. Changing one here means changing it there too, or the seeded documents and the
// addressed ones part ways.
const QString ownSchool = QStringLiteral("school-a");
const QString callerUid = QStringLiteral("caller-1");
const QString colleagueUid = QStringLiteral("colleague-1");

// The roles by the dashboard they use; the platform operator passes every rule and is in every answer.
const Roles admins{R::schoolAdmin, R::campusAdmin, R::principal, R::vicePrincipal};
const Roles teachers{R::teacher, R::classTeacher};
const Roles staff{R::accountant, R::librarian, R::receptionist, R::transportManager, R::inventoryManager, R::hrManager};
// The platform operator's role is not a member of any of these sets. The tests add it themselves
// with a comparison to superAdmin, so an empty set means that the operator alone passes.
const Roles nobody{};

// The union of two sets: the left one is taken by value and extended, and a role in both appears
// once. The constants below are initialised in the order they are written, so each must come after
// the ones it is built from. For example hrReaders is the four admins, the HR manager and the
// accountant, six roles.
Roles operator+(Roles a, const Roles& b) {
    a.insert(b.begin(), b.end());
    return a;
}

const Roles accountants = Roles{R::accountant};
const Roles families{R::parent, R::student};
// Who posts to the ledger: its keepers, and those whose payroll runs and library fines it takes.
const Roles ledgerPosters = admins + accountants + Roles{R::hrManager, R::librarian};
// Fourteen roles: four admins, two teachers, six staff and two of families. A role added to the
// enum but to none of these groups would be expected to be refused everywhere, and its cases would
// fail wherever the rules let it in.
const Roles everyone = admins + teachers + staff + families;
const Roles chatting = admins + teachers + families;
// Who sends messages: the holders of communicationsView or communicationsManage.
const Roles messaging = admins + teachers + Roles{R::receptionist};
const Roles storekeepers = admins + Roles{R::inventoryManager};
// Who keeps HR records, and who besides reads them (the accountant runs payroll and reads HR).
const Roles hrKeepers = admins + Roles{R::hrManager};
const Roles hrReaders = hrKeepers + accountants;
// Who keeps the library desk; every reader of their own loans also reads the catalogue.
const Roles librarians = admins + Roles{R::librarian};
// Who keeps the gate registers, and who the transport registers and workflow.
const Roles gateKeepers = admins + Roles{R::receptionist};
const Roles transportKeepers = admins + Roles{R::transportManager};

// Who of the school may read and write a document of its school in each collection (a document of
// someone else where a collection has owners), as the role matrix and the screens each role uses give.
struct CollectionRow {
    // The path as a caller addresses it. A nested collection is spelled with real ids, as in
    // "chatRooms/room-1/messages", where the rule table has a star in place of the id.
    const char* collection;
    Roles read;
    // Checked by updating a stored document, so it says nothing about creating one. Where more
    // roles may create than may change, as with notices and the records of leave applicants, a
    // separate suite covers the creation.
    Roles write;
};

// Every row adds two cases for each role, one read and one write, and one stored document to the
// set-up of each case. The order of the rows here carries no meaning, unlike that of the rule
// table, which has a test of its own below. A collection that joins the rule table needs a row
// here to have its roles checked.
const std::vector<CollectionRow> expectedRows{
    {"schools", everyone, admins},
    {"school_profile", everyone, admins},
    {"school_settings", everyone, admins},
    {"settings", everyone, admins},
    {"academic_years", everyone, admins},
    {"classes", everyone, admins},
    {"sections", everyone, admins},
    {"subjects", everyone, admins},
    {"structure_name_claims", admins, admins},
    {"terms", everyone, admins},
    {"exams", everyone, admins},
    {"events", everyone, nobody},
    {"timetable_periods", everyone, nobody},
    {"academic_events", everyone, nobody},
    {"communication_config", admins + teachers + staff, admins},
    {"communication_queue", messaging, messaging},
    {"communication_logs", messaging, messaging},
    {"communication_campaigns", messaging, messaging},
    // The fee collectors read them too: their due reminders are worded by them.
    {"message_templates", messaging + accountants, admins},
    {"ai_settings", everyone, admins},
    {"ai_secrets", everyone, admins},
    {"ai_usage_events", everyone, nobody},
    {"ai_prompts", everyone, nobody},
    {"school_gpt_conversations", nobody, nobody},
    {"ai_conversations", nobody, nobody},
    {"ai_quota_reservations", everyone, nobody},
    {"audit_logs", admins, everyone},
    {"users", admins + teachers + staff, admins},
    {"users/colleague-1/tokens", nobody, nobody},
    {"notifications", nobody, nobody},
    {"saas_tenants", everyone, nobody},
    {"saas_branches", everyone, nobody},
    {"saas_branding", everyone, nobody},
    {"saas_domains", admins, nobody},
    {"saas_usage_events", admins, nobody},
    {"saas_role_templates", admins, nobody},
    {"saas_onboarding", admins, nobody},
    {"saas_tenant_bootstrap", nobody, nobody},
    {"students", admins + teachers + accountants + Roles{R::transportManager, R::receptionist, R::librarian}, admins},
    {"parents", admins + accountants, admins},
    {"admissions", admins + Roles{R::receptionist}, admins},
    {"admission_numbers", admins, admins},
    {"admission_history", admins + Roles{R::receptionist}, admins},
    {"academic_session_state", admins, admins},
    {"teacher_assignments", admins, admins},
    {"student_profile_extensions", admins, admins},
    {"student_status_history", admins, admins},
    {"student_transfers", admins, admins},
    {"student_promotion_runs", admins, admins},
    {"transfer_certificate_numbers", admins, admins},
    {"teachers", admins + teachers + Roles{R::hrManager, R::parent, R::librarian}, admins},
    {"staff", admins + Roles{R::receptionist, R::hrManager, R::librarian}, admins},
    // Payroll keepers read the staff attendance a run pays by.
    {"attendance", admins + teachers + Roles{R::hrManager, R::accountant}, admins + teachers},
    {"homeworks", admins + teachers + families, admins + teachers},
    {"homework_submissions", admins + teachers, admins + teachers},
    {"fee_structures", admins + accountants + families, admins + accountants},
    {"fee_ledgers", admins + accountants, admins + accountants},
    {"fee_payments", admins + accountants, admins + accountants},
    {"payment_transactions", admins + accountants, admins + accountants},
    {"payment_config", admins + accountants, admins},
    {"student_marks", admins + teachers, admins + teachers},
    {"examinations", admins + teachers + families, admins},
    {"exam_schedules", admins + teachers + families, admins},
    {"report_cards", admins + teachers, admins},
    {"exam_marks_locks", admins + teachers, admins},
    {"fin_accounts", ledgerPosters, ledgerPosters},
    {"fin_journal_entries", ledgerPosters, ledgerPosters},
    {"library_books", librarians + teachers + families, librarians},
    {"library_transactions", librarians, librarians},
    {"library_renewals", librarians, librarians},
    {"library_reservations", librarians, librarians},
    {"chatRooms", chatting, chatting},
    {"chatRooms/room-1/messages", chatting, chatting},
    {"notices", everyone, messaging},
    {"notice_lifecycle", everyone, messaging},
    {"documents", admins, admins},
    {"schools/school-a/inventory_items", storekeepers, storekeepers},
    {"schools/school-a/inventory_categories", storekeepers, storekeepers},
    {"schools/school-a/inventory_vendors", storekeepers, storekeepers},
    {"schools/school-a/inventory_transactions", storekeepers, storekeepers},
    {"schools/school-a/inventory_units", storekeepers, storekeepers},
    {"schools/school-a/inventory_warehouses", storekeepers, storekeepers},
    {"schools/school-a/purchase_entries", storekeepers, storekeepers},
    {"inventory_fixed_assets", storekeepers, storekeepers},
    {"transport_routes", transportKeepers, transportKeepers},
    {"transport_vehicles", transportKeepers, transportKeepers},
    {"transport_drivers", transportKeepers, transportKeepers},
    {"transport_assignments", transportKeepers, transportKeepers},
    {"transport_assignment_history", transportKeepers, transportKeepers},
    {"transport_trip_logs", transportKeepers, transportKeepers},
    {"reports", admins, nobody},
    {"school_stats", admins, admins},
    {"activities", admins, admins},
    {"platform_stats", nobody, nobody},
    {"platform_activities", nobody, nobody},
    {"transport_maintenance", admins, nobody},
    {"hr_employees", hrReaders, hrKeepers},
    {"hr_leave_requests", hrReaders, hrKeepers},
    {"hr_leave_balances", hrReaders, hrKeepers},
    {"hr_holidays", admins + teachers + staff, nobody},
    {"hr_departments", hrReaders, hrKeepers},
    {"hr_designations", hrReaders, hrKeepers},
    {"hr_salary_structures", hrReaders, hrReaders},
    {"hr_payroll_runs", hrReaders, hrReaders},
    {"hr_payslips", hrReaders, hrReaders},
    {"hr_documents", hrKeepers, hrKeepers},
    {"hr_crm_leads", hrReaders + Roles{R::receptionist}, hrKeepers},
    {"hr_performance_reviews", hrKeepers, hrKeepers},
    {"salary_records", hrReaders, nobody},
    {"hostel_rooms", transportKeepers, nobody},
    {"visitor_logs", gateKeepers, nobody},
    {"visitor_entries", gateKeepers, gateKeepers},
    {"visitor_gatepasses", gateKeepers, gateKeepers},
    {"visitor_staffexits", gateKeepers, gateKeepers},
    {"helpdesk_complaints", admins, admins},
    {"helpdesk_service_requests", admins, admins},
    {"helpdesk_suggestions", admins, admins},
    {"support_tickets", admins, nobody},
    {"faqs", admins, nobody},
};

enum class Access { read, write };

// Holds its own copy of the row, so a suite can also make up rows on the spot that are not among
// the expected ones, as the two creation suites below do.
struct AccessCase {
    UserRole role;
    CollectionRow row;
    Access access;

    friend void PrintTo(const AccessCase& c, std::ostream* os) {
        *os << userRoleName(c.role).toStdString() << ' ' << c.row.collection
            << (c.access == Access::read ? " read" : " write");
    }
};

// The full product of roles, rows and the two kinds of access. The platform operator is among the
// roles, so its right to pass is tested on each collection too, even where the row names nobody.
std::vector<AccessCase> everyAccess() {
    std::vector<AccessCase> cases;
    for (UserRole role : allUserRoles())
        for (const CollectionRow& row : expectedRows)
            for (Access access : {Access::read, Access::write})
                cases.push_back({role, row, access});
    return cases;
}

// In these collections the document's id is the school's id itself, so a case addresses
// "school-a". Ids matter here because a rule may judge a document by its id as well as by its
// fields. A collection left out of this list by mistake would be tested on "doc-1" instead.
bool namesTheSchool(const QString& collection) {
    return collection == "schools" || collection == "school_profile" || collection == "payment_config" ||
           collection == "ai_settings" || collection == "ai_secrets" || collection == "school_stats";
}

// The document a case reads or writes: of the caller's school and, where documents have owners,
// someone else's.
// Documents kept under their school's id ("school-a__doc-1").
bool keyedBySchool(const QString& collection) {
    return collection == "message_templates" || collection == "ai_quota_reservations";
}

// Set-up and test body both take the document from here, so a case touches exactly what was stored
// for it. For "users" the id is the colleague's, which keeps the caller's own profile and its
// special rights out of the matrix. By example, "schools" gives "school-a", "message_templates"
// gives "school-a__doc-1" and "students" gives "doc-1".
DocumentReference documentOf(const DocumentDatabase& db, const QString& collection) {
    return db.collection(collection)
        .doc(namesTheSchool(collection)  ? ownSchool
             : collection == "users"     ? colleagueUid
             : keyedBySchool(collection) ? ownSchool + QStringLiteral("__doc-1")
                                         : QStringLiteral("doc-1"));
}

// GoogleTest makes a new fixture object for each case, so each starts from a store filled anew and
// an update made by one case cannot show up in another.
class SchoolRoleAccess : public ::testing::TestWithParam<AccessCase> {
protected:
    void SetUp() override {
        // The rules look documents up in the store (a message follows its room).
        backend_->setAccessRules(tenantAccessRulesFor(backend_, tenantAccessRuleTable()));
        // Seeding goes through the service identity because several collections may be written by
        // no role of the school. The rules are already in force at this point, so an ordinary
        // caller would be refused there.
        const DocumentDatabase service(backend_, serviceCallerIdentity());
        // Chat is not a school's: the caller is a participant of the room, the message a colleague's.
        const DocumentMap room{{"participantIds", DocumentList{colleagueUid, callerUid}}, {"type", "direct"}};
        // Stored apart from the loop, because the messages row lives under "room-1" while the
        // chatRooms row itself is tested on "doc-1". Without this room the message cases would
        // have no participants to be judged by.
        ASSERT_TRUE(service.collection("chatRooms").doc("room-1").set(room));
        for (const CollectionRow& row : expectedRows) {
            // The owner is the colleague, so in a collection where ownership gives access the
            // caller has none, and what remains is the answer of the role. This is why the
            // notifications row can name nobody although users do read their own.
            DocumentMap data{{"schoolId", ownSchool}, {"note", "x"}, {"userId", colleagueUid}};
            // The stored profile is an ordinary teacher's. An administrator may edit such a
            // profile but not a platform operator's, as the profile cases further down show.
            if (QString(row.collection) == "users") data.set("role", "teacher");
            // Replaces the common fields outright, so the room carries no schoolId and access can
            // only come from its participants. A message keeps the common fields and gains a
            // sender.
            if (QString(row.collection) == "chatRooms") data = room;
            if (QString(row.collection).startsWith("chatRooms/")) data.set("senderId", colleagueUid);
            ASSERT_TRUE(documentOf(service, row.collection).set(data)) << row.collection;
        }
    }

    // A handle on the seeded store that speaks for one role. The uid is the same for all of them,
    // so cases on one document differ by role alone. The platform operator belongs to no school
    // and gets an empty one.
    DocumentDatabase as(UserRole role) const {
        return DocumentDatabase(
            backend_, CallerIdentity{callerUid, userRoleString(role), role == R::superAdmin ? QString() : ownSchool});
    }

    // Shared by the fixture, the rules that look documents up and each handle made from it, so all
    // of them see the same documents.
    std::shared_ptr<MemoryDocumentDatabase> backend_ = std::make_shared<MemoryDocumentDatabase>();
};

TEST_P(SchoolRoleAccess, FollowsTheRoleMatrix) {
    const AccessCase& c = GetParam();
    const DocumentReference document = documentOf(as(c.role), c.row.collection);
    // A reference into the case's own row, which GoogleTest keeps for the length of the test.
    const Roles& allowed = c.access == Access::read ? c.row.read : c.row.write;
    const bool expected = c.role == R::superAdmin || allowed.contains(c.role);
    // Brings both kinds of access to one result type: a read drops the document it fetched and
    // keeps only success or the error. The write is an update, which needs a stored document, and
    // that is what set-up provided.
    const PlatformResult<void> result = [&]() -> PlatformResult<void> {
        if (c.access == Access::write) return document.update({{"note", "y"}});
        auto read = document.get();
        if (!read) return read.error();
        return {};
    }();
    EXPECT_EQ(bool(result), expected) << (result ? "allowed" : result.error().message().toStdString());
    if (!result) {
        // The reason matters as much as the refusal. A missing document or a bad path would also
        // fail, and without this check it would pass for a denied role.
        EXPECT_EQ(result.error().code(), errorCodes::permissionDenied);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRoleAndCollection, SchoolRoleAccess, ::testing::ValuesIn(everyAccess()),
                         [](const ::testing::TestParamInfo<AccessCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a case
                             // name and insists that names are unique. Slashes, hyphens and
                             // underscores are removed from the collection, so the underscores
                             // that remain separate role, collection and access:
                             // "schools/school-a/inventory_items" becomes
                             // "schoolsschoolainventoryitems". Two rows that differ in nothing but
                             // those characters would clash.
                             QString collection = QString(info.param.row.collection).remove(QLatin1Char('/'));
                             collection.remove(QLatin1Char('-')).remove(QLatin1Char('_'));
                             return (userRoleName(info.param.role) + QLatin1Char('_') + collection +
                                     (info.param.access == Access::read ? QStringLiteral("_read")
                                                                        : QStringLiteral("_write")))
                                 .toStdString();
                         });

// Who of the school creates a new notice and its lifecycle for their school: those who send messages,
// and the stores' managers publishing their low-stock notices, who change no stored one.
class NoticeCreation : public SchoolRoleAccess {};

// Creating and changing are judged separately. A teacher may do both, an accountant neither, and
// an inventory manager may create a notice but not change a stored one, which is the case the
// general matrix cannot show.
TEST_P(NoticeCreation, SendersAndStorekeepersCreateForTheirSchoolOnly) {
    const AccessCase& c = GetParam();
    const DocumentDatabase caller = as(c.role);
    const bool creates = c.role == R::superAdmin || (messaging + storekeepers).contains(c.role);
    const bool changes = c.role == R::superAdmin || messaging.contains(c.role);
    const QString created = QStringLiteral("new-") + userRoleName(c.role);
    const DocumentMap own{{"schoolId", ownSchool}, {"title", "Low stock alert"}};
    // The id is new to the store, so this set is a creation. The update after it goes to the
    // document that set-up stored under "doc-1" for the same collection.
    EXPECT_EQ(bool(caller.collection(c.row.collection).doc(created).set(own)), creates) << "own school";
    EXPECT_EQ(bool(documentOf(caller, c.row.collection).update({{"title", "y"}})), changes) << "a stored one";
    // The operator is left out because it is bound to no school, so a notice of another school is
    // not foreign to it. For the others the id differs from the first one, which keeps this a
    // creation too and not a change of the notice just made.
    if (c.role != R::superAdmin) {
        const DocumentMap other{{"schoolId", "school-b"}, {"title", "Low stock alert"}};
        EXPECT_FALSE(caller.collection(c.row.collection).doc(created + "-b").set(other)) << "another school";
    }
}

// The lambda is called on the spot to build one case for each role and collection. The test takes
// only the role and the collection from it; the two sets and the access fill the struct and are
// not consulted.
INSTANTIATE_TEST_SUITE_P(EveryRole, NoticeCreation, ::testing::ValuesIn([] {
                             std::vector<AccessCase> cases;
                             for (UserRole role : allUserRoles())
                                 for (const char* collection : {"notices", "notice_lifecycle"})
                                     cases.push_back({role, {collection, everyone, messaging}, Access::write});
                             return cases;
                         }()),
                         [](const ::testing::TestParamInfo<AccessCase>& info) {
                             // The access is left out of the name, as each pair of role and
                             // collection occurs once in this suite.
                             return (userRoleName(info.param.role) + QLatin1Char('_') +
                                     QString(info.param.row.collection).remove(QLatin1Char('_')))
                                 .toStdString();
                         });

// Who creates their own employee record and its leave balance (id and owner their uid): HR's keepers, and
// the teachers who apply for leave (`leaveManage`) before HR has made one; only HR's keepers change it
// afterwards or make another's.
class OwnEmployeeRecordCreation : public SchoolRoleAccess {};

// The three attempts tell the roles apart. An HR manager succeeds at all of them, a teacher at the
// first alone, and an accountant, who may read these records, at none. Set-up stored its documents
// in these collections under "doc-1", so the caller's own id is still free.
TEST_P(OwnEmployeeRecordCreation, LeaveApplicantsCreateTheirOwnOnceAndHrKeepsIt) {
    const AccessCase& c = GetParam();
    const DocumentDatabase caller = as(c.role);
    const bool keeper = c.role == R::superAdmin || hrKeepers.contains(c.role);
    const bool creates = keeper || teachers.contains(c.role);
    const CollectionReference records = caller.collection(c.row.collection);
    const DocumentMap own{{"schoolId", ownSchool}, {"userId", callerUid}, {"casual", 12}};
    EXPECT_EQ(bool(records.doc(callerUid).set(own)), creates) << "their own";
    // The same data under the same id. For whoever passed the first attempt this now overwrites an
    // existing record, so a teacher who could create it is refused here. For a role refused
    // before, it is still a creation and is refused again.
    EXPECT_EQ(bool(records.doc(callerUid).set(own)), keeper) << "their own again";
    // Id and owner agree with each other here, so the record is well formed and simply belongs to
    // somebody other than the caller.
    const DocumentMap another{{"schoolId", ownSchool}, {"userId", "colleague-2"}, {"casual", 12}};
    EXPECT_EQ(bool(records.doc("colleague-2").set(another)), keeper) << "another's";
}

INSTANTIATE_TEST_SUITE_P(EveryRole, OwnEmployeeRecordCreation, ::testing::ValuesIn([] {
                             std::vector<AccessCase> cases;
                             for (UserRole role : allUserRoles())
                                 for (const char* collection : {"hr_employees", "hr_leave_balances"})
                                     cases.push_back({role, {collection, hrReaders, hrKeepers}, Access::write});
                             return cases;
                         }()),
                         [](const ::testing::TestParamInfo<AccessCase>& info) {
                             return (userRoleName(info.param.role) + QLatin1Char('_') +
                                     QString(info.param.row.collection).remove(QLatin1Char('_')))
                                 .toStdString();
                         });

// Asks the rules directly, with no store. A collection that has lost its row would otherwise be
// noticed only through the roles it shuts out.
TEST(TenantAccessRuleRows, EveryCollectionHasItsOwnRowAndAnyOtherIsThePlatformsAlone) {
    const TenantAccessRules rules(tenantAccessRuleTable());
    for (const CollectionRow& row : expectedRows) {
        const QString collection =
            QString(row.collection).replace(colleagueUid, "*").replace("room-1", "*").replace("/school-a/", "/*/");
        EXPECT_EQ(rules.ruleFor(row.collection).collection, collection) << row.collection;
    }
    // The name resembles "visitor_logs" and "visitor_entries" but equals no row, so it has to fall
    // to the platform. A lookup by similar beginning would give a school access it should not
    // have.
    EXPECT_EQ(rules.ruleFor("visitors").read, TenantReadAccess::platform);
    EXPECT_EQ(rules.ruleFor("visitors").write, TenantWriteAccess::platform);
}

// The store takes the first row a collection matches and the server's row-security policies come in the
// table's order, so the rows keep theirs whichever parts of the application contribute them.
TEST(TenantAccessRuleRows, RowsAndStoragePathFormsComeInTheirOrder) {
    // Written as patterns, with a star for an id. The comparison below takes the whole list at
    // once, so a row that is missing, added, doubled or moved fails the test, and a new rule must
    // be entered here at its exact place.
    const QStringList rowsInOrder{"schools",
                                  "school_profile",
                                  "school_settings",
                                  "settings",
                                  "academic_years",
                                  "classes",
                                  "sections",
                                  "subjects",
                                  "structure_name_claims",
                                  "terms",
                                  "exams",
                                  "events",
                                  "timetable_periods",
                                  "academic_events",
                                  "communication_config",
                                  "notices",
                                  "notice_lifecycle",
                                  "communication_queue",
                                  "communication_logs",
                                  "communication_campaigns",
                                  "message_templates",
                                  "ai_settings",
                                  "ai_secrets",
                                  "ai_usage_events",
                                  "ai_prompts",
                                  "school_gpt_conversations",
                                  "ai_conversations",
                                  "ai_quota_reservations",
                                  "audit_logs",
                                  "users",
                                  "users/*/tokens",
                                  "notifications",
                                  "saas_tenants",
                                  "saas_branches",
                                  "saas_branding",
                                  "saas_domains",
                                  "saas_usage_events",
                                  "saas_role_templates",
                                  "saas_onboarding",
                                  "saas_tenant_bootstrap",
                                  "students",
                                  "parents",
                                  "admissions",
                                  "admission_numbers",
                                  "academic_session_state",
                                  "teacher_assignments",
                                  "student_profile_extensions",
                                  "student_status_history",
                                  "student_transfers",
                                  "student_promotion_runs",
                                  "transfer_certificate_numbers",
                                  "admission_history",
                                  "teachers",
                                  "staff",
                                  "attendance",
                                  "homeworks",
                                  "homework_submissions",
                                  "fee_structures",
                                  "fee_ledgers",
                                  "fee_payments",
                                  "fee_receipts",
                                  "fee_receipt_sequences",
                                  "fee_concessions",
                                  "fee_late_fees",
                                  "payment_transactions",
                                  "payment_config",
                                  "student_marks",
                                  "examinations",
                                  "exam_schedules",
                                  "report_cards",
                                  "exam_marks_locks",
                                  "fin_accounts",
                                  "fin_journal_entries",
                                  "accounting_transactions",
                                  "hr_employees",
                                  "hr_leave_requests",
                                  "hr_leave_balances",
                                  "hr_holidays",
                                  "hr_departments",
                                  "hr_designations",
                                  "hr_salary_structures",
                                  "hr_payroll_runs",
                                  "hr_payslips",
                                  "hr_documents",
                                  "hr_crm_leads",
                                  "hr_performance_reviews",
                                  "salary_records",
                                  "library_books",
                                  "library_transactions",
                                  "library_renewals",
                                  "library_reservations",
                                  "chatRooms",
                                  "chatRooms/*/messages",
                                  "documents",
                                  "schools/*/inventory_items",
                                  "schools/*/inventory_categories",
                                  "schools/*/inventory_vendors",
                                  "schools/*/inventory_transactions",
                                  "schools/*/inventory_units",
                                  "schools/*/inventory_warehouses",
                                  "schools/*/purchase_entries",
                                  "inventory_fixed_assets",
                                  "transport_routes",
                                  "transport_vehicles",
                                  "transport_drivers",
                                  "transport_assignments",
                                  "transport_assignment_history",
                                  "transport_trip_logs",
                                  "reports",
                                  "school_stats",
                                  "activities",
                                  "platform_stats",
                                  "platform_activities",
                                  "transport_maintenance",
                                  "hostel_rooms",
                                  "visitor_logs",
                                  "visitor_entries",
                                  "visitor_gatepasses",
                                  "visitor_staffexits",
                                  "helpdesk_complaints",
                                  "helpdesk_service_requests",
                                  "helpdesk_suggestions",
                                  "support_tickets",
                                  "faqs",
                                  "deletion_log"};
    const TenantAccessRuleTable table = tenantAccessRuleTable();
    QStringList collections;
    for (const TenantAccessRule& rule : table.rules)
        collections << rule.collection;
    EXPECT_EQ(collections, rowsInOrder);
    QStringList storageForms;
    // Form and collection are joined by a space, so a single comparison covers the order of the
    // forms, their paths and the collection each one follows.
    for (const StorageAccessRule& storage : table.storageRules)
        storageForms << storage.pathForm + QLatin1Char(' ') + storage.collection;
    EXPECT_EQ(storageForms, QStringList({"homework_attachments/{school}/* homeworks",
                                         "homework_submissions/{school}/{person}/* homework_submissions",
                                         "hr/{school}/*/* hr_documents", "documents/{school}/*/* documents"}));
}

// A deletion log entry is written by those who write the deleted record's collection and read by those
// who read it, in its school; families, who read their own people's records only, read none.
TEST(TenantAccessRuleRows, DeletionLogEntriesFollowTheCollectionTheyName) {
    const auto backend = std::make_shared<MemoryDocumentDatabase>();
    backend->setAccessRules(std::make_shared<TenantAccessRules>(tenantAccessRuleTable()));
    const DocumentDatabase service(backend, serviceCallerIdentity());
    // The entry names the collection of the deleted record, and that field decides whose rights
    // apply. The school is a parameter so that the last check can name a foreign one.
    const auto entryOf = [](const char* collection, const QString& school) {
        return DocumentMap{{"collection", collection}, {"documentId", "r1"}, {"schoolId", school}, {"deletedBy", "u"}};
    };
    // These two entries serve the read cases, which pick one by collection. A read case for any
    // collection other than "students" would be sent to the fee entry, so a new one needs an entry
    // and a choice of its own.
    ASSERT_TRUE(service.collection("deletion_log").doc("students-a").set(entryOf("students", ownSchool)));
    ASSERT_TRUE(service.collection("deletion_log").doc("fees-a").set(entryOf("fee_payments", ownSchool)));
    struct EntryCase {
        UserRole role;
        const char* collection;
        Access access;
        bool allowed;
    };
    // The cases follow the matrix above. A teacher writes attendance but only reads students, so
    // may log a deletion of the first and not of the second. An accountant reads students and may
    // read their entries. A parent and a student are refused, although each may read some student
    // records.
    const EntryCase cases[] = {
        {R::teacher, "attendance", Access::write, true},      {R::teacher, "students", Access::write, false},
        {R::accountant, "fee_payments", Access::write, true}, {R::schoolAdmin, "students", Access::write, true},
        {R::accountant, "students", Access::read, true},      {R::teacher, "fee_payments", Access::read, false},
        {R::parent, "students", Access::read, false},         {R::student, "students", Access::read, false},
    };
    for (const EntryCase& c : cases) {
        // Adds role and collection to the failure messages of this round, which would otherwise
        // all point at the same line of the loop.
        SCOPED_TRACE(userRoleName(c.role).toStdString() + ' ' + c.collection);
        const DocumentDatabase db(backend, CallerIdentity{callerUid, userRoleString(c.role), ownSchool});
        // The store is shared by all the cases and the entry's id comes from school, collection
        // and document. Each allowed write therefore needs a collection of its own: a second one
        // for "students" would overwrite the entry of the first and no longer be a creation.
        const bool done =
            c.access == Access::write
                ? bool(deletionLogEntry(db, ownSchool, c.collection, "new").set(entryOf(c.collection, ownSchool)))
                : bool(db.collection("deletion_log")
                           .doc(QString(c.collection) == "students" ? "students-a" : "fees-a")
                           .get());
        EXPECT_EQ(done, c.allowed);
    }
    const DocumentDatabase admin(backend, CallerIdentity{callerUid, userRoleString(R::schoolAdmin), ownSchool});
    EXPECT_FALSE(admin.collection("deletion_log").doc("students-b").set(entryOf("students", "school-b")))
        << "another school's entry";
}

// An entry is kept under its school's id: another school's administrator cannot take the id of a
// deletion to come, so the school's own deletion still logs and succeeds.
TEST(TenantAccessRuleRows, NoSchoolClaimsTheDeletionLogIdOfAnother) {
    const auto backend = std::make_shared<MemoryDocumentDatabase>();
    backend->setAccessRules(std::make_shared<TenantAccessRules>(tenantAccessRuleTable()));
    // Begins with the whole of "school-a" on purpose of the check below: an id compared by its
    // beginning alone, without regard to where the school's part ends, would confuse the two
    // schools.
    const QString otherSchool = QStringLiteral("school-a0");
    ASSERT_TRUE(DocumentDatabase(backend, serviceCallerIdentity())
                    .collection("students")
                    .doc("x")
                    .set({{"schoolId", ownSchool}, {"name", "Asha"}}));
    const DocumentDatabase other(backend, CallerIdentity{colleagueUid, userRoleString(R::schoolAdmin), otherSchool});
    // The entry honestly names the writer's own school, yet its id is built from the other one.
    // Checking the schoolId field alone would let this through, so the id has to be judged as
    // well.
    EXPECT_FALSE(deletionLogEntry(other, ownSchool, "students", "x")
                     .set({{"collection", "students"}, {"documentId", "x"}, {"schoolId", otherSchool}}))
        << "the id of another school's deletion";
    EXPECT_TRUE(deletionLogEntry(other, otherSchool, "students", "x")
                    .set({{"collection", "students"}, {"documentId", "x"}, {"schoolId", otherSchool}}))
        << "its own, though its id begins with the other's";

    const DocumentDatabase admin(backend, CallerIdentity{callerUid, userRoleString(R::schoolAdmin), ownSchool});
    // The removal and its log entry go into one batch, so the result of the commit speaks for
    // both. The student stored at the start is what gets removed here.
    WriteBatch batch = admin.batch();
    removeWithLogEntry(batch, admin, ownSchool, "students", "x");
    const auto removed = batch.commit();
    ASSERT_TRUE(removed) << removed.error().message().toStdString();
    EXPECT_EQ(isLoggedDeleted(admin, ownSchool, "students", "x").value(), true);
}

// The global gateway configuration names no school: every signed-in user reads it by id, only the
// platform writes it, and a school cannot claim it by naming itself.
TEST(TenantAccessRuleRows, TheGlobalGatewayConfigurationIsReadByEveryoneAndWrittenByThePlatform) {
    const auto backend = std::make_shared<MemoryDocumentDatabase>();
    backend->setAccessRules(std::make_shared<TenantAccessRules>(tenantAccessRuleTable()));
    const DocumentDatabase service(backend, serviceCallerIdentity());
    // Stored without a schoolId, which is what makes it shared. The loop and the later checks keep
    // replacing this same document to try its different states.
    ASSERT_TRUE(service.collection("communication_config").doc("global").set({{"fcm", DocumentMap{}}}));
    for (UserRole role : allUserRoles()) {
        const DocumentDatabase caller(
            backend, CallerIdentity{callerUid, userRoleString(role), role == R::superAdmin ? QString() : ownSchool});
        const DocumentReference global = caller.collection("communication_config").doc("global");
        EXPECT_TRUE(global.get()) << userRoleName(role).toStdString();
        // A merge adds the school and keeps the other fields, which is how a school would make the
        // document its own. Only the operator may do it.
        EXPECT_EQ(bool(global.set({{"schoolId", ownSchool}}, SetOptions::merged())), role == R::superAdmin)
            << userRoleName(role).toStdString();
        // Puts the shared form back after each role. The operator's merge has just succeeded and
        // left a schoolId in the document, which would close it to roles of other schools; a plain
        // set replaces the whole document and so drops the field.
        ASSERT_TRUE(service.collection("communication_config").doc("global").set({{"fcm", DocumentMap{}}}));
    }
    // Names no school either, but stands under another id. It shows that a missing school does not
    // open a document by itself.
    ASSERT_TRUE(service.collection("communication_config").doc("claim").set({}));
    const DocumentDatabase admin(backend, CallerIdentity{callerUid, userRoleString(R::schoolAdmin), ownSchool});
    EXPECT_TRUE(admin.collection("communication_config").doc("global").get()) << "an empty school is none";
    EXPECT_FALSE(admin.collection("communication_config").doc("claim").get()) << "only the shared ids are open";
    // From here the document belongs to school-b, so the administrator of school-a loses it
    // although the id is still the shared one. Both conditions have to hold: the id and the
    // absence of a school.
    ASSERT_TRUE(service.collection("communication_config").doc("global").set({{"schoolId", "school-b"}}));
    EXPECT_FALSE(admin.collection("communication_config").doc("global").get()) << "once it names a school";
    const DocumentDatabase signedOut(backend, CallerIdentity{});
    // Clears the school again before the signed-out read. Otherwise the refusal could come from
    // the school-b left by the step above and would prove nothing about the caller.
    ASSERT_TRUE(service.collection("communication_config").doc("global").set({}));
    EXPECT_FALSE(signedOut.collection("communication_config").doc("global").get());
}

// A form whose collection has no row, or that names no school, would leave its files to the platform.
TEST(TenantAccessRuleRows, EveryStoragePathFormFollowsTheRowOfItsCollection) {
    const TenantAccessRuleTable table = tenantAccessRuleTable();
    const TenantAccessRules rules(table);
    // With an empty list the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(table.storageRules.empty());
    for (const StorageAccessRule& storage : table.storageRules) {
        // The rule found must bear the name that was asked for. A collection without a row gets
        // the general answer for unknown names, and the comparison exposes that.
        EXPECT_EQ(rules.ruleFor(storage.collection).collection, storage.collection) << storage.pathForm.toStdString();
        EXPECT_EQ(storage.pathForm.split(QLatin1Char('/')).count(storageSchoolSegment), 1)
            << storage.pathForm.toStdString();
    }
    // The employees' document files go with their records, under the school and employee.
    const auto hrFiles = std::find_if(table.storageRules.begin(), table.storageRules.end(),
                                      [](const StorageAccessRule& rule) { return rule.pathForm == "hr/{school}/*/*"; });
    // Stops the test if no form was found, since the end iterator must not be dereferenced on the
    // next line.
    ASSERT_NE(hrFiles, table.storageRules.end());
    EXPECT_EQ(hrFiles->collection, "hr_documents");
}

// What a user may change of profiles: their own push token and password-change time, and, as an
// administrator, the school's users without ever granting the platform operator's role.
struct ProfileWriteCase {
    const char* name;
    UserRole role;
    // The profile written to, not the writer. The caller is "caller-1" in every case, so this id
    // alone decides whether the write concerns their own profile or somebody else's.
    const char* uid;
    // The fields to be merged into the stored profile; whatever is not listed keeps its value and
    // is no part of the change.
    DocumentMap fields;
    bool allowed;
};

class ProfileWrites : public ::testing::TestWithParam<ProfileWriteCase> {};

TEST_P(ProfileWrites, ChangeOnlyWhatTheRoleMay) {
    const ProfileWriteCase& c = GetParam();
    auto backend = std::make_shared<MemoryDocumentDatabase>();
    backend->setAccessRules(std::make_shared<TenantAccessRules>(tenantAccessRuleTable()));
    const DocumentDatabase service(backend, serviceCallerIdentity());
    // The flag starts as true, so a case that sends false really changes something. The stored
    // role is that of the case, which keeps profile and identity in agreement.
    const DocumentMap own{{"schoolId", ownSchool}, {"role", userRoleString(c.role)}, {"mustChangePassword", true}};
    ASSERT_TRUE(service.collection("users").doc(callerUid).set(own));
    ASSERT_TRUE(service.collection("users").doc(colleagueUid).set({{"schoolId", ownSchool}, {"role", "teacher"}}));
    // Placed in the caller's own school, so that when an administrator is refused here the reason
    // is the operator's role and not a different school.
    ASSERT_TRUE(service.collection("users").doc("operator").set({{"schoolId", ownSchool}, {"role", "superadmin"}}));

    const DocumentDatabase db(backend, CallerIdentity{callerUid, userRoleString(c.role), ownSchool});
    // Merged, because a plain set would replace the profile and drop its role and school, turning
    // each case into a much larger change than the one it names.
    const auto written = db.collection("users").doc(c.uid).set(c.fields, SetOptions::merged());
    EXPECT_EQ(bool(written), c.allowed) << (written ? "allowed" : written.error().message().toStdString());
}

// Each refused case stands near an allowed one that differs in a single point, such as the same
// push token on one's own profile and on a colleague's. The temporary-password flag stays out of
// reach even together with the change time, and for an administrator on their own profile.
// "Super_Admin" must be recognised as the operator's role, so comparing exact text is not enough.
// Cases are named by position because their titles contain spaces, so inserting one renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrites,
    ::testing::Values(
        ProfileWriteCase{"own push token", R::student, "caller-1", {{"fcmToken", "t1"}}, true},
        ProfileWriteCase{"own password-change time", R::teacher, "caller-1", {{"passwordChangedAt", "now"}}, true},
        ProfileWriteCase{"own temporary-password flag", R::teacher, "caller-1", {{"mustChangePassword", false}}, false},
        ProfileWriteCase{"own flag, with the change time",
                         R::parent,
                         "caller-1",
                         {{"mustChangePassword", false}, {"passwordChangedAt", "now"}},
                         false},
        ProfileWriteCase{"own role", R::teacher, "caller-1", {{"role", "principal"}}, false},
        ProfileWriteCase{"own name", R::student, "caller-1", {{"firstName", "X"}}, false},
        ProfileWriteCase{"own school", R::accountant, "caller-1", {{"schoolId", "school-b"}}, false},
        ProfileWriteCase{"a colleague's push token", R::teacher, "colleague-1", {{"fcmToken", "t1"}}, false},
        ProfileWriteCase{"administrator renames a colleague", R::principal, "colleague-1", {{"firstName", "X"}}, true},
        ProfileWriteCase{
            "administrator clears own flag", R::schoolAdmin, "caller-1", {{"mustChangePassword", false}}, false},
        ProfileWriteCase{
            "administrator makes a colleague principal", R::schoolAdmin, "colleague-1", {{"role", "principal"}}, true},
        ProfileWriteCase{
            "administrator grants the platform role", R::schoolAdmin, "colleague-1", {{"role", "superadmin"}}, false},
        ProfileWriteCase{"administrator grants it in another spelling",
                         R::schoolAdmin,
                         "colleague-1",
                         {{"role", "Super_Admin"}},
                         false},
        ProfileWriteCase{
            "administrator edits the platform operator", R::schoolAdmin, "operator", {{"firstName", "X"}}, false},
        ProfileWriteCase{"administrator moves a colleague to another school",
                         R::schoolAdmin,
                         "colleague-1",
                         {{"schoolId", "school-b"}},
                         false}),
    [](const ::testing::TestParamInfo<ProfileWriteCase>& info) { return std::to_string(info.index); });

TEST(TenantAccessRuleRows, StartUpHandsTheTableToTheDocumentDatabase) {
    auto backend = std::make_shared<MemoryDocumentDatabase>();
    auto plugin = createMemoryDocumentDatabasePlugin(backend);
    PluginRegistry plugins;
    // The qualified name still finds the namespace although a local variable is also called
    // plugins, because a name before the double colon is looked up among namespaces and types
    // only.
    plugins.registerPlugin(plugins::documentDatabase, plugin);
    // Works through the registry, so the plugin must be registered first. The table is handed over
    // before the store is opened, and the reads below then depend on it having arrived.
    installTenantAccessRules(plugins);
    ASSERT_TRUE(plugin->open());

    const DocumentDatabase service(backend, serviceCallerIdentity());
    ASSERT_TRUE(service.collection("fee_payments").doc("p1").set({{"schoolId", ownSchool}, {"amount", 100}}));
    // Two roles of one school ask for the same document. Without a table they would get the same
    // answer, so the differing results of accountant and librarian show that the rules are in
    // force.
    const auto read = [&](UserRole role) {
        return bool(DocumentDatabase(backend, CallerIdentity{callerUid, userRoleString(role), ownSchool})
                        .collection("fee_payments")
                        .doc("p1")
                        .get());
    };
    EXPECT_TRUE(read(R::accountant));
    EXPECT_FALSE(read(R::librarian));
}

TEST(TenantAccessRuleRows, ParentsAndStudentsReadTheirOwnRecordsOnly) {
    auto backend = std::make_shared<MemoryDocumentDatabase>();
    auto plugin = createMemoryDocumentDatabasePlugin(backend);
    // Hands the table to the plugin directly, without the registry, before it is opened. The
    // plugin has the store at hand, which the rules need here to look up a parent's linked
    // children.
    plugin->setTenantAccessRules(tenantAccessRuleTable());
    ASSERT_TRUE(plugin->open());
    const DocumentDatabase service(backend, serviceCallerIdentity());
    // The third student has the same id as the caller. That makes it their own record when they
    // sign in as a student, and a stranger's when they sign in as a parent.
    for (const char* id : {"child-1", "child-2", "caller-1"})
        ASSERT_TRUE(service.collection("students").doc(id).set({{"schoolId", ownSchool}}));
    // A parent's record is kept under the parent's uid, and its list of linked students is what
    // opens the records of children. Only child-1 is on it; child-2 is the counterexample.
    ASSERT_TRUE(service.collection("parents").doc(callerUid).set(
        {{"schoolId", ownSchool}, {"linkedStudentIds", DocumentList{"child-1"}}}));

    const auto as = [&](UserRole role) {
        return DocumentDatabase(backend, CallerIdentity{callerUid, userRoleString(role), ownSchool});
    };
    const auto reads = [](const DocumentDatabase& db, const char* collection, const char* id) {
        return bool(db.collection(collection).doc(id).get());
    };
    EXPECT_TRUE(reads(as(R::parent), "parents", "caller-1")) << "the own parent record";
    EXPECT_TRUE(reads(as(R::parent), "students", "child-1"));
    EXPECT_FALSE(reads(as(R::parent), "students", "child-2"));
    // The id equals the parent's own uid, yet the record is a student's who is not linked. A rule
    // that compared ids without regard to role would let this through.
    EXPECT_FALSE(reads(as(R::parent), "students", "caller-1"));
    EXPECT_TRUE(reads(as(R::student), "students", "caller-1"));
    EXPECT_FALSE(reads(as(R::student), "students", "child-1"));
    // A query bounded by the school alone could return other families' children, so it is refused
    // as a whole and not cut down to the permitted records. Callers have to ask for single
    // records.
    for (UserRole role : {R::parent, R::student})
        EXPECT_FALSE(as(role).collection("students").whereEqualTo("schoolId", ownSchool).get())
            << userRoleName(role).toStdString();
    // The same query passes for a teacher, so it is the role that makes the difference above and
    // not the form of the query.
    EXPECT_TRUE(as(R::teacher).collection("students").whereEqualTo("schoolId", ownSchool).get());
}

// Attendance names its person in "targetId", marks and report cards in "studentId": a parent queries or reads those of
// a linked child, a student their own, and neither anyone else's (report cards once published, asked for as such).
TEST(TenantAccessRuleRows, ParentsAndStudentsReadOnlyTheirOwnPeoplesAttendanceAndMarks) {
    auto backend = std::make_shared<MemoryDocumentDatabase>();
    auto plugin = createMemoryDocumentDatabasePlugin(backend);
    plugin->setTenantAccessRules(tenantAccessRuleTable());
    ASSERT_TRUE(plugin->open());
    const DocumentDatabase service(backend, serviceCallerIdentity());
    // Links child-1 to the caller as a parent. The same uid serves as the student in the student
    // cases, where this record plays no part.
    ASSERT_TRUE(service.collection("parents").doc(callerUid).set(
        {{"schoolId", ownSchool}, {"linkedStudentIds", DocumentList{"child-1"}}}));
    // The field that names the person differs between the collections, so it is carried along with
    // each. The flag marks the one whose documents need the published status before a family may
    // see them.
    const struct {
        const char* collection;
        const char* personField;
        bool published;
    } collectionsOfPeople[] = {
        {"attendance", "targetId", false}, {"student_marks", "studentId", false}, {"report_cards", "studentId", true}};
    for (const auto& c : collectionsOfPeople)
        for (const char* person : {"child-1", "child-2", "caller-1"}) {
            // One document for each person in each collection, under an id such as
            // "attendance-of-child-1". The same pattern is used again to fetch it by id.
            DocumentMap data{{"schoolId", ownSchool}, {c.personField, person}};
            if (c.published) data.set("status", "Published");
            ASSERT_TRUE(
                service.collection(c.collection).doc(QStringLiteral("%1-of-%2").arg(c.collection, person)).set(data));
        }

    const auto as = [&](UserRole role) {
        return DocumentDatabase(backend, CallerIdentity{callerUid, userRoleString(role), ownSchool});
    };
    // The three persons cover a linked child, a stranger and the caller. A parent's own uid gives
    // nothing, as it is no linked child, and the teacher reads a student with whom there is no
    // link at all.
    const struct {
        UserRole role;
        const char* person;
        bool reads;
    } cases[] = {
        {R::parent, "child-1", true},   {R::parent, "child-2", false},  {R::parent, "caller-1", false},
        {R::student, "caller-1", true}, {R::student, "child-1", false}, {R::teacher, "child-2", true},
    };
    for (const auto& c : collectionsOfPeople) {
        for (const auto& k : cases) {
            const DocumentDatabase db = as(k.role);
            Query query =
                db.collection(c.collection).whereEqualTo("schoolId", ownSchool).whereEqualTo(c.personField, k.person);
            // The query has to state the condition itself. A family's query for report cards must
            // show by its filters that only published ones can come back; the store does not drop
            // the others silently.
            if (c.published) query = query.whereEqualTo("status", "Published");
            const auto byQuery = query.get();
            // The same record fetched directly. Query and single read have to agree, or one would
            // be a way around the other.
            const auto byId =
                db.collection(c.collection).doc(QStringLiteral("%1-of-%2").arg(c.collection, k.person)).get();
            EXPECT_EQ(bool(byQuery), k.reads)
                << c.collection << ' ' << userRoleName(k.role).toStdString() << ' ' << k.person;
            EXPECT_EQ(bool(byId), k.reads)
                << c.collection << ' ' << userRoleName(k.role).toStdString() << ' ' << k.person;
            if (byQuery) {
                // Exactly one was stored for this person in this collection, so a larger number
                // would mean that records of others slipped in.
                EXPECT_EQ(byQuery->size(), 1);
            }
        }
        // Without the person among the filters the query reaches the whole school, so both family
        // roles are refused even though one of their own records is in it.
        for (UserRole role : {R::parent, R::student})
            EXPECT_FALSE(as(role).collection(c.collection).whereEqualTo("schoolId", ownSchool).get())
                << c.collection << ' ' << userRoleName(role).toStdString();
    }
}

TEST(TenantAccessRuleRows, EveryUserReadsAndMarksReadTheirOwnNotificationsOnly) {
    auto backend = std::make_shared<MemoryDocumentDatabase>();
    backend->setAccessRules(std::make_shared<TenantAccessRules>(tenantAccessRuleTable()));
    const DocumentDatabase service(backend, serviceCallerIdentity());
    // The writer of incoming push messages names no school.
    ASSERT_TRUE(service.collection("notifications").doc("own").set({{"userId", callerUid}, {"isRead", false}}));
    ASSERT_TRUE(service.collection("notifications")
                    .doc("colleagues")
                    .set({{"userId", colleagueUid}, {"schoolId", ownSchool}, {"isRead", false}}));
    // The four roles share one uid and one store. After the first round the notification is
    // already marked as read, and the later updates repeat the same value and must still be
    // allowed.
    for (UserRole role : {R::teacher, R::accountant, R::parent, R::student}) {
        const DocumentDatabase db(backend, CallerIdentity{callerUid, userRoleString(role), ownSchool});
        const auto notifications = db.collection("notifications");
        const std::string who = userRoleName(role).toStdString();
        // The filter on the caller's uid is enough for the query, without a school, which matters
        // because the notification stored above has none.
        const auto own = notifications.whereEqualTo("userId", callerUid).get();
        ASSERT_TRUE(own) << who << ": " << own.error().message().toStdString();
        EXPECT_EQ(own->size(), 1) << who;
        EXPECT_TRUE(notifications.doc("own").update({{"isRead", true}})) << who;
        const auto others = notifications.doc("colleagues").update({{"isRead", true}});
        ASSERT_FALSE(others) << who;
        EXPECT_EQ(others.error().code(), errorCodes::permissionDenied);
    }
    // Read through the service identity, which may see the colleague's notification. It confirms
    // that the refused updates really left the stored value alone.
    EXPECT_EQ(service.collection("notifications").doc("colleagues").get()->get("isRead"), DocumentValue(false));
}

TEST(TenantAccessRuleRows, TheSchoolsStaffAddressNotificationsToItsUsersAndTheAddresseeAloneKeepsThem) {
    auto backend = std::make_shared<MemoryDocumentDatabase>();
    // Given the store as well as the table, because a rule here depends on another document: the
    // addressee's profile, which tells their school.
    backend->setAccessRules(tenantAccessRulesFor(backend, tenantAccessRuleTable()));
    const DocumentDatabase service(backend, serviceCallerIdentity());
    ASSERT_TRUE(service.collection("users").doc(colleagueUid).set({{"schoolId", ownSchool}, {"role", "parent"}}));
    // A profile of another school, so the refusal below is about the school. The "nobody-1" used
    // further on has no profile at all and tests the missing one.
    ASSERT_TRUE(service.collection("users").doc("elsewhere-1").set({{"schoolId", "school-b"}, {"role", "parent"}}));
    const DocumentMap toColleague{{"schoolId", ownSchool}, {"userId", colleagueUid}, {"isRead", false}};
    for (UserRole role : allUserRoles()) {
        // The operator is bound to no school and passes every rule, so the refusals below would
        // not hold for it. The count at the end leaves it out as well.
        if (role == R::superAdmin) continue;
        const DocumentDatabase db(backend, CallerIdentity{callerUid, userRoleString(role), ownSchool});
        const auto notifications = db.collection("notifications");
        const std::string who = userRoleName(role).toStdString();
        const bool staffMember = !families.contains(role);
        // One id for each role, so every send is a creation. A shared id would make the second
        // sender change a notification that already belongs to the addressee.
        const QString sent = QStringLiteral("to-colleague-from-") + userRoleString(role);
        EXPECT_EQ(bool(notifications.doc(sent).set(toColleague)), staffMember) << who;
        EXPECT_FALSE(notifications.doc("to-elsewhere").set({{"schoolId", ownSchool}, {"userId", "elsewhere-1"}}))
            << who << ": the addressee is of another school";
        EXPECT_FALSE(notifications.doc("to-nobody").set({{"schoolId", ownSchool}, {"userId", "nobody-1"}})) << who;
        // Families may not write to others but may keep a notification of their own, so this is
        // expected of every school role.
        EXPECT_TRUE(notifications.doc(QStringLiteral("own-") + userRoleString(role))
                        .set({{"schoolId", ownSchool}, {"userId", callerUid}}))
            << who << ": one for themselves";
        if (!staffMember) continue;
        // Sent, it is the addressee's: the sender neither reads, changes nor removes it.
        EXPECT_FALSE(notifications.doc(sent).get()) << who;
        EXPECT_FALSE(notifications.doc(sent).update({{"isRead", true}})) << who;
        EXPECT_FALSE(notifications.doc(sent).remove()) << who;
    }
    const DocumentDatabase addressee(backend, CallerIdentity{colleagueUid, userRoleString(R::parent), ownSchool});
    const auto received = addressee.collection("notifications").whereEqualTo("userId", colleagueUid).get();
    ASSERT_TRUE(received);
    // One from each school role that is not a family's. With the fourteen roles grouped at the top
    // and the operator, that is 15 - 1 - 2 = 12. Refused ones were not stored, and those the
    // senders kept for themselves carry another uid, so neither are counted.
    EXPECT_EQ(received->size(), qsizetype(allUserRoles().size() - 1 - families.size()));
    EXPECT_TRUE(addressee.collection("notifications").doc("to-colleague-from-accountant").update({{"isRead", true}}));
}

TEST(TenantAccessRuleRows, AStudentReadsAndMarksOnlyTheirOwnSubmissionsOfTheirOwnSchool) {
    auto backend = std::make_shared<MemoryDocumentDatabase>();
    backend->setAccessRules(std::make_shared<TenantAccessRules>(tenantAccessRuleTable()));
    const DocumentDatabase service(backend, serviceCallerIdentity());
    const auto submissions = service.collection("homework_submissions");
    ASSERT_TRUE(submissions.doc("own").set({{"schoolId", ownSchool}, {"studentId", callerUid}, {"status", "pending"}}));
    ASSERT_TRUE(
        submissions.doc("other").set({{"schoolId", ownSchool}, {"studentId", colleagueUid}, {"status", "pending"}}));
    // Carries the caller's own student id but another school, so a match on the student alone
    // would be one too many. The student's query must not count it, and the teacher below must be
    // refused it.
    ASSERT_TRUE(
        submissions.doc("elsewhere").set({{"schoolId", "school-b"}, {"studentId", callerUid}, {"status", "pending"}}));

    // Signs in with the uid that two of the three submissions name. The query filters by school
    // and student, which leaves exactly one.
    const DocumentDatabase student(backend, CallerIdentity{callerUid, userRoleString(R::student), ownSchool});
    const auto own = student.collection("homework_submissions")
                         .whereEqualTo("schoolId", ownSchool)
                         .whereEqualTo("studentId", callerUid)
                         .get();
    ASSERT_TRUE(own) << own.error().message().toStdString();
    EXPECT_EQ(own->size(), 1);
    EXPECT_TRUE(student.collection("homework_submissions").doc("own").update({{"status", "completed"}}));
    EXPECT_FALSE(student.collection("homework_submissions").doc("other").get());
    EXPECT_FALSE(student.collection("homework_submissions").doc("other").update({{"status", "completed"}}));

    // The teacher works on the submission the student was just refused, which shows that the role
    // opens it. The school still limits the teacher, as the last checks show.
    const DocumentDatabase teacher(backend, CallerIdentity{colleagueUid, userRoleString(R::teacher), ownSchool});
    EXPECT_TRUE(teacher.collection("homework_submissions").doc("other").update({{"status", "graded"}}));
    const auto elsewhere = teacher.collection("homework_submissions").doc("elsewhere").get();
    ASSERT_FALSE(elsewhere) << "another school's submission";
    EXPECT_EQ(elsewhere.error().code(), errorCodes::permissionDenied);
    EXPECT_FALSE(teacher.collection("homework_submissions").doc("elsewhere").update({{"status", "graded"}}));
}

// A parent marks the homework of a linked child as the child would; neither of them touches the grade.
TEST(TenantAccessRuleRows, FamiliesChangeOnlyTheStudentsSideOfTheirOwnSubmissions) {
    auto backend = std::make_shared<MemoryDocumentDatabase>();
    // The store is passed in so that the rules can find the parent's record and the children
    // linked in it.
    backend->setAccessRules(tenantAccessRulesFor(backend, tenantAccessRuleTable()));
    const DocumentDatabase service(backend, serviceCallerIdentity());
    const QString childUid = QStringLiteral("child-1");
    ASSERT_TRUE(service.collection("parents").doc(callerUid).set(
        {{"schoolId", ownSchool}, {"linkedStudentIds", DocumentList{childUid}}}));
    const auto submissions = service.collection("homework_submissions");
    // The grade is stored as null so that the last check can tell an untouched field from one that
    // a refused write has changed.
    ASSERT_TRUE(submissions.doc("child").set(
        {{"schoolId", ownSchool}, {"studentId", childUid}, {"status", "pending"}, {"grade", nullptr}}));
    ASSERT_TRUE(submissions.doc("schoolmate")
                    .set({{"schoolId", ownSchool}, {"studentId", colleagueUid}, {"status", "pending"}}));

    const DocumentDatabase parent(backend, CallerIdentity{callerUid, userRoleString(R::parent), ownSchool});
    const DocumentDatabase child(backend, CallerIdentity{childUid, userRoleString(R::student), ownSchool});
    // Only describes the query; it runs when get is called on it. It names both school and child,
    // which is what a parent's query needs to be accepted.
    const auto ofChild = parent.collection("homework_submissions")
                             .whereEqualTo("schoolId", ownSchool)
                             .whereEqualTo("studentId", childUid);
    ASSERT_TRUE(ofChild.get()) << "the linked child's submissions";
    EXPECT_FALSE(parent.collection("homework_submissions").whereEqualTo("schoolId", ownSchool).get())
        << "the whole school's submissions";

    // Counts a failure only when permission was denied, so a mistake in the test, such as a wrong
    // id, cannot pass for a refusal.
    const auto refused = [](const PlatformResult<void>& result) {
        return !result && result.error().code() == errorCodes::permissionDenied;
    };
    // The status and the student's remarks are the student's side of a submission. Parent and
    // child send the same update, so the two checks show equal rights.
    const auto marking = DocumentMap{{"status", "completed"}, {"studentRemarks", "Done"}};
    EXPECT_TRUE(parent.collection("homework_submissions").doc("child").update(marking));
    EXPECT_TRUE(child.collection("homework_submissions").doc("child").update(marking));
    EXPECT_TRUE(
        parent.collection("homework_submissions")
            .doc("new")
            .set({{"schoolId", ownSchool}, {"studentId", childUid}, {"homeworkId", "hw-2"}, {"status", "completed"}}))
        << "a first marking creates the submission";
    EXPECT_TRUE(refused(parent.collection("homework_submissions").doc("schoolmate").update(marking)));
    // The submission is the child's own and the field is the teacher's, so the refusal has to come
    // from looking at which fields change and not only at whose document it is.
    EXPECT_TRUE(refused(child.collection("homework_submissions").doc("child").update({{"grade", "A+"}})));
    EXPECT_TRUE(refused(parent.collection("homework_submissions").doc("child").update({{"teacherRemarks", "Great"}})));
    // The submission is the linked child's before this update and would be a schoolmate's after
    // it. Judging the stored document alone would let a parent hand it over.
    EXPECT_TRUE(refused(parent.collection("homework_submissions").doc("child").update({{"studentId", colleagueUid}})));
    EXPECT_TRUE(refused(parent.collection("homework_submissions").doc("child").remove()));
    // The child is linked and the fields are permitted ones; the foreign school is enough to
    // refuse the creation.
    EXPECT_TRUE(refused(parent.collection("homework_submissions")
                            .doc("elsewhere")
                            .set({{"schoolId", "school-b"}, {"studentId", childUid}, {"status", "completed"}})))
        << "a submission in another school";
    // An empty value equals the null stored at the start, so the refused grade did not reach the
    // document.
    EXPECT_EQ(service.collection("homework_submissions").doc("child").get()->get("grade"), DocumentValue());
}

} // namespace
} // namespace morvik
