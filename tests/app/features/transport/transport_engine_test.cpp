/*
 * Checks the transport engine's rules on records built in memory: whether a student may join a
 * route, the fee a distance suggests, which vehicles raise an alert and how full a route is. The
 * rules that depend on time read a manual clock set to one instant, and the cases give expiry
 * dates as offsets from that instant. Tables of cases feed the parameterized tests, and a row's
 * name becomes the name of its test.
 */
#include "app/features/transport/domain/transport_engine.h"

#include "morvik/platform/clock.h"
#include "transport_fixtures.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::transportAssignment;
using testing::transportRoute;
using testing::transportStop;
using testing::transportVehicle;

// The clock and the expiry dates both start from this value, so a case can sit exactly on a
// boundary, to the second.
const QDateTime transportNow(QDate(2025, 3, 1), QTime(9, 0));

struct ValidationCase {
    const char* name;
    std::vector<StudentTransportAssignment> existing;
    TransportRoute route;
    QString stopId;
    QString studentId;
    std::optional<Vehicle> vehicle;
    // No value means the assignment is accepted; otherwise this is the exact message expected.
    std::optional<QString> refusal;
};

class TransportValidation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(TransportValidation, GivesTheFirstFailingCheck) {
    const ValidationCase& c = GetParam();
    const ManualClock clock(transportNow);
    EXPECT_EQ(TransportEngine(clock).validateAssignment(c.existing, c.route, c.stopId, c.studentId, c.vehicle),
              c.refusal);
}

// Without stops a route accepts any stop id: "s-9" passes here but is refused on the route below,
// which lists s-1 and s-2. Both carry the id r-a, so the same existing assignments apply to
// either.
const TransportRoute routeA = transportRoute("r-a");
const TransportRoute routeWithStops =
    transportRoute("r-a", std::nullopt, {transportStop("s-1", 1), transportStop("s-2", 2)});

