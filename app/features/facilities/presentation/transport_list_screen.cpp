/*
 * Shows the transport routes as cards, with the route's name as title and vehicle, driver and
 * stops beneath. The list widget is created in the initializer list, because the body binds it to
 * transportRouteListProvider.
 */
#include "app/features/facilities/presentation/transport_list_screen.h"

#include "app/core/presentation/registers/register_list_screen.h"
#include "app/features/facilities/presentation/facility_providers.h"

namespace morvik {

TransportListScreen::TransportListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), list_(RegisterListScreen::fillWithCards(*this, container,
                                                               {.emptyText = QStringLiteral("No routes found."),
                                                                .failureDisplay = FailureDisplay::kindAndMessage})) {
    list_->showCardsOf<facilities::TransportRoute>(
        transportRouteListProvider, [](const facilities::TransportRoute& route) {
            // All three values go in by one arg call, so a percent marker inside one of them is
            // not filled by the next.
            return RecordCard{.title = route.name,
                              .subtitle =
                                  QStringLiteral("Vehicle: %1 | Driver: %2\nStops: %3")
                                      .arg(route.vehicleId, route.driverName, route.stops.join(QStringLiteral(", ")))};
        });
}

} // namespace morvik
