/*
 * Drives the transport workflow service through assignments, occupancy, trip logs and compliance
 * reminders, then reads the stored collections back to see what each call left behind.
 * TransportDesk signs a user in, fixes the clock and the school in effect, and seeds one route
 * with its vehicle, so that a test adds just the records it is about. Calls go in through desk(),
 * while seeding and checking go through service(), apart from the signed-in user. The
 * failing-commit test builds the service by hand instead, over TransportFixedRepository. Notices
 * that follow an assignment are read after the event loop has been drained.
 */
#include "app/features/transport/data/transport_workflow_service.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/transport/data/transport_record_json.h"
#include "app/features/transport/presentation/transport_providers.h"
#include "app/core/session/core_collections.h"
#include "app/features/communication/data/communication_collections.h"
#include "app/features/transport/data/transport_collections.h"
#include "transport_fixtures.h"

#include "support/event_loop.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::transportAssignment;
using testing::transportDriver;
using testing::transportRoute;
using testing::transportSchoolA;
using testing::transportStop;
using testing::transportVehicle;

// Shared by the desk's clock and the tests' own dates. The expected texts are worked out from it:
// ten days later, for example, is printed as 2025-03-11 09:00:00.000.
const QDateTime transportDeskNow(QDate(2025, 3, 1), QTime(9, 0));

// The user belongs to school A whatever the role. A test that needs a user without a school has to
// build the AppUser itself, as the "no school in effect" case does.
AppUser transportUser(UserRole role, const QString& uid = QStringLiteral("tm-1")) {
    return AppUser{.uid = uid, .role = role, .schoolId = transportSchoolA};
}

// The transport desk of school A under the application's access rules, its clock at 1 March 2025 09:00.
// Route "r-1" (12.5 km, stops s-1 and s-2) is served by the 40-seat vehicle "v-1".
class TransportDesk : public testing::RuledSignedInContainer {
public:
    // The user decides what the access rules allow, and the school is what the service finds in
    // effect. They are separate arguments so that a signed-in user can be tried with no school at
    // all.
    explicit TransportDesk(std::optional<AppUser> user, std::optional<QString> school = transportSchoolA)
        : RuledSignedInContainer(std::move(user)) {
        // The overrides have to be in place before anything reads the workflow service. The school
        // is captured by value, so the provider can go on answering after the constructor's
        // argument is gone.
        start({hybridOfflineBootstrapProvider.overrideWithValue(nullptr), clockProvider.overrideWithValue(&deskClock),
               effectiveSchoolIdProvider.overrideWith([school](Ref&) { return school; })});
        // The route names "v-1" before that vehicle is stored. The order does no harm here, since
        // both writes are done before a test makes its first call.
        put(collections::transportRoutes, "r-1",
            transportRouteToJson(
                transportRoute("r-1", QStringLiteral("v-1"), {transportStop("s-1", 1), transportStop("s-2", 2)})));
        put(collections::transportVehicles, "v-1", vehicleToJson(transportVehicle("v-1", 40)));
    }

    // Seeding goes through service(), so it works even for a desk where nobody is signed in. A
    // refused write fails the test here, instead of showing up later as a puzzling missing record.
    void put(const QString& collection, const QString& id, const Json& form) {
        EXPECT_TRUE(service().collection(collection).doc(id).set(documentMapFromJson(form)));
    }
    TransportWorkflowService& desk() { return *container().read(transportWorkflowServiceProvider); }
    // A failed read is reported before the empty list is returned, so a check that a collection is
    // empty cannot pass merely because the read failed.
    std::vector<DocumentSnapshot> all(const QString& collection) const {
        auto snapshot = service().collection(collection).get();
        EXPECT_TRUE(snapshot);
        return snapshot ? snapshot->documents() : std::vector<DocumentSnapshot>();
    }
    // Filters on the exact action, so entries written by other calls in the same test do not
    // disturb the count or the index used by the caller.
    std::vector<DocumentSnapshot> audit(const QString& action) const {
        auto snapshot = service().collection(collections::auditLogs).whereEqualTo("action", action).get();
        EXPECT_TRUE(snapshot);
        return snapshot ? snapshot->documents() : std::vector<DocumentSnapshot>();
    }
    // The fields are filled by position, so their order must follow the struct. No fee is given,
    // which leaves the service to work one out.
    TransportAssignmentRequest request(const QString& studentId = QStringLiteral("st-1"),
                                       const QString& routeId = QStringLiteral("r-1")) const {
        return {transportSchoolA,           routeId,
                QStringLiteral("s-2"),      studentId,
                QStringLiteral("Asha Rao"), QStringLiteral("Class 5"),
                QStringLiteral("B")};
    }

