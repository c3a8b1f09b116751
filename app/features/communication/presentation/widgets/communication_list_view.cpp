/*
 * Sets up a list view whose rows one delegate sizes and paints, and gives callers that delegate
 * back so they can connect to its signals.
 */
#include "app/features/communication/presentation/widgets/communication_list_view.h"

#include "app/core/theme/active_theme.h"

#include <QtWidgets/QListView>

namespace morvik {

// The delegate is made a child of the list because setItemDelegate() does not take ownership. The
// list itself has no parent yet; the caller has to give it one.
QListView* communicationListView(int rowHeight) {
    auto* list = new QListView;
    auto* delegate = new CommunicationTileDelegate(rowHeight, list);
    list->setItemDelegate(delegate);
    // Rows of one height let the view lay out thousands of them without asking each.
    list->setUniformItemSizes(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setMouseTracking(true);
    list->viewport()->setAttribute(Qt::WA_Hover);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    QObject::connect(&ActiveTheme::instance(), &ActiveTheme::changed, list, [list] { list->viewport()->update(); });
    return list;
}

// Null when the list has a delegate of another type.
CommunicationTileDelegate* communicationTileDelegateOf(const QListView& list) {
    return qobject_cast<CommunicationTileDelegate*>(list.itemDelegate());
}

} // namespace morvik
