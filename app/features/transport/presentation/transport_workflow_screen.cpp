/*
 * Runs the school's daily transport work from one page: assigning students, showing how full a
 * route is, logging trips and sending compliance notices. The chosen route fills the stops, the
 * chosen class and section fill the students, and the buttons pass these choices to
 * TransportWorkflowService. Routes and assignments come from watched providers, so a change in
 * them redraws their parts; students and trips have no watcher and are read when their show method
 * runs. Outcomes appear in the banner, except that a refused trip is answered in its form.
 */
#include "app/features/transport/presentation/transport_workflow_screen.h"

#include "app/core/utils/money_text.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/widgets/class_section_choice.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/utils/number_text.h"
#include "app/core/utils/uuid.h"
#include "app/features/school_structure/presentation/widgets/structure_choice_fields.h"
#include "app/features/students/domain/every_student.h"
#include "app/features/students/presentation/student_providers.h"
#include "app/features/transport/presentation/transport_entry_fields.h"
#include "app/features/transport/presentation/transport_providers.h"
#include "app/features/transport/presentation/transport_register_screens.h"

#include <QtCore/QLocale>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The admission number tells students of the same name apart in the dropdown.
QString transportStudentText(const Student& student) {
    return student.fullName() + QStringLiteral(" (") + student.admissionNumber + QLatin1Char(')');
}

// The label is made without a parent; the callers put it straight into a ContentSlot. It wraps, so
// a long message does not widen the page.
QWidget* transportErrorText(const Failure& failure) {
    auto* label = new QLabel(failure.message);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Creates the widgets first and sets up the watchers last, because the show methods write to the
// dropdowns and slots and would meet unset pointers if they ran earlier.
TransportWorkflowScreen::TransportWorkflowScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->addWidget(sectionHeading(QStringLiteral("Transport Workflow Engine"), 22));

    banner_ = new QWidget;
    banner_->setObjectName(QStringLiteral("transportBanner"));
    auto* bannerRow = new QHBoxLayout(banner_);
    bannerText_ = new QLabel;
    bannerText_->setWordWrap(true);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    // An empty message is what hides the banner, so dismissing it and clearing it before a new
    // action are the same call.
    connect(ok, &QPushButton::clicked, this, [this] { setMessage(std::nullopt); });
    bannerRow->addWidget(bannerText_, 1);
    bannerRow->addWidget(ok);
    banner_->hide();
    column->addWidget(banner_);

    // The choice is kept in selectedRoute_ and not read back from the dropdown, since showRoutes
    // has to compare it with each new list. It is set before showStops, which looks the route up
    // through it.
    route_ = new AppDropdownField<QString>({.label = QStringLiteral("Route"), .onChanged = [this](const QString& id) {
                                                selectedRoute_ = id;
                                                showStops();
                                            }});
    routeState_ = new ContentSlot;
    column->addWidget(route_);
    column->addWidget(routeState_);

    classSection_ = new ClassSectionChoice;
    bindClassSectionChoice(scope_, *classSection_);
    // Any change of class or section reads the students again; showStudents itself waits until
    // both are chosen.
    connect(classSection_, &ClassSectionChoice::choiceChanged, this, [this] { showStudents(); });
    column->addWidget(classSection_);
    student_ = new AppDropdownField<QString>({.label = QStringLiteral("Student")});
    studentState_ = new ContentSlot;
    column->addWidget(student_);
    column->addWidget(studentState_);
    stop_ = new AppDropdownField<QString>({.label = QStringLiteral("Stop")});
    column->addWidget(stop_);

    // The buttons wrap on a narrow window rather than cut their labels.
    auto* buttonRow = new QWidget;
    auto* buttons = new FlowLayout(8, buttonRow);
    assign_ = new QPushButton(QStringLiteral("Assign + fee suggest"));
    occupancy_ = new QPushButton(QStringLiteral("Occupancy"));
    trip_ = new QPushButton(QStringLiteral("Log trip"));
    reminders_ = new QPushButton(QStringLiteral("Compliance reminders"));
    connect(assign_, &QPushButton::clicked, this, [this] { assign(); });
    connect(occupancy_, &QPushButton::clicked, this, [this] { showOccupancy(); });
    connect(trip_, &QPushButton::clicked, this, [this] { logTrip(); });
    connect(reminders_, &QPushButton::clicked, this, [this] { sendReminders(); });
    for (QPushButton* button : {assign_, occupancy_, trip_, reminders_})
        buttons->addWidget(button);
    column->addWidget(buttonRow);

    // Hidden until showOccupancy has figures to put in it.
    occupancyText_ = new QLabel;
    occupancyText_->hide();
    column->addWidget(occupancyText_);

    column->addWidget(themedDivider());
    column->addWidget(sectionHeading(QStringLiteral("Active assignments")));
    active_ = new ContentSlot;
    column->addWidget(active_);
    column->addWidget(sectionHeading(QStringLiteral("Trip log")));
    trips_ = new ContentSlot;
    column->addWidget(trips_);
    auto* note = new QLabel(footnote);
    note->setWordWrap(true);
    column->addWidget(note);
    column->addStretch();

    // Every opening reads the lists again.
    container.invalidate(routesProvider);
    container.invalidate(assignmentsProvider);
    // New routes redraw the active assignments too, because those rows take their route and stop
    // names from the route list.
    scope_.watch(routesProvider, [this](const auto&) {
        showRoutes();
        showActive();
    });
    scope_.watch(assignmentsProvider, [this](const auto&) { showActive(); });
    // The first fill is done directly. For students and trips this matters most: no watcher would
    // fill them later.
    showRoutes();
    showStudents();
    showActive();
    showTrips();
}