    // Constructed before the constructor body runs, which is why the body can already hand its
    // address to the clock override.
    ManualClock deskClock{transportDeskNow};
};

// One call has to leave five traces: the assignment, a history entry, an audit entry, a notice and
// the notice's lifecycle record. The test follows them in that order.
TEST(TransportWorkflow, AnAssignmentTakesTheSuggestedFeeWithItsHistoryAuditAndNotice) {
    TransportDesk env(transportUser(UserRole::schoolAdmin, "admin-1"));
    const auto assigned = env.desk().assignStudent(env.request());
    ASSERT_TRUE(assigned) << assigned.failure().message.toStdString();
    // The request holds no fee, so 750 rupees comes from the service. The same amount is looked
    // for below as the number 750.0, as the audit text "750.0" and as "750" in the notice.
    EXPECT_EQ(assigned->monthlyFee, Money::fromRupees(750));
    EXPECT_EQ(assigned->status, QStringLiteral("Active"));
    EXPECT_EQ(assigned->stopId, QStringLiteral("s-2"));

    const auto stored = env.all(collections::transportAssignments);
    ASSERT_EQ(stored.size(), 1u);
    // The id handed back to the caller must be the id of the stored document, or a later lookup by
    // it would miss.
    EXPECT_EQ(stored[0].id(), assigned->id);
    EXPECT_EQ(stored[0].get("monthlyFee").toNumber(), 750.0);

    const auto history = env.all(collections::transportAssignmentHistory);
    ASSERT_EQ(history.size(), 1u);
    const DocumentMap& entry = history[0].data();
    // Comparing lists checks the order of the keys as well as their names, so a field that is
    // added, dropped or moved in the history form fails here.
    EXPECT_EQ(entry.keys(), QStringList({"id", "schoolId", "studentId", "fromRouteId", "toRouteId", "fromStopId",
                                         "toStopId", "at", "reason", "performedBy", "monthlyFee"}));
    // A history entry involves three different ids: the assignment's, the one inside the entry and
    // the one its document is stored under. The entry cannot be fetched by using its own "id"
    // field as the document id.
    EXPECT_NE(entry.value("id").toText(), assigned->id);
    EXPECT_NE(entry.value("id").toText(), history[0].id());
    // A first assignment has no earlier route, which reads back as empty text, while the
    // destination fields are filled.
    EXPECT_EQ(entry.value("fromRouteId").toText(), QString());
    EXPECT_EQ(entry.value("toStopId").toText(), QStringLiteral("s-2"));
    EXPECT_EQ(entry.value("at").toText(), QStringLiteral("2025-03-01T09:00:00.000"));
    EXPECT_EQ(entry.value("reason").toText(), QStringLiteral("assign"));
    EXPECT_EQ(entry.value("performedBy").toText(), QStringLiteral("admin-1"));

    const auto entries = env.audit("transport.assign");
    ASSERT_EQ(entries.size(), 1u);
    // The audit text starts with the assignment's id, which ties the entry to the stored document.
    // The id is generated, so the expected text is built from the result.
    EXPECT_EQ(entries[0].get("details").toText(), assigned->id + QStringLiteral(" student=st-1 route=r-1 fee=750.0"));
    EXPECT_EQ(entries[0].get("module").toText(), QStringLiteral("transport"));
    EXPECT_EQ(entries[0].get("role").toText(), QStringLiteral("schoolAdmin"));

    // The notice may be stored after assignStudent has returned, so pending events are run before
    // the notices are counted.
    testing::drainEvents();
    const auto notices = env.all(collections::notices);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].get("title").toText(), QStringLiteral("Transport assigned"));
    EXPECT_EQ(notices[0].get("content").toText(),
              QStringLiteral("Asha Rao assigned to Route r-1. Monthly fee \u20B9750."));
    EXPECT_EQ(notices[0].get("priority").toText(), QStringLiteral("Normal"));
    // A notice comes with one lifecycle record, which carries the school and the scope "school".
    const auto lifecycles = env.all(collections::noticeLifecycle);
    ASSERT_EQ(lifecycles.size(), 1u);
    EXPECT_EQ(lifecycles[0].get("schoolId").toText(), transportSchoolA);
    EXPECT_EQ(lifecycles[0].get("scope").toText(), QStringLiteral("school"));
}

