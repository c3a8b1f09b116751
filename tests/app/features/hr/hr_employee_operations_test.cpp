/*
 * Runs the HR repository's employee operations against an in-memory cloud and checks what each one
 * leaves behind. The fixture signs in an HR manager and connects the local database, the sync
 * queue and the audit log, so one save can be followed into the employee, the leave balance, the
 * mirror row, the queue marker and the audit entry. The tests go through create and update,
 * joining and exit, status changes, links and the live list. The last test builds its own
 * repository for each user over documents guarded by access rules, to see who may write.
 */
#include "app/features/hr/data/hr_repository.h"

#include "app/core/logging/audit_logger.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/features/hr/data/hr_employee_document.h"
#include "app/core/session/core_collections.h"
#include "app/features/hr/data/hr_collections.h"

#include "app/core/offline/memory_offline_stack.h"
#include "support/event_loop.h"
#include "support/ruled_signed_in_container.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString employeeOpsSchool = QStringLiteral("school-a");

AppUser employeeOpsUser(UserRole role, const QString& uid = QStringLiteral("hr-1")) {
    return AppUser{.uid = uid, .role = role, .schoolId = employeeOpsSchool};
}

// Leaves the id and school unset: `saveEmployee` returns the id of the stored employee, while a
// test that writes the document directly sets the school itself. An empty `first` gives an
// employee the repository refuses.
HrEmployee newEmployee(const QString& code, const QString& first) {
    HrEmployee employee;
    employee.employeeCode = code;
    employee.firstName = first;
    employee.lastName = "Rao";
    employee.department = "Science";
    employee.designation = "Teacher";
    employee.joiningDate = QDateTime(QDate(2025, 3, 7), QTime(9, 0), Qt::LocalTime);
    employee.status = EmployeeStatus::probation;
    return employee;
}

// Ticks every item except `open`. An empty `open` matches no key, so the whole list comes out
// done; "orientationDone" leaves just that item undone.
Checklist checklistWithAllBut(const ChecklistKeySet& keys, const QString& open) {
    Checklist checklist = keys.empty();
    for (ChecklistEntry& entry : checklist)
        entry.done = entry.key != open;
    return checklist;
}

// An HR manager's repository over the offline stack's memory cloud, with mirror rows, markers and audit.
class HrEmployeeOperationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come first, since the options below take the clock, cloud, database and queue from
        // the stack.
        ASSERT_TRUE(offline.build());
        HrRepositoryOptions options;
        options.clock = &offline.clock;
        const AppUser user = employeeOpsUser(UserRole::hrManager);
        // The user is captured by value because the lambda lives on in the repository after this
        // function returns.
        options.access = RegisterAccessSources{[user] { return std::optional(user); },
                                               [] { return std::optional(employeeOpsSchool); }};
        // Built from `options.access`, so the access sources have to be set before this line.
        options.resolveActor = hrActorResolver(options.access);
        options.audit = std::make_shared<AuditLogger>(*offline.cloud, offline.clock);
        options.localDb = &offline.db;
        options.queue = &offline.stack.syncQueue();
        hr.emplace(*offline.cloud, std::move(options));
    }
    // A document that does not exist still gives a snapshot, whose `exists()` is false, so tests
    // can use this for absent documents too.
    DocumentSnapshot stored(const QString& collection, const QString& id) {
        return *offline.cloud->collection(collection).doc(id).get();
    }
    QStringList auditActions() {
        QStringList actions;
        for (const DocumentSnapshot& entry : *offline.cloud->collection(collections::auditLogs).get())
            actions << entry.get("action").toText();
        // Sorted so that the checks do not depend on the order of the log; expected lists must
        // therefore be alphabetical, not in order of events.
        actions.sort();
        return actions;
    }
    QStringList markerKeys() {
        QStringList keys;
        // The queue is narrowed to employee items, and an item without a key shows up as an empty
        // string instead of vanishing.
        for (const SyncQueueItemModel& item : offline.stack.syncQueue().allItems().value())
            if (item.entityType == collections::hrEmployees) keys << item.idempotencyKey.value_or(QString());
        return keys;
    }

    // The order matters: the stack uses the folder's path and the repository points into the
    // stack, so they are built downwards and destroyed upwards.
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
    std::optional<HrRepository> hr;
};

