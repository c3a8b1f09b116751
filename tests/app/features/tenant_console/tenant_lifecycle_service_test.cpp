/*
 * Drives the tenant lifecycle service from end to end against the fixture's cloud, from
 * provisioning a school to suspending it, archiving it and resetting its administrator's password.
 * A test takes a service from lifecycle(), waits for its futures with finishedResult and then
 * reads the stored documents, accounts and sign-ins to see what really happened. The cloud is the
 * state shared between calls, while the service itself is made anew whenever lifecycle() is
 * called. Who is signed in on the default instance decides what the service permits, so tests that
 * sign in someone else must bring the operator back before they administer again.
 */
#include "app/features/tenant_console/data/tenant_lifecycle_service.h"
#include "support/event_loop.h"
#include "app/shell/tenant_access_rule_table.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/features/tenant_console/data/tenant_console_collections.h"

#include "app/features/tenant_console/domain/saas_records.h"

#include "document_database/tenant_access_rules.h"

#include "support/console_capture.h"
#include "support/held_thread_pool.h"
#include "tenant_cloud_fixture.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::TenantCloudFixture;

// Every collection a provisioned school has documents in.
const QStringList provisionedCollections{
    "schools",      "saas_tenants",          "saas_branches",       "academic_years",       "saas_branding",
    "saas_domains", "school_settings",       "saas_role_templates", "communication_config", "ai_settings",
    "users",        "saas_tenant_bootstrap", "saas_onboarding"};

// The blanks around the name and code and the hyphen in the code are deliberate, as the tests
// expect them tidied to "Greenfield Public School" and GPS01. No e-mail and no academic session
// are given, so both have to be filled in by the service.
TenantProvisionRequest greenfieldRequest() {
    TenantProvisionRequest request;
    request.schoolName = QStringLiteral("  Greenfield Public School ");
    request.schoolCode = QStringLiteral(" gps-01 ");
    request.board = QStringLiteral("CBSE");
    request.city = QStringLiteral("Pune");
    request.state = QStringLiteral("Maharashtra");
    request.country = QStringLiteral("India");
    request.phone = QStringLiteral("+91 20 5555 0101");
    request.principalName = QStringLiteral("Meera Devi Iyer");
    request.createdBy = QStringLiteral("operator-uid");
    return request;
}

QString text(const DocumentSnapshot& snapshot, const QString& field) {
    return snapshot.get(field).toText();
}

// The cloud's own rules, and one more refusal: nobody may write the given collection.
class RefusingCollection final : public DocumentAccessRules {
public:
    explicit RefusingCollection(QString collection) : collection_(std::move(collection)) {}
    bool allows(const DocumentAccessRequest& request) const override {
        // Only a request that carries incoming data for exactly this collection path is refused.
        // The rest goes to the real rules, so a failure seen under this class comes from the one
        // collection or from a rule that holds anyway.
        if (request.incoming && request.key.collectionPath == collection_) return false;
        return rules_.allows(request);
    }
    bool allowsQuery(const CallerIdentity& caller, const QuerySpec& query) const override {
        return rules_.allowsQuery(caller, query);
    }

private:
    QString collection_;
    // Built from the same table that the rollback test uses to restore the normal rules, so the
    // two rule sets differ in the one refusal alone.
    TenantAccessRules rules_{tenantAccessRuleTable()};
};

class TenantLifecycleServiceTest : public ::testing::Test, protected TenantCloudFixture {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a fixture that
    // did not initialise.
    void SetUp() override {
        ASSERT_TRUE(initialized);
        // Has to be taken before a test provisions anything, because provisionedDocumentCount()
        // subtracts it from later totals.
        documentsBefore = storedDocumentCount();
    }

    // Returns a new service by value over the same dependencies. Two calls in one test share what
    // is in the cloud but no service object.
    TenantLifecycleService lifecycle() { return TenantLifecycleService(dependencies()); }

    // Waits for provisioning and unwraps the result. The check is an EXPECT because ASSERT cannot
    // be used in a function that returns a value; after a failure the caller goes on with an empty
    // result, and its own checks then fail on blank ids.
    TenantProvisionResult provision(const TenantProvisionRequest& request = greenfieldRequest()) {
        auto result = morvik::testing::finishedResult(lifecycle().provisionSchool(request));
        EXPECT_TRUE(result) << result.failure().message.toStdString();
        return result ? *result : TenantProvisionResult{};
    }

