#pragma once

#include <QtGui/QColor>
#include <QtGui/QFont>

class QPainter;
class QRectF;

namespace morvik {

// An icon above a centred title, the pair centred in its space: the face of the dashboard tiles.
struct IconTitleBlock {
    QString icon;
    int iconSize = 0;
    QColor iconColor;
    int gap = 0;
    QString title;
    QFont titleFont;
    QColor titleColor;
    int maxTitleLines = 1;
};

void paintIconTitleBlock(QPainter& painter, const QRectF& area, const IconTitleBlock& block);

} // namespace morvik