TEST_F(HrEmployeeOperationsTest, CreatesUnderAChosenIdAndUpdatesWithoutTouchingTheBalance) {
    HrEmployee employee = newEmployee("EMP7", "Asha");
    // With an id already set, the save creates the document if none has it; the second save below
    // finds it and becomes an update.
    employee.id = "chosen-1";
    employee.notes = "Prefers mornings";
    ASSERT_TRUE(hr->saveEmployee(employee));
    const DocumentSnapshot created = stored(collections::hrEmployees, "chosen-1");
    ASSERT_TRUE(created.exists());
    EXPECT_EQ(created.get("joiningChecklist.offerAccepted"), DocumentValue(false)) << "default checklists";
    EXPECT_EQ(created.get("relievingChecklist.clearanceIt"), DocumentValue(false));
    EXPECT_FALSE(created.contains("userId")) << "nobody's account unless given";
    const DocumentSnapshot balance = stored(collections::hrLeaveBalances, "chosen-1");
    EXPECT_EQ(balance.get("casual"), DocumentValue(12.0));
    EXPECT_EQ(balance.get("medical"), DocumentValue(10.0));
    EXPECT_EQ(balance.get("earned"), DocumentValue(15.0));
    EXPECT_EQ(balance.get("compOff"), DocumentValue(0.0));
    // The key names the operation as well as the employee, so a later update adds a second marker
    // beside the create one.
    EXPECT_EQ(markerKeys(), QStringList{"hr:hr_employees:create:chosen-1"});
    EXPECT_TRUE(offline.db.getById(LocalEntityType::hrEmployee, "chosen-1"));

    // Changes the balance behind the repository's back. If an update wrote the defaults again,
    // casual would return to 12 instead of staying 4.
    ASSERT_TRUE(offline.cloud->collection(collections::hrLeaveBalances).doc("chosen-1").update({{"casual", 4.0}}));
    // An empty optional leaves its key out of the update, so saving this way cannot clear notes
    // already stored.
    employee.notes.reset();
    employee.designation = "Senior Teacher";
    ASSERT_TRUE(hr->saveEmployee(employee));
    const DocumentSnapshot updated = stored(collections::hrEmployees, "chosen-1");
    EXPECT_EQ(updated.get("designation"), DocumentValue("Senior Teacher"));
    EXPECT_EQ(updated.get("notes"), DocumentValue("Prefers mornings")) << "an absent optional key is kept";
    EXPECT_EQ(stored(collections::hrLeaveBalances, "chosen-1").get("casual"), DocumentValue(4.0));
    EXPECT_EQ(markerKeys(), QStringList({"hr:hr_employees:create:chosen-1", "hr:hr_employees:update:chosen-1"}));
    EXPECT_EQ(auditActions(), QStringList({"employee.create", "employee.update"}));
}

TEST_F(HrEmployeeOperationsTest, RefusesAnInvalidEmployeeAndWritesNothing) {
    const auto saved = hr->saveEmployee(newEmployee("EMP1", ""));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.failure().message, "First name is required");
    EXPECT_TRUE(offline.cloud->collection(collections::hrEmployees).get()->isEmpty());
}