// Gives an empty string when no school is known. showTrips tests for that before it asks for
// vehicles and drivers.
QString TransportWorkflowScreen::schoolId() const {
    return scope_.container().read(transportSchoolIdProvider).value_or(QString());
}

// The service calls made between setBusy(true) and setBusy(false) run to their end on this thread.
// Whoever sets it must clear it before returning, on failure as well, or all four buttons stay
// disabled.
void TransportWorkflowScreen::setBusy(bool busy) {
    busy_ = busy;
    for (QPushButton* button : {assign_, occupancy_, trip_, reminders_})
        button->setEnabled(!busy);
}

// The text and the banner's visibility both follow from message_, so they cannot disagree: a
// message shows the banner, none empties and hides it.
void TransportWorkflowScreen::setMessage(std::optional<QString> message) {
    message_ = std::move(message);
    bannerText_->setText(message_.value_or(QString()));
    banner_->setVisible(message_.has_value());
}

// Turns the chosen id into its record, looked up in the current list on each call. There is none
// while the routes are loading or failed, even though selectedRoute_ may still hold an id; callers
// that need just the id use that directly.
std::optional<TransportRoute> TransportWorkflowScreen::selectedRoute() const {
    const AsyncValue<std::vector<TransportRoute>> routes = scope_.container().read(routesProvider);
    if (!selectedRoute_ || routes.isLoading() || routes.hasError() || !routes.hasValue()) return std::nullopt;
    for (const TransportRoute& route : routes.value())
        if (route.id == *selectedRoute_) return route;
    return std::nullopt;
}

// Fills the dropdown from the state of the routes provider. While loading or after a failure items
// stays empty and the slot under the dropdown shows a bar or the error; once a list is there the
// slot is cleared.
void TransportWorkflowScreen::showRoutes() {
    const AsyncValue<std::vector<TransportRoute>> routes = scope_.container().read(routesProvider);
    std::vector<DropdownItem<QString>> items;
    routes.when([this] { routeState_->setContent(thinProgressBar()); },
                [this](const Failure& failure) { routeState_->setContent(transportErrorText(failure)); },
                [this, &items](const std::vector<TransportRoute>& list) {
                    routeState_->setContent(nullptr);
                    // The choice is dropped only when a list has arrived without it. Loading and
                    // failure do not come through here, so a reload keeps selectedRoute_ and finds
                    // it again in the new list.
                    bool stillListed = false;
                    for (const TransportRoute& route : list) {
                        items.push_back({route.id, route.routeName + QStringLiteral(" (") + numberText(route.distance) +
                                                       QStringLiteral(" km)")});
                        stillListed = stillListed || (selectedRoute_ && route.id == *selectedRoute_);
                    }
                    // A route no longer offered (another school, a changed list) is no longer chosen.
                    if (!stillListed) selectedRoute_.reset();
                });
    route_->setItems(std::move(items), selectedRoute_);
    // Comes last, since the stops depend on the choice that may just have been dropped and on the
    // routes just read.
    showStops();
}