// Takes the ways an assignment can be refused, from capacity to permission, and checks that the
// exact message comes back and that no assignment, history, audit entry or notice is added.
TEST(TransportWorkflow, RefusalsWriteNothing) {
    const struct {
        const char* name;
        std::optional<AppUser> user;
        std::optional<QString> school;
        QString routeId;
        QString studentId;
        int activeOnRoute;
        QString message;
    } cases[] = {
        {"a full vehicle", transportUser(UserRole::transportManager), transportSchoolA, "r-1", "st-1", 40,
         "Route vehicle at capacity (40)"},
        {"a route the school does not have", transportUser(UserRole::transportManager), transportSchoolA, "r-9", "st-1",
         0, "Route not found"},
        {"a blank student", transportUser(UserRole::transportManager), transportSchoolA, "r-1", "", 0,
         "Student required"},
        {"nobody signed in", std::nullopt, transportSchoolA, "r-1", "st-1", 0, "Permission denied: transportManage"},
        {"a teacher", transportUser(UserRole::teacher), transportSchoolA, "r-1", "st-1", 0,
         "Permission denied: transportManage"},
        {"no school in effect", AppUser{.uid = "tm-1", .role = UserRole::transportManager}, std::nullopt, "r-1", "st-1",
         0, "No school in effect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new desk for each case keeps the 40 assignments of the first one from filling the
        // vehicle in the cases after it.
        TransportDesk env(c.user, c.school);
        // Fills the route with different students. With 40 assignments on the 40-seat vehicle, the
        // request for "st-1" would be the 41st and is refused. The other cases have a count of 0
        // and seed nothing.
        for (int i = 0; i < c.activeOnRoute; ++i)
            env.put(collections::transportAssignments, QStringLiteral("a-%1").arg(i),
                    studentTransportAssignmentToJson(
                        transportAssignment(QStringLiteral("a-%1").arg(i), QStringLiteral("x-%1").arg(i), "r-1")));
        TransportAssignmentRequest request = env.request(c.studentId, c.routeId);
        // request() names school A in any case, so the school is replaced here. With no school in
        // effect it becomes an empty string.
        request.schoolId = c.school.value_or(QString());
        const auto refused = env.desk().assignStudent(request);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.failure().message, c.message);
        // The expected size is the number seeded: 40 for the full vehicle and 0 elsewhere. A plain
        // check for emptiness would fail the first case.
        EXPECT_EQ(env.all(collections::transportAssignments).size(), static_cast<std::size_t>(c.activeOnRoute));
        EXPECT_TRUE(env.all(collections::transportAssignmentHistory).empty());
        EXPECT_TRUE(env.all(collections::auditLogs).empty());
        // Without draining, a notice still waiting in the event loop would go unnoticed and the
        // check below would pass too early.
        testing::drainEvents();
        EXPECT_TRUE(env.all(collections::notices).empty());
        // A transport manager may log trips and ask for reminders, so the refusals below are
        // checked just for the teacher and for nobody signed in.
        if (c.user && c.user->role == UserRole::transportManager) continue;
        // The distance of 12 km is above zero, so the trip is not turned down for its distance.
        EXPECT_FALSE(env.desk().logTrip(TransportTripLog{
            "t-1", request.schoolId, "r-1", "v-1", {}, "pickup", std::nullopt, std::nullopt, 0, 12.0}));
        EXPECT_FALSE(env.desk().sendComplianceReminders(request.schoolId));
        EXPECT_TRUE(env.all(collections::transportTripLogs).empty());
    }
}

// The service over a repository of fixed records, so that the document database sees the writes only.
class TransportFixedRepository final : public TransportRepository {
public:
    FailureOr<std::vector<TransportRoute>> getRoutes(const QString&) override {
        return std::vector{transportRoute("r-1")};
    }
    FailureOr<void> saveRoute(const TransportRoute&) override { return {}; }
    // With no vehicles listed, the assignment is not stopped by a full vehicle and gets as far as
    // the commit.
    FailureOr<std::vector<Vehicle>> getVehicles(const QString&) override { return std::vector<Vehicle>{}; }
    FailureOr<void> saveVehicle(const Vehicle&) override { return {}; }
    FailureOr<std::vector<Driver>> getDrivers(const QString&) override { return std::vector<Driver>{}; }
    FailureOr<void> saveDriver(const Driver&) override { return {}; }
    FailureOr<std::vector<StudentTransportAssignment>> getAssignments(const QString&) override {
        return std::vector<StudentTransportAssignment>{};
    }
    FailureOr<void> saveAssignment(const StudentTransportAssignment&) override { return {}; }
};

