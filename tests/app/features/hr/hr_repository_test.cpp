/*
 * Tests how HR records are saved, mirrored on the device, queued, audited and announced. Fixture
 * tests pair a memory cloud with an offline stack that starts unbuilt, so a test decides when the
 * queue becomes ready. Others run the repository against access rules, where one handle acts as
 * the signed-in user and a service handle prepares and inspects data. The remaining test checks
 * how an HR document is read from and written to its stored form. Clocks are supplied by the
 * tests, which lets them compare times exactly.
 */
#include "app/features/hr/data/hr_repository.h"

#include "app/core/logging/audit_logger.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/utils/date_time_text.h"
#include "app/features/hr/data/hr_document_form.h"
#include "app/features/hr/domain/hr_document.h"
#include "app/features/hr/domain/hr_employee.h"
#include "app/features/hr/domain/hr_masters.h"
#include "app/features/hr/domain/leave_records.h"
#include "app/features/hr/domain/payroll_records.h"
#include "app/features/hr/presentation/hr_providers.h"
#include "morvik/platform/collection_names.h"

#include "app/core/offline/memory_offline_stack.h"
#include "support/money_testing.h"
#include "support/ruled_signed_in_container.h"
#include "support/signed_in_container.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

const QString hrSchool = QStringLiteral("school-a");

AppUser hrUser(UserRole role, const QString& uid = QStringLiteral("hr-1")) {
    return AppUser{.uid = uid, .role = role, .schoolId = hrSchool};
}

// Both sources capture their values by copy, so they stay valid after this call returns. Passing
// nullopt as the user means nobody is signed in; passing it as the school means no school is in
// effect, and the two can be combined freely.
RegisterAccessSources accessOf(std::optional<AppUser> user, std::optional<QString> school = hrSchool) {
    return RegisterAccessSources{[user] { return user; }, [school] { return school; }};
}

// The title is empty, and no school or url is set. Tests rely on these gaps: the repository has to
// supply the school, the missing url must stay missing, and the empty title shows up in the audit
// text.
HrDocument paperDocument() {
    HrDocument document;
    document.title = "";
    document.category = "experience";
    document.ownerId = "emp-1";
    document.meta = metadataOnlyMeta();
    document.createdAt = QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::LocalTime);
    return document;
}

// The offline stack over a memory cloud; the stack is built by the tests that need it ready.
class HrFrameTest : public ::testing::Test {
protected:
    // Always puts the fixture's clock into the options, but fills in HR manager access only when
    // the caller gave no currentUser. The repository keeps a pointer to that clock, so it must not
    // outlive the fixture.
    HrRepository repository(HrRepositoryOptions options = {}) {
        options.clock = &offline.clock;
        if (!options.access.currentUser) options.access = accessOf(hrUser(UserRole::hrManager));
        return HrRepository(*offline.cloud, std::move(options));
    }
    // Keeps only queue items whose entity type starts with hr_, so that items of other kinds
    // cannot disturb the counts.
    std::vector<SyncQueueItemModel> markers() {
        std::vector<SyncQueueItemModel> items;
        for (SyncQueueItemModel& item : offline.stack.syncQueue().allItems().value())
            if (item.entityType.startsWith(QLatin1String("hr_"))) items.push_back(std::move(item));
        return items;
    }

    // Declared before the stack because the stack is built from its path. Members are destroyed in
    // reverse order, so the folder also outlasts the stack that uses it.
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
};

// One kind of record: the call that mirrors it, the table it must land in, and the row's expected
// name, status and payload keys. The keys are compared as a list, so their order counts too.
struct MirrorRowCase {
    const char* kind;
    LocalEntityType table;
    std::function<FailureOr<void>(HrLocalCache&)> put;
    const char* name;
    const char* status;
    QStringList payloadKeys;
};