    // How many documents provisioning has added to its collections (the operator's profile was there before).
    qsizetype provisionedDocumentCount() const { return storedDocumentCount() - documentsBefore; }
    // Sums the sizes of the 13 listed collections. A provisioning step that writes to a new
    // collection must be added to that list, or its documents go uncounted here and the password
    // search passes them by.
    qsizetype storedDocumentCount() const {
        qsizetype count = 0;
        for (const QString& collection : provisionedCollections)
            count += inspector.collection(collection).get()->size();
        return count;
    }

    qsizetype documentsBefore = 0;
};

// One typed code takes three forms: " gps-01 " becomes GPS01 in the records, gps01 in the sign-in
// e-mails and gps-01 in the slug and host name.
TEST_F(TenantLifecycleServiceTest, WritesTheWholeSchoolWithNormalisedCodeAndDeploymentHosts) {
    const TenantProvisionResult result = provision();

    EXPECT_EQ(result.schoolCode, "GPS01");
    EXPECT_EQ(result.schoolName, "Greenfield Public School");
    EXPECT_EQ(result.adminEmail, "admin@gps01.sign-in.example.org");
    EXPECT_EQ(result.principalEmail, "principal@gps01.sign-in.example.org");
    EXPECT_TRUE(result.authUsersCreated);
    EXPECT_TRUE(result.warnings.isEmpty()) << result.warnings.join("; ").toStdString();
    // 7 school records, 13 role templates, 2 settings, 2 users, bootstrap and onboarding.
    EXPECT_EQ(provisionedDocumentCount(), 26);

    // The schools record is found by the school id and the saas_tenants record by the tenant id.
    // The two ids are not interchangeable, and the schools record carries tenantId as its link to
    // the other.
    const DocumentSnapshot school = stored("schools", result.schoolId);
    EXPECT_EQ(text(school, "schoolCode"), "GPS01");
    EXPECT_EQ(text(school, "email"), result.adminEmail) << "no e-mail given: the administrator's";
    EXPECT_EQ(text(school, "tenantId"), result.tenantId);
    const DocumentSnapshot tenant = stored("saas_tenants", result.tenantId);
    EXPECT_EQ(text(tenant, "status"), "active");
    EXPECT_EQ(text(tenant, "slug"), "gps-01") << "the slug keeps the hyphen";
    // The request names no session, so this comes from the fixture's clock: a date from April 2026
    // to March 2027 gives 2026-2027.
    EXPECT_EQ(text(tenant, "currentAcademicSession"), "2026-2027");

    const auto domains = *documents->collection(collections::saasDomains).get();
    // Stops the test before documents()[0] is read from an empty result.
    ASSERT_EQ(domains.size(), 1);
    const SaasDomain domain =
        saasDomainFromDocument(domains.documents()[0].id(), domains.documents()[0].data()).value();
    // The host is the slug in front of the platform domain, and the CNAME target is "tenants." in
    // front of the same domain. The sign-in e-mails use a separate domain, so mixing up the two
    // settings would show here.
    EXPECT_EQ(domain.hostname, "gps-01.schools.example.org");
    EXPECT_EQ(domain.cnameTarget, "tenants.schools.example.org");
    EXPECT_EQ(domain.status, DomainStatus::pending) << "never verified without a check";
    EXPECT_FALSE(domain.verifiedAt.has_value());
    // Compared as an exact value, so the token has to be repeatable under the fixture, unlike the
    // temporary passwords.
    EXPECT_EQ(domain.verificationRecord, "morvik-verify=002aaaaa-bbb");

    // The bootstrap record leads from a tenant to its administrator: adminUid is both the
    // account's uid and the id of the users document.
    const DocumentSnapshot bootstrap = stored("saas_tenant_bootstrap", result.tenantId);
    EXPECT_EQ(text(bootstrap, "adminUid"), stored("users", text(bootstrap, "adminUid")).id());
    EXPECT_TRUE(bootstrap.get("authUsersCreated").toBool());
    // The temporary password is handed out in the result and must not be kept beside the uid.
    EXPECT_FALSE(bootstrap.contains("adminTempPassword"));
    const DocumentSnapshot admin = stored("users", text(bootstrap, "adminUid"));
    EXPECT_EQ(text(admin, "role"), "schooladmin");
    EXPECT_TRUE(admin.get("mustChangePassword").toBool());
    // The administrator is placed in the branch that the school's settings name as default, so the
    // two documents must be written with the same branch id.
    EXPECT_EQ(text(admin, "branchId"), text(stored("school_settings", result.schoolId), "defaultBranchId"));
    // A role template's id is the school id, an underscore and the role id. The 13 here counts the
    // permissions of this one role and has nothing to do with the 13 templates in the total above.
    EXPECT_EQ(stored("saas_role_templates", result.schoolId + "_hrmanager").get("permissions").toList().size(), 13u);
    EXPECT_EQ(text(stored("communication_config", result.schoolId), "updatedBy"), "operator-uid");
    EXPECT_EQ(text(stored("ai_settings", result.schoolId), "tenantId"), result.tenantId);
}

