/*
 * Runs the admission lifecycle steps against a memory database that applies the application's
 * access rules, and checks the documents they leave behind. The fixture signs a user in, which
 * builds a database handle, an audit logger, a student lifecycle and the steps for that user. A
 * test seeds admissions through the service caller, hands the steps a caller's copy, then reads
 * the admission, history, student and audit documents back raw. A standing clock and a counter for
 * history ids make the expected values exact.
 */
#include "app/features/admissions/data/admission_lifecycle_steps.h"

#include "app/core/logging/audit_logger.h"
#include "app/shell/tenant_access_rule_table.h"
#include "app/features/admissions/data/admission_dto.h"
#include "app/features/admissions/data/admission_repository_impl.h"
#include "app/features/students/data/student_repository_impl.h"
#include "admission_fixtures.h"

#include "document_database/memory_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "platform/document_database/document_database_fixture.h"
#include "support/register_cloud_fixture.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::AdmissionHookClock;
using testing::admissionTime;
using testing::registerUser;
using testing::sampleAdmission;

// The history entry's time is compared as text with this instant: 2026-07-01T09:15:00.000.
const QDateTime admissionStepNow = admissionTime(2026, 7, 1, 9, 15);

// The admission steps over a memory database under the application's rules, with the audit trail; a
// school administrator of school A is signed in unless a test says otherwise.
class AdmissionSteps : public ::testing::Test {
protected:
    // The rules go in first, so that everything the signed-in user does later is checked by them.
    // The class is seeded by the service caller and so does not depend on who is signed in.
    void SetUp() override {
        backend_->setAccessRules(tenantAccessRulesFor(backend_, tenantAccessRuleTable()));
        signIn(registerUser(UserRole::schoolAdmin, QStringLiteral("admin-a")));
        testing::storeClass3A(service());
    }

    // Can be called again in the middle of a test to change the user. The caller's identity is
    // fixed when the database handle is made, so the logger, the lifecycle and the steps are all
    // rebuilt here. No user means an empty identity.
    void signIn(std::optional<AppUser> user) {
        user_ = std::move(user);
        const CallerIdentity caller =
            user_ ? CallerIdentity{user_->uid, userRoleString(user_->role), user_->schoolId.value_or(QString())}
                  : CallerIdentity{};
        const DocumentDatabase db(backend_, caller);
        // These read user_ when they are called, while the identity above is a copy. Setting user_
        // alone would make the two disagree, so a change of user has to go through signIn.
        const RegisterAccessSources access{[this] { return user_; },
                                           [this] { return user_ ? user_->schoolId : std::nullopt; }};
        // The lifecycle below holds a bare pointer to this logger. Replacing the logger leaves the
        // previous steps pointing at the destroyed one until steps_ is replaced too, so no step
        // may run in between.
        audit_ = std::make_unique<AuditLogger>(db, clock_);
        auto lifecycle = std::make_shared<StudentLifecycleRepository>(StudentLifecycleServices{
            .database = db,
            .students = std::make_shared<StudentRepositoryImpl>(db, access),
            .audit = audit_.get(),
            .access = access,
            .clock = &clock_,
            .newId = [this] { return QStringLiteral("history-%1").arg(++ids_); },
        });
        steps_ = std::make_unique<AdmissionLifecycleSteps>(
            std::make_shared<AdmissionRepositoryImpl>(db, access, clock_), lifecycle, access, clock_);
    }

    DocumentDatabase service() const { return DocumentDatabase(backend_, serviceCallerIdentity()); }

    // The school id is added by hand, beside what the admission itself turns into, because the
    // admission is stored directly and not through the repository.
    void store(const Admission& admission) {
        DocumentMap data = admissionToDocument(admission);
        data.set("schoolId", "school-a");
        ASSERT_TRUE(service().collection("admissions").doc(admission.id).set(data));
    }

    QStringList idsIn(const QString& collection) const {
        return testing::idsOf(service().collection(collection).get());
    }

    // A failed read and a missing document both give an empty map, so a test sees a plain mismatch
    // of values.
    DocumentMap stored(const QString& collection, const QString& id) const {
        auto snapshot = service().collection(collection).doc(id).get();
        return snapshot && snapshot->exists() ? snapshot->data() : DocumentMap();
    }

    // One line for each record, the action, a space and the details, as in "admission.confirmed
    // ad-1". Sorting makes the order alphabetical and not that of the calls.
    QStringList auditTrail() const {
        QStringList trail;
        auto all = service().collection("audit_logs").get();
        for (const DocumentSnapshot& record : *all)
            trail << record.get("action").toText() + QLatin1Char(' ') + record.get("details").toText();
        trail.sort(); // the records' ids are random
        return trail;
    }

    // Declared before the steps that point to it, so it is destroyed after them.
    AdmissionHookClock clock_{admissionStepNow};
    std::shared_ptr<MemoryDocumentDatabase> backend_ = std::make_shared<MemoryDocumentDatabase>();
    std::optional<AppUser> user_;
    // Must stay above steps_, whose lifecycle holds a pointer to it: members are destroyed from
    // the last to the first.
    std::unique_ptr<AuditLogger> audit_;
    std::unique_ptr<AdmissionLifecycleSteps> steps_;
    // Raised before use, so the first history entry is history-1. It is not reset by signIn, so
    // ids do not repeat within a test.
    int ids_ = 0;
};