// Rows that break several rules at once pin the order of the checks: StudentOfSpaces also has an
// empty route id and a vehicle of no seats, yet the student message comes first, and blanks count
// as no student. Only the exact status "Active" blocks a second assignment or takes a seat, so
// "active" passes even with one seat. A vehicle refuses once its active count reaches the
// capacity: one of two passes, two of two is refused, and zero seats refuse the first student.
// With no vehicle no capacity is checked.
INSTANTIATE_TEST_SUITE_P(
    Checks, TransportValidation,
    ::testing::Values(
        ValidationCase{
            "StudentOfSpaces", {}, transportRoute(""), "s-9", "   ", transportVehicle("v", 0), "Student required"},
        ValidationCase{"EmptyRouteId", {}, transportRoute(""), "", "st-1", std::nullopt, "Route required"},
        ValidationCase{"ActiveOnSameRoute",
                       {transportAssignment("a-1", "st-1", "r-a")},
                       routeA,
                       "",
                       "st-1",
                       std::nullopt,
                       "Student already assigned to this route"},
        ValidationCase{"InactiveOnSameRoute",
                       {transportAssignment("a-1", "st-1", "r-a", "Inactive")},
                       routeA,
                       "",
                       "st-1",
                       std::nullopt,
                       std::nullopt},
        ValidationCase{"ActiveOnAnotherRoute",
                       {transportAssignment("a-1", "st-1", "r-b")},
                       routeA,
                       "",
                       "st-1",
                       std::nullopt,
                       std::nullopt},
        ValidationCase{"LowerCaseActiveHoldsNoSeat",
                       {transportAssignment("a-1", "st-1", "r-a", "active")},
                       routeA,
                       "",
                       "st-1",
                       transportVehicle("v", 1),
                       std::nullopt},
        ValidationCase{
            "StopNotOnRoute", {}, routeWithStops, "s-9", "st-1", std::nullopt, "Stop does not belong to route"},
        ValidationCase{"StopOnRoute", {}, routeWithStops, "s-2", "st-1", std::nullopt, std::nullopt},
        ValidationCase{"EmptyStopOnRouteWithStops", {}, routeWithStops, "", "st-1", std::nullopt, std::nullopt},
        ValidationCase{"AnyStopOnRouteWithoutStops", {}, routeA, "s-9", "st-1", std::nullopt, std::nullopt},
        ValidationCase{"CapacityTwoWithOne",
                       {transportAssignment("a-1", "st-1", "r-a")},
                       routeA,
                       "",
                       "st-2",
                       transportVehicle("v", 2),
                       std::nullopt},
        ValidationCase{"CapacityTwoWithTwo",
                       {transportAssignment("a-1", "st-1", "r-a"), transportAssignment("a-2", "st-2", "r-a")},
                       routeA,
                       "",
                       "st-3",
                       transportVehicle("v", 2),
                       "Route vehicle at capacity (2)"},
        ValidationCase{
            "CapacityZero", {}, routeA, "", "st-1", transportVehicle("v", 0), "Route vehicle at capacity (0)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TransportFee, IsDistanceTimesTwentyAndFiveHundredToThePaisa) {
    // The fee in rupees is distance times 20 plus 500, compared in paise: 12.5 km gives 250 + 500
    // = 750 rupees, or 75000 paise. The 3.333 row (66.66 + 500) and the 0.0005 row (0.01 + 500)
    // show that single paise survive the floating-point arithmetic.
    const struct {
        double distance;
        qint64 paise;
    } cases[] = {{0, 50000}, {12.5, 75000}, {3.333, 56666}, {0.0005, 50001}};
    for (const auto& c : cases)
        EXPECT_EQ(TransportEngine::suggestMonthlyFee(transportRoute("r", std::nullopt, {}, c.distance)),
                  Money::fromPaise(c.paise))
            << c.distance;
}

struct ExpiryCase {
    const char* name;
    // Seconds from the clock's instant, negative for a date already past; no value leaves the
    // vehicle without that date.
    std::optional<qint64> insuranceInSeconds;
    std::optional<qint64> fitnessInSeconds;
    QString status;
    bool expired;
    bool insuranceExpiring;
    bool fitnessExpiring;
    bool alerted;
};

class TransportExpiry : public ::testing::TestWithParam<ExpiryCase> {};

TEST_P(TransportExpiry, FollowsTheThirtyDayWindow) {
    const ExpiryCase& c = GetParam();
    const ManualClock clock(transportNow);
    const TransportEngine engine(clock);
    Vehicle vehicle = transportVehicle("v", 40);
    if (c.insuranceInSeconds) vehicle.insuranceExpiry = PreciseDateTime(transportNow.addSecs(*c.insuranceInSeconds));
    if (c.fitnessInSeconds) vehicle.fitnessExpiry = PreciseDateTime(transportNow.addSecs(*c.fitnessInSeconds));
    vehicle.status = c.status;
    EXPECT_EQ(engine.isInsuranceExpired(vehicle), c.expired);
    EXPECT_EQ(engine.isInsuranceExpiring(vehicle), c.insuranceExpiring);
    EXPECT_EQ(engine.isFitnessExpiring(vehicle), c.fitnessExpiring);
    // The engine gets a single vehicle, so the size of the result tells whether that vehicle was
    // listed.
    EXPECT_EQ(engine.complianceAlerts({vehicle}).size(), c.alerted ? 1u : 0u);
}

constexpr qint64 transportDay = 24 * 3600;
// Taken from the engine, so the boundary rows move with the window if its length changes.
constexpr qint64 transportWindow = TransportEngine::expiryWindowSeconds;

// The insurance window includes its start and excludes its end: an offset of 0 is expiring but not
// yet expired, one second before the end is still expiring, and the end itself is not. A date one
// day past is expired, no longer expiring, and still alerted. The status is compared as a whole
// and without regard to case, so "MAINTENANCE" alerts with no dates at all while "Under
// maintenance" does not.
INSTANTIATE_TEST_SUITE_P(
    Vehicles, TransportExpiry,
    ::testing::Values(
        ExpiryCase{"InsuranceEndsNow", 0, std::nullopt, "Active", false, true, false, true},
        ExpiryCase{"InsuranceEndsAtWindowEnd", transportWindow, std::nullopt, "Active", false, false, false, false},
        ExpiryCase{"InsuranceEndsJustInsideWindow", transportWindow - 1, std::nullopt, "Active", false, true, false,
                   true},
        ExpiryCase{"InsuranceEndedYesterday", -transportDay, std::nullopt, "Active", true, false, false, true},
        ExpiryCase{"FitnessEndedYesterday", 90 * transportDay, -transportDay, "Active", false, false, false, false},
        ExpiryCase{"FitnessEndsInTenDays", std::nullopt, 10 * transportDay, "Active", false, false, true, true},
        ExpiryCase{"MaintenanceInCapitals", std::nullopt, std::nullopt, "MAINTENANCE", false, false, false, true},
        ExpiryCase{"LongerStatusWithTheWord", std::nullopt, std::nullopt, "Under maintenance", false, false, false,
                   false},
        ExpiryCase{"NoDates", std::nullopt, std::nullopt, "Active", false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The first vehicle is listed for its status and the third for insurance that ended one second
// ago, with an unaffected one between them. A result grouped with expired vehicles first would put
// v-3 ahead and fail.
TEST(TransportAlerts, KeepTheInputOrder) {
    const ManualClock clock(transportNow);
    Vehicle first = transportVehicle("v-1", 40);
    first.status = QStringLiteral("maintenance");
    Vehicle second = transportVehicle("v-2", 40);
    Vehicle third = transportVehicle("v-3", 40);
    third.insuranceExpiry = PreciseDateTime(transportNow.addSecs(-1));
    const std::vector<Vehicle> alerted = TransportEngine(clock).complianceAlerts({first, second, third});
    ASSERT_EQ(alerted.size(), 2u);
    EXPECT_EQ(alerted[0].id, QStringLiteral("v-1"));
    EXPECT_EQ(alerted[1].id, QStringLiteral("v-3"));
}

TEST(TransportOccupancy, CountsActiveSeatsWithOneDecimalAndNoCap) {
    // Three of these five count for route r-a: the fourth is inactive and the fifth rides on r-b.
    const std::vector<StudentTransportAssignment> three{
        transportAssignment("a-1", "st-1", "r-a"), transportAssignment("a-2", "st-2", "r-a"),
        transportAssignment("a-3", "st-3", "r-a"), transportAssignment("a-4", "st-4", "r-a", "Inactive"),
        transportAssignment("a-5", "st-5", "r-b")};
    // Three students on 2 seats give 150.0 percent with the free seats held at 0, not -1; on 9
    // seats they leave 6 free and give 33.3. A missing vehicle and one of no seats both give 0.0,
    // so nothing is divided by zero.
    const struct {
        std::optional<Vehicle> vehicle;
        TransportOccupancy expected;
    } cases[] = {
        {std::nullopt, {"r-a", "Route r-a", 0, 3, 0, 0.0}},
        {transportVehicle("v", 2), {"r-a", "Route r-a", 2, 3, 0, 150.0}},
        {transportVehicle("v", 9), {"r-a", "Route r-a", 9, 3, 6, 33.3}},
        {transportVehicle("v", 0), {"r-a", "Route r-a", 0, 3, 0, 0.0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TransportEngine::routeOccupancy(three, routeA, c.vehicle), c.expected)
            << (c.vehicle ? c.vehicle->capacity : -1);
    // Two of three seats is 66.67 percent, so 66.7 shows rounding where the 33.3 above would also
    // pass if digits were cut off.
    const std::vector<StudentTransportAssignment> two(three.begin(), three.begin() + 2);
    EXPECT_EQ(TransportEngine::routeOccupancy(two, routeA, transportVehicle("v", 3)).utilizationPct, 66.7);
}

} // namespace
} // namespace morvik
