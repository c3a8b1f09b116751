#pragma once

#include "app/core/presentation/form_dialog.h"
#include "app/features/transport/domain/transport_records.h"

#include <QtCore/QStringList>

class QLabel;
class QVBoxLayout;

namespace morvik {

class ProviderContainer;
class RegisterEntryDialog;

// One route as its card opens it: its names, distance, vehicle and driver, and its stops in order, with
// "Add Stop" (a stop's name and its pickup and drop times, HH:mm, put after the last stop) and "Edit
// Route" (names, a distance above 0, the vehicle and driver picked from the school's). Each change is
// saved through the route list at once and shown; a refused save shows its error in the form, which stays.
class TransportRouteDialog final : public FormDialog {
    Q_OBJECT

public:
    TransportRouteDialog(ProviderContainer& container, TransportRoute route, QWidget* parent);

    const TransportRoute& route() const { return route_; }
    // "Vehicle: <name> (<number>, <capacity> seats) | Driver: <name>", a dash for none.
    QString summary() const;
    // Each stop as "<sequence>. <name> | Pickup <time> | Drop <time>", in order.
    QStringList stopTexts() const;
    RegisterEntryDialog* openAddStop();
    RegisterEntryDialog* openEditRoute();

private:
    void showRoute();
    FailureOr<void> save(const TransportRoute& changed);

    ProviderContainer& container_;
    TransportRoute route_;
    QLabel* summary_;
    QVBoxLayout* stops_;
};

} // namespace morvik