TEST_F(AdmissionSteps, ConfirmingCreatesTheStudentThenItsHistoryAndAudit) {
    store(sampleAdmission("ad-1", AdmissionStatus::pending));
    const auto student = steps_->confirmAdmission(sampleAdmission("ad-1", AdmissionStatus::pending), testing::class3A);
    ASSERT_TRUE(student) << student.failure().message.toStdString();
    EXPECT_EQ(idsIn("students"), QStringList({*student}));
    EXPECT_EQ(stored("admissions", "ad-1").value("status"), DocumentValue("approved"));
    const DocumentMap entry = stored("admission_history", "history-1");
    EXPECT_EQ(entry.value("schoolId"), DocumentValue("school-a"));
    EXPECT_EQ(entry.value("admissionId"), DocumentValue("ad-1"));
    EXPECT_EQ(entry.value("fromStatus"), DocumentValue("pending"));
    // The history names the step that was taken, "confirmed", while the admission's own status has
    // become "approved".
    EXPECT_EQ(entry.value("toStatus"), DocumentValue("confirmed"));
    EXPECT_EQ(entry.value("note"), DocumentValue("Admission confirmed; student created"));
    EXPECT_EQ(entry.value("performedBy"), DocumentValue("admin-a"));
    EXPECT_EQ(entry.value("at"), DocumentValue("2026-07-01T09:15:00.000"));
    EXPECT_EQ(auditTrail(), QStringList({"admission.confirmed ad-1"}));

    // The caller's copy still says pending, so the refusal has to come from the stored status.
    const auto again = steps_->confirmAdmission(sampleAdmission("ad-1", AdmissionStatus::pending), testing::class3A);
    EXPECT_EQ(again.failure(), ServerFailure("Admission already approved"));
    EXPECT_EQ(idsIn("admission_history"), QStringList({"history-1"})) << "a refused approval leaves no history";
    EXPECT_EQ(idsIn("students").size(), 1);
}

TEST_F(AdmissionSteps, CancellingAndVerifyingSetTheStatusAndRecordTheirStep) {
    store(sampleAdmission("ad-1"));
    store(sampleAdmission("ad-2"));
    const auto verified = steps_->markDocumentsVerified(sampleAdmission("ad-1"));
    ASSERT_TRUE(verified) << verified.failure().message.toStdString();
    EXPECT_EQ(verified->status, AdmissionStatus::pending);
    EXPECT_EQ(verified->updatedAt, PreciseDateTime(admissionStepNow));
    EXPECT_EQ(stored("admissions", "ad-1").value("status"), DocumentValue("pending"));
    ASSERT_TRUE(steps_->cancelAdmission(sampleAdmission("ad-2")));
    EXPECT_EQ(stored("admissions", "ad-2").value("status"), DocumentValue("cancelled"));

    // The ids follow the order of the calls above: verifying ran first and took history-1,
    // cancelling took history-2.
    const struct {
        const char* id;
        const char* from;
        const char* step;
        const char* note;
    } entries[] = {
        {"history-1", "enquiry", "document_verified", "Documents verified"},
        {"history-2", "enquiry", "cancelled", "Cancelled"},
    };
    for (const auto& e : entries) {
        const DocumentMap entry = stored("admission_history", e.id);
        EXPECT_EQ(entry.value("fromStatus"), DocumentValue(e.from)) << e.id;
        // Again the name of the step: verifying writes "document_verified" here although the
        // admission moves to "pending".
        EXPECT_EQ(entry.value("toStatus"), DocumentValue(e.step)) << e.id;
        EXPECT_EQ(entry.value("note"), DocumentValue(e.note)) << e.id;
    }
    EXPECT_EQ(auditTrail(), (QStringList{"admission.cancelled ad-2 Cancelled", "admission.documents_verified ad-1"}));

    // This admission was never stored. The count below stays at two, so a step whose update fails
    // adds no history.
    EXPECT_FALSE(steps_->cancelAdmission(sampleAdmission("ghost"))) << "the update of a missing admission fails";
    EXPECT_EQ(idsIn("admission_history").size(), 2);
}

TEST_F(AdmissionSteps, AreRefusedWithoutBothPermissionsWritingNothing) {
    store(sampleAdmission("ad-1"));
    const DocumentMap before = stored("admissions", "ad-1");
    // Nobody, a teacher and the front desk get the same refusal from all three steps.
    for (std::optional<AppUser> user : {std::optional<AppUser>(), std::optional(registerUser(UserRole::teacher, "t")),
                                        std::optional(registerUser(UserRole::receptionist, "r"))}) {
        signIn(user);
        const Failure refused = ServerFailure("Permission denied: studentManage");
        EXPECT_EQ(steps_->confirmAdmission(sampleAdmission("ad-1"), testing::class3A).failure(), refused);
        EXPECT_EQ(steps_->cancelAdmission(sampleAdmission("ad-1")).failure(), refused);
        EXPECT_EQ(steps_->markDocumentsVerified(sampleAdmission("ad-1")).failure(), refused);
    }
    // Comparing the whole document also catches a changed time or an added key, not just a changed
    // status.
    EXPECT_EQ(stored("admissions", "ad-1"), before);
    for (const char* collection : {"students", "admission_history", "audit_logs"})
        EXPECT_TRUE(idsIn(collection).isEmpty()) << collection;
}

} // namespace
} // namespace morvik