TEST_F(TenantLifecycleServiceTest, TemporaryPasswordsAreRandomAndStoredNowhere) {
    const TenantProvisionResult result = provision();
    // Also guards the search below: an empty password is contained in any text, so the searches
    // mean something only once a real password is there.
    EXPECT_GE(result.adminTempPassword.size(), 16);
    EXPECT_NE(result.adminTempPassword, result.principalTempPassword);
    for (const QString& collection : provisionedCollections) {
        for (const DocumentSnapshot& document : *documents->collection(collection).get()) {
            // Searches the whole document as JSON text, so a password is found under any field
            // name and also inside nested maps and lists.
            const QString data = QString::fromStdString(documentMapToJson(document.data()).dump());
            EXPECT_FALSE(data.contains(result.adminTempPassword)) << collection.toStdString();
            EXPECT_FALSE(data.contains(result.principalTempPassword)) << collection.toStdString();
        }
    }
}

TEST_F(TenantLifecycleServiceTest, BothAccountsSignInWhileTheOperatorStaysSignedIn) {
    const TenantProvisionResult result = provision();
    // Both instances are looked at before signsIn runs, so the sign-ins of this test cannot
    // influence the answer. The assertion also protects the dereference that follows.
    ASSERT_TRUE(defaultInstance().currentUser());
    EXPECT_EQ(defaultInstance().currentUser()->email, operatorEmail);
    EXPECT_FALSE(provisionerInstance().currentUser()) << "the second app is left signed out";
    EXPECT_TRUE(signsIn(result.adminEmail, result.adminTempPassword));
    EXPECT_TRUE(signsIn(result.principalEmail, result.principalTempPassword));
}

// One refused name or code with the exact message it must give. The remaining fields of the
// request stay valid, so nothing else can be the reason for the refusal.
struct RefusedRequestCase {
    const char* name;
    QString schoolName;
    QString schoolCode;
    QString message;

    // GoogleTest finds this function through the argument's type and prints the readable name when
    // a case fails.
    friend void PrintTo(const RefusedRequestCase& c, std::ostream* os) { *os << c.name; }
};

class RefusedRequests : public TenantLifecycleServiceTest, public ::testing::WithParamInterface<RefusedRequestCase> {};

TEST_P(RefusedRequests, WriteNothingAndCreateNoAccount) {
    // Takes the code GPS01, which the duplicate case needs. The two counts are read after this
    // step so that they already include the first school and its accounts.
    ASSERT_TRUE(morvik::testing::finishedResult(lifecycle().provisionSchool(greenfieldRequest())));
    const qint64 accountsBefore = accountCount();
    const qsizetype provisionedBefore = provisionedDocumentCount();

    TenantProvisionRequest request = greenfieldRequest();
    request.schoolName = GetParam().schoolName;
    request.schoolCode = GetParam().schoolCode;
    const auto refused = morvik::testing::finishedResult(lifecycle().provisionSchool(request));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, GetParam().message);
    // An unchanged account count matters as much as unchanged documents: accounts do not belong to
    // the document batch, so they would not disappear with it.
    EXPECT_EQ(accountCount(), accountsBefore);
    EXPECT_EQ(provisionedDocumentCount(), provisionedBefore);
}

// " -- . " is not empty as typed but has no letter or digit left after normalising, so it counts
// as no code. "gps 01" normalises to the same GPS01 as "gps-01" and is therefore a duplicate. The
// tests are named by index because the readable names contain spaces, which GoogleTest does not
// accept in a test name.
INSTANTIATE_TEST_SUITE_P(
    Requests, RefusedRequests,
    ::testing::Values(RefusedRequestCase{"punctuation only", "Any School", " -- . ", "School code is required"},
                      RefusedRequestCase{"blank name", "   ", "NEW1", "School name is required"},
                      RefusedRequestCase{"code taken in another spelling", "Another School", "gps 01",
                                         "School code \"GPS01\" already exists"}),
    [](const ::testing::TestParamInfo<RefusedRequestCase>& info) { return std::to_string(info.index); });