// The assignment and its history entry must stand or fall together, so a commit that fails may
// leave neither of them.
TEST(TransportWorkflow, AFailingCommitLeavesNoAssignmentBehind) {
    auto backend = std::make_shared<MemoryDocumentDatabase>();
    const DocumentDatabase documents(backend, serviceCallerIdentity());
    const ManualClock clock(transportDeskNow);
    // The id generator counts through a reference to this variable, so it must outlive the
    // service. The ids come out as "id-1", "id-2" and so on.
    int ids = 0;
    TransportWorkflowService service(
        {documents, std::make_shared<TransportFixedRepository>(), nullptr, nullptr,
         [] {
             return TransportActor{transportUser(UserRole::transportManager), transportSchoolA};
         },
         &clock, [&ids] { return QStringLiteral("id-%1").arg(++ids); }});
    // Armed after the service is built and for one operation. The commit uses the failure up, so
    // the two reads at the end work again and can be trusted to show an empty store.
    backend->failNextOperations(1, QStringLiteral("unavailable"));
    const auto failed = service.assignStudent({transportSchoolA, "r-1", "", "st-1", "Asha", "-", "-"});
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.failure().message.contains("unavailable")) << failed.failure().message.toStdString();
    EXPECT_TRUE(documents.collection(collections::transportAssignments).get()->documents().empty());
    EXPECT_TRUE(documents.collection(collections::transportAssignmentHistory).get()->documents().empty());
}

// Five records are looked at and three notices are due. Vehicle "v-1" has nothing wrong, and a
// licence that has already ended gets no notice.
TEST(TransportWorkflow, RemindersCountTheStoredNoticesOfAlertedVehiclesAndLicencesEndingSoon) {
    TransportDesk env(transportUser(UserRole::schoolAdmin, "admin-1"));
    Vehicle lapsed = transportVehicle("v-2", 30);
    // The insurance ran out the day before the desk's date and the fitness ends within the same
    // month. Both dates belong to one vehicle and give one notice, not two.
    lapsed.insuranceExpiry = PreciseDateTime(QDateTime(QDate(2025, 2, 28), QTime(0, 0)));
    lapsed.fitnessExpiry = PreciseDateTime(QDateTime(QDate(2025, 3, 31), QTime(0, 0)));
    Vehicle workshop = transportVehicle("v-3", 30);
    workshop.status = QStringLiteral("Maintenance");
    env.put(collections::transportVehicles, "v-2", vehicleToJson(lapsed));
    env.put(collections::transportVehicles, "v-3", vehicleToJson(workshop));
    Driver soon = transportDriver("d-1");
    // Ten days ahead counts as ending soon. The second driver's licence ended a day ago and stays
    // out of the count.
    soon.licenseExpiry = PreciseDateTime(transportDeskNow.addDays(10));
    Driver ended = transportDriver("d-2");
    ended.licenseExpiry = PreciseDateTime(transportDeskNow.addDays(-1));
    env.put(collections::transportDrivers, "d-1", driverToJson(soon));
    env.put(collections::transportDrivers, "d-2", driverToJson(ended));

    const auto sent = env.desk().sendComplianceReminders(transportSchoolA);
    ASSERT_TRUE(sent) << sent.failure().message.toStdString();
    // One for "v-2", one for "v-3" and one for "d-1" make 3. The same number must appear in the
    // audit entry.
    EXPECT_EQ(*sent, 3);
    QStringList contents;
    for (const DocumentSnapshot& notice : env.all(collections::notices))
        contents << notice.get("content").toText();
    // Sorting makes the comparison independent of the order in which the notices are stored or
    // read.
    contents.sort();
    EXPECT_EQ(contents, QStringList({"Bus v-2 (KA-01-v-2) needs attention: status=Active, insurance=2025-02-28 "
                                     "00:00:00.000, fitness=2025-03-31 00:00:00.000.",
                                     "Bus v-3 (KA-01-v-3) needs attention: status=Maintenance, insurance=null, "
                                     "fitness=null.",
                                     "Driver d-1 license expires 2025-03-11 09:00:00.000."}));
    ASSERT_EQ(env.audit("transport.compliance.reminders").size(), 1u);
    EXPECT_EQ(env.audit("transport.compliance.reminders")[0].get("details").toText(), QStringLiteral("count=3"));
}

