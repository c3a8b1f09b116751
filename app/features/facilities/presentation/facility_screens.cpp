/*
 * Builds the facilities hub and its three list screens. The hub lays out one card per row of a
 * fixed table and sends the router to the card's route when tapped. Each list screen fills itself
 * with a RecordListScreen and hands showRecordsOf its provider, a function that turns one record
 * into a card, a text for the empty list and the way failures are displayed. The visitor screen
 * alone adds something at the end of its cards, chosen by whether an exit time is stored.
 */
#include "app/features/facilities/presentation/facility_screens.h"

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/record_list_screen.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/facilities/presentation/facility_providers.h"

#include <QtCore/QLocale>
#include <QtGui/QColor>
#include <QtWidgets/QLabel>

namespace morvik {

namespace {

// HH is the 24-hour clock: five past nine in the evening on 3 March 2025 reads 2025-03-03 21:05.
// An invalid time gives an empty text.
QString facilityTimeText(const QDateTime& time) {
    return QLocale().toString(time, QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace

FacilitiesDashboardScreen::FacilitiesDashboardScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    const struct {
        const char* title;
        const char* icon;
        const char* route;
    } tiles[] = {
        {"Transport Routes", "directions_bus", "/dashboard/facilities/transport"},
        {"Hostel Rooms", "hotel", "/dashboard/facilities/hostel"},
        {"Visitor Log", "badge", "/dashboard/facilities/visitors"},
    };
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addWidget(sectionHeading(QStringLiteral("Manage Facilities"), 20));
    auto* holder = new QWidget;
    auto* flow = new FlowLayout(HubDashboardCard::spacing, holder);
    for (const auto& tile : tiles)
        flow->addWidget(new HubDashboardCard({.title = QString::fromLatin1(tile.title),
                                              .icon = QString::fromLatin1(tile.icon),
                                              .onTap = [&container, route = QString::fromLatin1(tile.route)] {
                                                  // The handler runs after the loop and its local
                                                  // table are gone, so it carries its own copy of the
                                                  // route text; container is only referenced and must
                                                  // outlive the cards.
                                                  container.read(appRouterProvider)->go(route);
                                              }}));
    scaffold->column()->addWidget(holder);
    scaffold->column()->addStretch();
}

// As a member, scope_ is destroyed before the QWidget base deletes its child widgets.
TransportListScreen::TransportListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), list_(RecordListScreen::fill(*this)) {
    showRecordsOf<facilities::TransportRoute>(
        container, scope_, transportRouteListProvider, *list_,
        [](const facilities::TransportRoute& route) {
            // The three-argument arg fills all markers in one pass, so a "%2" inside a vehicle id
            // stays as text. Stops A and B read "Stops: A, B"; no stops leave nothing after the
            // colon.
            return RecordCard{.title = route.name,
                              .subtitle =
                                  QStringLiteral("Vehicle: %1 | Driver: %2\nStops: %3")
                                      .arg(route.vehicleId, route.driverName, route.stops.join(QStringLiteral(", ")))};
        },
        QStringLiteral("No routes found."), FailureDisplay::kindAndMessage);
}

HostelListScreen::HostelListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), list_(RecordListScreen::fill(*this)) {
    showRecordsOf<HostelRoom>(
        container, scope_, hostelRoomListProvider, *list_,
        [](const HostelRoom& room) {
            // The counts are integers, so the subtitle chains single arg calls, each filling the
            // lowest marker left: capacity 4 with 3 beds taken ends in "Capacity: 4 | Occupied:
            // 3".
            return RecordCard{.title = QStringLiteral("%1 - Room %2").arg(room.buildingName, room.roomNumber),
                              .subtitle = QStringLiteral("Type: %1 | Capacity: %2 | Occupied: %3")
                                              .arg(room.type)
                                              .arg(room.capacity)
                                              .arg(room.occupiedBeds)};
        },
        QStringLiteral("No rooms found."), FailureDisplay::kindAndMessage);
}

VisitorListScreen::VisitorListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), list_(RecordListScreen::fill(*this)) {
    showRecordsOf<VisitorLog>(
        container, scope_, visitorLogListProvider, *list_,
        [this](const VisitorLog& log) {
            RecordCard card{.title = log.name,
                            .subtitle = QStringLiteral("To meet: ") + log.whomToMeet + QStringLiteral("\nEntry: ") +
                                        facilityTimeText(log.entryTime)};
            // An absent exit time is what marks a visitor as inside, so it has to be tested before
            // it is dereferenced.
            if (log.exitTime) {
                card.subtitle += QStringLiteral(" | Exit: ") + facilityTimeText(*log.exitTime);
                card.trailingIcon = {.name = QStringLiteral("check_circle"), .color = QColor(0x2E, 0x7D, 0x32)};
            } else {
                card.subtitle += QStringLiteral(" | Still inside");
                card.trailingButton = QStringLiteral("Mark Exit");
                // The card function captures this only for this handler, which is tied to the
                // screen.
                card.onTrailing = actionUnavailableOn(*this);
            }
            return card;
        },
        QStringLiteral("No visitors found."), FailureDisplay::kindAndMessage);
}

} // namespace morvik