TEST_F(HrFrameTest, WritesTheMirrorRowOfEveryKind) {
    HrEmployee employee;
    employee.schoolId = hrSchool;
    employee.employeeCode = "EMP001";
    employee.firstName = "Asha";
    employee.lastName = "Rao";
    employee.department = "Science";
    employee.status = EmployeeStatus::onLeave;
    employee.joiningDate = offline.clock.now();
    LeaveRequest leave;
    leave.schoolId = hrSchool;
    leave.employeeName = "Asha Rao";
    leave.status = LeaveRequestStatus::approved;
    leave.days = 2;
    HrDocument document = paperDocument();
    document.schoolId = hrSchool;
    document.title = "Experience letter";
    document.verified = true;
    // The false here is the active flag, which the row must turn into the status inactive; the
    // department below has true and becomes active.
    const HrDesignation designation{"des-1", hrSchool, "Teacher", "TCH", false, std::nullopt, std::nullopt};
    const HrDepartment department{"dep-1", hrSchool, "Science", "SCI", true, "Labs"};
    Payslip payslip;
    payslip.schoolId = hrSchool;
    payslip.employeeName = "Asha Rao";
    payslip.status = "completed";
    payslip.net = rupees(43300);
    const std::vector<MirrorRowCase> cases{
        {"employee", LocalEntityType::hrEmployee, [&](HrLocalCache& c) { return c.putEmployee(employee, "id-1"); },
         "Asha Rao", "onLeave",
         QStringList{"id", "schoolId", "employeeCode", "firstName", "lastName", "name", "email", "phone", "department",
                     "designation", "status", "employmentType", "joiningDate", "teacherId", "staffId", "userId"}},
        {"leave request", LocalEntityType::hrLeave, [&](HrLocalCache& c) { return c.putLeave(leave, "id-1"); },
         "Asha Rao", "approved",
         QStringList{"id", "schoolId", "employeeId", "employeeName", "type", "days", "status", "fromDate", "toDate",
                     "reason"}},
        {"document", LocalEntityType::hrDocument, [&](HrLocalCache& c) { return c.putDocument(document, "id-1"); },
         "Experience letter", "verified",
         QStringList{"id", "schoolId", "title", "category", "ownerType", "ownerId", "url", "verified"}},
        {"designation", LocalEntityType::hrDesignation,
         [&](HrLocalCache& c) { return c.putDesignation(designation, "id-1"); }, "Teacher", "inactive",
         QStringList{"id", "schoolId", "name", "code", "active", "departmentId", "description"}},
        {"department", LocalEntityType::hrDepartment,
         [&](HrLocalCache& c) { return c.putDepartment(department, "id-1"); }, "Science", "active",
         QStringList{"id", "schoolId", "name", "code", "active", "description"}},
        {"payslip", LocalEntityType::hrPayslip, [&](HrLocalCache& c) { return c.putPayslip(payslip, "id-1"); },
         "Asha Rao", "completed",
         QStringList{"id", "schoolId", "employeeId", "name", "employeeCode", "department", "amount", "gross", "net",
                     "month", "year", "status", "runId"}},
    };
    // No queue is passed, which shows that mirror rows can be written without one.
    HrLocalCache cache(offline.db, nullptr, offline.clock);
    for (const MirrorRowCase& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(c.put(cache));
        // Every kind is stored under the same id-1. The rows do not clash because each lookup
        // names its own table.
        const std::optional<Json> row = offline.db.getById(c.table, "id-1");
        ASSERT_TRUE(row);
        EXPECT_EQ((*row)["schoolId"], toStd(hrSchool));
        EXPECT_EQ((*row)["name"], c.name);
        EXPECT_EQ((*row)["status"], c.status);
        // The expected time comes from the same clock that the cache was given, so the texts can
        // match exactly.
        EXPECT_EQ((*row)["updatedAt"], toStd(isoDateTimeText(offline.clock.now())));
        EXPECT_TRUE((*row)["deletedAt"].is_null());
        EXPECT_EQ((*row)["dirty"], false);
        EXPECT_EQ((*row)["version"], 1);
        QStringList keys;
        for (const auto& [key, value] : (*row)["payload"].items())
            keys << fromStd(key);
        EXPECT_EQ(keys, c.payloadKeys);
        EXPECT_EQ((*row)["payload"]["id"], "id-1");
    }
    // Code and department of an employee are also held in the row itself, beside the payload.
    const Json employeeRow = *offline.db.getById(LocalEntityType::hrEmployee, "id-1");
    EXPECT_EQ(employeeRow["employeeCode"], "EMP001");
    EXPECT_EQ(employeeRow["department"], "Science");
    // No userId was set on this employee. The key stays in the payload with a null value instead
    // of being left out.
    EXPECT_TRUE(employeeRow["payload"]["userId"].is_null());
    // The amount is mirrored in rupees: rupees(43300) gives 43300.0 and not a number of paise.
    EXPECT_EQ(offline.db.getById(LocalEntityType::hrPayslip, "id-1").value()["payload"]["amount"], 43300.0);
}

