#include "app/features/facilities/presentation/hostel_list_screen.h"

#include "app/core/presentation/widgets/record_list_screen.h"
#include "app/features/facilities/presentation/facility_providers.h"

namespace morvik {

HostelListScreen::HostelListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), list_(RecordListScreen::fill(*this)) {
    showRecordsOf<HostelRoom>(
        container, scope_, hostelRoomListProvider, *list_,
        [](const HostelRoom& room) {
            return RecordCard{.title = QStringLiteral("%1 - Room %2").arg(room.buildingName, room.roomNumber),
                              .subtitle = QStringLiteral("Type: %1 | Capacity: %2 | Occupied: %3")
                                              .arg(room.type)
                                              .arg(room.capacity)
                                              .arg(room.occupiedBeds)};
        },
        QStringLiteral("No rooms found."), FailureDisplay::kindAndMessage);
}

} // namespace morvik