// Accounts are made before the documents are committed, and a refused batch does not undo them.
// The service has to delete them itself, which the account count shows.
TEST_F(TenantLifecycleServiceTest, AFailedCommitWritesNothingAndTakesTheNewAccountsBack) {
    const qint64 accountsBefore = accountCount();
    // The last document of the batch is refused: everything before it must go too.
    backend->setAccessRules(std::make_shared<RefusingCollection>("saas_onboarding"));
    const auto failed = morvik::testing::finishedResult(lifecycle().provisionSchool(greenfieldRequest()));
    ASSERT_FALSE(failed);
    // Only the start is compared, because the rest of the message is the backend's own wording.
    EXPECT_TRUE(failed.failure().message.startsWith("permission-denied")) << failed.failure().message.toStdString();
    EXPECT_EQ(provisionedDocumentCount(), 0);
    EXPECT_EQ(accountCount(), accountsBefore);

    // Once the cause is gone the same code provisions with working accounts.
    backend->setAccessRules(std::make_shared<TenantAccessRules>(tenantAccessRuleTable()));
    // Uses the same code and therefore the same e-mails. Accounts left over from the failed run
    // would turn up as email-already-in-use warnings, so an empty warning list is a second proof
    // of the clean-up.
    const TenantProvisionResult retried = provision();
    EXPECT_TRUE(retried.authUsersCreated);
    EXPECT_TRUE(retried.warnings.isEmpty()) << retried.warnings.join("; ").toStdString();
    EXPECT_TRUE(signsIn(retried.adminEmail, retried.adminTempPassword));
}

// An e-mail already in use does not stop provisioning. The school is still written, and the
// problem is reported in the warnings, the authUsersCreated flag and the empty uids.
TEST_F(TenantLifecycleServiceTest, AccountsThatCannotBeCreatedBecomeWarningsAndNoUsers) {
    addAccount("admin@gps01.sign-in.example.org", "someone-else", "teacher", "other-school");
    addAccount("principal@gps01.sign-in.example.org", "someone-else", "teacher", "other-school");
    const TenantProvisionResult result = provision();

    EXPECT_FALSE(result.authUsersCreated);
    EXPECT_TRUE(result.adminTempPassword.isEmpty()) << "no account, no password to hand out";
    EXPECT_TRUE(result.principalTempPassword.isEmpty());
    // The list is compared whole, so the order counts: administrator first, then principal. The
    // explanation follows the code in the first warning only.
    EXPECT_EQ(result.warnings,
              QStringList({"Admin Auth create failed: email-already-in-use — Another account already uses this e-mail "
                           "address",
                           "Principal Auth create failed: email-already-in-use"}));
    const DocumentSnapshot bootstrap = stored("saas_tenant_bootstrap", result.tenantId);
    EXPECT_FALSE(bootstrap.get("authUsersCreated").toBool());
    // The uid is stored as empty text when no account was made, and the password reset at the end
    // of this test is refused for such a school.
    EXPECT_EQ(text(bootstrap, "adminUid"), "");
    EXPECT_EQ(text(bootstrap, "principalUid"), "");
    // The console counts the school's users documents: none stands for an account that was not made.
    const auto users = lifecycle().listTenantUsers(result.schoolId);
    ASSERT_TRUE(users);
    EXPECT_TRUE(users->empty());
    EXPECT_FALSE(morvik::testing::finishedResult(lifecycle().resetAdminPassword(result.tenantId)))
        << "no account to reset";
}

// The caller is an administrator of the very school it tries to manage, so the refusals show that
// a role inside a school gives no right to the platform's operations.
TEST_F(TenantLifecycleServiceTest, OnlyThePlatformOperatorProvisionsAndAdministers) {
    const TenantProvisionResult school = provision();
    addAccount("head@other.in", "head-password", "schooladmin", school.schoolId);
    // Replaces the operator on the default instance. Provisioning therefore has to come first, as
    // it needs the operator.
    ASSERT_TRUE(defaultInstance().signInWithEmailAndPassword("head@other.in", "head-password"));
    const qint64 accountsBefore = accountCount();

    TenantProvisionRequest request = greenfieldRequest();
    // An unused code, so that a lost permission check would let the request through instead of
    // hiding behind the duplicate-code refusal.
    request.schoolCode = "NEW1";
    const TenantLifecycleService service = lifecycle();
    const QString denied = "Permission denied: platformManage";
    EXPECT_EQ(morvik::testing::finishedResult(service.provisionSchool(request)).failure().message, denied);
    EXPECT_EQ(service.suspendTenant(school.tenantId).failure().message, denied);
    EXPECT_EQ(morvik::testing::finishedResult(service.resetAdminPassword(school.tenantId)).failure().message, denied);
    EXPECT_EQ(service.schoolAdminPreview(school.tenantId).failure().message, denied);
    // The count was read after the extra account was added, so it shows that the refused
    // provisioning and reset made no account.
    EXPECT_EQ(accountCount(), accountsBefore);
    (void)defaultInstance().signOut();
    // With nobody signed in the answer is the same denial, not a separate "not signed in" message.
    EXPECT_EQ(service.getBootstrap(school.tenantId).failure().message, denied);
}

