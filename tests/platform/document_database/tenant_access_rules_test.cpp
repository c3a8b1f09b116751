#include "document_database/tenant_access_rules.h"
#include "document_database_fixture.h"

#include "support/event_loop.h"

#include <functional>
#include <tuple>

namespace morvik::testing {
namespace {

const CallerIdentity teacherOfA{"teacher-a", "teacher", "school-a"};
const CallerIdentity superAdmin{"root", "superadmin", ""};
const CallerIdentity adminOfA{"admin-a", "schooladmin", "school-a"};
const CallerIdentity studentOfA{"student-a", "student", "school-a"};
const CallerIdentity nobody{};
const CallerIdentity signedInWithoutProfile{"fresh", "", ""};

// A small table in the shape the application hands over: teachers teach (homework, students) and
// administrators also keep the school's books and records.
TenantAccessRule row(const char* collection, QStringList read, QStringList write) {
    TenantAccessRule rule;
    rule.collection = collection;
    rule.scopeField = "schoolId";
    rule.readPermissions = std::move(read);
    rule.writePermissions = std::move(write);
    return rule;
}

TenantAccessRuleTable fixtureTable() {
    TenantAccessRule schools = row("schools", {"member"}, {"schoolManage"});
    schools.scope = TenantScope::documentId;
    schools.read = TenantReadAccess::schoolOrSignIn;
    schools.signInLookupFields = schools.signInVisibleFields = {"schoolCode"};
    TenantAccessRule profile = row("school_profile", {"member"}, {"schoolManage"});
    profile.scope = TenantScope::documentId;
    TenantAccessRule users = row("users", {"member"}, {"userManage"});
    users.read = TenantReadAccess::ownProfileOrSchool;
    users.write = TenantWriteAccess::ownProfile;
    users.ownerEditableFields = {"fcmToken", "passwordChangedAt"};
    users.roleField = "role";
    // As the application's: the addressee's alone, created for a user of the school by its staff.
    TenantAccessRule notifications = row("notifications", {}, {"notify"});
    notifications.read = TenantReadAccess::ownerOrSchool;
    notifications.write = TenantWriteAccess::ownerOrSchoolCreates;
    notifications.ownerField = "userId";
    notifications.addresseeCollection = "users";
    TenantAccessRule tokens = row("users/*/tokens", {}, {});
    tokens.read = TenantReadAccess::ownerOrSchool;
    tokens.write = TenantWriteAccess::ownerOrSchool;
    tokens.ownerField = parentDocumentOwner;
    TenantAccessRule tenants = row("saas_tenants", {"member"}, {});
    tenants.read = TenantReadAccess::schoolOrSignIn;
    tenants.write = TenantWriteAccess::platform;
    tenants.signInLookupFields = {"schoolCode", "schoolId"};
    tenants.signInVisibleFields = {"schoolCode", "schoolId", "status"};
    TenantAccessRule bootstrap = row("saas_tenant_bootstrap", {}, {});
    bootstrap.read = TenantReadAccess::platform;
    bootstrap.write = TenantWriteAccess::platform;
    TenantAccessRule students = row("students", {"studentRead"}, {"studentManage"});
    students.read = TenantReadAccess::ownerOrSchool;
    students.ownerField = documentIdOwner;
    // One document of no school that every school falls back to.
    TenantAccessRule settings = row("gateway_settings", {"member"}, {"schoolManage"});
    settings.sharedDocumentIds = {"global"};
    // As the application's notices: every reader of the school adds themselves to the read receipts.
    TenantAccessRule notices = row("notices", {"member"}, {"noticeManage"});
    notices.write = TenantWriteAccess::schoolOrOwnReceipt;
    notices.receiptField = "readReceipts";
    // As the application's prompt library: kept by the platform, read by every signed-in user.
    TenantAccessRule library = row("prompt_library", {}, {});
    library.read = TenantReadAccess::signedIn;
    library.write = TenantWriteAccess::platform;
    return TenantAccessRuleTable{{schools, profile, users, notifications, tokens, tenants, bootstrap, students,
                                  settings, notices, library, row("homeworks", {"member"}, {"homeworkManage"}),
                                  row("fee_payments", {"feesManage"}, {"feesManage"}),
                                  row("chatRooms/*/messages", {"member"}, {"member"})},
                                 {{"teacher", {"member", "studentRead", "homeworkManage", "notify"}},
                                  {"schooladmin",
                                   {"member", "studentRead", "studentManage", "homeworkManage", "feesManage",
                                    "schoolManage", "userManage", "notify", "noticeManage"}},
                                  {"student", {"member"}}}};
}

PlatformResult<void> succeeded(const auto& result) {
    if (!result) return result.error();
    return {};
}

struct AccessCase {
    const char* name;
    CallerIdentity caller;
    std::function<PlatformResult<void>(const DocumentDatabase&)> operation;
    bool allowed;
};

class TenantIsolation : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override {
        backend_ = GetParam().make(folder_.path(), [] { return Timestamp::fromMicrosSinceEpoch(1'000'000); });
        ASSERT_TRUE(backend_);
        // The data is laid down by the service, which the rules let through.
        backend_->setAccessRules(tenantAccessRulesFor(backend_, fixtureTable()));
        DocumentDatabase service(backend_, serviceCallerIdentity());
        for (const auto& [collection, id, data] : std::vector<std::tuple<QString, QString, DocumentMap>>{
                 {"students", "student-a", {{"schoolId", "school-a"}, {"name", "Asha"}}},
                 {"students", "student-b", {{"schoolId", "school-b"}, {"name", "Bilal"}}},
                 {"students", "student-a2", {{"schoolId", "school-a"}, {"name", "Chetan"}}},
                 {"schools", "school-a", {{"schoolCode", "SCHA"}}},
                 {"schools", "school-b", {{"schoolCode", "SCHB"}}},
                 {"school_profile", "school-b", {{"name", "Beta School"}}},
                 {"homeworks", "hw-a", {{"schoolId", "school-a"}, {"subject", "Maths"}}},
                 {"saas_tenants", "tenant-a", {{"schoolId", "school-a"}, {"schoolCode", "SCHA"}, {"status", "active"}}},
                 {"saas_tenants", "tenant-b", {{"schoolId", "school-b"}, {"schoolCode", "SCHB"}, {"status", "active"}}},
                 {"saas_tenant_bootstrap", "tenant-a", {{"schoolId", "school-a"}, {"adminTempPassword", "x"}}},
                 {"users", "teacher-a", {{"schoolId", "school-a"}, {"role", "teacher"}}},
                 {"users", "admin-a", {{"schoolId", "school-a"}, {"role", "schooladmin"}}},
                 {"users", "teacher-b", {{"schoolId", "school-b"}, {"role", "teacher"}}},
                 {"users", "parent-a", {{"schoolId", "school-a"}, {"role", "parent"}}},
                 {"users", "parent-b", {{"schoolId", "school-b"}, {"role", "parent"}}},
                 {"chatRooms/room-b/messages", "m1", {{"schoolId", "school-b"}, {"text", "hi"}}},
                 {"notifications", "note-a", {{"userId", "teacher-a"}, {"isRead", false}}},
                 {"notifications", "note-b", {{"userId", "teacher-b"}, {"schoolId", "school-b"}}},
                 {"notifications", "note-parent-a", {{"userId", "parent-a"}, {"schoolId", "school-a"}}},
                 {"users/teacher-b/tokens", "token-b", {{"token", "token-b"}, {"schoolId", nullptr}}},
                 {"gateway_settings", "global", {{"retries", 3}}},
                 {"gateway_settings", "school-b", {{"schoolId", "school-b"}, {"retries", 5}}},
                 {"gateway_settings", "orphan", {{"retries", 1}}},
                 {"notices",
                  "notice-a",
                  {{"schoolId", "school-a"}, {"title", "Drill"}, {"readReceipts", DocumentList{"admin-a"}}}},
                 {"notices", "notice-bare-a", {{"schoolId", "school-a"}, {"title", "Bare"}}},
                 {"notices",
                  "notice-b",
                  {{"schoolId", "school-b"}, {"title", "Other"}, {"readReceipts", DocumentList{}}}},
             })
            ASSERT_TRUE(service.collection(collection).doc(id).set(data)) << collection.toStdString();
    }

    DocumentDatabase as(const CallerIdentity& caller) const { return DocumentDatabase(backend_, caller); }

    void expectCases(const std::vector<AccessCase>& cases) const {
        for (const auto& each : cases) {
            SCOPED_TRACE(each.name);
            const auto result = each.operation(as(each.caller));
            if (each.allowed) {
                EXPECT_TRUE(result) << result.error().message().toStdString();
            } else {
                ASSERT_FALSE(result);
                // A caller without identity is told to sign in; a signed-in one lacks the right.
                EXPECT_EQ(result.error().code(),
                          each.caller.isAuthenticated() ? errorCodes::permissionDenied : errorCodes::unauthenticated);
            }
        }
    }

