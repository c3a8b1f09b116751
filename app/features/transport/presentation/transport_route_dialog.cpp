/*
 * Shows one route with its stops and lets the user add a stop or edit the route. The dialog works
 * on its own copy, route_: each form copies it again, changes the copy and passes it to save,
 * which stores the whole route through the routes notifier. Once that succeeds the copy becomes
 * route_ and showRoute redraws the title, summary and stops from it. A failure goes back to the
 * form that asked, and what is shown here stays as it was.
 */
#include "app/features/transport/presentation/transport_route_dialog.h"

#include "app/core/errors/failure.h"
#include "app/core/presentation/registers/register_entry_dialog.h"
#include "app/core/utils/number_text.h"
#include "app/core/utils/uuid.h"
#include "app/features/transport/presentation/transport_entry_fields.h"
#include "app/features/transport/presentation/transport_providers.h"
#include "app/features/transport/presentation/transport_register_screens.h"

#include <QtCore/QLocale>
#include <QtCore/QTime>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

namespace {

constexpr int transportRouteViewWidth = 520;

// A time of day typed as "07:10": nothing when it reads as one, else the message.
std::optional<QString> transportClockCheck(const QString& text) {
    // Blanks around the text are dropped before it is read. "07:10" passes; "24:10" does not,
    // since HH ends at 23, and blank text is refused too.
    if (QTime::fromString(text.trimmed(), QStringLiteral("HH:mm")).isValid()) return std::nullopt;
    return QStringLiteral("Enter a time as HH:mm");
}

// The school's vehicles or drivers to pick from; none when they cannot be read.
template <class Record>
std::vector<Record> transportRouteChoices(ProviderContainer& container,
                                          FailureOr<std::vector<Record>> (TransportRepository::*read)(const QString&)) {
    // No repository, no school and a failed read all end as an empty list, so the caller has one
    // case to handle: summary then keeps its dash. The getter comes in as a member pointer, which
    // lets one template read both vehicles and drivers.
    const std::shared_ptr<TransportRepository> repository = container.read(transportRepositoryProvider);
    const std::optional<QString> school = container.read(transportSchoolIdProvider);
    if (!repository || !school) return {};
    FailureOr<std::vector<Record>> records = ((*repository).*read)(*school);
    return records ? std::move(*records) : std::vector<Record>{};
}

} // namespace

// The base class is initialised first, so it reads route.routeName before route is moved into
// route_. Whatever needs the route after that, showRoute included, has to take it from route_.
TransportRouteDialog::TransportRouteDialog(ProviderContainer& container, TransportRoute route, QWidget* parent)
    : FormDialog(route.routeName, transportRouteViewWidth, parent), container_(container), route_(std::move(route)),
      summary_(new QLabel), stops_(new QVBoxLayout) {
    summary_->setObjectName(QStringLiteral("routeSummary"));
    summary_->setWordWrap(true);
    content()->addWidget(summary_);
    content()->addLayout(stops_);
    addButton(QStringLiteral("Add Stop"), [this] { openAddStop(); });
    addButton(QStringLiteral("Edit Route"), [this] { openEditRoute(); });
    addClosingButton(QStringLiteral("Close"), QDialog::Accepted);
    showRoute();
}

// The lists are read afresh on each call, and just when the route has an id to look up. An id that
// matches no record leaves the dash, the same as no id.
QString TransportRouteDialog::summary() const {
    QString vehicle = QStringLiteral("-");
    QString driver = QStringLiteral("-");
    if (route_.vehicleId)
        for (const Vehicle& each : transportRouteChoices<Vehicle>(container_, &TransportRepository::getVehicles))
            if (each.id == *route_.vehicleId) vehicle = transportVehicleText(each);
    if (route_.driverId)
        for (const Driver& each : transportRouteChoices<Driver>(container_, &TransportRepository::getDrivers))
            if (each.id == *route_.driverId) driver = each.name;
    // All five texts go in through one arg call, which fills the markers in a single pass; a "%2"
    // inside a place name is therefore printed and not filled. Chained calls would lose that.
    return QStringLiteral("From: %1 To: %2 | Distance: %3 km\nVehicle: %4 | Driver: %5")
        .arg(route_.source, route_.destination, numberText(route_.distance), vehicle, driver);
}

// Follows the stops as they stand in route_, without sorting; the number shown is the stop's own
// sequence, not its position. It is turned into a string so that it fits the single arg call with
// the names.
QStringList TransportRouteDialog::stopTexts() const {
    QStringList texts;
    for (const TransportStop& stop : route_.stops)
        texts << QStringLiteral("%1. %2 | Pickup %3 | Drop %4")
                     .arg(QString::number(stop.sequence), stop.stopName, stop.pickupTime, stop.dropTime);
    return texts;
}

