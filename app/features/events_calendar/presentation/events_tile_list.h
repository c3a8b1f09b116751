#pragma once

#include <vector>

class QString;
class QWidget;

namespace morvik {

class ContentSlot;
class ListTile;

// The list pages of the events area: one slot filling the screen, holding tiles in a scrolling list.

// A screen that is one slot filling it.
ContentSlot* eventsSlotScreen(QWidget& screen);
// The tiles in a scrolling list: the empty text when there are none.
QWidget* eventsTileList(std::vector<ListTile*> tiles, const QString& emptyText);
// The tiles the slot shows now, in order.
std::vector<ListTile*> eventsTilesIn(const ContentSlot& slot);

} // namespace morvik
