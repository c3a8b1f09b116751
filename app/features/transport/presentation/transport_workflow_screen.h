#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/students/domain/student.h"
#include "app/features/transport/domain/transport_engine.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace morvik {

class ClassSectionChoice;
class ContentSlot;
class RegisterEntryDialog;
template <class T> class AppDropdownField;

// "/dashboard/facilities/transport/workflow" ("Transport Workflow Engine"): a route, a class and
// section, one of its students and a stop of the route, each chosen from its list; then an assignment
// with the suggested fee, the route's occupancy, a trip log or the compliance reminders. A banner tells
// each outcome; while one of the three writes runs, the four buttons are disabled. Below, the first 10
// active assignments of the school and its trip log, latest first. "Log trip" asks for the vehicle and
// driver (the route's to start with), the day (today to start with, none later) and the distance (above
// 0 km); the trip counts the students of the occupancy shown.
class TransportWorkflowScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t activeShown = 10;
    static inline const QString footnote =
        QStringLiteral("Reuses TransportRepository, FeeCollectionEngine (fee suggest), CommunicationPlatformService. "
                       "No live GPS / maps.");
    // The stop entry of "no particular stop".
    static inline const QString anyStop = QStringLiteral("No stop");

    explicit TransportWorkflowScreen(ProviderContainer& container, QWidget* parent = nullptr);

    AppDropdownField<QString>* routeField() const { return route_; }
    ClassSectionChoice* classSection() const { return classSection_; }
    AppDropdownField<QString>* studentField() const { return student_; }
    AppDropdownField<QString>* stopField() const { return stop_; }
    QPushButton* assignButton() const { return assign_; }
    QPushButton* occupancyButton() const { return occupancy_; }
    QPushButton* tripButton() const { return trip_; }
    QPushButton* remindersButton() const { return reminders_; }
    // The banner's text; empty while no message is set.
    QString message() const { return message_.value_or(QString()); }
    QWidget* banner() const { return banner_; }
    QLabel* occupancyLabel() const { return occupancyText_; }
    ContentSlot* routeState() const { return routeState_; }
    ContentSlot* studentState() const { return studentState_; }
    ContentSlot* activeList() const { return active_; }
    ContentSlot* tripList() const { return trips_; }
    std::optional<QString> selectedRouteId() const { return selectedRoute_; }
    bool busy() const { return busy_; }

    // The busy flag as the operations set it, for a caller that shows a run in progress.
    void setBusy(bool busy);
    // "Log trip": the trip's form for the chosen route; null without one.
    RegisterEntryDialog* logTrip();

private:
    void showRoutes();
    void showStops();
    void showStudents();
    void showActive();
    void setMessage(std::optional<QString> message);
    std::optional<TransportRoute> selectedRoute() const;
    QString schoolId() const;

    void assign();
    void showOccupancy();
    void showTrips();
    void sendReminders();

    ConsumerScope scope_;
    std::optional<QString> selectedRoute_;
    bool busy_ = false;
    std::optional<QString> message_;
    std::optional<TransportOccupancy> held_;
    std::vector<Student> students_;

    QWidget* banner_;
    QLabel* bannerText_;
    AppDropdownField<QString>* route_;
    ContentSlot* routeState_;
    ClassSectionChoice* classSection_;
    AppDropdownField<QString>* student_;
    ContentSlot* studentState_;
    AppDropdownField<QString>* stop_;
    QPushButton* assign_;
    QPushButton* occupancy_;
    QPushButton* trip_;
    QPushButton* reminders_;
    QLabel* occupancyText_;
    ContentSlot* active_;
    ContentSlot* trips_;
};

} // namespace morvik