// Today's date and an optional session name, with the session and the dates that must be stored
// for them.
struct SessionCase {
    const char* name;
    QDate today;
    // Without a value the session name is derived from the clock as well.
    std::optional<QString> requested;
    QString session;
    QDate start;
    QDate end;

    friend void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.name; }
};

class AcademicSessions : public TenantLifecycleServiceTest, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(AcademicSessions, FollowTheMonthAndKeepTheDatesOfTheClock) {
    const SessionCase& c = GetParam();
    // Must precede provision(), which reads the clock to choose the academic year.
    clock->set(QDateTime(c.today, QTime(10, 30)));
    TenantProvisionRequest request = greenfieldRequest();
    request.academicSession = c.requested;
    const TenantProvisionResult result = provision(request);

    EXPECT_EQ(text(stored("saas_tenants", result.tenantId), "currentAcademicSession"), c.session);
    // The session name is stored twice, on the tenant and as the name of the academic year, and
    // both copies must agree.
    const auto years =
        *documents->collection(collections::academicYears).whereEqualTo("schoolId", result.schoolId).get();
    ASSERT_EQ(years.size(), 1);
    const DocumentSnapshot& year = years.documents()[0];
    EXPECT_EQ(text(year, "name"), c.session);
    // Both dates are stored as local midnight. The end is the beginning of the last day, 31 March
    // at 00:00, so code that compares times with it must not treat that day as already over.
    EXPECT_EQ(year.get("startDate").toTimestamp().toDateTime(), QDateTime(c.start, QTime(0, 0)));
    EXPECT_EQ(year.get("endDate").toTimestamp().toDateTime(), QDateTime(c.end, QTime(0, 0)));
}

// The year turns on 1 April. On 31 March 2026 the month is before April, so the year runs from 1
// April 2025 to 31 March 2026; one day later it is 2026-2027. A requested name such as "2030-31"
// is stored as typed and does not move the dates, which still come from June 2026.
INSTANTIATE_TEST_SUITE_P(Months, AcademicSessions,
                         ::testing::Values(SessionCase{"March belongs to the year begun last April", QDate(2026, 3, 31),
                                                       std::nullopt, "2025-2026", QDate(2025, 4, 1),
                                                       QDate(2026, 3, 31)},
                                           SessionCase{"April begins a year", QDate(2026, 4, 1), std::nullopt,
                                                       "2026-2027", QDate(2026, 4, 1), QDate(2027, 3, 31)},
                                           SessionCase{"January", QDate(2027, 1, 15), std::nullopt, "2026-2027",
                                                       QDate(2026, 4, 1), QDate(2027, 3, 31)},
                                           SessionCase{"a named session keeps the clock's dates", QDate(2026, 6, 1),
                                                       "2030-31", "2030-31", QDate(2026, 4, 1), QDate(2027, 3, 31)}),
                         [](const ::testing::TestParamInfo<SessionCase>& info) { return std::to_string(info.index); });

// The accounts are made away from the caller's turn: nothing is written until the event loop runs.
TEST_F(TenantLifecycleServiceTest, TheSchoolIsWrittenOnTheEventLoopOnceItsAccountsAreMade) {
    const qint64 accountsBefore = accountCount();
    // The pool held: the first password cannot have been hashed when the call returns.
    morvik::testing::HeldThreadPool pool;
    // The service is a temporary destroyed at the end of this statement while the work is still
    // pending, so that work must not depend on the service object.
    const QFuture<FailureOr<TenantProvisionResult>> pending = lifecycle().provisionSchool(greenfieldRequest());
    EXPECT_FALSE(pending.isFinished());
    EXPECT_EQ(provisionedDocumentCount(), 0);
    // Must come before the wait: with the pool still held no password could be hashed, and the
    // result would never arrive.
    pool.release();
    const auto result = morvik::testing::finishedResult(pending);
    ASSERT_TRUE(result) << result.failure().message.toStdString();
    EXPECT_TRUE(result->authUsersCreated);
    // One account for the administrator and one for the principal.
    EXPECT_EQ(accountCount(), accountsBefore + 2);
    EXPECT_GT(provisionedDocumentCount(), 0);
}

