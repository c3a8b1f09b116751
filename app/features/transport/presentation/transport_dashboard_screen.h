#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace morvik {

// "/dashboard/facilities/transport": six tiles to the transport pages (each replaces the location),
// the counts of the school's vehicles, drivers and routes (0 while a list loads or after it failed) and
// the integration buttons.
class TransportDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    explicit TransportDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // The figures of "Total Vehicles", "Total Drivers" and "Active Routes".
    QLabel* vehicleCount() const { return vehicles_; }
    QLabel* driverCount() const { return drivers_; }
    QLabel* routeCount() const { return routes_; }

private:
    QWidget* countTile(const QString& title, QLabel*& figure);
    void showCounts();

    ConsumerScope scope_;
    QLabel* vehicles_ = nullptr;
    QLabel* drivers_ = nullptr;
    QLabel* routes_ = nullptr;
};

} // namespace morvik
