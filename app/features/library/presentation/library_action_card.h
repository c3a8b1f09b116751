#pragma once

#include <QtCore/QString>

#include <functional>

namespace morvik {

class PrimaryContainerTile;

// One of the library dashboard's entries: a 200 by 120 tile in the primary container colour with a large
// icon over its bold centred title, running `onTap` when tapped.
PrimaryContainerTile* libraryActionCard(const QString& title, const QString& icon, std::function<void()> onTap);

} // namespace morvik