TEST_F(TenantLifecycleServiceTest, DemoSchoolsProvisionBothAndTheFirstFailureWins) {
    const auto demos =
        morvik::testing::finishedResult(lifecycle().provisionDemoSchools(QStringLiteral("operator-uid")));
    ASSERT_TRUE(demos) << demos.failure().message.toStdString();
    // Guards the two indexed reads that follow. The order is fixed as well: ALPHA first, BETA
    // second.
    ASSERT_EQ(demos->size(), 2u);
    EXPECT_EQ((*demos)[0].schoolCode, "ALPHA");
    EXPECT_EQ((*demos)[1].schoolCode, "BETA");
    // One value is read from each school, so a mix-up of the two requests or of their ids would be
    // noticed.
    EXPECT_EQ(text(stored("saas_branding", (*demos)[1].tenantId), "primaryColor"), "#43A047");
    EXPECT_EQ(text(stored("schools", (*demos)[0].schoolId), "city"), "Jaipur");

    // Both codes are taken by now. The message names ALPHA, so the first school's failure is the
    // one returned.
    const auto again = morvik::testing::finishedResult(lifecycle().provisionDemoSchools(std::nullopt));
    ASSERT_FALSE(again);
    EXPECT_EQ(again.failure().message, "School code \"ALPHA\" already exists");
}

TEST_F(TenantLifecycleServiceTest, IsolationPassesForTwoProvisionedSchoolsAndForEmptyOnes) {
    // The demo schools supply two tenants filled by the same code, so their counts must match
    // collection by collection.
    const auto demos = *morvik::testing::finishedResult(lifecycle().provisionDemoSchools(std::nullopt));
    const auto report = lifecycle().verifyIsolation(demos[0].schoolId, demos[1].schoolId);
    ASSERT_TRUE(report) << report.failure().message.toStdString();
    EXPECT_TRUE((*report)["passed"].get<bool>());
    // Two users on each side are the administrator and the principal. Any user added by
    // provisioning changes this number.
    EXPECT_EQ((*report)["details"]["users"], (Json{{"aCount", 2}, {"bCount", 2}, {"ok", true}}));
    for (const char* collection :
         {"academic_years", "school_settings", "saas_branches", "saas_branding", "saas_tenants"})
        EXPECT_EQ((*report)["details"][collection]["aCount"], 1) << collection;

    // Ids that no document carries give zero counts, and zero is no violation. A pass therefore
    // does not prove that the schools exist; the counts have to be read for that.
    const auto empty = *lifecycle().verifyIsolation("no-school-a", "no-school-b");
    EXPECT_TRUE(empty["passed"].get<bool>());
    // Users and the five collections looped over above make six.
    EXPECT_EQ(empty["details"].size(), 6u);
    for (const auto& [collection, counts] : empty["details"].items())
        EXPECT_EQ(counts, (Json{{"aCount", 0}, {"bCount", 0}, {"ok", true}})) << collection;
}