void TransportWorkflowScreen::showStops() {
    const std::optional<TransportRoute> route = selectedRoute();
    // The first item has an empty id and stands for no particular stop. assign passes that empty
    // id on as toStopId, and it is there even when no route is chosen.
    std::vector<DropdownItem<QString>> items{{QString(), anyStop}};
    if (route)
        for (const TransportStop& stop : route->stops)
            items.push_back({stop.id, stop.stopName});
    // The present stop is read before setItems replaces the list. It is kept if the new list has
    // it: going from a route with stop A to one without it falls back to the empty id, so a stop
    // of another route is not sent with the assignment.
    const std::optional<QString> kept = stop_->value();
    const bool keptOffered =
        kept && std::any_of(items.begin(), items.end(), [&kept](const auto& item) { return item.value == *kept; });
    stop_->setItems(std::move(items), keptOffered ? kept : std::optional<QString>(QString()));
}

// Starts by emptying students_ and the error slot, so neither a failed read nor an incomplete
// choice leaves the students of the previous class on offer.
void TransportWorkflowScreen::showStudents() {
    students_.clear();
    const std::optional<QString> classId = classSection_->classId();
    const std::optional<QString> sectionId = classSection_->sectionId();
    const std::optional<QString> kept = student_->value();
    studentState_->setContent(nullptr);
    // Without both a class and a section nothing is read, and the dropdown ends up empty.
    if (classId && sectionId) {
        const std::shared_ptr<StudentRepository> repository = scope_.container().read(studentRepositoryProvider);
        StudentQueryParams params;
        params.schoolId = scope_.container().read(transportSchoolIdProvider);
        params.classId = classId;
        params.sectionId = sectionId;
        params.active = true;
        params.sortBy = QStringLiteral("name");
        // A missing repository is turned into a failure of the same type as a failed read, so one
        // branch below handles both.
        FailureOr<std::vector<Student>> read = repository
                                                   ? everyStudent(*repository, params)
                                                   : FailureOr<std::vector<Student>>(documentDatabaseUnavailable());
        if (read)
            students_ = std::move(*read);
        else
            studentState_->setContent(transportErrorText(read.failure()));
    }
    std::vector<DropdownItem<QString>> items;
    for (const Student& student : students_)
        items.push_back({student.id, transportStudentText(student)});
    student_->setItems(std::move(items), kept);
}

// Draws the assignments that hold a seat, up to activeShown of them. The loading bar is set after
// showAsyncContent because it replaces what that call put into the slot; the other way round it
// would be overwritten.
void TransportWorkflowScreen::showActive() {
    // Routes and stops by name once the routes are read (by id until then).
    const std::vector<TransportRoute> routes = scope_.container().read(routesProvider).valueOr({});
    showAsyncContent(*active_, scope_.container().read(assignmentsProvider),
                     [routes](const std::vector<StudentTransportAssignment>& assignments) -> QWidget* {
                         auto* list = new QWidget;
                         auto* rows = new QVBoxLayout(list);
                         rows->setContentsMargins(0, 0, 0, 0);
                         std::size_t shown = 0;
                         for (const StudentTransportAssignment& assignment : assignments) {
                             // Skipped before the count goes up, so assignments without a seat do
                             // not use up the places in the list.
                             if (!assignment.holdsSeat()) continue;
                             // Compares first and counts after. With a limit of 2, the first two
                             // rows compare 0 and 1 and are drawn; the third compares 2 and ends
                             // the loop.
                             if (shown++ == activeShown) break;
                             const TransportPlaceNames place = transportPlaceNames(assignment, routes);
                             QStringList parts{assignment.className + u'-' + assignment.section, place.route};
                             // Without this test an assignment to no particular stop would show
                             // two separators with nothing between them.
                             if (!place.stop.isEmpty()) parts << place.stop;
                             parts << moneyText(assignment.monthlyFee) + QStringLiteral("/mo");
                             rows->addWidget(new ListTile({.title = assignment.studentName,
                                                           .subtitle = parts.join(QStringLiteral(" \u00B7 ")),
                                                           .dense = true}));
                         }
                         // Reached with 0 just when no assignment holds a seat; breaking off at
                         // the limit leaves the count above it.
                         if (shown == 0) rows->addWidget(new QLabel(QStringLiteral("None")));
                         return list;
                     });
    // The list's loading state is a thin bar here, not the centred ring.
    if (scope_.container().read(assignmentsProvider).isLoading()) active_->setContent(thinProgressBar());
}

