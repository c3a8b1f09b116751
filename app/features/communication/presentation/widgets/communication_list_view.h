#pragma once

#include "app/features/communication/presentation/widgets/communication_tile_delegate.h"

class QListView;

namespace morvik {

// A frameless list of communication rows, each `rowHeight` high and painted by a CommunicationTileDelegate
// (its own), repainted when the theme changes.
QListView* communicationListView(int rowHeight);
// The delegate of such a list.
CommunicationTileDelegate* communicationTileDelegateOf(const QListView& list);

} // namespace morvik