    TemporaryFolder folder_;
    std::shared_ptr<DocumentDatabaseBackend> backend_;
};

PlatformResult<void> readStudentOfB(const DocumentDatabase& db) {
    return succeeded(db.collection("students").doc("student-b").get());
}
PlatformResult<void> queryAllStudents(const DocumentDatabase& db) {
    return succeeded(db.collection("students").get());
}
PlatformResult<void> writeFeeOfB(const DocumentDatabase& db) {
    return db.collection("fee_payments").doc("fee-b").set({{"schoolId", "school-b"}, {"amount", 1200}});
}

TEST_P(TenantIsolation, SchoolUserStaysInsideTheirSchoolWhileTheSuperAdministratorReachesEvery) {
    expectCases({
        {"teacher reads a student of another school", teacherOfA, readStudentOfB, false},
        {"teacher queries students without a school filter", teacherOfA, queryAllStudents, false},
        {"teacher queries without a school filter though every document is the own school's", teacherOfA,
         [](const DocumentDatabase& db) { return succeeded(db.collection("homeworks").get()); }, false},
        {"teacher lists the tenants though the page holds only the own one", teacherOfA,
         [](const DocumentDatabase& db) { return succeeded(db.collection("saas_tenants").limit(1).get()); }, false},
        {"teacher finds tenants by code without the sign-in look-up's limit", teacherOfA,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("saas_tenants").whereEqualTo("schoolCode", "SCHA").get());
         },
         false},
        {"teacher looks up another school by its code", teacherOfA,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("schools").whereEqualTo("schoolCode", "SCHB").limit(1).get());
         },
         false},
        {"teacher looks up the own school by its code", teacherOfA,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("schools").whereEqualTo("schoolCode", "SCHA").limit(1).get());
         },
         true},
        {"teacher lists the own school's tenants", teacherOfA,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("saas_tenants").whereEqualTo("schoolId", "school-a").get());
         },
         true},
        {"teacher queries another school's documents by filter", teacherOfA,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("homeworks").whereEqualTo("schoolId", "school-b").get());
         },
         false},
        {"teacher queries the own school with a further filter", teacherOfA,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("homeworks")
                                  .whereEqualTo("subject", "Maths")
                                  .whereEqualTo("schoolId", "school-a")
                                  .get());
         },
         true},
        {"teacher queries the colleagues' profiles", teacherOfA,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("users").whereEqualTo("schoolId", "school-a").get());
         },
         true},
        {"teacher counts students without a school filter", teacherOfA,
         [](const DocumentDatabase& db) { return succeeded(db.collection("students").count()); }, false},
        {"teacher writes a fee of another school", teacherOfA, writeFeeOfB, false},
        {"teacher moves an own student to another school", teacherOfA,
         [](const DocumentDatabase& db) {
             return db.collection("students").doc("student-a").update({{"schoolId", "school-b"}});
         },
         false},
        {"teacher deletes a student of another school", teacherOfA,
         [](const DocumentDatabase& db) { return db.collection("students").doc("student-b").remove(); }, false},
        {"teacher reads a message of another school's chat room", teacherOfA,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("chatRooms/room-b/messages").doc("m1").get());
         },
         false},
        {"teacher reads an own student", teacherOfA,
         [](const DocumentDatabase& db) { return succeeded(db.collection("students").doc("student-a").get()); }, true},
        {"teacher queries the own school's students", teacherOfA,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("students").whereEqualTo("schoolId", "school-a").get());
         },
         true},
        {"teacher writes a homework of the own school", teacherOfA,
         [](const DocumentDatabase& db) {
             return db.collection("homeworks").doc("hw-b").set({{"schoolId", "school-a"}, {"subject", "Art"}});
         },
         true},
        {"teacher reads a document that does not exist", teacherOfA,
         [](const DocumentDatabase& db) { return succeeded(db.collection("students").doc("ghost").get()); }, true},
        {"super administrator reads a student of another school", superAdmin, readStudentOfB, true},
        {"super administrator queries every student", superAdmin, queryAllStudents, true},
        {"super administrator writes a fee of any school", superAdmin, writeFeeOfB, true},
    });
}

TEST_P(TenantIsolation, SchoolDocumentsAndProfilesFollowTheSchool) {
    expectCases({
        {"own school document", teacherOfA,
         [](const DocumentDatabase& db) { return succeeded(db.collection("schools").doc("school-a").get()); }, true},
        {"another school's document", teacherOfA,
         [](const DocumentDatabase& db) { return succeeded(db.collection("schools").doc("school-b").get()); }, false},
        {"another school's profile document, named by its id", teacherOfA,
         [](const DocumentDatabase& db) { return succeeded(db.collection("school_profile").limit(1).get()); }, false},
        {"own profile", teacherOfA,
         [](const DocumentDatabase& db) { return succeeded(db.collection("users").doc("teacher-a").get()); }, true},
        {"a colleague's profile", teacherOfA,
         [](const DocumentDatabase& db) { return succeeded(db.collection("users").doc("admin-a").get()); }, true},
        {"another school's profile", teacherOfA,
         [](const DocumentDatabase& db) { return succeeded(db.collection("users").doc("teacher-b").get()); }, false},
        {"own profile clears the password flag", teacherOfA,
         [](const DocumentDatabase& db) {
             return db.collection("users").doc("teacher-a").set({{"mustChangePassword", false}}, SetOptions::merged());
         },
         false},
        {"own profile keeps its push token", teacherOfA,
         [](const DocumentDatabase& db) {
             return db.collection("users").doc("teacher-a").set({{"fcmToken", "t1"}}, SetOptions::merged());
         },
         true},
        {"own profile raises its role", teacherOfA,
         [](const DocumentDatabase& db) {
             return db.collection("users").doc("teacher-a").update({{"role", "superadmin"}});
         },
         false},
        {"own profile moves to another school", teacherOfA,
         [](const DocumentDatabase& db) {
             return db.collection("users").doc("teacher-a").update({{"schoolId", "school-b"}});
         },
         false},
        {"a colleague's profile is not writable", teacherOfA,
         [](const DocumentDatabase& db) {
             return db.collection("users").doc("admin-a").update({{"firstName", "X"}});
         },
         false},
        {"own tenant reads", teacherOfA,
         [](const DocumentDatabase& db) { return succeeded(db.collection("saas_tenants").doc("tenant-a").get()); },
         true},
        {"own tenant's suspension is the platform's to change", teacherOfA,
         [](const DocumentDatabase& db) {
             return db.collection("saas_tenants").doc("tenant-a").update({{"status", "active"}});
         },
         false},
        {"the bootstrap record with temporary passwords", teacherOfA,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("saas_tenant_bootstrap").doc("tenant-a").get());
         },
         false},
        {"super administrator reads the bootstrap record", superAdmin,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("saas_tenant_bootstrap").doc("tenant-a").get());
         },
         true},
    });
}

TEST_P(TenantIsolation, SharedDocumentsOfNoSchoolAreEveryonesToReadAndThePlatformsToWrite) {
    const auto readSettings = [](const char* id) {
        return [id](const DocumentDatabase& db) { return succeeded(db.collection("gateway_settings").doc(id).get()); };
    };
    const auto claimGlobal = [](const DocumentDatabase& db) {
        return db.collection("gateway_settings").doc("global").set({{"schoolId", "school-a"}, {"retries", 9}});
    };
    expectCases({
        {"a teacher reads the shared document", teacherOfA, readSettings("global"), true},
        {"so does a student, whose role holds no row permission to write", studentOfA, readSettings("global"), true},
        {"nobody signed in does not", nobody, readSettings("global"), false},
        {"a caller without a profile does not", signedInWithoutProfile, readSettings("global"), false},
        {"another school's document stays closed", teacherOfA, readSettings("school-b"), false},
        {"a document of no school that is not shared stays the platform's", adminOfA, readSettings("orphan"), false},
        {"an administrator does not claim it for the school", adminOfA, claimGlobal, false},
        {"nor changes it", adminOfA,
         [](const DocumentDatabase& db) {
             return db.collection("gateway_settings").doc("global").update({{"retries", 1}});
         },
         false},
        {"the super administrator writes it", superAdmin, claimGlobal, true},
        {"once it names a school it is that school's alone", studentOfA, readSettings("global"), true},
    });
    DocumentDatabase service(backend_, serviceCallerIdentity());
    ASSERT_TRUE(service.collection("gateway_settings").doc("global").set({{"schoolId", "school-b"}}));
    expectCases({{"named for another school", teacherOfA, readSettings("global"), false}});
}

TEST_P(TenantIsolation, ARowOfEverySignedInUserIsReadByAnyProfileAndWrittenByThePlatformAlone) {
    DocumentDatabase service(backend_, serviceCallerIdentity());
    ASSERT_TRUE(service.collection("prompt_library").doc("p-1").set({{"body", "core"}}));
    ASSERT_TRUE(service.collection("prompt_library").doc("p-2").set({{"body", "b"}, {"schoolId", "school-b"}}));
    const auto queryAll = [](const DocumentDatabase& db) { return succeeded(db.collection("prompt_library").get()); };
    const auto write = [](const DocumentDatabase& db) {
        return db.collection("prompt_library").doc("p-3").set({{"body", "mine"}, {"schoolId", "school-a"}});
    };
    expectCases({
        {"a teacher queries the whole library", teacherOfA, queryAll, true},
        {"a student reads another school's record by id", studentOfA,
         [](const DocumentDatabase& db) { return succeeded(db.collection("prompt_library").doc("p-2").get()); }, true},
        {"a caller without a profile does not", signedInWithoutProfile, queryAll, false},
        {"nobody signed in does not", nobody, queryAll, false},
        {"an administrator does not write it", adminOfA, write, false},
        {"the super administrator does", superAdmin, write, true},
    });
}