TEST_F(HrFrameTest, KeepsOneMarkerForRepeatedSavesWhileItIsQueued) {
    // The stack has to be built before its sync queue is handed to the cache.
    ASSERT_TRUE(offline.build());
    HrLocalCache cache(offline.db, &offline.stack.syncQueue(), offline.clock);
    const Json payload{{"id", "e1"}, {"schoolId", toStd(hrSchool)}};
    ASSERT_TRUE(cache.enqueueMutation("e1", collections::hrEmployees, "update", payload, hrSchool));
    // The same mutation again reports success but adds nothing, because an item with its key is
    // already waiting.
    ASSERT_TRUE(cache.enqueueMutation("e1", collections::hrEmployees, "update", payload, hrSchool));
    std::vector<SyncQueueItemModel> queued = markers();
    ASSERT_EQ(queued.size(), 1u);
    // The key joins the prefix hr, the collection, the operation and the record id. Two updates of
    // e1 therefore share one key, while a change in any of these parts gives another.
    EXPECT_EQ(queued[0].idempotencyKey, "hr:hr_employees:update:e1");
    EXPECT_EQ(queued[0].priority, SyncQueuePriority::afterChanges);
    EXPECT_EQ(queued[0].operation, SyncQueueOperation::localMarker);
    EXPECT_EQ(queued[0].schoolId, hrSchool);
    EXPECT_EQ(queued[0].payload, payload);
    // Another collection, operation and id give a new key, so a second marker appears although the
    // payload is the same.
    ASSERT_TRUE(cache.enqueueMutation("r1", collections::hrLeaveRequests, "create", payload, hrSchool));
    EXPECT_EQ(markers().size(), 2u);

    // Without a queue, enqueueMutation still succeeds and simply writes no marker, so callers need
    // not check for a queue first.
    HrLocalCache withoutQueue(offline.db, nullptr, offline.clock);
    ASSERT_TRUE(withoutQueue.enqueueMutation("e2", collections::hrEmployees, "create", payload, hrSchool));
    EXPECT_EQ(markers().size(), 2u);
}

// A signed-in HR manager of school A whose container reaches the offline stack, built or not.
class HrProvidersEnvironment : public testing::SignedInContainer {
public:
    explicit HrProvidersEnvironment(HybridOfflineBootstrap& stack) : SignedInContainer(hrUser(UserRole::hrManager)) {
        // The empty deleter leaves ownership with the fixture: the container gets a shared_ptr but
        // must not delete the stack. The environment therefore has to be gone before the fixture
        // is.
        start({hybridOfflineBootstrapProvider.overrideWithValue(
            std::shared_ptr<HybridOfflineBootstrap>(&stack, [](HybridOfflineBootstrap*) {}))});
    }
};