// Gathers the choices into a request and leaves the assignment and its fee to the service. The
// route is the one choice tested here: with no student chosen an empty id goes out, and the
// service's answer is shown.
void TransportWorkflowScreen::assign() {
    if (!selectedRoute_) {
        setMessage(QStringLiteral("Select a route"));
        return;
    }
    setBusy(true);
    // Clears the banner, so that an earlier result is not taken for this one's.
    setMessage(std::nullopt);
    TransportAssignmentRequest request;
    request.schoolId = schoolId();
    request.toRouteId = *selectedRoute_;
    request.toStopId = stop_->value().value_or(QString());
    request.studentId = student_->value().value_or(QString());
    // The name comes from the students read for the chosen class and section. When none matches,
    // the id takes its place below, so the name is empty just when the id is.
    for (const Student& student : students_)
        if (student.id == request.studentId) request.studentName = student.fullName().trimmed();
    if (request.studentName.isEmpty()) request.studentName = request.studentId;
    request.className = classSection_->className().trimmed();
    // A class or section without a name is sent as a dash, not as blank text.
    if (request.className.isEmpty()) request.className = QStringLiteral("-");
    request.section = classSection_->sectionName().trimmed();
    if (request.section.isEmpty()) request.section = QStringLiteral("-");
    const std::shared_ptr<TransportWorkflowService> service = scope_.container().read(transportWorkflowServiceProvider);
    const FailureOr<StudentTransportAssignment> assigned =
        service ? service->assignStudent(request)
                : FailureOr<StudentTransportAssignment>(documentDatabaseUnavailable());
    // Comes before the result is examined, so the buttons work again after a failure too.
    setBusy(false);
    if (!assigned) {
        setMessage(assigned.failure().message);
        return;
    }
    // Name and fee are taken from the assignment the service returned, not from the request, which
    // has no fee set.
    setMessage(
        QStringLiteral("Assigned %1 \u00B7 fee %2/mo").arg(assigned->studentName, moneyText(assigned->monthlyFee)));
    // Marks the assignments as out of date; the watcher set in the constructor then redraws the
    // active list, so showActive is not called here.
    scope_.container().invalidate(assignmentsProvider);
}

// Does nothing without a chosen route, and sets no message either. The id is enough for the
// service, so this does not depend on the route list being loaded.
void TransportWorkflowScreen::showOccupancy() {
    if (!selectedRoute_) return;
    const std::shared_ptr<TransportWorkflowService> service = scope_.container().read(transportWorkflowServiceProvider);
    const FailureOr<TransportOccupancy> summary = service
                                                      ? service->occupancy(*selectedRoute_, schoolId())
                                                      : FailureOr<TransportOccupancy>(documentDatabaseUnavailable());
    if (!summary) {
        setMessage(summary.failure().message);
        return;
    }
    held_ = *summary;
    // In "(%4%)" the %4 is the marker and the last percent sign is printed as it is.
    occupancyText_->setText(QStringLiteral("Route %1: %2/%3 (%4%)")
                                .arg(held_->routeName)
                                .arg(held_->assigned)
                                .arg(held_->capacity)
                                .arg(numberText(held_->utilizationPct)));
    occupancyText_->show();
}