TEST_F(HrEmployeeOperationsTest, VerifiesJoiningAndApprovesExitOnlyWithEveryItemDone) {
    const QString id = *hr->saveEmployee(newEmployee("EMP2", "Ravi"));
    // The final `true` asks for verification together with the save. With one item open the whole
    // call is refused, so not even the finished items are stored.
    const auto refused =
        hr->updateJoiningChecklist(checklistWithAllBut(joiningChecklistKeys, "orientationDone"), id, true);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, "Complete all joining checklist items before verification");
    DocumentSnapshot employee = stored(collections::hrEmployees, id);
    EXPECT_EQ(employee.get("joiningChecklist.offerAccepted"), DocumentValue(false)) << "checklist not saved";
    EXPECT_EQ(employee.get("status"), DocumentValue("probation"));

    // Verification also moves the employee from probation to active, in addition to setting the
    // flag and time.
    ASSERT_TRUE(hr->updateJoiningChecklist(checklistWithAllBut(joiningChecklistKeys, ""), id, true));
    employee = stored(collections::hrEmployees, id);
    EXPECT_EQ(employee.get("joiningVerified"), DocumentValue(true));
    EXPECT_TRUE(employee.get("joiningVerifiedAt").isTimestamp());
    EXPECT_EQ(employee.get("status"), DocumentValue("active"));

    const auto early = hr->updateRelievingChecklist(
        "hr-1", checklistWithAllBut(relievingChecklistKeys, "relievingLetterIssued"), id, true);
    ASSERT_FALSE(early);
    EXPECT_EQ(early.failure().message, "Complete exit checklist before approving relieving");
    EXPECT_EQ(stored(collections::hrEmployees, id).get("relievingApproved"), DocumentValue(false));

    // Issuing the letter adds a document record and ticks `relievingLetterIssued` on the employee,
    // the very item left open in the refused attempt above.
    ASSERT_TRUE(hr->issueRelievingDocument(id, "Ravi Rao", employeeOpsSchool));
    const auto letters = offline.cloud->collection(collections::hrDocuments).get();
    ASSERT_EQ(letters->size(), 1);
    EXPECT_EQ(letters->documents().front().get("title"), DocumentValue("Relieving Letter — Ravi Rao"));
    EXPECT_EQ(letters->documents().front().get("meta.autoIssued"), DocumentValue(true));
    EXPECT_EQ(stored(collections::hrEmployees, id).get("relievingChecklist.relievingLetterIssued"),
              DocumentValue(true));

    // Exit approval in one update: checklist, approval, status and both server times.
    ASSERT_TRUE(hr->updateRelievingChecklist("hr-1", checklistWithAllBut(relievingChecklistKeys, ""), id, true));
    employee = stored(collections::hrEmployees, id);
    EXPECT_EQ(employee.get("relievingChecklist.exitInterview"), DocumentValue(true));
    EXPECT_EQ(employee.get("relievingApproved"), DocumentValue(true));
    EXPECT_EQ(employee.get("relievingApprovedBy"), DocumentValue("hr-1"));
    EXPECT_EQ(employee.get("status"), DocumentValue("resigned"));
    EXPECT_TRUE(employee.get("relievingApprovedAt").isTimestamp());
    EXPECT_TRUE(employee.get("resignationDate").isTimestamp());
}

TEST_F(HrEmployeeOperationsTest, AuditsStatusChangesByKindAndFailsForAMissingEmployee) {
    const QString id = *hr->saveEmployee(newEmployee("EMP3", "Meera"));
    // Terminating is audited as "employee.delete", though the employee document stays and can
    // change status again, as the next line does. The move to onLeave is logged as an ordinary
    // update.
    ASSERT_TRUE(hr->updateEmployeeStatus(id, EmployeeStatus::terminated));
    ASSERT_TRUE(hr->updateEmployeeStatus(id, EmployeeStatus::onLeave));
    EXPECT_EQ(auditActions(), QStringList({"employee.create", "employee.delete", "employee.update"}));
    EXPECT_EQ(stored(collections::hrEmployees, id).get("status"), DocumentValue("onLeave"));

    // An unknown id is a failure for a status change, while `getEmployee` answers it with an empty
    // result.
    const auto missing = hr->updateEmployeeStatus("nobody", EmployeeStatus::active);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.failure().message.startsWith("not-found")) << missing.failure().message.toStdString();
    EXPECT_FALSE(hr->getEmployee("nobody"));

    ASSERT_TRUE(hr->linkTeacher(id, "t-9"));
    ASSERT_TRUE(hr->linkStaff(id, "s-4"));
    const std::optional<HrEmployee> linked = hr->getEmployee(id);
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->teacherId, "t-9");
    EXPECT_EQ(linked->staffId, "s-4");
}

// The letter's record is saved and the call succeeds even though there is no employee to tick, and
// no employee document is created on the way. The name in the title comes from the caller, so it
// needs no lookup.
TEST_F(HrEmployeeOperationsTest, SavesTheRelievingLetterOfAMissingEmployee) {
    ASSERT_TRUE(hr->issueRelievingDocument("gone", "Old Hand", employeeOpsSchool));
    EXPECT_EQ(offline.cloud->collection(collections::hrDocuments).get()->size(), 1);
    EXPECT_FALSE(stored(collections::hrEmployees, "gone").exists());
}

