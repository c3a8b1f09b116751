#pragma once

#include <QtWidgets/QStyledItemDelegate>

namespace morvik {

// What a row of the communication lists shows, as item data roles. The title is the display text in the
// item's font (bold while unread).
enum CommunicationTileRole {
    tileLeadingIconRole = Qt::UserRole + 1, // a Material icon name
    tileLeadingColorRole,                   // the icon's colour (the muted text colour when none)
    tileLeadingBackgroundRole,              // a circle behind the icon, when given
    tileSubtitleRole,                       // paragraphs separated by line breaks
    tileSubtitleLinesRole,                  // the lines the subtitle takes at most (2 when none)
    tileChipRole,                           // a small chip under the subtitle, when not empty
    tileMetaRole,                           // a text under the subtitle, after the chip
    tileTrailingIconsRole,                  // icon names stacked at the end
    tileTrailingTextRole,                   // a text under those icons
    tileHasMenuRole,                        // a menu button at the end
};

// Paints a communication list row (leading icon, title, subtitle, chip and time, marks or a menu button,
// a divider below) from the item's roles; every row is `rowHeight` high. A click on the menu button
// asks for the row's menu, anywhere else it taps the row.
class CommunicationTileDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    CommunicationTileDelegate(int rowHeight, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where a row's menu button is drawn.
    static QRect menuButtonRect(const QRect& row);

Q_SIGNALS:
    void tapped(const QModelIndex& index);
    void menuRequested(const QModelIndex& index, const QPoint& globalPosition);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    int rowHeight_;
};

} // namespace morvik
