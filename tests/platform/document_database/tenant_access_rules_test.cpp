#include "document_database/tenant_access_rules.h"
#include "document_database_fixture.h"

#include "support/event_loop.h"

#include <functional>

namespace morvik::testing {
namespace {

const CallerIdentity teacherOfA{"teacher-a", "teacher", "school-a"};
const CallerIdentity superAdmin{"root", "superadmin", ""};
const CallerIdentity nobody{};
const CallerIdentity signedInWithoutProfile{"fresh", "", ""};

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
        backend_->setAccessRules(std::make_shared<TenantAccessRules>());
        DocumentDatabase service(backend_, serviceCallerIdentity());
        for (const auto& [collection, id, data] : std::vector<std::tuple<QString, QString, DocumentMap>>{
                 {"students", "student-a", {{"schoolId", "school-a"}, {"name", "Asha"}}},
                 {"students", "student-b", {{"schoolId", "school-b"}, {"name", "Bilal"}}},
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
                 {"chatRooms/room-b/messages", "m1", {{"schoolId", "school-b"}, {"text", "hi"}}},
                 {"notifications", "note-a", {{"userId", "teacher-a"}, {"isRead", false}}},
                 {"notifications", "note-b", {{"userId", "teacher-b"}, {"schoolId", "school-b"}}},
                 {"users/teacher-b/tokens", "token-b", {{"token", "token-b"}, {"schoolId", nullptr}}},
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
                EXPECT_EQ(result.error().code(), errorCodes::permissionDenied);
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
        {"teacher writes a fee of the own school", teacherOfA,
         [](const DocumentDatabase& db) {
             return db.collection("fee_payments").doc("fee-a").set({{"schoolId", "school-a"}, {"amount", 900}});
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

TEST_P(TenantIsolation, CallersWithoutAProfileReachOnlyTheSignInLookUps) {
    for (const auto& caller : {nobody, signedInWithoutProfile}) {
        SCOPED_TRACE(caller.uid.toStdString());
        expectCases({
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

TEST(TenantAccessRuleTable, EveryCollectionFindsItsRowAndUnknownOnesTheSchoolScopedDefault) {
    const TenantAccessRules rules;
    EXPECT_EQ(rules.ruleFor("users").write, TenantWriteAccess::ownProfile);
    EXPECT_EQ(rules.ruleFor("schools").scope, TenantScope::documentId);
    EXPECT_EQ(rules.ruleFor("homeworks").collection, "*");
    EXPECT_EQ(rules.ruleFor("chatRooms/r9/messages").scopeField, "schoolId");

    const TenantAccessRules withoutDefault(
        {{"students", TenantScope::field, "schoolId", TenantReadAccess::school, TenantWriteAccess::school}});
    EXPECT_EQ(withoutDefault.ruleFor("homeworks").read, TenantReadAccess::platform) << "no row, no access";
    EXPECT_FALSE(isServiceCaller(nobody));
    EXPECT_FALSE(isServiceCaller(CallerIdentity{"u", "service", ""})) << "a signed-in user is never the service";
}

INSTANTIATE_TEST_SUITE_P(Backends, TenantIsolation, ::testing::Values(memoryBackend(), sqliteBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik::testing