TEST_P(TenantIsolation, InsideTheSchoolTheRoleMustHoldARowsPermission) {
    const auto writeFeeOfA = [](const DocumentDatabase& db) {
        return db.collection("fee_payments").doc("fee-a").set({{"schoolId", "school-a"}, {"amount", 900}});
    };
    const auto queryFeesOfA = [](const DocumentDatabase& db) {
        return succeeded(db.collection("fee_payments").whereEqualTo("schoolId", "school-a").get());
    };
    const auto renameSchoolA = [](const DocumentDatabase& db) {
        return db.collection("schools").doc("school-a").update({{"name", "Alpha"}});
    };
    expectCases({
        {"teacher writes a fee of the own school", teacherOfA, writeFeeOfA, false},
        {"teacher queries the own school's fees", teacherOfA, queryFeesOfA, false},
        {"teacher reads a fee of the own school that does not exist", teacherOfA,
         [](const DocumentDatabase& db) { return succeeded(db.collection("fee_payments").doc("ghost").get()); }, false},
        {"administrator writes a fee of the own school", adminOfA, writeFeeOfA, true},
        {"administrator queries the own school's fees", adminOfA, queryFeesOfA, true},
        {"the role in another spelling is no role", CallerIdentity{"admin-a", " School_Admin", "school-a"}, writeFeeOfA,
         false},
        {"nor is a tabbed one", CallerIdentity{"admin-a", "\tschooladmin", "school-a"}, writeFeeOfA, false},
        {"a role the table does not know", CallerIdentity{"x", "janitor", "school-a"},
         [](const DocumentDatabase& db) { return succeeded(db.collection("homeworks").doc("hw-a").get()); }, false},
        {"teacher changes the school record", teacherOfA, renameSchoolA, false},
        {"administrator changes the school record", adminOfA, renameSchoolA, true},
        {"administrator changes another school's record", adminOfA,
         [](const DocumentDatabase& db) {
             return db.collection("schools").doc("school-b").update({{"x", 1}});
         },
         false},
        {"administrator sets a colleague's role", adminOfA,
         [](const DocumentDatabase& db) {
             return db.collection("users").doc("teacher-a").update({{"role", "principal"}});
         },
         true},
        {"administrator grants the platform role", adminOfA,
         [](const DocumentDatabase& db) {
             return db.collection("users").doc("teacher-a").update({{"role", "SuperAdmin"}});
         },
         false},
        {"student reads the own record", studentOfA,
         [](const DocumentDatabase& db) { return succeeded(db.collection("students").doc("student-a").get()); }, true},
        {"student reads a schoolmate's record", studentOfA,
         [](const DocumentDatabase& db) { return succeeded(db.collection("students").doc("student-a2").get()); },
         false},
        {"student lists the school's students", studentOfA,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("students").whereEqualTo("schoolId", "school-a").get());
         },
         false},
        {"student changes the own record", studentOfA,
         [](const DocumentDatabase& db) {
             return db.collection("students").doc("student-a").update({{"name", "X"}});
         },
         false},
    });
}

TEST_P(TenantIsolation, UsersOwnTheirNotificationsAndPushTokensWhateverSchoolTheyName) {
    expectCases({
        {"own notification without a school", teacherOfA,
         [](const DocumentDatabase& db) { return succeeded(db.collection("notifications").doc("note-a").get()); },
         true},
        {"own notifications by a query on the owner", teacherOfA,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("notifications").whereEqualTo("userId", "teacher-a").get());
         },
         true},
        {"someone else's notifications by a query on their uid", teacherOfA,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("notifications").whereEqualTo("userId", "teacher-b").get());
         },
         false},
        {"another school's user's notification", teacherOfA,
         [](const DocumentDatabase& db) { return succeeded(db.collection("notifications").doc("note-b").get()); },
         false},
        {"marking an own notification read", teacherOfA,
         [](const DocumentDatabase& db) {
             return db.collection("notifications").doc("note-a").update({{"isRead", true}});
         },
         true},
        {"handing an own notification to someone else", teacherOfA,
         [](const DocumentDatabase& db) {
             return db.collection("notifications").doc("note-a").update({{"userId", "teacher-b"}});
         },
         false},
        {"a new notification for oneself", teacherOfA,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("notifications").add({{"userId", "teacher-a"}}));
         },
         true},
        {"own push token without a school", teacherOfA,
         [](const DocumentDatabase& db) {
             return db.collection("users/teacher-a/tokens").doc("t1").set({{"token", "t1"}, {"schoolId", nullptr}});
         },
         true},
        {"own push tokens listed", teacherOfA,
         [](const DocumentDatabase& db) { return succeeded(db.collection("users/teacher-a/tokens").get()); }, true},
        {"another user's push token", teacherOfA,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("users/teacher-b/tokens").doc("token-b").get());
         },
         false},
        {"a token under another user's document", teacherOfA,
         [](const DocumentDatabase& db) {
             return db.collection("users/teacher-b/tokens").doc("t2").set({{"token", "t2"}, {"schoolId", nullptr}});
         },
         false},
    });
}

TEST_P(TenantIsolation, StaffAddressNotificationsToTheirSchoolsUsersWhoAloneKeepThem) {
    const auto readOfParentA = [](const DocumentDatabase& db) {
        return succeeded(db.collection("notifications").doc("note-parent-a").get());
    };
    const auto markReadOfParentA = [](const DocumentDatabase& db) {
        return db.collection("notifications").doc("note-parent-a").update({{"isRead", true}});
    };
    const auto deleteOfParentA = [](const DocumentDatabase& db) {
        return db.collection("notifications").doc("note-parent-a").remove();
    };
    const auto sendTo = [](const char* userId, const char* schoolId) {
        return [=](const DocumentDatabase& db) {
            return succeeded(db.collection("notifications").add({{"userId", userId}, {"schoolId", schoolId}}));
        };
    };
    expectCases({
        {"a teacher reads a parent's notification of the school", teacherOfA, readOfParentA, false},
        {"the school's administrator reads it", adminOfA, readOfParentA, false},
        {"the school's administrator lists the parent's", adminOfA,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("notifications").whereEqualTo("userId", "parent-a").get());
         },
         false},
        {"a teacher marks it read", teacherOfA, markReadOfParentA, false},
        {"the school's administrator deletes it", adminOfA, deleteOfParentA, false},
        {"a teacher sends one to a parent of the school", teacherOfA, sendTo("parent-a", "school-a"), true},
        {"the administrator sends one to a parent of the school", adminOfA, sendTo("parent-a", "school-a"), true},
        {"a teacher sends one to a parent of another school", teacherOfA, sendTo("parent-b", "school-b"), false},
        {"naming the own school for another school's parent", teacherOfA, sendTo("parent-b", "school-a"), false},
        {"a student sends one to a parent", studentOfA, sendTo("parent-a", "school-a"), false},
        {"an administrator creates their own", adminOfA, sendTo("admin-a", "school-a"), true},
        {"a student creates their own without a school", studentOfA,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("notifications").add({{"userId", "student-a"}}));
         },
         true},
    });
}

std::function<PlatformResult<void>(const DocumentDatabase&)> addReceipt(const char* notice, const char* reader) {
    return [notice, reader](const DocumentDatabase& db) {
        DocumentMap receipt;
        receipt.set("readReceipts", FieldValue::arrayUnion({DocumentValue(QString::fromLatin1(reader))}));
        return db.collection("notices").doc(notice).update(receipt);
    };
}

std::function<PlatformResult<void>(const DocumentDatabase&)> updateNotice(const char* notice, DocumentMap change) {
    return [notice, change](const DocumentDatabase& db) { return db.collection("notices").doc(notice).update(change); };
}

TEST_P(TenantIsolation, ReadersAddOnlyThemselvesToTheirSchoolsReadReceipts) {
    expectCases({
        {"a student adds their own receipt", studentOfA, addReceipt("notice-a", "student-a"), true},
        {"the same receipt once more changes nothing", studentOfA, addReceipt("notice-a", "student-a"), true},
        {"the first receipt of a notice without a list", studentOfA, addReceipt("notice-bare-a", "student-a"), true},
        {"a teacher without the writers' permission adds theirs", teacherOfA, addReceipt("notice-a", "teacher-a"),
         true},
        {"another user's receipt", studentOfA, addReceipt("notice-a", "admin-b"), false},
        {"another school's notice", studentOfA, addReceipt("notice-b", "student-a"), false},
        {"the receipt together with the title", studentOfA,
         [](const DocumentDatabase& db) {
             DocumentMap change{{"title", "Cancelled"}};
             change.set("readReceipts", FieldValue::arrayUnion({DocumentValue(QStringLiteral("student-a"))}));
             return db.collection("notices").doc("notice-a").update(change);
         },
         false},
        {"the list replaced by their own receipt alone", studentOfA,
         updateNotice("notice-a", {{"readReceipts", DocumentList{"student-a"}}}), false},
        {"the list's receipts removed", studentOfA, updateNotice("notice-a", {{"readReceipts", DocumentList{}}}),
         false},
        {"the notice's title", studentOfA, updateNotice("notice-a", {{"title", "Cancelled"}}), false},
        {"a new notice", studentOfA,
         [](const DocumentDatabase& db) {
             return db.collection("notices").doc("notice-new").set({{"schoolId", "school-a"}, {"title", "Mine"}});
         },
         false},
        {"the notice removed", studentOfA,
         [](const DocumentDatabase& db) { return db.collection("notices").doc("notice-a").remove(); }, false},
        {"the writers change the notice", adminOfA, updateNotice("notice-a", {{"title", "Moved"}}), true},
    });
    const auto stored = DocumentDatabase(backend_, serviceCallerIdentity()).collection("notices").doc("notice-a").get();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->get("readReceipts"), DocumentValue(DocumentList{"admin-a", "student-a", "teacher-a"}));
    EXPECT_EQ(stored->get("title").toText(), "Moved");
}

