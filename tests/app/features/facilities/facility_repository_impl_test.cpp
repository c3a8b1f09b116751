/*
 * Checks how the facility repository reads routes, hostel rooms and visitor logs from a document
 * database, once per backend. Each test stores raw documents, reads them back through the
 * repository as the signed-in user, then adds a malformed document or changes the user and reads
 * again. The steps build on each other: documents stored early stay in place for the later reads
 * of the same test.
 */
#include "app/features/facilities/data/facility_repository_impl.h"

#include "support/register_cloud_fixture.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::registerUser;

// Counted in microseconds, so this is 1'780'000'000 seconds after the epoch, or 2026-05-28
// 20:26:40 UTC.
const Timestamp facilityServerTime = Timestamp::fromMicrosSinceEpoch(1'780'000'000'000'000);

class FacilityRepositoryCloud : public testing::RegisterCloudFixture<FacilityRepositoryImpl> {
protected:
    FacilityRepositoryCloud() : RegisterCloudFixture(facilityServerTime) {}
    void SetUp() override {
        testing::skipWhereBackendCannotStart(GetParam());
        RegisterCloudFixture::SetUp();
    }
    // A failed ASSERT_TRUE leaves only this helper; the calling test records the failure and runs
    // on.
    void store(const QString& collection, const QString& id, const DocumentMap& data) {
        ASSERT_TRUE(service().collection(collection).doc(id).set(data));
    }
};

TEST_P(FacilityRepositoryCloud, ListsRoutesAndRoomsOfTheSchoolAndFailsOnTheTransportRegistersForm) {
    store("transport_routes", "r1",
          {{"schoolId", "school-a"},
           {"name", "North"},
           {"vehicleId", "V1"},
           {"driverName", "Raju"},
           {"stops", DocumentList{"Gate", "Market"}}});
    // The other school's route must stay out of the list, which is why exactly one route is
    // expected below.
    store("transport_routes", "rb", {{"schoolId", "school-b"}, {"name", "Elsewhere"}});
    store("hostel_rooms", "h1",
          {{"schoolId", "school-a"},
           {"buildingName", "A"},
           {"roomNumber", "101"},
           {"capacity", 4.9},
           {"occupiedBeds", 2},
           {"type", "Dorm"}});

    const auto routes = repository_->getTransportRoutes({});
    ASSERT_TRUE(routes) << routes.failure().message.toStdString();
    ASSERT_EQ(routes->size(), 1u);
    EXPECT_EQ(routes->front(), (facilities::TransportRoute{"r1", "North", "V1", "Raju", {"Gate", "Market"}, true}))
        << "a route without \"active\" runs";
    const auto rooms = repository_->getHostelRooms({});
    ASSERT_TRUE(rooms);
    EXPECT_EQ(rooms->front().capacity, 4) << "truncated toward zero";

    // This route has "routeName" but no "name". One such document fails the whole list, although
    // r1 is still readable.
    store("transport_routes", "r2",
          {{"schoolId", "school-a"}, {"routeName", "South"}, {"source", "Gate"}, {"destination", "Park"}});
    const auto failed = repository_->getTransportRoutes({});
    ASSERT_FALSE(failed) << "a document of the transport register's form fails the list";
    EXPECT_EQ(failed.failure(), ServerFailure("\"name\" is not a text"));

    signIn(registerUser(UserRole::receptionist, "desk-a"));
    EXPECT_FALSE(repository_->getHostelRooms({})) << "hostel rooms are the transport desk's";
}

TEST_P(FacilityRepositoryCloud, ReadsVisitorLogTimesStoredAsTimestampsInLocalTime) {
    // Must be set before the reads and the comparisons, since both depend on what local time
    // means; here it is UTC+5:30.
    const testing::ScopedTimeZone zone("Asia/Kolkata");
    // 20:00 UTC plus 5:30 is 01:30 on the next day, hence 5 March in the expectation. There is no
    // exit time, so the field must come back empty.
    store("visitor_logs", "v1",
          {{"schoolId", "school-a"},
           {"name", "Asha"},
           {"purpose", "Meeting"},
           {"contactNumber", "98"},
           {"entryTime", Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 4), QTime(20, 0), Qt::UTC))},
           {"whomToMeet", "Principal"}});
    // These times are texts without an offset and are taken as local time: 09:30 stays 09:30.
    store("visitor_logs", "v2",
          {{"schoolId", "school-a"},
           {"name", "Bala"},
           {"purpose", "Delivery"},
           {"contactNumber", "97"},
           {"entryTime", "2026-03-05T09:00:00.000"},
           {"exitTime", "2026-03-05T09:30:00.000"},
           {"whomToMeet", "Office"}});
    signIn(registerUser(UserRole::receptionist, "desk-a"));
    const auto logs = repository_->getVisitorLogs({});
    ASSERT_TRUE(logs) << logs.failure().message.toStdString();
    ASSERT_EQ(logs->size(), 2u);
    EXPECT_EQ((*logs)[0].entryTime, QDateTime(QDate(2026, 3, 5), QTime(1, 30), Qt::LocalTime));
    EXPECT_FALSE((*logs)[0].exitTime);
    EXPECT_EQ((*logs)[1].exitTime, QDateTime(QDate(2026, 3, 5), QTime(9, 30), Qt::LocalTime));

    store("visitor_logs", "v3",
          {{"schoolId", "school-a"},
           {"name", "Chitra"},
           {"purpose", "Meeting"},
           {"contactNumber", "96"},
           {"whomToMeet", "Office"}});
    EXPECT_FALSE(repository_->getVisitorLogs({})) << "a visitor without an entry time fails the list";

    // A user without a school gets an empty list, not a failure. The malformed v3 is still stored
    // and would have failed the read had it been reached.
    signIn(registerUser(UserRole::superAdmin, "root", std::nullopt));
    EXPECT_TRUE(repository_->getVisitorLogs({}).value().empty()) << "nothing is read without a school in effect";
}

INSTANTIATE_TEST_SUITE_P(Backends, FacilityRepositoryCloud,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                           testing::postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