void TransportRouteDialog::showRoute() {
    setWindowTitle(route_.routeName);
    summary_->setText(summary());
    // takeAt hands over the layout item but does not delete the label it holds, so both are
    // deleted here. Without the first delete the old rows would stay visible under the new ones.
    while (QLayoutItem* item = stops_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList texts = stopTexts();
    if (texts.isEmpty()) stops_->addWidget(new QLabel(QStringLiteral("No stops yet.")));
    for (const QString& text : texts) {
        auto* row = new QLabel(text);
        // Real stops carry this object name and the "No stops yet." label does not, so a search by
        // name finds exactly the stops.
        row->setObjectName(QStringLiteral("routeStop"));
        stops_->addWidget(row);
    }
}

// route_ changes after the store has accepted the route, never before. On a failure the dialog
// still shows the stored values, and the next form starts from them.
FailureOr<void> TransportRouteDialog::save(const TransportRoute& changed) {
    FailureOr<void> saved = container_.notifier(routesProvider).saveRoute(changed);
    if (!saved) return saved;
    route_ = changed;
    showRoute();
    return {};
}

// Both time fields share transportClockCheck and differ in label and key. The keys must match
// those the save callback looks up, as nothing else ties a typed value to its place in the stop.
RegisterEntryDialog* TransportRouteDialog::openAddStop() {
    const auto clockField = [](const QString& label, const QString& key) {
        return RegisterEntryField{
            .shape = {.label = label + QStringLiteral(" (HH:mm)"), .key = key, .check = transportClockCheck}};
    };
    return RegisterEntryDialog::open(
        *this, {.title = QStringLiteral("Add Stop"),
                .fields = {{.shape = {.label = QStringLiteral("Stop Name"), .key = QStringLiteral("stopName")}},
                           clockField(QStringLiteral("Pickup Time"), QStringLiteral("pickupTime")),
                           clockField(QStringLiteral("Drop Time"), QStringLiteral("dropTime"))},
                .save = [this](const RegisterFieldValues& values) {
                    // Copied when the form is saved, not when it opens, so the stop is added to
                    // the route as it is by then.
                    TransportRoute changed = route_;
                    // The new stop goes one past the highest sequence, not one past the count.
                    // With stops 1 and 3 it becomes 4, where counting would give a second 3; with
                    // no stops it becomes 1.
                    qint64 last = 0;
                    for (const TransportStop& stop : changed.stops)
                        last = std::max(last, stop.sequence);
                    changed.stops.push_back({.id = newUuidV4(),
                                             .schoolId = route_.schoolId,
                                             .stopName = registerEntryValue(values, QStringLiteral("stopName")),
                                             .pickupTime = registerEntryValue(values, QStringLiteral("pickupTime")),
                                             .dropTime = registerEntryValue(values, QStringLiteral("dropTime")),
                                             .sequence = last + 1});
                    return save(changed);
                }});
}

// The fields start from route_. The distance is written in the C locale because
// transportDistanceCheck takes a decimal point only: a start text such as "12,5" from the user's
// locale would be refused unedited.
RegisterEntryDialog* TransportRouteDialog::openEditRoute() {
    std::vector<RegisterEntryField> fields{
        {.shape = {.label = QStringLiteral("Route Name"),
                   .key = QStringLiteral("routeName"),
                   .start = route_.routeName}},
        {.shape = {.label = QStringLiteral("Source"), .key = QStringLiteral("source"), .start = route_.source}},
        {.shape = {.label = QStringLiteral("Destination"),
                   .key = QStringLiteral("destination"),
                   .start = route_.destination}},
        {.shape = {.label = QStringLiteral("Distance (km)"),
                   .key = QStringLiteral("distance"),
                   .check = transportDistanceCheck,
                   .start = QLocale::c().toString(route_.distance)}}};
    // A pick with nothing to pick from is left out: the route keeps what it has.
    if (auto vehicle = transportVehiclePick(container_, route_.vehicleId, false)) fields.push_back(*vehicle);
    if (auto driver = transportDriverPick(container_, route_.driverId, false)) fields.push_back(*driver);
    return RegisterEntryDialog::open(
        *this, {.title = QStringLiteral("Edit Route"),
                .fields = std::move(fields),
                .save = [this](const RegisterFieldValues& values) {
                    TransportRoute changed = route_;
                    changed.routeName = registerEntryValue(values, QStringLiteral("routeName"));
                    changed.source = registerEntryValue(values, QStringLiteral("source"));
                    changed.destination = registerEntryValue(values, QStringLiteral("destination"));
                    // Dereferenced without a test: this relies on the field's
                    // transportDistanceCheck having passed the same text. If that check is
                    // removed, blank text or letters would leave no value to read here.
                    changed.distance = *transportDistanceOf(registerEntryValue(values, QStringLiteral("distance")));
                    // A vehicle or driver is replaced just when the form gives an id. A pick that
                    // is empty or was left out of the form leaves the route's present one in
                    // place.
                    if (std::optional<QString> id = registerEntryOptional(values, QStringLiteral("vehicleId")))
                        changed.vehicleId = id;
                    if (std::optional<QString> id = registerEntryOptional(values, QStringLiteral("driverId")))
                        changed.driverId = id;
                    return save(changed);
                }});
}

} // namespace morvik
