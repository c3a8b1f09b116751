#pragma once

#include "app/features/transport/domain/transport_records.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

class Clock;

// A route's seats: "routeId", "routeName", "capacity", "assigned", "available", "utilizationPct".
struct TransportOccupancy {
    QString routeId;
    QString routeName;
    qint64 capacity = 0;
    qint64 assigned = 0;
    qint64 available = 0;
    // One decimal, not capped at 100.
    double utilizationPct = 0;

    bool operator==(const TransportOccupancy&) const = default;
};

// The transport rules: the checks of a new assignment with its seat check, the fee suggestion, the
// 30-day expiry windows and the occupancy of a route. Reads nothing but the clock.
class TransportEngine {
public:
    // Exactly 30 × 24 hours, counted from now at each call.
    static constexpr qint64 expiryWindowSeconds = 2'592'000;

    explicit TransportEngine(const Clock& clock) : clock_(clock) {}

    // None when the assignment may be made, else the first refusal in the order of the checks.
    std::optional<QString> validateAssignment(const std::vector<StudentTransportAssignment>& existing,
                                              const TransportRoute& route, const QString& stopId,
                                              const QString& studentId, const std::optional<Vehicle>& vehicle) const;
    // The assignments of the route whose status is exactly "Active".
    static qint64 seatsUsed(const std::vector<StudentTransportAssignment>& assignments, const QString& routeId);
    // distance × 20 + 500 rupees, to the paisa (a half away from zero).
    static Money suggestMonthlyFee(const TransportRoute& route);

    bool isInsuranceExpired(const Vehicle& vehicle) const;
    bool isInsuranceExpiring(const Vehicle& vehicle) const;
    bool isFitnessExpiring(const Vehicle& vehicle) const;
    // Not before now and strictly before now + 30 days; also the window of a driving licence.
    bool endsWithinWindow(const std::optional<PreciseDateTime>& end) const;
    // The vehicles that need attention, in input order.
    std::vector<Vehicle> complianceAlerts(const std::vector<Vehicle>& vehicles) const;
    static TransportOccupancy routeOccupancy(const std::vector<StudentTransportAssignment>& assignments,
                                             const TransportRoute& route, const std::optional<Vehicle>& vehicle);

    PreciseDateTime now() const;

private:
    const Clock& clock_;
};

} // namespace morvik