TEST_F(HrFrameTest, TheApplicationsRepositoryMirrorsOnlyWhenTheStackWasReadyAtCreation) {
    {
        // The stack is not built yet, so the repository created here gets no local cache.
        HrProvidersEnvironment early(offline.stack);
        const auto repository = early.container().read(hrRepositoryProvider);
        ASSERT_TRUE(repository);
        EXPECT_FALSE(repository->hasLocalCache());
        // Building the stack now must not change the existing repository. The container is asked
        // again below to show that the choice is not made anew at each read.
        ASSERT_TRUE(offline.build());
        EXPECT_FALSE(early.container().read(hrRepositoryProvider)->hasLocalCache()) << "decided once";
        const auto saved = repository->saveDocument(paperDocument());
        ASSERT_TRUE(saved) << saved.failure().message.toStdString();
        // The save itself succeeded, so the missing row comes from the missing cache and not from
        // a failed write.
        EXPECT_FALSE(offline.db.getById(LocalEntityType::hrDocument, *saved));
    }
    // A second container creates its own repository, this time after the stack was built, and so
    // gets the cache.
    HrProvidersEnvironment ready(offline.stack);
    const auto repository = ready.container().read(hrRepositoryProvider);
    ASSERT_TRUE(repository->hasLocalCache());
    const auto saved = repository->saveDocument(paperDocument());
    ASSERT_TRUE(saved) << saved.failure().message.toStdString();
    const std::optional<Json> row = offline.db.getById(LocalEntityType::hrDocument, *saved);
    ASSERT_TRUE(row);
    // The paper document is not verified, and the mirror writes that as pending; a verified one
    // gets the status verified.
    EXPECT_EQ((*row)["status"], "pending");
    EXPECT_TRUE((*row)["payload"]["url"].is_null()) << "a record describing a paper document";
    EXPECT_TRUE(markers().empty()) << "saving a document writes no marker";
    const auto trail = ready.documents().collection(collections::auditLogs).get();
    ASSERT_EQ(trail->size(), 1);
    // The two spaces after Document surround the empty title: the text is the word, the title, the
    // category in brackets and the owner.
    EXPECT_EQ(trail->documents().front().get("details"), DocumentValue("Document  (experience) owner=emp-1"));
    EXPECT_EQ(trail->documents().front().get("module"), DocumentValue("hr"));
    EXPECT_EQ(trail->documents().front().get("role"), DocumentValue("hrManager"));
}

TEST_F(HrFrameTest, AFailingAuditDoesNotFailTheSave) {
    // Only the audit logger uses this unreachable database. The repository writes to the fixture's
    // cloud, so the two writes can fail independently.
    auto unreachable = std::make_shared<MemoryDocumentDatabase>();
    unreachable->setUnreachable(true);
    HrRepositoryOptions options;
    options.audit = std::make_shared<AuditLogger>(DocumentDatabase(unreachable), offline.clock);
    options.access = accessOf(hrUser(UserRole::hrManager));
    // Built after the access has been set, because the resolver takes it from the options at this
    // point.
    options.resolveActor = hrActorResolver(options.access);
    HrRepository hr = repository(std::move(options));
    const auto saved = hr.saveDocument(paperDocument());
    ASSERT_TRUE(saved) << saved.failure().message.toStdString();
    // Reads the record back from the cloud, so the success reported above is known to stand for a
    // stored document.
    EXPECT_TRUE(offline.cloud->collection(collections::hrDocuments).doc(*saved).get()->exists());
}

// A failure of nullopt means the save must succeed; otherwise it holds the exact message expected.
struct SaveDocumentCase {
    const char* name;
    std::optional<AppUser> user;
    std::optional<QString> school;
    std::optional<QString> failure;
};

