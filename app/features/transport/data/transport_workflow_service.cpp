/*
 * Carries out the transport operations of a school: it reads records through the repository, lets
 * the engine decide, and writes assignments, their history and trips straight to the document
 * database. Operations that change something start at writer, which yields the actor later named
 * in the audit entry; a refusal there ends the call before any record is read. The audit entry
 * follows a successful write, and for an assignment the notice comes after that. Nothing is cached
 * between calls: the service holds just its sources and the engine built on their clock.
 */
#include "app/features/transport/data/transport_workflow_service.h"

#include "app/core/utils/money_text.h"
#include "app/core/logging/audit_logger.h"
#include "app/core/session/register_access.h"
#include "app/core/session/require_permission.h"
#include "app/features/communication/data/communication_platform_service.h"
#include "app/features/transport/data/transport_record_json.h"
#include "morvik/platform/clock.h"
#include "app/features/transport/data/transport_collections.h"
#include "morvik/platform/platform_result.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace morvik {

namespace {

const QString transportAuditModule = QStringLiteral("transport");

// The application's own check ("Permission denied: ...") or the store's rules ("permission-denied").
bool transportNoticeRefused(const Failure& failure) {
    return failure.message.startsWith(QStringLiteral("Permission denied")) ||
           failure.message.contains(errorCodes::permissionDenied);
}
const QString transportPriorityNormal = QStringLiteral("Normal");
const QString transportPriorityHigh = QStringLiteral("High");

// A missing date becomes the word "null", so a reminder for a vehicle without a fitness date reads
// "fitness=null" instead of failing.
QString transportDateText(const std::optional<PreciseDateTime>& time) {
    return time ? spacedDateTimeText(*time) : QStringLiteral("null");
}

// Whole rupees, a half away from zero: 566.66 gives 567.
QString transportWholeRupees(Money fee) {
    return QString::number(static_cast<qint64>(std::llround(fee.rupees())));
}

} // namespace

// The engine's clock is taken from sources_, not from the parameter, which has been moved from by
// then. This relies on sources_ being declared before engine_ in the class. The engine keeps a
// reference, so a clock passed in must outlive the service.
TransportWorkflowService::TransportWorkflowService(Sources sources)
    : sources_(std::move(sources)), engine_(sources_.clock ? *sources_.clock : Clock::system()) {}

// Gate for the changing operations. The permission is tested before the school, so a user lacking
// both is told about the permission. An unset actor function counts as nobody signed in.
FailureOr<TransportActor> TransportWorkflowService::writer(const QString& schoolId) const {
    const std::optional<TransportActor> actor = sources_.actor ? sources_.actor() : std::nullopt;
    const std::optional<AppUser> user = actor ? std::optional<AppUser>(actor->user) : std::nullopt;
    if (auto allowed = requirePermission(user, AppPermission::transportManage); !allowed) return allowed.failure();
    if (schoolId.isEmpty()) return noSchoolInEffect();
    // Dereferencing is valid here because requirePermission has already refused the case without a
    // user.
    return *actor;
}

// Searches the school's own list, so a route id that belongs to another school ends as "Route not
// found". A failed read keeps its own reason and is not turned into that message.
FailureOr<TransportRoute> TransportWorkflowService::routeOf(const QString& routeId, const QString& schoolId) const {
    auto routes = sources_.repository->getRoutes(schoolId);
    if (!routes) return routes.failure();
    for (const TransportRoute& route : *routes)
        if (route.id == routeId) return route;
    return ServerFailure(QStringLiteral("Route not found"));
}

// Keeps two outcomes apart: a failure means the vehicles could not be read, while an empty
// optional means the route names no vehicle or names one that is not in the school's list. Callers
// treat the empty optional as "no capacity known", not as an error.
FailureOr<std::optional<Vehicle>> TransportWorkflowService::vehicleOf(const TransportRoute& route,
                                                                      const QString& schoolId) const {
    auto vehicles = sources_.repository->getVehicles(schoolId);
    if (!vehicles) return vehicles.failure();
    if (route.vehicleId)
        for (const Vehicle& vehicle : *vehicles)
            if (vehicle.id == *route.vehicleId) return std::optional<Vehicle>(vehicle);
    return std::optional<Vehicle>();
}

