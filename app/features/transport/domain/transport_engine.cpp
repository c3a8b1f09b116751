/*
 * Holds the transport rules as calculations over records the caller passes in; it loads and stores
 * nothing. The seat count in seatsUsed serves both the check of a new assignment and the occupancy
 * figures, so the two agree on what a taken seat is. The date rules share endsWithinWindow and
 * compare in microseconds against the engine's clock.
 */
#include "app/features/transport/domain/transport_engine.h"

#include "app/core/utils/number_text.h"
#include "morvik/platform/clock.h"

#include <algorithm>

namespace morvik {

namespace {

// Instants compared to the microsecond.
qint64 transportMicros(const PreciseDateTime& time) {
    // Joins both parts of the time into one number: 2 ms after the epoch with 345 extra
    // microseconds gives 2345.
    return time.dateTime.toMSecsSinceEpoch() * 1000 + time.extraMicroseconds;
}

} // namespace

PreciseDateTime TransportEngine::now() const {
    return PreciseDateTime(clock_.now());
}

std::optional<QString> TransportEngine::validateAssignment(const std::vector<StudentTransportAssignment>& existing,
                                                           const TransportRoute& route, const QString& stopId,
                                                           const QString& studentId,
                                                           const std::optional<Vehicle>& vehicle) const {
    // Trimming serves this test alone; the comparison with existing assignments below uses the id
    // as given.
    if (studentId.trimmed().isEmpty()) return QStringLiteral("Student required");
    if (route.id.isEmpty()) return QStringLiteral("Route required");
    // Looks at this route alone, so an active seat on another route does not refuse the student.
    // An assignment with another status doesn't either.
    const bool alreadyAssigned = std::any_of(existing.begin(), existing.end(), [&](const auto& assignment) {
        return assignment.studentId == studentId && assignment.holdsSeat() && assignment.routeId == route.id;
    });
    if (alreadyAssigned) return QStringLiteral("Student already assigned to this route");
    // Skipped when no stop is chosen or the route lists no stops, since then there is nothing to
    // compare with.
    if (!stopId.isEmpty() && !route.stops.empty() &&
        std::none_of(route.stops.begin(), route.stops.end(), [&](const auto& stop) { return stop.id == stopId; }))
        return QStringLiteral("Stop does not belong to route");
    // With capacity 40, 39 used seats pass and 40 refuse. A capacity of 0 refuses everyone,
    // whereas a missing vehicle skips the check.
    if (vehicle && seatsUsed(existing, route.id) >= vehicle->capacity)
        return QStringLiteral("Route vehicle at capacity (%1)").arg(vehicle->capacity);
    return std::nullopt;
}

qint64 TransportEngine::seatsUsed(const std::vector<StudentTransportAssignment>& assignments, const QString& routeId) {
    return std::count_if(assignments.begin(), assignments.end(), [&](const auto& assignment) {
        return assignment.routeId == routeId && assignment.holdsSeat();
    });
}

Money TransportEngine::suggestMonthlyFee(const TransportRoute& route) {
    return Money::fromRupees(route.distance * 20 + 500);
}

bool TransportEngine::isInsuranceExpired(const Vehicle& vehicle) const {
    // A missing date counts as not expired.
    return vehicle.insuranceExpiry && transportMicros(*vehicle.insuranceExpiry) < transportMicros(now());
}

bool TransportEngine::endsWithinWindow(const std::optional<PreciseDateTime>& end) const {
    if (!end) return false;
    const qint64 from = transportMicros(now());
    const qint64 at = transportMicros(*end);
    // The constant is in seconds, hence the factor to microseconds. The end is exclusive: a date
    // exactly 30 days ahead is outside.
    return at >= from && at < from + expiryWindowSeconds * 1'000'000;
}

bool TransportEngine::isInsuranceExpiring(const Vehicle& vehicle) const {
    return endsWithinWindow(vehicle.insuranceExpiry);
}

bool TransportEngine::isFitnessExpiring(const Vehicle& vehicle) const {
    return endsWithinWindow(vehicle.fitnessExpiry);
}

std::vector<Vehicle> TransportEngine::complianceAlerts(const std::vector<Vehicle>& vehicles) const {
    std::vector<Vehicle> alerted;
    // The conditions are joined by "or", so a vehicle meeting several is listed once. The status
    // matches in any letter case.
    for (const Vehicle& vehicle : vehicles)
        if (isInsuranceExpired(vehicle) || isInsuranceExpiring(vehicle) || isFitnessExpiring(vehicle) ||
            vehicle.status.toLower() == QStringLiteral("maintenance"))
            alerted.push_back(vehicle);
    return alerted;
}

TransportOccupancy TransportEngine::routeOccupancy(const std::vector<StudentTransportAssignment>& assignments,
                                                   const TransportRoute& route, const std::optional<Vehicle>& vehicle) {
    TransportOccupancy occupancy{route.id, route.routeName};
    occupancy.assigned = seatsUsed(assignments, route.id);
    occupancy.capacity = vehicle ? vehicle->capacity : 0;
    // Guards the division and gives clamp a valid range; below 1, available and utilizationPct
    // stay 0. With 45 assigned to 40 seats, available is clamped from -5 to 0 and utilization is
    // 112.5; 3 of 7 gives 42.9.
    if (occupancy.capacity >= 1) {
        occupancy.available = std::clamp<qint64>(occupancy.capacity - occupancy.assigned, 0, occupancy.capacity);
        occupancy.utilizationPct =
            fixedText(static_cast<double>(occupancy.assigned) / static_cast<double>(occupancy.capacity) * 100, 1)
                .toDouble();
    }
    return occupancy;
}

} // namespace morvik