// The status of the tenant and the flags of its school after each step, in order.
TEST_F(TenantLifecycleServiceTest, LifecycleStepsSetTheTenantStatusAndTheSchoolFlags) {
    // The steps run in sequence on one tenant, so each expectation depends on the steps before it
    // as well as on its own operation.
    const TenantProvisionResult school = provision();
    const TenantLifecycleService service = lifecycle();
    struct Step {
        const char* name;
        // A pointer to a const member function lets one loop run operations that share this
        // signature.
        FailureOr<void> (TenantLifecycleService::*operation)(const QString&) const;
        QString status;
        bool active;
        bool archived;
        bool suspendedAt;
    };
    // After archiving, suspendedAt is absent because the activation before it removed the field.
    // The last step shows that activation restores the status and the active flag but leaves
    // archived set, so a school can be active and archived at once.
    const std::vector<Step> steps{
        {"suspend", &TenantLifecycleService::suspendTenant, "suspended", false, false, true},
        {"activate", &TenantLifecycleService::activateTenant, "active", true, false, false},
        {"archive", &TenantLifecycleService::softDeleteTenant, "deleted", false, true, false},
        {"activate after archiving", &TenantLifecycleService::activateTenant, "active", true, true, false},
    };
    for (const Step& step : steps) {
        // The parentheses are required, since a call binds more tightly than .* does. A failed
        // step ends the test because the later ones build on its state.
        ASSERT_TRUE((service.*step.operation)(school.tenantId)) << step.name;
        const DocumentSnapshot tenant = stored("saas_tenants", school.tenantId);
        const DocumentSnapshot schoolDocument = stored("schools", school.schoolId);
        EXPECT_EQ(text(tenant, "status"), step.status) << step.name;
        // Asks whether the field is there at all, so activation has to remove it and not merely
        // change its value.
        EXPECT_EQ(tenant.contains("suspendedAt"), step.suspendedAt) << step.name;
        EXPECT_EQ(schoolDocument.get("active").toBool(), step.active) << step.name;
        EXPECT_EQ(schoolDocument.get("archived").toBool(), step.archived) << step.name;
    }
    EXPECT_TRUE(stored("saas_tenants", school.tenantId).contains("deletedAt")) << "activation keeps the archive date";
    EXPECT_EQ(service.suspendTenant("no-such-tenant").failure().message, "Tenant not found");
}

TEST_F(TenantLifecycleServiceTest, ASuspendedSchoolsUsersCannotSignInUntilItIsActivated) {
    const morvik::testing::ConsoleCapture console;
    const TenantProvisionResult school = provision();
    // Starts a new program for each attempt, so the state of an earlier sign-in is not carried
    // over in the notifier. The result is the message shown to the user, and no value means the
    // sign-in succeeded.
    const auto signIn = [&](const QString& email, const QString& password) {
        const auto program = startProgram();
        return morvik::testing::finishedResult(
            program->notifier(authProvider).signIn(email, password, false, std::nullopt));
    };
    const QString suspended = "This school tenant is suspended. Contact SuperAdmin.";

    ASSERT_TRUE(lifecycle().suspendTenant(school.tenantId));
    EXPECT_EQ(signIn(school.adminEmail, school.adminTempPassword), suspended);
    EXPECT_EQ(signIn(school.principalEmail, school.principalTempPassword), suspended);
    EXPECT_FALSE(defaultInstance().currentUser()) << "the refused user does not stay signed in";

    // The refused sign-ins left nobody signed in on the default instance, so activating the tenant
    // would be denied without this.
    signInOperator();
    ASSERT_TRUE(lifecycle().activateTenant(school.tenantId));
    // The same password works again, so suspension blocks the sign-in without altering the
    // account.
    EXPECT_EQ(signIn(school.adminEmail, school.adminTempPassword), std::nullopt);
    EXPECT_EQ(defaultInstance().currentUser()->email, school.adminEmail);

    // The school administrator is signed in at this point and may not archive the tenant.
    signInOperator();
    ASSERT_TRUE(lifecycle().softDeleteTenant(school.tenantId));
    EXPECT_EQ(signIn(school.principalEmail, school.principalTempPassword), suspended) << "an archived school too";
}

TEST_F(TenantLifecycleServiceTest, BranchesAndUsersAreListedWithTheirIds) {
    const TenantProvisionResult school = provision();
    const TenantLifecycleService service = lifecycle();
    // Adds a second branch beside the one made by provisioning, which is why two are listed below.
    // The new one must not become headquarters.
    const auto branchId = service.createBranch(school.tenantId, school.schoolId, "EAST", "East Campus", "2026-2027");
    ASSERT_TRUE(branchId);
    const DocumentSnapshot branch = stored("saas_branches", *branchId);
    EXPECT_FALSE(branch.get("isHeadquarters").toBool());
    EXPECT_EQ(text(branch, "academicSession"), "2026-2027");

    const auto branches = service.listTenantBranches(school.schoolId);
    ASSERT_TRUE(branches);
    ASSERT_EQ(branches->size(), 2u);
    QStringList ids;
    // The document id is handed over inside the map under "id". Membership is checked rather than
    // position, as the list's order is not part of the contract here.
    for (const DocumentMap& listed : *branches)
        ids.append(listed.value("id").toText());
    EXPECT_TRUE(ids.contains(*branchId));
    const auto users = service.listTenantUsers(school.schoolId);
    ASSERT_TRUE(users);
    ASSERT_EQ(users->size(), 2u);
    EXPECT_FALSE((*users)[0].value("id").toText().isEmpty());

    const auto preview = service.schoolAdminPreview(school.tenantId);
    ASSERT_TRUE(preview) << preview.failure().message.toStdString();
    // The preview joins the school's name, code and ids with the default branch from its settings.
    // Adding East Campus must leave that default as it was.
    EXPECT_EQ(*preview, (TenantSchoolPreview{"Greenfield Public School", "GPS01", school.schoolId, school.tenantId,
                                             text(stored("school_settings", school.schoolId), "defaultBranchId")}));
}