// Opens the trip form for the chosen route, or returns null when none is chosen, which callers
// must allow for. The trip is stored by the save callback, after this method has returned.
RegisterEntryDialog* TransportWorkflowScreen::logTrip() {
    if (!selectedRoute_) return nullptr;
    // May be empty although an id is chosen, while the routes are loading for instance. The
    // vehicle and driver picks then start without the route's own.
    const std::optional<TransportRoute> route = selectedRoute();
    const std::shared_ptr<TransportWorkflowService> service = scope_.container().read(transportWorkflowServiceProvider);
    // Today is taken from the engine's clock, the one the save callback uses to stamp the trip. It
    // serves both as the date field's start value and as its limit.
    const QDate today = service ? service->engine().now().dateTime.date() : QDate();
    std::vector<RegisterEntryField> fields;
    for (const std::optional<RegisterEntryField>& pick :
         {transportVehiclePick(scope_.container(), route ? route->vehicleId : std::nullopt, true),
          transportDriverPick(scope_.container(), route ? route->driverId : std::nullopt, true)})
        fields.push_back(*pick);
    // The date is tested for form first and then against today, so a misspelt date is not reported
    // as one in the future. Today itself passes; tomorrow is refused.
    fields.push_back({.shape = {.label = QStringLiteral("Date (YYYY-MM-DD)"),
                                .key = QStringLiteral("date"),
                                .check = [today](const QString& text) -> std::optional<QString> {
                                    const QDate day = QDate::fromString(text, Qt::ISODate);
                                    if (!day.isValid()) return QStringLiteral("Enter a date as YYYY-MM-DD");
                                    if (day > today) return TransportWorkflowService::tripInTheFuture;
                                    return std::nullopt;
                                },
                                .start = today.toString(Qt::ISODate)}});
    fields.push_back({.shape = {.label = QStringLiteral("Distance (km)"),
                                .key = QStringLiteral("distance"),
                                .check = transportDistanceCheck}});
    // The choice's text is stored in the trip unchanged and shown again in the trip rows, so
    // rewording it here changes what is recorded.
    fields.push_back({.shape = {.label = QStringLiteral("Direction"),
                                .key = QStringLiteral("direction"),
                                .choices = {QStringLiteral("pickup"), QStringLiteral("drop")}}});
    // The route id is captured by value when the form opens, so choosing another route afterwards
    // does not move the trip. The service is read again on saving, and a missing one is reported
    // in the form.
    return RegisterEntryDialog::open(
        *this, {.title = QStringLiteral("Log Trip"),
                .fields = std::move(fields),
                .save = [this, routeId = *selectedRoute_](const RegisterFieldValues& values) -> FailureOr<void> {
                    const std::shared_ptr<TransportWorkflowService> workflow =
                        scope_.container().read(transportWorkflowServiceProvider);
                    if (!workflow) return documentDatabaseUnavailable();
                    TransportTripLog trip;
                    trip.id = newUuidV4();
                    trip.schoolId = schoolId();
                    trip.routeId = routeId;
                    trip.vehicleId = registerEntryValue(values, QStringLiteral("vehicleId"));
                    // The driver is optional and stays unset when not picked; the vehicle is read
                    // as a plain value.
                    trip.driverId = registerEntryOptional(values, QStringLiteral("driverId"));
                    const QDate day =
                        QDate::fromString(registerEntryValue(values, QStringLiteral("date")), Qt::ISODate);
                    // The clock is read once, so the comparison of days and the stamp use the same
                    // moment. Two readings around midnight could find the trip to be of today and
                    // stamp it with tomorrow.
                    const QDateTime now = workflow->engine().now().dateTime;
                    // A trip of today is stamped now; one of an earlier day at that day's start.
                    trip.date = PreciseDateTime(day == now.date() ? now : day.startOfDay());
                    trip.direction = registerEntryValue(values, QStringLiteral("direction"));
                    // The optional is passed on as it is, with no dereference: a text that does
                    // not read as a number leaves the trip without a distance.
                    trip.distanceKm = transportDistanceOf(registerEntryValue(values, QStringLiteral("distance")));
                    trip.studentsPresent = held_ ? held_->assigned : 0;
                    setBusy(true);
                    const FailureOr<TransportTripLog> logged = workflow->logTrip(trip);
                    setBusy(false);
                    // The failure is returned to the form and not put in the banner. The buttons
                    // have been enabled again by then.
                    if (!logged) return logged.failure();
                    setMessage(QStringLiteral("Trip logged"));
                    // No provider announces a new trip, so the list has to be read again by hand.
                    showTrips();
                    return {};
                }});
}

