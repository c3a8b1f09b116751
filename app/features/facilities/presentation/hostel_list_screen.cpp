/*
 * Shows the hostel rooms as cards. A RegisterListScreen is filled into the widget first, with its
 * empty text and failure display, and is then bound to hostelRoomListProvider with a function that
 * turns one room into a card.
 */
#include "app/features/facilities/presentation/hostel_list_screen.h"

#include "app/core/presentation/registers/register_list_screen.h"
#include "app/features/facilities/presentation/facility_providers.h"

namespace morvik {

HostelListScreen::HostelListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), list_(RegisterListScreen::fillWithCards(*this, container,
                                                               {.emptyText = QStringLiteral("No rooms found."),
                                                                .failureDisplay = FailureDisplay::kindAndMessage})) {
    list_->showCardsOf<HostelRoom>(hostelRoomListProvider, [](const HostelRoom& room) {
        // Room 12 of building A with 4 beds, 3 of them taken, is titled "A - Room 12" and ends in
        // "Capacity: 4 | Occupied: 3".
        return RecordCard{.title = QStringLiteral("%1 - Room %2").arg(room.buildingName, room.roomNumber),
                          .subtitle = QStringLiteral("Type: %1 | Capacity: %2 | Occupied: %3")
                                          .arg(room.type)
                                          .arg(room.capacity)
                                          .arg(room.occupiedBeds)};
    });
}

} // namespace morvik
