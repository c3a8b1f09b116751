#pragma once

#include <QtWidgets/QStyledItemDelegate>

namespace morvik {

// Paints a catalogue row as the list's card: a book icon, the title (the display text) over the subtitle
// (`subtitleRole`) and a chevron, in the theme's card colours. Painted rows cost nothing to build, so a
// keystroke over 20,000 books redraws at once.
class LibraryBookCardDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int subtitleRole = Qt::UserRole + 1;
    static constexpr int rowHeight = 84;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace morvik