TEST_F(TenantLifecycleServiceTest, PasswordResetWorksAtTheNextSignInAndAsksForAChangeAgain) {
    const TenantProvisionResult school = provision();
    const TenantLifecycleService service = lifecycle();
    const QString adminUid = text(stored("saas_tenant_bootstrap", school.tenantId), "adminUid");
    // Clears the flag that provisioning set. Without this step the check after the reset would
    // pass even if the reset never set it again.
    ASSERT_TRUE(service.markPasswordChanged(adminUid));
    EXPECT_FALSE(stored("users", adminUid).get("mustChangePassword").toBool());

    const auto password = morvik::testing::finishedResult(service.resetAdminPassword(school.tenantId));
    ASSERT_TRUE(password) << password.failure().message.toStdString();
    EXPECT_NE(*password, school.adminTempPassword);
    EXPECT_TRUE(signsIn(school.adminEmail, *password));
    // The old password must stop working, not just be joined by a new one.
    EXPECT_FALSE(signsIn(school.adminEmail, school.adminTempPassword));
    EXPECT_TRUE(stored("users", adminUid).get("mustChangePassword").toBool());
    const DocumentSnapshot bootstrap = stored("saas_tenant_bootstrap", school.tenantId);
    // The flag is set in the bootstrap record as well as in the user's document, so the two must
    // be changed together.
    EXPECT_TRUE(bootstrap.get("mustChangePassword").toBool());
    EXPECT_FALSE(bootstrap.contains("adminTempPassword"));
    // The reset deals with another person's account, yet it leaves the operator signed in and the
    // second instance signed out, just as provisioning does.
    EXPECT_EQ(defaultInstance().currentUser()->email, operatorEmail);
    EXPECT_FALSE(provisionerInstance().currentUser());
}

TEST_F(TenantLifecycleServiceTest, PasswordResetReportsWhatStoppedItAndTouchesNoOtherAccount) {
    // The administrator's e-mail already belongs to someone of another school, so the school's
    // administrator has no account; that person's password must stay as it was.
    addAccount("admin@gps01.sign-in.example.org", "someone-else", "teacher", "other-school");
    const TenantProvisionResult withoutAccount = provision();
    const TenantLifecycleService service = lifecycle();
    // The bootstrap record has no administrator uid for this school. The reset must stop there and
    // not go by the e-mail, which would lead it to the other person's account.
    const auto refused = morvik::testing::finishedResult(service.resetAdminPassword(withoutAccount.tenantId));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, "Admin account missing") << "no account was made, so none is named";
    EXPECT_TRUE(signsIn("admin@gps01.sign-in.example.org", "someone-else"));
    EXPECT_EQ(defaultInstance().currentUser()->email, operatorEmail);

    // A bootstrap record as stored and the message it must lead to. An empty map stands for no
    // record at all.
    struct Case {
        const char* tenantId;
        DocumentMap bootstrap;
        QString message;
    };
    // These tenant ids get no saas_tenants document, so the answers rest on the bootstrap record
    // alone. A uid without an e-mail and an e-mail without a uid are told apart by their messages.
    const std::vector<Case> cases{
        {"t-no-mail", {{"schoolId", "s"}, {"adminUid", "u"}}, "Admin email missing"},
        {"t-no-uid", {{"schoolId", "s"}, {"adminEmail", "a@b.in"}}, "Admin account missing"},
        {"t-none", {}, "Bootstrap credentials missing"},
    };
    for (const Case& c : cases) {
        // Writing the empty map would create a record without fields, which is a different case
        // from having no record.
        if (!c.bootstrap.isEmpty()) {
            ASSERT_TRUE(documents->collection(collections::saasTenantBootstrap).doc(c.tenantId).set(c.bootstrap));
        }
        EXPECT_EQ(morvik::testing::finishedResult(service.resetAdminPassword(c.tenantId)).failure().message, c.message)
            << c.tenantId;
    }
}

} // namespace
} // namespace morvik