TEST_P(TenantIsolation, CallersWithoutAProfileReachOnlyTheSignInLookUps) {
    const auto lookUp = [](const char* collection, const char* field, const char* value) {
        return [=](const DocumentDatabase& db) {
            return succeeded(db.collection(collection).whereEqualTo(field, value).limit(1).get());
        };
    };
    for (const auto& caller : {nobody, signedInWithoutProfile}) {
        SCOPED_TRACE(caller.uid.toStdString());
        expectCases({
            {"school by id", caller,
             [](const DocumentDatabase& db) { return succeeded(db.collection("schools").doc("school-b").get()); },
             true},
            {"every school", caller,
             [](const DocumentDatabase& db) { return succeeded(db.collection("schools").get()); }, false},
            {"every tenant", caller,
             [](const DocumentDatabase& db) { return succeeded(db.collection("saas_tenants").get()); }, false},
            {"tenants one page at a time", caller,
             [](const DocumentDatabase& db) { return succeeded(db.collection("saas_tenants").limit(1).get()); }, false},
            {"tenants by status", caller, lookUp("saas_tenants", "status", "active"), false},
            {"two tenants by school code", caller,
             [](const DocumentDatabase& db) {
                 return succeeded(db.collection("saas_tenants").whereEqualTo("schoolCode", "SCHB").limit(2).get());
             },
             false},
            {"tenants by a range of codes", caller,
             [](const DocumentDatabase& db) {
                 return succeeded(
                     db.collection("saas_tenants").whereGreaterThanOrEqualTo("schoolCode", "A").limit(1).get());
             },
             false},
            {"counting tenants", caller,
             [](const DocumentDatabase& db) { return succeeded(db.collection("saas_tenants").count()); }, false},
            {"a live read of every school", caller,
             [](const DocumentDatabase& db) -> PlatformResult<void> {
                 std::optional<PlatformResult<QuerySnapshot>> delivered;
                 auto registration = db.collection("schools").addSnapshotListener(
                     [&](const PlatformResult<QuerySnapshot>& snapshot) { delivered = snapshot; });
                 processEventsUntil([&] { return delivered.has_value(); });
                 return succeeded(*delivered);
             },
             false},
            {"school profile", caller,
             [](const DocumentDatabase& db) {
                 return succeeded(db.collection("school_profile").doc("school-b").get());
             },
             false},
            {"the bootstrap record", caller,
             [](const DocumentDatabase& db) {
                 return succeeded(db.collection("saas_tenant_bootstrap").doc("tenant-a").get());
             },
             false},
            {"tenant by school code", caller,
             [](const DocumentDatabase& db) {
                 return succeeded(db.collection("saas_tenants").whereEqualTo("schoolCode", "SCHB").limit(1).get());
             },
             true},
            {"suspension state by school", caller,
             [](const DocumentDatabase& db) {
                 return succeeded(db.collection("saas_tenants").whereEqualTo("schoolId", "school-a").limit(1).get());
             },
             true},
            {"school by code", caller,
             [](const DocumentDatabase& db) {
                 return succeeded(db.collection("schools").whereEqualTo("schoolCode", "SCHA").limit(1).get());
             },
             true},
            {"a student", caller,
             [](const DocumentDatabase& db) { return succeeded(db.collection("students").doc("student-a").get()); },
             false},
            {"a profile", caller,
             [](const DocumentDatabase& db) { return succeeded(db.collection("users").doc("teacher-a").get()); },
             false},
            {"any write", caller,
             [](const DocumentDatabase& db) {
                 return db.collection("schools").doc("school-a").update({{"x", 1}});
             },
             false},
        });
    }
    auto fresh = as(signedInWithoutProfile).collection("users").doc("fresh").get();
    EXPECT_TRUE(fresh) << "a new account still reads its own (missing) profile";
}

TEST_P(TenantIsolation, SignInLookUpsShowOnlyTheFieldsSignInReads) {
    DocumentDatabase service(backend_, serviceCallerIdentity());
    ASSERT_TRUE(service.collection("saas_tenants")
                    .doc("tenant-b")
                    .set({{"schoolId", "school-b"},
                          {"schoolCode", "SCHB"},
                          {"status", "suspended"},
                          {"adminEmail", "admin@beta.example"},
                          {"phone", "+91 98765 43210"}}));
    ASSERT_TRUE(service.collection("schools")
                    .doc("school-b")
                    .set({{"schoolCode", "SCHB"}, {"name", "Beta School"}, {"email", "office@beta.example"}}));
    const auto fieldsOf = [](const DocumentSnapshot& document) {
        QStringList fields = document.data().keys();
        fields.sort();
        return fields;
    };
    for (const auto& caller : {nobody, signedInWithoutProfile}) {
        SCOPED_TRACE(caller.uid.toStdString());
        const DocumentDatabase db = as(caller);
        auto tenant = db.collection("saas_tenants").whereEqualTo("schoolCode", "SCHB").limit(1).get();
        ASSERT_TRUE(tenant) << tenant.error().message().toStdString();
        ASSERT_EQ(tenant->size(), 1);
        EXPECT_EQ(fieldsOf(tenant->documents().front()), QStringList({"schoolCode", "schoolId", "status"}));
        EXPECT_EQ(tenant->documents().front().get("status").toText(), "suspended");

        auto school = db.collection("schools").whereEqualTo("schoolCode", "SCHB").limit(1).get();
        ASSERT_TRUE(school) << school.error().message().toStdString();
        ASSERT_EQ(school->size(), 1);
        EXPECT_EQ(school->documents().front().id(), "school-b");
        EXPECT_EQ(fieldsOf(school->documents().front()), QStringList({"schoolCode"}));
        auto byId = db.collection("schools").doc("school-b").get();
        ASSERT_TRUE(byId);
        EXPECT_EQ(fieldsOf(*byId), QStringList({"schoolCode"}));
    }
    auto full = as(teacherOfA).collection("saas_tenants").doc("tenant-a").get();
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->contains("status")) << "a school user sees the own tenant in full";
    auto platform = as(superAdmin).collection("saas_tenants").doc("tenant-b").get();
    ASSERT_TRUE(platform);
    EXPECT_EQ(platform->get("adminEmail").toText(), "admin@beta.example");
}

TEST_P(TenantIsolation, CallerWithoutIdentityIsToldToSignInByEveryOperation) {
    const DocumentDatabase db = as(nobody);
    const std::vector<std::pair<const char*, std::function<PlatformResult<void>()>>> operations{
        {"get", [&] { return succeeded(db.collection("students").doc("student-a").get()); }},
        {"query", [&] { return succeeded(db.collection("students").whereEqualTo("schoolId", "school-a").get()); }},
        {"count", [&] { return succeeded(db.collection("students").whereEqualTo("schoolId", "school-a").count()); }},
        {"set",
         [&] {
             return db.collection("students").doc("new").set({{"schoolId", "school-a"}});
         }},
        {"update",
         [&] {
             return db.collection("students").doc("student-a").update({{"name", "X"}});
         }},
        {"remove", [&] { return db.collection("students").doc("student-a").remove(); }},
        {"batch",
         [&] {
             WriteBatch batch = db.batch();
             batch.set(db.collection("homeworks").doc("hw-new"), {{"schoolId", "school-a"}});
             return batch.commit();
         }},
        {"transaction",
         [&] {
             return db.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
                 transaction.set(db.collection("homeworks").doc("hw-new"), {{"schoolId", "school-a"}});
                 return {};
             });
         }},
        {"live read",
         [&] {
             std::optional<PlatformResult<DocumentSnapshot>> delivered;
             auto registration = db.collection("students")
                                     .doc("student-a")
                                     .addSnapshotListener([&](const PlatformResult<DocumentSnapshot>& snapshot) {
                                         delivered = snapshot;
                                     });
             processEventsUntil([&] { return delivered.has_value(); });
             return succeeded(*delivered);
         }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        const auto result = operation();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().code(), errorCodes::unauthenticated) << result.error().message().toStdString();
        EXPECT_FALSE(result.error().message().contains("permission-denied"));
    }
    auto student = DocumentDatabase(backend_, serviceCallerIdentity()).collection("students").doc("new").get();
    ASSERT_TRUE(student);
    EXPECT_FALSE(student->exists()) << "nothing was written";
}

TEST_P(TenantIsolation, LiveQueryAcrossSchoolsDeliversTheRefusal) {
    QStringList deliveries;
    auto registration =
        as(teacherOfA).collection("students").addSnapshotListener([&](const PlatformResult<QuerySnapshot>& snapshot) {
            deliveries << idsOf(snapshot);
        });
    processEventsUntil([&] { return !deliveries.isEmpty(); });
    ASSERT_EQ(deliveries.size(), 1);
    EXPECT_TRUE(deliveries.front().startsWith("error: permission-denied")) << deliveries.front().toStdString();
}

TEST_P(TenantIsolation, LiveReadsFollowTheClientsCallerAndEndWhenItMayNoLongerReadThem) {
    // One client, as the desktop has: the super administrator signs out and a teacher signs in.
    DocumentDatabase client(backend_, superAdmin);
    QStringList tenants;
    QStringList student;
    auto tenantRead =
        client.collection("saas_tenants").addSnapshotListener([&](const PlatformResult<QuerySnapshot>& snapshot) {
            tenants << idsOf(snapshot).join(",");
        });
    auto studentRead =
        client.collection("students")
            .doc("student-a")
            .addSnapshotListener([&](const PlatformResult<DocumentSnapshot>& snapshot) {
                student << (snapshot ? snapshot->get("name").toText() : "error: " + snapshot.error().message());
            });
    ASSERT_TRUE(processEventsUntil([&] { return !tenants.isEmpty() && !student.isEmpty(); }));
    EXPECT_EQ(tenants, QStringList({"tenant-a,tenant-b"}));

    client.setCaller(teacherOfA);
    ASSERT_TRUE(processEventsUntil([&] { return tenants.size() == 2; }));
    EXPECT_TRUE(tenants.back().startsWith("error: permission-denied")) << tenants.back().toStdString();

    DocumentDatabase service(backend_, serviceCallerIdentity());
    ASSERT_TRUE(service.collection("saas_tenants").doc("tenant-c").set({{"schoolId", "school-c"}}));
    ASSERT_TRUE(service.collection("students").doc("student-a").update({{"name", "Asha K"}}));
    ASSERT_TRUE(processEventsUntil([&] { return student.size() == 2; }));
    EXPECT_EQ(student, QStringList({"Asha", "Asha K"})) << "the teacher may still read the own school's student";
    EXPECT_EQ(tenants.size(), 2) << "an ended live read delivers nothing more";

    client.setCaller(nobody);
    ASSERT_TRUE(processEventsUntil([&] { return student.size() == 3; }));
    EXPECT_TRUE(student.back().startsWith("error: unauthenticated")) << student.back().toStdString();
}

