#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_user.h"
#include "app/features/transport/domain/transport_engine.h"
#include "app/features/transport/domain/transport_repository.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace morvik {

class AuditLogger;
class Clock;
class CommunicationPlatformService;

// Who runs the transport workflow: the signed-in user and the school in effect for them (else the
// user's own, else the empty text).
struct TransportActor {
    AppUser user;
    QString schoolId;
};

// What one assignment asks for; the texts as the screen trimmed them.
struct TransportAssignmentRequest {
    QString schoolId;
    QString toRouteId;
    QString toStopId;
    QString studentId;
    QString studentName;
    QString className;
    QString section;
};

// The transport manager's four operations over the repository and the engine: an assignment with its
// suggested fee and history, a route's occupancy, a trip log and the compliance reminders. Each change
// is audited (module "transport") and the assignment and the reminders publish notices to the whole
// school. Changes need "transportManage" ("Permission denied: transportManage", also with nobody
// signed in) and a school ("No school in effect"); either refusal writes nothing. Nothing raises.
class TransportWorkflowService {
public:
    struct Sources {
        DocumentDatabase documents;
        std::shared_ptr<TransportRepository> repository;
        // May be null: no notice is published then.
        std::shared_ptr<CommunicationPlatformService> notices;
        // May be null: nothing is audited then.
        std::shared_ptr<AuditLogger> audit;
        // Read at each call; none when nobody is signed in.
        std::function<std::optional<TransportActor>()> actor;
        const Clock* clock = nullptr;
        std::function<QString()> newId;
    };

    explicit TransportWorkflowService(Sources sources);

    // The assignment and its history document are written in one commit, or neither is.
    FailureOr<StudentTransportAssignment> assignStudent(const TransportAssignmentRequest& request);
    FailureOr<TransportOccupancy> occupancy(const QString& routeId, const QString& schoolId);
    // The number of notices the platform stored; a refused notice fails the run "Permission denied: you may
    // not send notices", any other failure with its own reason (the audit record counts what was stored).
    FailureOr<qint64> sendComplianceReminders(const QString& schoolId);
    static inline const QString tripDistanceNotPositive = QStringLiteral("Distance (km) must be more than 0");
    static inline const QString tripInTheFuture = QStringLiteral("Trip date cannot be in the future");

    // Refused, writing nothing, for a distance of 0 km or less or a date after now.
    FailureOr<TransportTripLog> logTrip(const TransportTripLog& log);
    // The school's trips, latest first; one unreadable trip fails the list. None without a school.
    FailureOr<std::vector<TransportTripLog>> tripLogs(const QString& schoolId) const;

    const TransportEngine& engine() const { return engine_; }

private:
    FailureOr<TransportActor> writer(const QString& schoolId) const;
    FailureOr<TransportRoute> routeOf(const QString& routeId, const QString& schoolId) const;
    FailureOr<std::optional<Vehicle>> vehicleOf(const TransportRoute& route, const QString& schoolId) const;
    // Whether the platform stored the notice; never fails.
    FailureOr<void> notify(const QString& content, const QString& schoolId, const QString& title,
                           const QString& priority) const;
    void log(const TransportActor& actor, const QString& action, const QString& details) const;

    Sources sources_;
    TransportEngine engine_;
};

} // namespace morvik