// Reads the trips along with the vehicles, drivers and routes that supply their names. Just the
// trips are essential: if they fail, the error replaces the list, while any other failed read
// leaves ids where names would be.
void TransportWorkflowScreen::showTrips() {
    const std::shared_ptr<TransportWorkflowService> service = scope_.container().read(transportWorkflowServiceProvider);
    const FailureOr<std::vector<TransportTripLog>> trips =
        service ? service->tripLogs(schoolId())
                : FailureOr<std::vector<TransportTripLog>>(documentDatabaseUnavailable());
    if (!trips) {
        trips_->setContent(transportErrorText(trips.failure()));
        return;
    }
    const std::shared_ptr<TransportRepository> repository = scope_.container().read(transportRepositoryProvider);
    std::vector<Vehicle> vehicles;
    std::vector<Driver> drivers;
    // Each list is read separately, so a failure with the drivers does not cost the vehicles their
    // names. Without a school neither is asked for.
    if (repository && !schoolId().isEmpty()) {
        if (auto read = repository->getVehicles(schoolId())) vehicles = std::move(*read);
        if (auto read = repository->getDrivers(schoolId())) drivers = std::move(*read);
    }
    const AsyncValue<std::vector<TransportRoute>> routes = scope_.container().read(routesProvider);
    // The name of the record with `id` among `records`, else the id.
    const auto nameOf = [](const auto& records, const QString& id, auto name) {
        for (const auto& record : records)
            if (record.id == id) return name(record);
        // The lambda's return type is deduced, so both returns must come out as QString. A name
        // callback that returns anything else will not compile.
        return id;
    };
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    for (const TransportTripLog& trip : *trips) {
        // Here a value is enough: whatever routes are at hand supply names, and without any the
        // row shows the route's id.
        const QString route = routes.hasValue() ? nameOf(routes.value(), trip.routeId,
                                                         [](const TransportRoute& r) { return r.routeName; })
                                                : trip.routeId;
        // The date is written in the C locale, so its digits and order are the same for every
        // user. A trip without a distance shows a dash before "km".
        auto* row = new QLabel(
            QStringLiteral("%1 \u00B7 %2 (%3) \u00B7 %4 \u00B7 %5 \u00B7 %6 km \u00B7 %7 present")
                .arg(QLocale::c().toString(trip.date.dateTime, QStringLiteral("yyyy-MM-dd HH:mm")), route,
                     trip.direction, nameOf(vehicles, trip.vehicleId, [](const Vehicle& v) { return v.vehicleName; }),
                     nameOf(drivers, trip.driverId.value_or(QString()), [](const Driver& d) { return d.name; }),
                     trip.distanceKm ? numberText(*trip.distanceKm) : QStringLiteral("-"))
                .arg(trip.studentsPresent));
        // Set on trips alone, so looking up rows by this name does not find the "No trips logged
        // yet." label.
        row->setObjectName(QStringLiteral("tripRow"));
        rows->addWidget(row);
    }
    if (trips->empty()) rows->addWidget(new QLabel(QStringLiteral("No trips logged yet.")));
    trips_->setContent(list);
}

// Works for the whole school and needs no route chosen. The service returns the number of notices
// sent, and that count or the failure's message replaces whatever the banner showed.
void TransportWorkflowScreen::sendReminders() {
    setBusy(true);
    const std::shared_ptr<TransportWorkflowService> service = scope_.container().read(transportWorkflowServiceProvider);
    const FailureOr<qint64> sent =
        service ? service->sendComplianceReminders(schoolId()) : FailureOr<qint64>(documentDatabaseUnavailable());
    setBusy(false);
    setMessage(sent ? QStringLiteral("Sent %1 compliance notices").arg(*sent) : sent.failure().message);
}

} // namespace morvik