// Works in the order gate, reads, check, commit, audit, notice. Every return before the commit
// leaves the database untouched, and nothing after the commit can turn the result into a failure.
FailureOr<StudentTransportAssignment>
TransportWorkflowService::assignStudent(const TransportAssignmentRequest& request) {
    auto actor = writer(request.schoolId);
    if (!actor) return actor.failure();
    auto route = routeOf(request.toRouteId, request.schoolId);
    if (!route) return route.failure();
    auto vehicle = vehicleOf(*route, request.schoolId);
    if (!vehicle) return vehicle.failure();
    auto assignments = sources_.repository->getAssignments(request.schoolId);
    if (!assignments) return assignments.failure();
    // The engine gets all of the school's assignments, not just the route's; it filters by route
    // itself. Its refusal text goes to the caller unchanged.
    if (auto refused = engine_.validateAssignment(*assignments, *route, request.toStopId, request.studentId, *vehicle))
        return ServerFailure(*refused);

    // The fee is fixed at this moment and copied into the assignment, the history, the audit text
    // and the notice. For a 12.5 km route it is 12.5 × 20 + 500 = 750 rupees.
    const Money fee = TransportEngine::suggestMonthlyFee(*route);
    StudentTransportAssignment assignment;
    assignment.id = sources_.newId();
    assignment.schoolId = request.schoolId;
    assignment.studentId = request.studentId;
    assignment.studentName = request.studentName;
    assignment.className = request.className;
    assignment.section = request.section;
    assignment.routeId = request.toRouteId;
    assignment.stopId = request.toStopId;
    assignment.monthlyFee = fee;
    assignment.status = transportStatusActive;

    // History entry for a first placement: the two "from" fields are empty texts because no
    // earlier route or stop is involved, and "reason" is "assign".
    DocumentMap history;
    history.set(QStringLiteral("id"), sources_.newId());
    history.set(QStringLiteral("schoolId"), request.schoolId);
    history.set(QStringLiteral("studentId"), request.studentId);
    history.set(QStringLiteral("fromRouteId"), QString());
    history.set(QStringLiteral("toRouteId"), request.toRouteId);
    history.set(QStringLiteral("fromStopId"), QString());
    history.set(QStringLiteral("toStopId"), request.toStopId);
    history.set(QStringLiteral("at"), isoDateTimeText(engine_.now()));
    history.set(QStringLiteral("reason"), QStringLiteral("assign"));
    history.set(QStringLiteral("performedBy"), actor->user.uid);
    history.set(QStringLiteral("monthlyFee"), fee.rupees());
    // Both documents go into one batch so that an assignment can't exist without its history
    // entry. Writing them separately would lose that.
    WriteBatch batch = sources_.documents.batch();
    batch.set(sources_.documents.collection(collections::transportAssignments).doc(assignment.id),
              documentMapFromJson(studentTransportAssignmentToJson(assignment)));
    batch.set(sources_.documents.collection(collections::transportAssignmentHistory).doc(), history);
    if (auto committed = asFailureOr(batch.commit()); !committed) return committed.failure();

    // The audit text carries the fee through rupeesNumberText, while the notice shows it rounded
    // to whole rupees. The notice's result is dropped on purpose of the return value: the
    // assignment is already stored, so a notice that fails must not report it as failed.
    log(*actor, QStringLiteral("transport.assign"),
        assignment.id + QStringLiteral(" student=") + assignment.studentId + QStringLiteral(" route=") +
            assignment.routeId + QStringLiteral(" fee=") + rupeesNumberText(fee));
    (void)notify(assignment.studentName + QStringLiteral(" assigned to ") + route->routeName +
                     QStringLiteral(". Monthly fee \u20B9") + transportWholeRupees(fee) + QStringLiteral("."),
                 request.schoolId, QStringLiteral("Transport assigned"), transportPriorityNormal);
    return assignment;
}

// Reads without going through writer, since nothing is changed. A route without a known vehicle
// still succeeds, with capacity 0 and its assigned seats counted.
FailureOr<TransportOccupancy> TransportWorkflowService::occupancy(const QString& routeId, const QString& schoolId) {
    auto route = routeOf(routeId, schoolId);
    if (!route) return route.failure();
    auto vehicle = vehicleOf(*route, schoolId);
    if (!vehicle) return vehicle.failure();
    auto assignments = sources_.repository->getAssignments(schoolId);
    if (!assignments) return assignments.failure();
    return TransportEngine::routeOccupancy(*assignments, *route, *vehicle);
}

// Collects all reminder texts before sending the first one, so a failed read of vehicles or
// drivers sends nothing. The list is built afresh on each call from the current records.
FailureOr<qint64> TransportWorkflowService::sendComplianceReminders(const QString& schoolId) {
    auto actor = writer(schoolId);
    if (!actor) return actor.failure();
    auto vehicles = sources_.repository->getVehicles(schoolId);
    if (!vehicles) return vehicles.failure();
    auto drivers = sources_.repository->getDrivers(schoolId);
    if (!drivers) return drivers.failure();
    struct Reminder {
        QString title;
        QString content;
    };
    std::vector<Reminder> reminders;
    // One reminder per vehicle, however many reasons apply; its text shows the status and both
    // dates so the reader can tell which one matters.
    for (const Vehicle& vehicle : engine_.complianceAlerts(*vehicles))
        reminders.push_back({QStringLiteral("Transport vehicle compliance"),
                             vehicle.vehicleName + QStringLiteral(" (") + vehicle.vehicleNumber +
                                 QStringLiteral(") needs attention: status=") + vehicle.status +
                                 QStringLiteral(", insurance=") + transportDateText(vehicle.insuranceExpiry) +
                                 QStringLiteral(", fitness=") + transportDateText(vehicle.fitnessExpiry) +
                                 QStringLiteral(".")});
    // The window starts at now, so a licence that has already ended gives no reminder here, and
    // neither does a driver without a licence date.
    for (const Driver& driver : *drivers)
        if (engine_.endsWithinWindow(driver.licenseExpiry))
            reminders.push_back({QStringLiteral("Driver license expiring"),
                                 driver.name + QStringLiteral(" license expires ") +
                                     transportDateText(driver.licenseExpiry) + QStringLiteral(".")});
    qint64 count = 0;
    // Held back instead of returned at once, so that the audit entry below is written for a
    // broken-off run too. With three reminders and the second one refused, the entry says
    // "count=1" and the caller gets the failure.
    std::optional<Failure> failed;
    for (const Reminder& reminder : reminders) {
        // A notice refused is refused for all the others too; any failure ends the run with its reason.
        if (FailureOr<void> sent = notify(reminder.content, schoolId, reminder.title, transportPriorityHigh); !sent) {
            failed = transportNoticeRefused(sent.failure())
                         ? ServerFailure(QStringLiteral("Permission denied: you may not send notices"))
                         : sent.failure();
            break;
        }
        ++count;
    }
    log(*actor, QStringLiteral("transport.compliance.reminders"), QStringLiteral("count=%1").arg(count));
    if (failed) return *failed;
    return count;
}