TEST(TenantAccessRuleTable, EveryCollectionFindsItsRowAndUnknownOnesTheDefault) {
    TenantAccessRuleTable table = fixtureTable();
    table.rules.push_back(row("*", {"member"}, {}));
    const TenantAccessRules rules(table);
    EXPECT_EQ(rules.ruleFor("users").write, TenantWriteAccess::ownProfile);
    EXPECT_EQ(rules.ruleFor("schools").scope, TenantScope::documentId);
    EXPECT_EQ(rules.ruleFor("visitors").collection, "*");
    EXPECT_EQ(rules.ruleFor("chatRooms/r9/messages").scopeField, "schoolId");

    const TenantAccessRules withoutDefault(TenantAccessRuleTable{
        {{"students", TenantScope::field, "schoolId", TenantReadAccess::school, TenantWriteAccess::school}}, {}});
    EXPECT_EQ(withoutDefault.ruleFor("homeworks").read, TenantReadAccess::platform) << "no row, no access";
    EXPECT_FALSE(isServiceCaller(nobody));
    EXPECT_FALSE(isServiceCaller(CallerIdentity{"u", "service", ""})) << "a signed-in user is never the service";
}

INSTANTIATE_TEST_SUITE_P(Backends, TenantIsolation,
                         ::testing::Values(memoryBackend(), sqliteBackend(), postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

// Parents read the students linked to their parent record and students their own record, by id alone;
// the rest of the school reads by its role as before.
class LinkedRecordAccess : public TenantIsolation {
protected:
    void SetUp() override {
        backend_ = GetParam().make(folder_.path(), [] { return Timestamp::fromMicrosSinceEpoch(1'000'000); });
        ASSERT_TRUE(backend_);
        TenantAccessRule students = row("students", {"studentRead"}, {"studentManage"});
        students.read = TenantReadAccess::linkedStudentsOrSchool;
        students.linkedReaderRole = "parent";
        students.linkCollection = "parents";
        students.linkField = "linkedStudentIds";
        students.ownRecordRole = "student";
        backend_->setAccessRules(tenantAccessRulesFor(
            backend_, TenantAccessRuleTable{{students}, {{"teacher", {"studentRead"}}, {"parent", {"studentRead"}}}}));
        for (const auto& [id, school] : std::vector<std::pair<QString, QString>>{
                 {"student-a", "school-a"}, {"student-a2", "school-a"}, {"student-b", "school-b"}})
            ASSERT_TRUE(service().collection("students").doc(id).set({{"schoolId", school}, {"name", id}}));
        ASSERT_TRUE(
            service()
                .collection("parents")
                .doc("parent-a")
                .set({{"schoolId", "school-a"}, {"linkedStudentIds", DocumentList{"student-a", "student-b", 7}}}));
    }

    DocumentDatabase service() const { return DocumentDatabase(backend_, serviceCallerIdentity()); }
};

const CallerIdentity parentOfA{"parent-a", "parent", "school-a"};

std::function<PlatformResult<void>(const DocumentDatabase&)> readStudent(const char* id) {
    return [id](const DocumentDatabase& db) { return succeeded(db.collection("students").doc(id).get()); };
}

PlatformResult<void> queryOwnSchoolStudents(const DocumentDatabase& db) {
    return succeeded(db.collection("students").whereEqualTo("schoolId", "school-a").get());
}

TEST_P(LinkedRecordAccess, ParentsAndStudentsReadTheirOwnRecordsByIdAlone) {
    expectCases({
        {"parent reads a linked student", parentOfA, readStudent("student-a"), true},
        {"parent reads an unlinked schoolmate", parentOfA, readStudent("student-a2"), false},
        {"parent reads a linked student of another school", parentOfA, readStudent("student-b"), false},
        {"parent queries the own school's students", parentOfA, queryOwnSchoolStudents, false},
        {"parent queries for a linked student alone", parentOfA,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("students")
                                  .whereEqualTo("schoolId", "school-a")
                                  .whereEqualTo("name", "student-a")
                                  .get());
         },
         false},
        {"parent without a parent record", CallerIdentity{"parent-x", "Parent", "school-a"}, readStudent("student-a"),
         false},
        {"student reads the own record", studentOfA, readStudent("student-a"), true},
        {"student reads a schoolmate", studentOfA, readStudent("student-a2"), false},
        {"student queries the own school's students", studentOfA, queryOwnSchoolStudents, false},
        {"teacher queries the own school's students", teacherOfA, queryOwnSchoolStudents, true},
        {"teacher reads a schoolmate", teacherOfA, readStudent("student-a2"), true},
        {"parent writes a linked student", parentOfA,
         [](const DocumentDatabase& db) {
             return db.collection("students").doc("student-a").update({{"name", "X"}});
         },
         false},
    });
}

TEST_P(LinkedRecordAccess, ANewLinkCountsFromTheNextRead) {
    ASSERT_FALSE(as(parentOfA).collection("students").doc("student-a2").get());
    ASSERT_TRUE(
        service().collection("parents").doc("parent-a").update({{"linkedStudentIds", DocumentList{"student-a2"}}}));
    EXPECT_TRUE(as(parentOfA).collection("students").doc("student-a2").get());
    EXPECT_FALSE(as(parentOfA).collection("students").doc("student-a").get()) << "the old link is gone";
}

TEST(LinkedRecordRules, WithoutALookUpAParentReadsNothing) {
    TenantAccessRule students = row("students", {"studentRead"}, {});
    students.read = TenantReadAccess::linkedStudentsOrSchool;
    students.linkedReaderRole = "parent";
    students.linkCollection = "parents";
    students.linkField = "linkedStudentIds";
    const TenantAccessRules rules(TenantAccessRuleTable{{students}, {{"parent", {"studentRead"}}}});
    const DocumentKey key{"students", "student-a"};
    const DocumentMap stored{{"schoolId", "school-a"}};
    EXPECT_FALSE(rules.allows({parentOfA, DocumentAccess::get, key, &stored, nullptr}));
}

INSTANTIATE_TEST_SUITE_P(Backends, LinkedRecordAccess,
                         ::testing::Values(memoryBackend(), sqliteBackend(), postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

// Records that name their person in a field (attendance by "targetId"): parents and students also read
// them by a query for one of their own people; the rest of the school reads by its role.
class LinkedPersonAccess : public TenantIsolation {
protected:
    void SetUp() override {
        backend_ = GetParam().make(folder_.path(), [] { return Timestamp::fromMicrosSinceEpoch(1'000'000); });
        ASSERT_TRUE(backend_);
        TenantAccessRule attendance = row("attendance", {"attendanceRead"}, {"attendanceManage"});
        attendance.read = TenantReadAccess::linkedStudentsOrSchool;
        attendance.ownerField = "targetId";
        attendance.linkedReaderRole = "parent";
        attendance.linkCollection = "parents";
        attendance.linkField = "linkedStudentIds";
        attendance.ownRecordRole = "student";
        backend_->setAccessRules(tenantAccessRulesFor(
            backend_, TenantAccessRuleTable{{attendance}, {{"teacher", {"attendanceRead"}}, {"parent", {}}}}));
        for (const auto& [id, person, school] :
             std::vector<std::tuple<QString, QString, QString>>{{"att-1", "student-a", "school-a"},
                                                                {"att-2", "student-a2", "school-a"},
                                                                {"att-3", "student-b", "school-b"}})
            ASSERT_TRUE(service().collection("attendance").doc(id).set({{"schoolId", school}, {"targetId", person}}));
        ASSERT_TRUE(service()
                        .collection("parents")
                        .doc("parent-a")
                        .set({{"schoolId", "school-a"}, {"linkedStudentIds", DocumentList{"student-a", "student-b"}}}));
    }

    DocumentDatabase service() const { return DocumentDatabase(backend_, serviceCallerIdentity()); }
};

std::function<PlatformResult<void>(const DocumentDatabase&)> queryAttendanceOf(const char* person) {
    return [person](const DocumentDatabase& db) {
        return succeeded(
            db.collection("attendance").whereEqualTo("schoolId", "school-a").whereEqualTo("targetId", person).get());
    };
}

std::function<PlatformResult<void>(const DocumentDatabase&)> readAttendance(const char* id) {
    return [id](const DocumentDatabase& db) { return succeeded(db.collection("attendance").doc(id).get()); };
}

TEST_P(LinkedPersonAccess, ParentsAndStudentsReadTheirOwnPeoplesRecordsByIdOrByAQueryForThem) {
    expectCases({
        {"parent queries a linked child", parentOfA, queryAttendanceOf("student-a"), true},
        {"parent queries an unlinked schoolmate", parentOfA, queryAttendanceOf("student-a2"), false},
        {"parent queries the whole school", parentOfA,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("attendance").whereEqualTo("schoolId", "school-a").get());
         },
         false},
        {"parent queries a linked child's records of another school", parentOfA,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("attendance").whereEqualTo("targetId", "student-b").get());
         },
         false},
        {"parent reads a linked child's record", parentOfA, readAttendance("att-1"), true},
        {"parent reads another child's record", parentOfA, readAttendance("att-2"), false},
        {"student queries the own records", studentOfA, queryAttendanceOf("student-a"), true},
        {"student queries a schoolmate's records", studentOfA, queryAttendanceOf("student-a2"), false},
        {"student reads a schoolmate's record", studentOfA, readAttendance("att-2"), false},
        {"teacher queries the school", teacherOfA,
         [](const DocumentDatabase& db) {
             return succeeded(db.collection("attendance").whereEqualTo("schoolId", "school-a").get());
         },
         true},
        {"parent writes a linked child's record", parentOfA,
         [](const DocumentDatabase& db) {
             return db.collection("attendance").doc("att-1").update({{"status", "absent"}});
         },
         false},
    });
}