TEST(HrRepositorySaveDocument, SavesForTheDocumentsWritersOfTheSchoolInEffectOnly) {
    // The last case has a role that may save but no school, so it must fail with the message about
    // the school and not with a denied permission.
    const std::vector<SaveDocumentCase> cases{
        {"an HR manager", hrUser(UserRole::hrManager), hrSchool, std::nullopt},
        {"a school administrator", hrUser(UserRole::schoolAdmin), hrSchool, std::nullopt},
        {"an accountant, who reads HR", hrUser(UserRole::accountant), hrSchool, "Permission denied: hrDocumentsManage"},
        {"a teacher", hrUser(UserRole::teacher), hrSchool, "Permission denied: hrDocumentsManage"},
        {"nobody signed in", std::nullopt, hrSchool, "Permission denied: hrDocumentsManage"},
        {"no school in effect", hrUser(UserRole::hrManager), std::nullopt, noSchoolInEffect().message},
    };
    for (const SaveDocumentCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::RuledDocuments documents(c.user);
        HrRepositoryOptions options;
        options.access = accessOf(c.user, c.school);
        HrRepository hr(*documents.asSignedInUser(), std::move(options));
        HrDocument document = paperDocument();
        // Names a foreign school on purpose. The stored record must carry the school in effect,
        // whatever the caller filled in.
        document.schoolId = "school-b";
        const auto saved = hr.saveDocument(document);
        // Read through the service handle, so the count is right even for users who may not read
        // the collection themselves.
        const auto stored = documents.service().collection(collections::hrDocuments).get();
        ASSERT_TRUE(stored);
        // A refused save must also leave nothing behind, hence the check that the collection is
        // empty.
        if (c.failure) {
            ASSERT_FALSE(saved);
            EXPECT_EQ(saved.failure().message, *c.failure);
            EXPECT_EQ(stored->size(), 0);
            continue;
        }
        ASSERT_TRUE(saved) << saved.failure().message.toStdString();
        ASSERT_EQ(stored->size(), 1);
        EXPECT_EQ(stored->documents().front().get("schoolId"), DocumentValue(hrSchool)) << "the school in effect";
        // Taking over the returned id turns the second save into an update of the same record; the
        // count below stays at 1.
        document.id = *saved;
        document.verified = true;
        ASSERT_TRUE(hr.saveDocument(document));
        const auto again = documents.service().collection(collections::hrDocuments).get();
        ASSERT_EQ(again->size(), 1) << "saved again under its id";
        EXPECT_EQ(again->documents().front().get("verified"), DocumentValue(true));
    }
}

TEST(HrDocumentForm, ReadsTheDownloadUrlWhereNoUrlIsStored) {
    const ManualClock clock(QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::LocalTime));
    const DocumentDatabase db(std::make_shared<MemoryDocumentDatabase>());
    const auto documents = db.collection(collections::hrDocuments);
    // The createdAt value is a text and not a timestamp. Reading must not fail on it but take the
    // clock's time instead, and the missing category and ownerType become other and employee.
    ASSERT_TRUE(documents.doc("old").set({{"downloadUrl", "https://files.test/a.pdf"}, {"createdAt", "yesterday"}}));
    // With both fields present, url wins and downloadUrl is not used.
    ASSERT_TRUE(documents.doc("both").set({{"url", "https://files.test/b.pdf"}, {"downloadUrl", "ignored"}}));
    const auto old = hrDocumentFromDocument(*documents.doc("old").get(), clock);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->url, "https://files.test/a.pdf");
    EXPECT_EQ(old->category, "other");
    EXPECT_EQ(old->ownerType, "employee");
    EXPECT_EQ(old->createdAt, clock.now());
    EXPECT_EQ(hrDocumentFromDocument(*documents.doc("both").get(), clock)->url, "https://files.test/b.pdf");
    // In the stored form a missing url or updatedAt is left out altogether, unlike the payload of
    // the mirror row, where a missing url is kept as null.
    const DocumentMap stored = hrDocumentToDocument(paperDocument());
    EXPECT_FALSE(stored.contains("url"));
    EXPECT_FALSE(stored.contains("updatedAt"));
    EXPECT_EQ(stored.value("meta"), DocumentValue(DocumentMap{{"storage", "metadata_only"}}));
}

