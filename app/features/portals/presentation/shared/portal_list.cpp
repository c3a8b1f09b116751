/*
 * Switches one slot between a centred message and a list whose rows are built on demand, keeping
 * the same list across updates that have rows. The list asks buildRow for its widgets, and
 * buildRow reads rows_, so showRows stores the new rows before it sets the count. A null list_
 * means that the slot shows something other than rows.
 */
#include "app/features/portals/presentation/shared/portal_list.h"

#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/screen_states.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

PortalList::PortalList(PortalListOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), slot_(new ContentSlot) {
    setObjectName(QStringLiteral("portalList"));
    auto* column = new QVBoxLayout(this);
    // Cards stand 8 clear of the page's top and bottom edges (each card keeps 4 around itself).
    column->setContentsMargins(0, options_.cards ? 8 : 0, 0, options_.cards ? 8 : 0);
    column->addWidget(slot_);
}

// Call it once, as each call inserts another button bar. It may come before or after the first
// rows: a list already shown is watched here, a later one in showRows.
void PortalList::setRefresh(ListRefresh* refresh) {
    refresh_ = refresh;
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 0, 16, 0);
    bar->addStretch(1);
    bar->addWidget(refresh->makeButton());
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, bar);
    if (list_) refresh->watch(*list_);
}

PortalRowView* PortalList::rowView(int index) const {
    return list_ ? qobject_cast<PortalRowView*>(list_->rowWidget(index)) : nullptr;
}

void PortalList::showRows(PortalRows rows) {
    rows_ = std::move(rows);
    if (rows_.count == 0) {
        list_ = nullptr;
        slot_->setContent(centredMessage(options_.emptyText));
        return;
    }
    if (!list_) {
        list_ = new LazyRowList(options_.rowHeight, [this](int index) { return buildRow(index); });
        list_->setObjectName(QStringLiteral("portalRows"));
        if (refresh_) refresh_->watch(*list_);
        slot_->setContent(list_);
    }
    list_->setRowCount(rows_.count);
}

QWidget* PortalList::buildRow(int index) const {
    std::function<void()> onTap;
    // The tap copies the action rather than reading rows_, so it keeps the action and index it was
    // built with even after rows_ is replaced.
    if (rows_.onTap) onTap = [onTap = rows_.onTap, index] { onTap(index); };
    return new PortalRowView(rows_.rowAt(index), options_.cards, std::move(onTap));
}

} // namespace morvik
