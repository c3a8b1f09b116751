/*
 * Holds the layout steps the events area's list pages share: a screen gets its slot once, fills it
 * with a tile list for each state, and can read the tiles back from it.
 */
#include "app/features/events_calendar/presentation/events_tile_list.h"

#include "app/core/presentation/plain_scroll_area.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

ContentSlot* eventsSlotScreen(QWidget& screen) {
    auto* layout = new QVBoxLayout(&screen);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* slot = new ContentSlot;
    layout->addWidget(slot);
    return slot;
}

QWidget* eventsTileList(std::vector<ListTile*> tiles, const QString& emptyText) {
    if (tiles.empty()) return centredMessage(emptyText);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    // Adding a tile to the column makes it a child of content, which is how eventsTilesIn finds it
    // again and why the caller need not delete it.
    for (ListTile* tile : tiles)
        column->addWidget(tile);
    column->addStretch();
    return makePlainScrollArea(content);
}

std::vector<ListTile*> eventsTilesIn(const ContentSlot& slot) {
    std::vector<ListTile*> tiles;
    if (slot.content())
        for (ListTile* tile : slot.content()->findChildren<ListTile*>())
            tiles.push_back(tile);
    return tiles;
}

} // namespace morvik
