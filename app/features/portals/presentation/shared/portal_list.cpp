#include "app/features/portals/presentation/shared/portal_list.h"

#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/screen_states.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

PortalList::PortalList(PortalListOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), slot_(new ContentSlot) {
    setObjectName(QStringLiteral("portalList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(slot_);
}

PortalRowView* PortalList::rowView(int index) const {
    return list_ ? qobject_cast<PortalRowView*>(list_->rowWidget(index)) : nullptr;
}

QWidget* PortalList::rowsView(PortalRows rows) {
    if (rows.count == 0) return centredMessage(options_.emptyText);
    const bool cards = options_.cards;
    list_ = new LazyRowList(options_.rowHeight, [rows, cards](int index) -> QWidget* {
        std::function<void()> onTap;
        if (rows.onTap) onTap = [onTap = rows.onTap, index] { onTap(index); };
        return new PortalRowView(rows.rowAt(index), cards, std::move(onTap));
    });
    list_->setObjectName(QStringLiteral("portalRows"));
    if (cards) list_->setContentsMargins(0, 8, 0, 8);
    list_->setRowCount(rows.count);
    if (refresh_) refresh_->watch(*list_);
    return list_;
}

} // namespace morvik
