/*
 * Checks how transport records are turned into JSON and back, and how the repository reads,
 * replaces and guards them in a document store. The repository tests run on each of three backends
 * with the same expectations. Their helpers write and read documents through the service directly,
 * so a test can plant a document the repository would refuse and see what a refused save left
 * behind. The signed-in user and the chosen school decide what a call may do, so a test that
 * changes the caller signs in before the calls it judges.
 */
#include "app/features/transport/data/transport_repository_impl.h"

#include "app/features/transport/data/transport_record_json.h"
#include "morvik/platform/collection_names.h"
#include "transport_fixtures.h"

#include "support/register_cloud_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

using testing::registerUser;
using testing::transportAssignment;
using testing::transportDriver;
using testing::transportRoute;
using testing::transportStop;
using testing::transportVehicle;

const Timestamp transportServerTime = Timestamp::fromMicrosSinceEpoch(1'740'000'000'000'000);

TEST(TransportRecordJson, WritesEveryKeyAndReadsItBack) {
    Vehicle vehicle = transportVehicle("v-1", 40);
    // The second argument adds microseconds, which become the last three digits of the text: 250
    // gives ".000250".
    vehicle.fitnessExpiry = PreciseDateTime(QDateTime(QDate(2025, 3, 31), QTime(0, 0)), 250);
    const Json vehicleJson = vehicleToJson(vehicle);
    // An unset date is written as a key holding null, not left out. The key is looked for first,
    // since a null value alone would not tell the two apart.
    EXPECT_TRUE(vehicleJson.contains("insuranceExpiry"));
    EXPECT_TRUE(vehicleJson["insuranceExpiry"].is_null());
    EXPECT_EQ(vehicleJson["fitnessExpiry"], "2025-03-31T00:00:00.000250");
    EXPECT_EQ(vehicleFromJson(vehicleJson).value(), vehicle);

    TransportRoute route = transportRoute("r-1", QStringLiteral("v-1"), {transportStop("s-1", 1)});
    // Only one coordinate is set, so the stop covers a filled and an empty optional value in one
    // round trip.
    route.stops[0].latitude = 12.97;
    const Json routeJson = transportRouteToJson(route);
    EXPECT_TRUE(routeJson["driverId"].is_null());
    EXPECT_TRUE(routeJson["stops"][0]["longitude"].is_null());
    EXPECT_EQ(transportRouteFromJson(routeJson).value(), route);

    const Driver driver = transportDriver("d-1");
    EXPECT_EQ(driverFromJson(driverToJson(driver)).value(), driver);
    const StudentTransportAssignment assignment = transportAssignment("a-1", "st-1", "r-1");
    // The fee is written as a number of rupees, not of paise.
    EXPECT_EQ(studentTransportAssignmentToJson(assignment)["monthlyFee"], 750.0);
    EXPECT_EQ(studentTransportAssignmentFromJson(studentTransportAssignmentToJson(assignment)).value(), assignment);
    EXPECT_TRUE(vehicle.toString().startsWith("Vehicle(id: v-1, schoolId: school-a, vehicleNumber: KA-01-v-1"));
    EXPECT_TRUE(assignment.toString().contains("monthlyFee: 750.0, status: Active)"));
}

class TransportRepositoryCloud : public testing::RegisterCloudFixture<TransportRepositoryImpl> {
protected:
    // The fixture gets a constant server time, so no test depends on the real clock.
    TransportRepositoryCloud() : RegisterCloudFixture(transportServerTime) {}

    // Goes past the repository and its checks, so documents of any shape or school can be planted.
    void store(const QString& collection, const QString& id, DocumentMap data) {
        ASSERT_TRUE(service().collection(collection).doc(id).set(data));
    }
    DocumentMap stored(const QString& collection, const QString& id) {
        auto read = service().collection(collection).doc(id).get();
        // A fatal check cannot be used in a function that returns a value, so a failed read is
        // recorded and an empty map returned. A document that does not exist also gives an empty
        // map, without a failure; the tests rely on this to show that nothing was written.
        EXPECT_TRUE(read);
        return read ? read->data() : DocumentMap();
    }
};

DocumentMap transportDocument(const Json& json) {
    return documentMapFromJson(json);
}

// Has no stops, a whole number for the distance and an id of its own that differs from the
// document ids used below. The vehicle form after it has neither id nor status.
const Json routeForm{{"id", "r-1"},       {"schoolId", "school-a"},  {"routeName", "North"},
                     {"source", "Depot"}, {"destination", "Campus"}, {"distance", 12}};
const Json vehicleForm{{"schoolId", "school-a"},
                       {"vehicleNumber", "KA-01"},
                       {"vehicleName", "Bus 1"},
                       {"vehicleType", "Bus"},
                       {"capacity", 40}};

// The form is taken by value, so the shared constants stay unchanged and calls can be nested to
// set several keys.
Json transportWith(Json form, const char* key, Json value) {
    form[key] = std::move(value);
    return form;
}

TEST_P(TransportRepositoryCloud, ReadsTheStoredFormsAsTheRecordsHoldThem) {
    // Each case pairs a route document with a vehicle document and brings its own check for either
    // result, because some reads succeed and others must fail.
    const struct {
        const char* name;
        DocumentMap route;
        DocumentMap vehicle;
        std::function<void(const FailureOr<std::vector<TransportRoute>>&)> routes;
        std::function<void(const FailureOr<std::vector<Vehicle>>&)> vehicles;
    } cases[] = {
        {"stops null, status absent, capacity 40.7", transportDocument(transportWith(routeForm, "stops", nullptr)),
         transportDocument(transportWith(vehicleForm, "capacity", 40.7)),
         [](const auto& routes) {
             // A fatal check here leaves only the lambda, which is enough to protect the accesses
             // that follow it.
             ASSERT_TRUE(routes);
             ASSERT_EQ(routes->size(), 1u);
             EXPECT_TRUE(routes->front().stops.empty());
             EXPECT_EQ(routes->front().distance, 12.0);
         },
         [](const auto& vehicles) {
             ASSERT_TRUE(vehicles);
             ASSERT_EQ(vehicles->size(), 1u);
             // The fraction is cut off, not rounded: 40.7 becomes 40 and not 41.
             EXPECT_EQ(vehicles->front().capacity, 40);
             // The document has no status, and the record reads as active.
             EXPECT_EQ(vehicles->front().status, QStringLiteral("Active"));
         }},
        {"stops absent, the document id winning over a stored id", transportDocument(routeForm),
         transportDocument(transportWith(vehicleForm, "id", "stale")),
         [](const auto& routes) {
             ASSERT_TRUE(routes);
             EXPECT_TRUE(routes->front().stops.empty());
             // The stored form says "r-1", but the id under which the document is kept wins; the
             // vehicle's stored id "stale" gives way in the same manner.
             EXPECT_EQ(routes->front().id, QStringLiteral("doc-1"));
         },
         [](const auto& vehicles) {
             ASSERT_TRUE(vehicles);
             EXPECT_EQ(vehicles->front().id, QStringLiteral("doc-1"));
         }},
        {"a stop without its name, an insurance date as a timestamp",
         transportDocument(transportWith(routeForm, "stops", Json::array({Json{{"id", "s-1"}}}))),
         [] {
             // The timestamp is set on the document map after conversion, because JSON has no type
             // for it. The repository expects a date as text, so the vehicles fail to read as a
             // whole instead of losing just the date.
             DocumentMap vehicle = transportDocument(vehicleForm);
             vehicle.set("insuranceExpiry", Timestamp::fromMillisSinceEpoch(1'740'000'000'000));
             return vehicle;
         }(),
         [](const auto& routes) { EXPECT_FALSE(routes); }, [](const auto& vehicles) { EXPECT_FALSE(vehicles); }},
        {"routes of the facilities form, a capacity as text",
         transportDocument(Json{{"schoolId", "school-a"}, {"name", "North"}, {"driverName", "Ravi"}}),
         transportDocument(transportWith(vehicleForm, "capacity", "40")),
         [](const auto& routes) { EXPECT_FALSE(routes); }, [](const auto& vehicles) { EXPECT_FALSE(vehicles); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes over the same document, so a collection holds one document at a time
        // and nothing from an earlier case can affect the result.
        store(collections::transportRoutes, "doc-1", c.route);
        store(collections::transportVehicles, "doc-1", c.vehicle);
        c.routes(repository_->getRoutes("school-a"));
        c.vehicles(repository_->getVehicles("school-a"));
    }
}

TEST_P(TransportRepositoryCloud, ASaveReplacesTheWholeDocumentWithItsNulls) {
    // The planted document has a key the record does not know and an insurance date that the
    // vehicle saved next does not have, so both show whether old content survives.
    store(collections::transportVehicles, "v-1",
          transportDocument(transportWith(transportWith(vehicleForm, "insuranceExpiry", "2025-01-01T00:00:00.000"),
                                          "colour", "yellow")));
    ASSERT_TRUE(repository_->saveVehicle(transportVehicle("v-1", 50)));
    const DocumentMap vehicle = stored(collections::transportVehicles, "v-1");
    EXPECT_FALSE(vehicle.contains("colour"));
    // The old date must be replaced by an explicit null; a save that merged only the filled values
    // would keep it.
    ASSERT_TRUE(vehicle.contains("insuranceExpiry"));
    EXPECT_TRUE(vehicle.value("insuranceExpiry").isNull());
    EXPECT_EQ(vehicle.value("capacity").toInteger(), 50);
    const auto vehicles = repository_->getVehicles("school-a");
    ASSERT_TRUE(vehicles);
    ASSERT_EQ(vehicles->size(), 1u);
    EXPECT_EQ(vehicles->front(), transportVehicle("v-1", 50));
}

TEST_P(TransportRepositoryCloud, AnotherSchoolsRecordsAreNeitherListedNorWritten) {
    TransportRoute otherRoute = transportRoute("r-b");
    otherRoute.schoolId = QStringLiteral("school-b");
    // Planted through the service, because the repository does not let this caller write for
    // school B.
    store(collections::transportRoutes, "r-b", documentMapFromJson(transportRouteToJson(otherRoute)));
    ASSERT_TRUE(repository_->saveRoute(transportRoute("r-a")));
    ASSERT_TRUE(repository_->saveAssignment(transportAssignment("a-1", "st-1", "r-a")));
    const auto routes = repository_->getRoutes("school-a");
    ASSERT_TRUE(routes);
    ASSERT_EQ(routes->size(), 1u);
    EXPECT_EQ(routes->front().id, QStringLiteral("r-a"));
    // Asking for another school's routes is a failure, not an empty list, so a caller can tell a
    // refusal from a school without routes.
    EXPECT_FALSE(repository_->getRoutes("school-b"));

    Vehicle otherVehicle = transportVehicle("v-b", 40);
    otherVehicle.schoolId = QStringLiteral("school-b");
    EXPECT_FALSE(repository_->saveVehicle(otherVehicle));
    StudentTransportAssignment otherAssignment = transportAssignment("a-b", "st-9", "r-b");
    otherAssignment.schoolId = QStringLiteral("school-b");
    EXPECT_FALSE(repository_->saveAssignment(otherAssignment));
    EXPECT_FALSE(repository_->getAssignments("school-b"));
    // Read past the repository, so the check does not depend on the rules that refused the save.
    EXPECT_TRUE(stored(collections::transportVehicles, "v-b").isEmpty());
    EXPECT_TRUE(stored(collections::transportAssignments, "a-b").isEmpty());
}

// A save under the id of another school's record, or of a record naming another school, is not found and
// writes nothing: also for the platform previewing a school, whom the access rules would let in.
TEST_P(TransportRepositoryCloud, ASaveOverAnotherSchoolsRecordIsNotFoundAndWritesNothing) {
    TransportRoute otherRoute = transportRoute("r-b");
    otherRoute.schoolId = QStringLiteral("school-b");
    store(collections::transportRoutes, "r-b", documentMapFromJson(transportRouteToJson(otherRoute)));
    // Kept from before the attempts, so the comparison below covers the whole document and not
    // just the name.
    const DocumentMap storedRoute = stored(collections::transportRoutes, "r-b");
    Vehicle otherVehicle = transportVehicle("v-b", 40);
    otherVehicle.schoolId = QStringLiteral("school-b");
    // The first caller belongs to school A. The second has no school of its own and works in the
    // one given at sign-in.
    const struct {
        const char* name;
        std::optional<AppUser> user;
    } callers[] = {
        {"the administrator of A", registerUser(UserRole::schoolAdmin, "admin-a")},
        {"the platform previewing A", registerUser(UserRole::superAdmin, "platform", std::nullopt)},
    };
    for (const auto& caller : callers) {
        SCOPED_TRACE(caller.name);
        signIn(caller.user, QStringLiteral("school-a"));
        // This record claims school A under an id that school B already uses, so the stored
        // document has to be consulted, not just the record. The vehicle below is the opposite
        // case: it names school B itself, and nothing is stored under its id.
        TransportRoute takeover = transportRoute("r-b");
        takeover.routeName = QStringLiteral("Taken over");
        const FailureOr<void> overwritten = repository_->saveRoute(takeover);
        ASSERT_FALSE(overwritten);
        // The message is the one for a missing record, so it does not reveal that the id exists in
        // another school.
        EXPECT_EQ(overwritten.failure().message, QStringLiteral("Route not found"));
        EXPECT_EQ(stored(collections::transportRoutes, "r-b"), storedRoute);
        const FailureOr<void> moved = repository_->saveVehicle(otherVehicle);
        ASSERT_FALSE(moved);
        EXPECT_EQ(moved.failure().message, QStringLiteral("Vehicle not found"));
        EXPECT_TRUE(stored(collections::transportVehicles, "v-b").isEmpty());
    }

    // The same user now previews school B and both saves pass, so the chosen school made the
    // difference and not the role.
    signIn(registerUser(UserRole::superAdmin, "platform", std::nullopt), QStringLiteral("school-b"));
    EXPECT_TRUE(repository_->saveRoute(otherRoute)) << "previewing its school reaches the record";
    EXPECT_TRUE(repository_->saveVehicle(otherVehicle));
}

TEST_P(TransportRepositoryCloud, OnlyTransportKeepersReadAndWrite) {
    // Saved by the fixture's initial user. The transport manager then adds a second driver and
    // must see both, which shows that the two roles work on the same records.
    ASSERT_TRUE(repository_->saveDriver(transportDriver("d-1")));
    signIn(registerUser(UserRole::transportManager, "tm-a"));
    ASSERT_TRUE(repository_->saveDriver(transportDriver("d-2")));
    const auto drivers = repository_->getDrivers("school-a");
    ASSERT_TRUE(drivers);
    EXPECT_EQ(drivers->size(), 2u);

    // A receptionist of the same school is refused reads as well as writes, and the failure names
    // the permission that is lacking.
    signIn(registerUser(UserRole::receptionist, "rec-a"));
    EXPECT_FALSE(repository_->getRoutes("school-a"));
    EXPECT_FALSE(repository_->getVehicles("school-a"));
    EXPECT_FALSE(repository_->getDrivers("school-a"));
    EXPECT_FALSE(repository_->getAssignments("school-a"));
    const FailureOr<void> refused = repository_->saveDriver(transportDriver("d-3"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, QStringLiteral("Permission denied: transportManage"));
    EXPECT_FALSE(repository_->saveRoute(transportRoute("r-9")));
    EXPECT_TRUE(stored(collections::transportDrivers, "d-3").isEmpty());
    EXPECT_TRUE(stored(collections::transportRoutes, "r-9").isEmpty());

    // With nobody signed in the save fails too and leaves no document.
    signIn(std::nullopt);
    EXPECT_FALSE(repository_->saveDriver(transportDriver("d-4")));
    EXPECT_TRUE(stored(collections::transportDrivers, "d-4").isEmpty());
}

// Each repository test runs once for each backend and carries the backend's name, so a failure
// shows which store behaves differently.
INSTANTIATE_TEST_SUITE_P(Backends, TransportRepositoryCloud,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                           testing::postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