// The rules let no transport manager write notices: the refusal is said, never counted as sent.
TEST(TransportWorkflow, ATransportManagersRefusedNoticesSayTheyWereRefused) {
    // The lower-case status "maintenance" still raises an alert. If it did not, there would be no
    // notice to refuse and the call would not fail.
    TransportDesk env(transportUser(UserRole::transportManager));
    Vehicle workshop = transportVehicle("v-3", 30);
    workshop.status = QStringLiteral("maintenance");
    env.put(collections::transportVehicles, "v-3", vehicleToJson(workshop));
    const auto sent = env.desk().sendComplianceReminders(transportSchoolA);
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.failure().message, "Permission denied: you may not send notices");
    EXPECT_TRUE(env.all(collections::notices).empty());
    // The attempt is audited even though it failed, and the count of 0 shows that refused notices
    // are not included.
    EXPECT_EQ(env.audit("transport.compliance.reminders")[0].get("details").toText(), QStringLiteral("count=0"));
}

// Uses a transport manager throughout, which shows that this role may assign students, read
// occupancy and log trips.
TEST(TransportWorkflow, OccupancyAndTripLogs) {
    TransportDesk env(transportUser(UserRole::transportManager));
    ASSERT_TRUE(env.desk().assignStudent(env.request()));
    const auto summary = env.desk().occupancy("r-1", transportSchoolA);
    ASSERT_TRUE(summary);
    // One student in 40 seats leaves 39 free, and 1 / 40 * 100 gives 2.5 percent.
    EXPECT_EQ(*summary, (TransportOccupancy{"r-1", "Route r-1", 40, 1, 39, 2.5}));
    // An unknown route is a failure, not an empty occupancy.
    EXPECT_FALSE(env.desk().occupancy("r-9", transportSchoolA));

    const TransportTripLog trip{"t-1",    transportSchoolA, "r-1",        "v-1", PreciseDateTime(transportDeskNow),
                                "pickup", std::nullopt,     std::nullopt, 1,     18.5};
    // Refused before anything is written: no distance driven, a day still to come.
    TransportTripLog backwards = trip;
    backwards.distanceKm = -5;
    TransportTripLog none = trip;
    none.distanceKm = 0;
    TransportTripLog tomorrow = trip;
    // One day past the desk's clock is refused, whereas the valid trip is dated at exactly the
    // clock's time and is accepted. The present moment does not count as the future.
    tomorrow.date = PreciseDateTime(transportDeskNow.addDays(1));
    const struct {
        TransportTripLog trip;
        QString refusal;
    } refused[] = {{backwards, TransportWorkflowService::tripDistanceNotPositive},
                   {none, TransportWorkflowService::tripDistanceNotPositive},
                   {tomorrow, TransportWorkflowService::tripInTheFuture}};
    for (const auto& c : refused) {
        const auto logged = env.desk().logTrip(c.trip);
        ASSERT_FALSE(logged);
        EXPECT_EQ(logged.failure().message, c.refusal);
    }
    // Confirms that the three refusals stored nothing, so the single log found further down must
    // come from the valid trip.
    EXPECT_TRUE(env.all(collections::transportTripLogs).empty());

    ASSERT_TRUE(env.desk().logTrip(trip));
    const auto logs = env.all(collections::transportTripLogs);
    ASSERT_EQ(logs.size(), 1u);
    // The driver and the notes were not given, yet their keys are present. Unset optional values
    // are stored as null, not left out.
    EXPECT_EQ(logs[0].data().keys(), QStringList({"id", "schoolId", "routeId", "vehicleId", "date", "direction",
                                                  "driverId", "notes", "studentsPresent", "distanceKm"}));
    EXPECT_TRUE(logs[0].get("driverId").isNull());
    EXPECT_EQ(logs[0].get("date").toText(), QStringLiteral("2025-03-01T09:00:00.000"));
    const auto listed = env.desk().tripLogs(transportSchoolA);
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, std::vector<TransportTripLog>({trip})) << "read back as written";
    EXPECT_EQ(env.audit("transport.trip")[0].get("details").toText(), QStringLiteral("r-1 pickup"));
}

} // namespace
} // namespace morvik