// 620 users of school A, administrators among them past the 500th, and one of school B.
TEST(HrNotifySchoolAdmins, NotifiesEveryAdministratorOfTheSchoolThroughThePages) {
    testing::RuledDocuments documents(hrUser(UserRole::hrManager));
    const DocumentDatabase service = documents.service();
    // The roles are written in different letter cases, and all but campusadmin must be recognised.
    // The numbers 540, 600 and 619 lie beyond the first 500 users, so a search that stopped there
    // would miss them.
    const std::map<int, const char*> roles{{3, "schooladmin"},   {499, "Principal"},     {540, "SchoolAdmin"},
                                           {560, "campusadmin"}, {600, "viceprincipal"}, {619, "superadmin"}};
    for (int first = 0; first < 620; first += 310) {
        WriteBatch batch = service.batch();
        // Ids are padded to three digits, u000 to u619, so their order as text equals their order
        // as numbers.
        for (int i = first; i < first + 310; ++i) {
            const auto role = roles.find(i);
            batch.set(service.collection(collections::users).doc(QString::asprintf("u%03d", i)),
                      {{"schoolId", hrSchool}, {"role", role == roles.end() ? "teacher" : role->second}});
        }
        ASSERT_TRUE(batch.commit());
    }
    // Has a matching role but another school, so a search by role alone would wrongly notify this
    // user.
    ASSERT_TRUE(
        service.collection(collections::users).doc("b-admin").set({{"schoolId", "school-b"}, {"role", "schooladmin"}}));
    ManualClock clock(QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::LocalTime));
    HrRepositoryOptions options;
    options.clock = &clock;
    options.access = accessOf(hrUser(UserRole::hrManager));
    HrRepository hr(*documents.asSignedInUser(), std::move(options));

    // An empty school id must send nothing. The check comes before the real call, while the
    // notifications collection is still empty.
    hr.notifySchoolAdmins("", "Leave application", "Asha applied");
    EXPECT_EQ(service.collection(collections::notifications).get()->size(), 0) << "an empty school";
    hr.notifySchoolAdmins(hrSchool, "Leave application", "Asha applied for 2.0 days");
    QStringList notified;
    const auto sent = service.collection(collections::notifications).get();
    ASSERT_TRUE(sent);
    for (const DocumentSnapshot& notice : *sent)
        notified << notice.get("userId").toText();
    // Sorted so that the test does not depend on the order in which the notices were written.
    notified.sort();
    // Five of the six special roles are notified: u560, the campusadmin, is left out, as are
    // b-admin and the teachers.
    EXPECT_EQ(notified, QStringList({"u003", "u499", "u540", "u600", "u619"}));
    // The content is checked on one notice only, since the same title and message were passed for
    // all recipients.
    const DocumentSnapshot& notice = sent->documents().front();
    EXPECT_EQ(notice.get("title"), DocumentValue("Leave application"));
    EXPECT_EQ(notice.get("message"), DocumentValue("Asha applied for 2.0 days"));
    EXPECT_EQ(notice.get("category"), DocumentValue("Info"));
    EXPECT_EQ(notice.get("notificationType"), DocumentValue("leaveRequest"));
    // The timestamp is a text made from the test's clock, while createdAt is a real timestamp
    // value, so only its type is checked.
    EXPECT_EQ(notice.get("timestamp"), DocumentValue(isoDateTimeText(clock.now())));
    EXPECT_TRUE(notice.get("createdAt").isTimestamp());
    EXPECT_EQ(notice.get("isRead"), DocumentValue(false));
    EXPECT_EQ(notice.get("isArchived"), DocumentValue(false));
    EXPECT_EQ(notice.get("channel"), DocumentValue("fcm"));
    EXPECT_EQ(notice.get("schoolId"), DocumentValue(hrSchool));
}

} // namespace
} // namespace morvik