INSTANTIATE_TEST_SUITE_P(Backends, LinkedPersonAccess,
                         ::testing::Values(memoryBackend(), sqliteBackend(), postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

// A log of deleted records, each entry naming its record's collection: written by those who write that
// collection and read by those who read it, in the entry's school.
class NamedCollectionAccess : public TenantIsolation {
protected:
    void SetUp() override {
        backend_ = GetParam().make(folder_.path(), [] { return Timestamp::fromMicrosSinceEpoch(1'000'000); });
        ASSERT_TRUE(backend_);
        TenantAccessRule log = row("deletion_log", {}, {});
        log.read = TenantReadAccess::asNamedCollection;
        log.write = TenantWriteAccess::asNamedCollection;
        log.namedCollectionField = "collection";
        TenantAccessRule students = row("students", {"studentRead"}, {"studentManage"});
        students.read = TenantReadAccess::linkedStudentsOrSchool;
        students.ownRecordRole = "student";
        backend_->setAccessRules(tenantAccessRulesFor(
            backend_, TenantAccessRuleTable{
                          {students, row("fee_payments", {"feesManage"}, {"feesManage"}),
                           row("chatRooms/*/messages", {"member"}, {"member"}), log, row("*", {"member"}, {"member"})},
                          {{"teacher", {"member", "studentRead"}},
                           {"student", {"member", "studentRead"}},
                           {"schooladmin", {"member", "studentRead", "studentManage", "feesManage"}}}}));
        for (const auto& [id, collection, school] :
             std::vector<std::tuple<QString, QString, QString>>{{"a-student", "students", "school-a"},
                                                                {"a-fee", "fee_payments", "school-a"},
                                                                {"b-student", "students", "school-b"}})
            ASSERT_TRUE(service().collection("deletion_log").doc(id).set(entry(collection, school)));
    }

    static DocumentMap entry(const QString& collection, const QString& school) {
        return {{"collection", collection}, {"documentId", "r1"}, {"schoolId", school}, {"deletedBy", "u"}};
    }
    DocumentDatabase service() const { return DocumentDatabase(backend_, serviceCallerIdentity()); }
};

std::function<PlatformResult<void>(const DocumentDatabase&)> writeEntry(const char* id, const char* collection,
                                                                        const char* school) {
    return [=](const DocumentDatabase& db) {
        return db.collection("deletion_log")
            .doc(id)
            .set({{"collection", collection}, {"documentId", "r2"}, {"schoolId", school}, {"deletedBy", "u"}});
    };
}

std::function<PlatformResult<void>(const DocumentDatabase&)> readEntry(const char* id) {
    return [id](const DocumentDatabase& db) { return succeeded(db.collection("deletion_log").doc(id).get()); };
}

std::function<PlatformResult<void>(const DocumentDatabase&)> queryEntries(const char* collection) {
    return [collection](const DocumentDatabase& db) {
        return succeeded(db.collection("deletion_log")
                             .whereEqualTo("schoolId", "school-a")
                             .whereEqualTo("collection", collection)
                             .get());
    };
}

TEST_P(NamedCollectionAccess, AnEntryIsWrittenAndReadByThoseWhoWriteAndReadItsCollection) {
    const auto removeEntry = [](const char* id) {
        return [id](const DocumentDatabase& db) { return db.collection("deletion_log").doc(id).remove(); };
    };
    expectCases({
        {"administrator logs a deleted student", adminOfA, writeEntry("new-1", "students", "school-a"), true},
        {"administrator logs a deleted fee", adminOfA, writeEntry("new-2", "fee_payments", "school-a"), true},
        {"teacher logs a student the teacher may only read", teacherOfA, writeEntry("new-3", "students", "school-a"),
         false},
        {"administrator logs a record of another school", adminOfA, writeEntry("new-4", "students", "school-b"), false},
        {"a collection without its own row", adminOfA, writeEntry("new-5", "visitors", "school-a"), false},
        {"a nested collection", adminOfA, writeEntry("new-6", "chatRooms/*/messages", "school-a"), false},
        {"the log itself", adminOfA, writeEntry("new-7", "deletion_log", "school-a"), false},
        {"administrator moves another school's entry", adminOfA, writeEntry("b-student", "students", "school-a"),
         false},
        {"teacher reads a student's entry", teacherOfA, readEntry("a-student"), true},
        {"teacher reads a fee's entry", teacherOfA, readEntry("a-fee"), false},
        {"administrator reads another school's entry", adminOfA, readEntry("b-student"), false},
        {"a student, who reads the own record only, reads a student's entry", studentOfA, readEntry("a-student"),
         false},
        {"teacher queries the school's student entries", teacherOfA, queryEntries("students"), true},
        {"teacher queries the school's fee entries", teacherOfA, queryEntries("fee_payments"), false},
        {"nobody reads an entry", nobody, readEntry("a-student"), false},
        {"teacher removes a student's entry", teacherOfA, removeEntry("a-student"), false},
        {"administrator removes a student's entry", adminOfA, removeEntry("a-student"), true},
        {"administrator removes another school's entry", adminOfA, removeEntry("b-student"), false},
    });
}

INSTANTIATE_TEST_SUITE_P(Backends, NamedCollectionAccess,
                         ::testing::Values(memoryBackend(), sqliteBackend(), postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

// Chat's rows: a room's participants read and change it and its messages, whatever their school.
class MemberListAccess : public TenantIsolation {
protected:
    void SetUp() override {
        backend_ = GetParam().make(folder_.path(), [] { return Timestamp::fromMicrosSinceEpoch(1'000'000); });
        ASSERT_TRUE(backend_);
        TenantAccessRule rooms = row("chatRooms", {"chat"}, {"chat"});
        rooms.read = TenantReadAccess::members;
        rooms.write = TenantWriteAccess::members;
        rooms.memberListField = "participantIds";
        rooms.addresseeCollection = "users";
        TenantAccessRule messages = row("chatRooms/*/messages", {"chat"}, {"chat"});
        messages.read = TenantReadAccess::members;
        messages.write = TenantWriteAccess::members;
        messages.memberListField = "participantIds";
        messages.membersOfParentDocument = true;
        messages.ownerField = "senderId";
        backend_->setAccessRules(tenantAccessRulesFor(
            backend_, TenantAccessRuleTable{{rooms, messages, row("users", {}, {})},
                                            {{"teacher", {"chat"}}, {"schooladmin", {"chat"}}, {"parent", {"chat"}}}}));
        const DocumentDatabase service(backend_, serviceCallerIdentity());
        for (const auto& [path, data] : std::vector<std::pair<QString, DocumentMap>>{
                 {"users/teacher-a", {{"schoolId", "school-a"}}},
                 {"users/parent-b", {{"schoolId", "school-b"}}},
                 {"chatRooms/r1", {{"participantIds", DocumentList{"teacher-a", "parent-b"}}, {"type", "direct"}}},
                 {"chatRooms/r3", {{"participantIds", DocumentList{"student-a", "teacher-a"}}, {"type", "direct"}}},
                 {"chatRooms/r1/messages/m1", {{"senderId", "parent-b"}, {"text", "hello"}, {"isRead", false}}},
             })
            ASSERT_TRUE(service.documentAt(path).set(data)) << path.toStdString();
    }
};

const CallerIdentity parentOfB{"parent-b", "parent", "school-b"};

std::function<PlatformResult<void>(const DocumentDatabase&)> readChat(const char* path) {
    return [path](const DocumentDatabase& db) { return succeeded(db.documentAt(path).get()); };
}

std::function<PlatformResult<void>(const DocumentDatabase&)> writeChat(const QString& path, DocumentMap data,
                                                                       bool merge = false) {
    return [path, data, merge](const DocumentDatabase& db) {
        return db.documentAt(path).set(data, merge ? SetOptions::merged() : SetOptions{});
    };
}

std::function<PlatformResult<void>(const DocumentDatabase&)> newRoom(const char* id, DocumentList participants) {
    return writeChat(QStringLiteral("chatRooms/") + QLatin1String(id),
                     {{"participantIds", std::move(participants)}, {"type", "direct"}});
}

TEST_P(MemberListAccess, OnlyARoomsParticipantsReadAndWriteItAndItsMessages) {
    const auto update = [](const char* path, DocumentMap fields) {
        return [path, fields](const DocumentDatabase& db) { return db.documentAt(path).update(fields); };
    };
    const auto remove = [](const char* path) {
        return [path](const DocumentDatabase& db) { return db.documentAt(path).remove(); };
    };
    const auto queryRoomsOf = [](const char* uid) {
        return [uid](const DocumentDatabase& db) {
            return succeeded(db.collection("chatRooms").whereArrayContains("participantIds", uid).get());
        };
    };
    const auto queryMessages = [](const char* room) {
        return [room](const DocumentDatabase& db) {
            return succeeded(
                db.collection(QStringLiteral("chatRooms/%1/messages").arg(room)).whereEqualTo("isRead", false).get());
        };
    };
    const auto message = [](const char* sender) { return DocumentMap{{"senderId", sender}, {"text", "hi"}}; };
    expectCases({
        {"a participant of another school reads the room", parentOfB, readChat("chatRooms/r1"), true},
        {"a non-member reads the room", adminOfA, readChat("chatRooms/r1"), false},
        {"a participant whose role holds no chat reads the room", studentOfA, readChat("chatRooms/r3"), false},
        {"a user queries the own rooms", teacherOfA, queryRoomsOf("teacher-a"), true},
        {"a user queries another's rooms", adminOfA, queryRoomsOf("teacher-a"), false},
        {"a participant queries the room's messages", teacherOfA, queryMessages("r1"), true},
        {"a non-member queries the room's messages", adminOfA, queryMessages("r1"), false},
        {"a participant reads a message", teacherOfA, readChat("chatRooms/r1/messages/m1"), true},
        {"a non-member reads a message", adminOfA, readChat("chatRooms/r1/messages/m1"), false},
        {"a participant marks the other's message read", teacherOfA,
         update("chatRooms/r1/messages/m1", {{"isRead", true}}), true},
        {"a participant changes a message's sender", teacherOfA,
         update("chatRooms/r1/messages/m1", {{"senderId", "teacher-a"}}), false},
        {"a non-member marks a message read", adminOfA, update("chatRooms/r1/messages/m1", {{"isRead", true}}), false},
        {"a participant sends as themselves", teacherOfA, writeChat("chatRooms/r1/messages/m2", message("teacher-a")),
         true},
        {"a participant sends as the other", teacherOfA, writeChat("chatRooms/r1/messages/m3", message("parent-b")),
         false},
        {"a non-member sends into the room", adminOfA, writeChat("chatRooms/r1/messages/m4", message("admin-a")),
         false},
        {"a sender writes into a room not stored yet", adminOfA,
         writeChat("chatRooms/r9/messages/m5", message("admin-a"), true), true},
        {"a participant updates the room's last message", teacherOfA,
         update("chatRooms/r1", {{"lastMessageText", "hi"}}), true},
        {"a participant adds a member", teacherOfA,
         update("chatRooms/r1", {{"participantIds", DocumentList{"teacher-a", "parent-b", "admin-a"}}}), false},
        {"a non-member updates the room", adminOfA, update("chatRooms/r1", {{"lastMessageText", "x"}}), false},
        {"a user starts a room with a known user", teacherOfA, newRoom("r2", {"teacher-a", "parent-b"}), true},
        {"a user starts a room with an unknown user", teacherOfA, newRoom("r4", {"teacher-a", "ghost"}), false},
        {"a user starts a room for others", teacherOfA, newRoom("r5", {"parent-b", "teacher-a"}), false},
        {"a user starts a room of themselves alone", teacherOfA, newRoom("r6", {"teacher-a", "teacher-a"}), false},
        {"a user starts a room of three", teacherOfA, newRoom("r7", {"teacher-a", "parent-b", "admin-a"}), false},
        {"a participant deletes a message", teacherOfA, remove("chatRooms/r1/messages/m1"), false},
        {"a participant deletes the room", teacherOfA, remove("chatRooms/r1"), false},
        {"nobody reads the room", nobody, readChat("chatRooms/r1"), false},
    });
}

INSTANTIATE_TEST_SUITE_P(Backends, MemberListAccess,
                         ::testing::Values(memoryBackend(), sqliteBackend(), postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

// Documents kept under their school's id ("<school>__..."): the deletion log, whose entries follow the
// collection they name, and school-keyed templates, whose row is a plain school row. Schools "s1" and
// "s10" (one id a prefix of the other) and "s_1" (a pattern character in its id) write.
class ScopePrefixedIdAccess : public TenantIsolation {
protected:
    void SetUp() override {
        backend_ = GetParam().make(folder_.path(), [] { return Timestamp::fromMicrosSinceEpoch(1'000'000); });
        ASSERT_TRUE(backend_);
        TenantAccessRule log = row("deletion_log", {}, {});
        log.read = TenantReadAccess::asNamedCollection;
        log.write = TenantWriteAccess::asNamedCollection;
        log.namedCollectionField = "collection";
        log.idPrefixedByScope = true;
        TenantAccessRule templates = row("message_templates", {"member"}, {"templateManage"});
        templates.idPrefixedByScope = true;
        backend_->setAccessRules(tenantAccessRulesFor(
            backend_, TenantAccessRuleTable{{row("students", {"member"}, {"studentManage"}), log, templates},
                                            {{"schooladmin", {"member", "studentManage", "templateManage"}}}}));
        // Laid down by the platform, which the rule does not hold: an entry of "s10" under an id of "s1".
        for (const auto& [id, school] :
             std::vector<std::pair<QString, QString>>{{"s1__students__kept", "s1"}, {"s1__students__taken", "s10"}})
            ASSERT_TRUE(DocumentDatabase(backend_, serviceCallerIdentity())
                            .collection("deletion_log")
                            .doc(id)
                            .set({{"collection", "students"}, {"documentId", "r"}, {"schoolId", school}}));
    }
};

const CallerIdentity adminOfS1{"admin-s1", "schooladmin", "s1"};
const CallerIdentity adminOfS10{"admin-s10", "schooladmin", "s10"};
const CallerIdentity adminOfPatternSchool{"admin-su1", "schooladmin", "s_1"};

std::function<PlatformResult<void>(const DocumentDatabase&)> setInSchool(const char* collection, const char* id,
                                                                         const char* school) {
    return [=](const DocumentDatabase& db) {
        return db.collection(collection)
            .doc(id)
            .set({{"collection", "students"}, {"documentId", "r"}, {"schoolId", school}});
    };
}

TEST_P(ScopePrefixedIdAccess, ASchoolWritesOnlyTheIdsItsOwnIdBegins) {
    const auto touchEntry = [](const char* id) {
        return [id](const DocumentDatabase& db) {
            return db.collection("deletion_log").doc(id).update({{"deletedBy", "u"}});
        };
    };
    const auto removeEntry = [](const char* id) {
        return [id](const DocumentDatabase& db) { return db.collection("deletion_log").doc(id).remove(); };
    };
    expectCases({
        {"a school logs its own deletion", adminOfS1, setInSchool("deletion_log", "s1__students__x", "s1"), true},
        {"another school claims the entry id of that deletion", adminOfS10,
         setInSchool("deletion_log", "s1__students__x2", "s10"), false},
        {"the longer id logs under its own id", adminOfS10, setInSchool("deletion_log", "s10__students__x", "s10"),
         true},
        {"the shorter id logs under the longer one's", adminOfS1, setInSchool("deletion_log", "s10__students__x", "s1"),
         false},
        {"an id without the separator", adminOfS1, setInSchool("deletion_log", "s1students__x", "s1"), false},
        {"the school id alone", adminOfS1, setInSchool("deletion_log", "s1", "s1"), false},
        {"a school changes its own entry", adminOfS1, touchEntry("s1__students__kept"), true},
        {"a school changes its entry kept under another school's id", adminOfS10, touchEntry("s1__students__taken"),
         false},
        {"the id's school changes the entry of another school", adminOfS1, touchEntry("s1__students__taken"), false},
        {"a school removes its entry kept under another school's id", adminOfS10, removeEntry("s1__students__taken"),
         true},
        {"a school keys its own template", adminOfS1, setInSchool("message_templates", "s1__welcome", "s1"), true},
        {"another school claims a template id", adminOfS10, setInSchool("message_templates", "s1__welcome2", "s10"),
         false},
        {"the school id's pattern characters match only themselves", adminOfPatternSchool,
         setInSchool("message_templates", "sX1__welcome", "s_1"), false},
        {"a school id holding a pattern character keys its template", adminOfPatternSchool,
         setInSchool("message_templates", "s_1__welcome", "s_1"), true},
        {"a row without the rule keeps its ids free", adminOfS1, setInSchool("students", "any-id", "s1"), true},
    });
}

INSTANTIATE_TEST_SUITE_P(Backends, ScopePrefixedIdAccess,
                         ::testing::Values(memoryBackend(), sqliteBackend(), postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

// Collections kept under their school's document ("schools/<school>/inventory_items"): the place names
// the school, so a school reads its own unfiltered and nothing under another school's document.
class ParentDocumentScopeAccess : public TenantIsolation {
protected:
    void SetUp() override {
        backend_ = GetParam().make(folder_.path(), [] { return Timestamp::fromMicrosSinceEpoch(1'000'000); });
        ASSERT_TRUE(backend_);
        TenantAccessRule items = row("schools/*/inventory_items", {"stockView"}, {"stockManage"});
        items.scope = TenantScope::parentDocument;
        items.scopeField.clear();
        backend_->setAccessRules(tenantAccessRulesFor(
            backend_,
            TenantAccessRuleTable{
                {items},
                {{"schooladmin", {"stockView", "stockManage"}}, {"teacher", {"stockView"}}, {"student", {}}}}));
        DocumentDatabase service(backend_, serviceCallerIdentity());
        for (const char* path : {"schools/school-a/inventory_items/chalk", "schools/school-b/inventory_items/ink"})
            ASSERT_TRUE(service.documentAt(path).set({{"name", "stock"}, {"currentStock", 4}})) << path;
    }
};

std::function<PlatformResult<void>(const DocumentDatabase&)> listItemsOf(const char* school) {
    return [=](const DocumentDatabase& db) {
        return succeeded(db.collection(QStringLiteral("schools/%1/inventory_items").arg(school)).get());
    };
}

std::function<PlatformResult<void>(const DocumentDatabase&)> onItem(const char* path, DocumentAccess access) {
    return [=](const DocumentDatabase& db) -> PlatformResult<void> {
        switch (access) {
        case DocumentAccess::get:
            return succeeded(db.documentAt(path).get());
        case DocumentAccess::create:
            // Naming the other school in a field changes nothing: the place decides.
            return db.documentAt(path).set({{"name", "new"}, {"schoolId", "school-a"}});
        case DocumentAccess::update:
            return db.documentAt(path).update({{"currentStock", 9}});
        default:
            return db.documentAt(path).remove();
        }
    };
}

TEST_P(ParentDocumentScopeAccess, TheSchoolAboveTheCollectionDecidesWhoReadsAndWritesIt) {
    const char* ownItem = "schools/school-a/inventory_items/chalk";
    const char* otherItem = "schools/school-b/inventory_items/ink";
    const CallerIdentity adminOfB{"admin-b", "schooladmin", "school-b"};
    expectCases({
        {"a school lists its own items without a filter", teacherOfA, listItemsOf("school-a"), true},
        {"a school lists another school's items", teacherOfA, listItemsOf("school-b"), false},
        {"the other school lists its own", adminOfB, listItemsOf("school-b"), true},
        {"a role without the read permission", studentOfA, listItemsOf("school-a"), false},
        {"an item read by id", teacherOfA, onItem(ownItem, DocumentAccess::get), true},
        {"another school's item read by id", adminOfA, onItem(otherItem, DocumentAccess::get), false},
        {"the writer creates in its school", adminOfA,
         onItem("schools/school-a/inventory_items/new", DocumentAccess::create), true},
        {"the writer creates under another school naming its own", adminOfA,
         onItem("schools/school-b/inventory_items/new", DocumentAccess::create), false},
        {"the writer updates its school's item", adminOfA, onItem(ownItem, DocumentAccess::update), true},
        {"the writer updates another school's item", adminOfA, onItem(otherItem, DocumentAccess::update), false},
        {"the writer removes another school's item", adminOfA, onItem(otherItem, DocumentAccess::remove), false},
        {"a reader does not write", teacherOfA, onItem(ownItem, DocumentAccess::update), false},
        {"signed out", nobody, listItemsOf("school-a"), false},
        {"the super administrator reaches every school", superAdmin, listItemsOf("school-b"), true},
    });
}

INSTANTIATE_TEST_SUITE_P(Backends, ParentDocumentScopeAccess,
                         ::testing::Values(memoryBackend(), sqliteBackend(), postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

// A row's create permissions: their holders make new documents of their own school and change none.
class CreateOnlyAccess : public TenantIsolation {
protected:
    void SetUp() override {
        backend_ = GetParam().make(folder_.path(), [] { return Timestamp::fromMicrosSinceEpoch(1'000'000); });
        ASSERT_TRUE(backend_);
        TenantAccessRule bulletins = row("bulletins", {"bulletinView"}, {"bulletinManage"});
        bulletins.createPermissions = {"stockManage"};
        backend_->setAccessRules(
            tenantAccessRulesFor(backend_, TenantAccessRuleTable{{bulletins},
                                                                 {{"schooladmin", {"bulletinView", "bulletinManage"}},
                                                                  {"storekeeper", {"stockManage"}},
                                                                  {"teacher", {"bulletinView"}}}}));
        DocumentDatabase service(backend_, serviceCallerIdentity());
        ASSERT_TRUE(service.collection("bulletins").doc("kept").set({{"schoolId", "school-a"}, {"title", "Drill"}}));
    }
};

std::function<PlatformResult<void>(const DocumentDatabase&)> setBulletin(const char* id, const char* school) {
    return [=](const DocumentDatabase& db) {
        return db.collection("bulletins").doc(id).set({{"schoolId", school}, {"title", "Low stock"}});
    };
}

TEST_P(CreateOnlyAccess, CreatorsMakeNewDocumentsOfTheirSchoolAndChangeNone) {
    const CallerIdentity storekeeperOfA{"store-a", "storekeeper", "school-a"};
    expectCases({
        {"a creator makes one of its school", storekeeperOfA, setBulletin("new-a", "school-a"), true},
        {"a creator makes one naming another school", storekeeperOfA, setBulletin("new-b", "school-b"), false},
        {"a creator overwrites a stored one", storekeeperOfA, setBulletin("kept", "school-a"), false},
        {"a creator updates a stored one", storekeeperOfA,
         [](const DocumentDatabase& db) {
             return db.collection("bulletins").doc("kept").update({{"title", "x"}});
         },
         false},
        {"a creator removes a stored one", storekeeperOfA,
         [](const DocumentDatabase& db) { return db.collection("bulletins").doc("kept").remove(); }, false},
        {"a reader without the create permission", teacherOfA, setBulletin("new-t", "school-a"), false},
        {"a writer creates as before", adminOfA, setBulletin("new-w", "school-a"), true},
        {"a writer changes as before", adminOfA, setBulletin("kept", "school-a"), true},
    });
}

INSTANTIATE_TEST_SUITE_P(Backends, CreateOnlyAccess,
                         ::testing::Values(memoryBackend(), sqliteBackend(), postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

// A row's own-record create: a holder of its own-create permissions makes the one record whose id and
// owner are their uid, in their school, once; the row's writers keep every record as before.
class OwnRecordCreateAccess : public TenantIsolation {
protected:
    void SetUp() override {
        backend_ = GetParam().make(folder_.path(), [] { return Timestamp::fromMicrosSinceEpoch(1'000'000); });
        ASSERT_TRUE(backend_);
        TenantAccessRule employees = row("staff_records", {"hrView"}, {"hrManage"});
        employees.read = TenantReadAccess::ownerOrSchool;
        employees.write = TenantWriteAccess::ownRecordCreateOrSchool;
        employees.ownerField = "userId";
        employees.ownCreatePermissions = {"leaveManage"};
        TenantAccessRule balances = row("staff_balances", {"hrView"}, {"hrManage"});
        balances.read = TenantReadAccess::ownerOrSchool;
        balances.write = TenantWriteAccess::ownRecordCreateOrSchool;
        balances.ownerField = documentIdOwner;
        balances.ownCreatePermissions = {"leaveManage"};
        backend_->setAccessRules(tenantAccessRulesFor(
            backend_, TenantAccessRuleTable{
                          {employees, balances},
                          {{"schooladmin", {"hrView", "hrManage"}}, {"teacher", {"leaveManage"}}, {"student", {}}}}));
        ASSERT_TRUE(DocumentDatabase(backend_, serviceCallerIdentity())
                        .collection("staff_records")
                        .doc("kept")
                        .set({{"schoolId", "school-a"}, {"userId", "teacher-a"}, {"code", "HR-1"}}));
    }
};

std::function<PlatformResult<void>(const DocumentDatabase&)> setStaffRecord(const char* id, const char* owner,
                                                                            const char* school) {
    return [=](const DocumentDatabase& db) {
        return db.collection("staff_records").doc(id).set({{"schoolId", school}, {"userId", owner}, {"code", "T-1"}});
    };
}

std::function<PlatformResult<void>(const DocumentDatabase&)> setStaffBalance(const char* id, const char* school) {
    return [=](const DocumentDatabase& db) {
        return db.collection("staff_balances").doc(id).set({{"schoolId", school}, {"casual", 12}});
    };
}

std::function<PlatformResult<void>(const DocumentDatabase&)> getStaffRecord(const char* id) {
    return [=](const DocumentDatabase& db) { return succeeded(db.collection("staff_records").doc(id).get()); };
}

TEST_P(OwnRecordCreateAccess, AHolderCreatesTheirOwnRecordOnceAndNeverChangesItOrAnothers) {
    expectCases({
        {"their own record read before it exists", teacherOfA, getStaffRecord("teacher-a"), true},
        {"another's record read before it exists", teacherOfA, getStaffRecord("teacher-x"), false},
        {"another's record created under their own uid", teacherOfA,
         setStaffRecord("teacher-a", "teacher-x", "school-a"), false},
        {"their own record created under another id", teacherOfA, setStaffRecord("other", "teacher-a", "school-a"),
         false},
        {"their own record naming another school", teacherOfA, setStaffRecord("teacher-a", "teacher-a", "school-b"),
         false},
        {"a role without the permission creates its own", studentOfA,
         setStaffRecord("student-a", "student-a", "school-a"), false},
        {"their own record created", teacherOfA, setStaffRecord("teacher-a", "teacher-a", "school-a"), true},
        {"their own record read once made", teacherOfA, getStaffRecord("teacher-a"), true},
        {"their own record written again", teacherOfA, setStaffRecord("teacher-a", "teacher-a", "school-a"), false},
        {"their own record updated", teacherOfA,
         [](const DocumentDatabase& db) {
             return db.collection("staff_records").doc("teacher-a").update({{"code", "T-2"}});
         },
         false},
        {"their own record removed", teacherOfA,
         [](const DocumentDatabase& db) { return db.collection("staff_records").doc("teacher-a").remove(); }, false},
        {"a record the school keeps for them changed", teacherOfA,
         [](const DocumentDatabase& db) {
             return db.collection("staff_records").doc("kept").update({{"code", "HR-2"}});
         },
         false},
        {"their own balance created", teacherOfA, setStaffBalance("teacher-a", "school-a"), true},
        {"their own balance written again", teacherOfA, setStaffBalance("teacher-a", "school-a"), false},
        {"another's balance created", teacherOfA, setStaffBalance("teacher-x", "school-a"), false},
        {"a writer creates another's record", adminOfA, setStaffRecord("teacher-x", "teacher-x", "school-a"), true},
        {"a writer changes a teacher's own record", adminOfA, setStaffRecord("teacher-a", "teacher-a", "school-a"),
         true},
        {"a writer changes a teacher's own balance", adminOfA, setStaffBalance("teacher-a", "school-a"), true},
        {"signed out", nobody, setStaffRecord("teacher-y", "teacher-y", "school-a"), false},
    });
}

INSTANTIATE_TEST_SUITE_P(Backends, OwnRecordCreateAccess,
                         ::testing::Values(memoryBackend(), sqliteBackend(), postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik::testing