TEST_F(HrEmployeeOperationsTest, ListsTheSchoolsEmployeesInCodeUnitOrderOrOnlyALinkedAccounts) {
    for (const char* first : {"zara", "Bala", "Anil", "Chitra"}) {
        HrEmployee employee = newEmployee(QStringLiteral("E-") + first, first);
        if (QString(first) == "Anil") employee.userId = "teacher-7";
        ASSERT_TRUE(hr->saveEmployee(employee));
    }
    // Belongs to another school and must stay out of the lists below.
    ASSERT_TRUE(offline.cloud->collection(collections::hrEmployees).doc("other").set({{"schoolId", "school-b"}}));
    // Subscribes, lets the events run and returns the last list delivered. `seen` is cleared on
    // each delivery so that a second one replaces the first, and it is declared before the
    // subscription that refers to it, so it is destroyed later.
    const auto names = [&](std::optional<QString> userId) {
        QStringList seen;
        const Subscription live = hr->watchEmployees(
            [&](const FailureOr<std::vector<HrEmployee>>& employees) {
                ASSERT_TRUE(employees);
                seen.clear();
                for (const HrEmployee& employee : *employees)
                    seen << employee.firstName;
            },
            userId);
        testing::drainEvents();
        return seen;
    };
    EXPECT_EQ(names(std::nullopt), QStringList({"Anil", "Bala", "Chitra", "zara"}));
    EXPECT_EQ(names(QStringLiteral("teacher-7")), QStringList{"Anil"});
    EXPECT_TRUE(names(QStringLiteral("nobody")).isEmpty());
}

// One user and the outcome for both writes: no `failure` means both succeed, otherwise both are
// refused with that message.
struct EmployeeWriteCase {
    const char* name;
    std::optional<AppUser> user;
    std::optional<QString> failure;
};

TEST(HrEmployeeWrites, AreForTheEmployeesWritersUnderTheApplicationsRules) {
    const std::vector<EmployeeWriteCase> cases{
        {"an HR manager", employeeOpsUser(UserRole::hrManager), std::nullopt},
        {"a principal", employeeOpsUser(UserRole::principal), std::nullopt},
        {"an accountant, who reads HR", employeeOpsUser(UserRole::accountant), "Permission denied: hrManage"},
        {"a teacher", employeeOpsUser(UserRole::teacher), "Permission denied: hrManage"},
        {"nobody signed in", std::nullopt, "Permission denied: hrManage"},
    };
    for (const EmployeeWriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::RuledDocuments documents(c.user);
        // Employee e1 is stored through the service, not as the signed-in user, so it exists even
        // in rows where that user may not write.
        ASSERT_TRUE(documents.service().collection(collections::hrEmployees).doc("e1").set(hrEmployeeToDocument([] {
            HrEmployee stored = newEmployee("EMP1", "Asha");
            stored.schoolId = employeeOpsSchool;
            return stored;
        }())));
        // Only the access sources are set here, without audit, queue or local database, so the
        // outcome depends on the user and the rules.
        HrRepositoryOptions options;
        options.access =
            RegisterAccessSources{[user = c.user] { return user; }, [] { return std::optional(employeeOpsSchool); }};
        HrRepository hr(*documents.asSignedInUser(), std::move(options));
        const auto saved = hr.saveEmployee(newEmployee("EMP2", "Ravi"));
        const auto status = hr.updateEmployeeStatus("e1", EmployeeStatus::resigned);
        // Read after both attempts, so one look covers them: a refused user leaves one employee
        // still on probation, an allowed one leaves e1 and the new employee.
        const auto employees = documents.service().collection(collections::hrEmployees).get();
        if (c.failure) {
            ASSERT_FALSE(saved);
            EXPECT_EQ(saved.failure().message, *c.failure);
            ASSERT_FALSE(status);
            EXPECT_EQ(status.failure().message, *c.failure);
            EXPECT_EQ(employees->size(), 1);
            EXPECT_EQ(employees->documents().front().get("status"), DocumentValue("probation"));
            continue;
        }
        ASSERT_TRUE(saved) << saved.failure().message.toStdString();
        ASSERT_TRUE(status) << status.failure().message.toStdString();
        EXPECT_EQ(employees->size(), 2);
        // `saveEmployee` returns the new id, and the leave balance is stored under that same id.
        EXPECT_TRUE(documents.service().collection(collections::hrLeaveBalances).doc(*saved).get()->exists());
    }
}

} // namespace
} // namespace morvik
