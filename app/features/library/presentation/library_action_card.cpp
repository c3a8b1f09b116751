/*
 * Builds a fixed-size dashboard tile without a parent, so the caller has to place it in a layout
 * or otherwise own it.
 */
#include "app/features/library/presentation/library_action_card.h"

#include "app/core/presentation/primary_container_tile.h"

namespace morvik {

PrimaryContainerTile* libraryActionCard(const QString& title, const QString& icon, std::function<void()> onTap) {
    auto* card = new PrimaryContainerTile(title, icon, std::move(onTap));
    card->setObjectName(QStringLiteral("libraryActionCard"));
    card->setFixedSize(200, 120);
    return card;
}

} // namespace morvik
