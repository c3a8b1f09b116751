#include "app/features/facilities/presentation/transport_list_screen.h"

#include "app/core/presentation/widgets/record_list_screen.h"
#include "app/features/facilities/presentation/facility_providers.h"

namespace morvik {

TransportListScreen::TransportListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), list_(RecordListScreen::fill(*this)) {
    showRecordsOf<facilities::TransportRoute>(
        container, scope_, transportRouteListProvider, *list_,
        [](const facilities::TransportRoute& route) {
            return RecordCard{.title = route.name,
                              .subtitle =
                                  QStringLiteral("Vehicle: %1 | Driver: %2\nStops: %3")
                                      .arg(route.vehicleId, route.driverName, route.stops.join(QStringLiteral(", ")))};
        },
        QStringLiteral("No routes found."), FailureDisplay::kindAndMessage);
}

} // namespace morvik