FailureOr<TransportTripLog> TransportWorkflowService::logTrip(const TransportTripLog& trip) {
    auto actor = writer(trip.schoolId);
    if (!actor) return actor.failure();
    // Written as a negated "greater than" so that NaN is refused along with 0 and negative
    // distances. A trip without a distance passes.
    if (trip.distanceKm && !(*trip.distanceKm > 0)) return ServerFailure(tripDistanceNotPositive);
    // Compares the dateTime parts alone, leaving out the extra microseconds; a trip dated exactly
    // now is accepted.
    if (trip.date.dateTime > engine_.now().dateTime) return ServerFailure(tripInTheFuture);
    // The trip is stored under the id it arrives with; none is generated here, so the caller must
    // have filled it in.
    if (auto stored =
            asFailureOr(sources_.documents.collection(collections::transportTripLogs).doc(trip.id).set(trip.toMap()));
        !stored)
        return stored.failure();
    log(*actor, QStringLiteral("transport.trip"), trip.routeId + QLatin1Char(' ') + trip.direction);
    return trip;
}

// An empty school id returns an empty list before any query is made, and that counts as success.
FailureOr<std::vector<TransportTripLog>> TransportWorkflowService::tripLogs(const QString& schoolId) const {
    if (schoolId.isEmpty()) return std::vector<TransportTripLog>{};
    auto stored = asFailureOr(sources_.documents.collection(collections::transportTripLogs)
                                  .whereEqualTo(QStringLiteral("schoolId"), schoolId)
                                  .get());
    if (!stored) return stored.failure();
    std::vector<TransportTripLog> trips;
    for (const DocumentSnapshot& document : *stored) {
        FailureOr<TransportTripLog> trip = tripLogFromDocument(document);
        if (!trip) return trip.failure();
        trips.push_back(std::move(*trip));
    }
    // The query asks for no order, so sorting happens here. The stable sort leaves trips with
    // equal dates in the order the query returned them; the comparison must stay strict, as the
    // sort requires.
    std::stable_sort(trips.begin(), trips.end(), [](const TransportTripLog& a, const TransportTripLog& b) {
        return a.date.dateTime > b.date.dateTime;
    });
    return trips;
}

// Publishes one notice to the whole school. Without a notice service it returns a failure, which
// assignStudent ignores but which ends a reminder run.
FailureOr<void> TransportWorkflowService::notify(const QString& content, const QString& schoolId, const QString& title,
                                                 const QString& priority) const {
    if (!sources_.notices) return documentDatabaseUnavailable();
    // Read once, so the notice's date and the lifecycle's publishedAt come from the same instant.
    const PreciseDateTime now = engine_.now();
    Notice notice;
    notice.id = sources_.newId();
    notice.title = title;
    notice.content = content;
    notice.date = now;
    notice.priority = priority;
    notice.audience = QStringLiteral("All");
    notice.type = QStringLiteral("Notice");
    NoticeLifecycle lifecycle;
    // Ties the lifecycle to its notice; both must carry the same id.
    lifecycle.noticeId = notice.id;
    lifecycle.schoolId = schoolId;
    lifecycle.status = NoticeLifecycleStatus::published;
    lifecycle.scope = QStringLiteral("school");
    lifecycle.publishedAt = now.dateTime;
    lifecycle.pinned = false;
    lifecycle.priority = transportPriorityNormal;
    FailureOr<Notice> created = sources_.notices->createWithLifecycle(lifecycle, notice);
    if (!created) return created.failure();
    return {};
}

// Best effort: a missing logger or a failed write is not passed on, so auditing can't undo a
// finished operation. The school recorded is the actor's, not the one named in the request.
void TransportWorkflowService::log(const TransportActor& actor, const QString& action, const QString& details) const {
    if (!sources_.audit) return;
    (void)sources_.audit->log(action, details, transportAuditModule, userRoleName(actor.user.role), actor.schoolId,
                              actor.user.uid);
}

} // namespace morvik
