/*
 * Covers a sheet with one slanted, translucent word. A filter on the sheet refits the mark when
 * the sheet resizes and lifts it again when a child is added. Each paint works out angle and text
 * size afresh from the current rectangle.
 */
#include "app/core/presentation/sample_mark.h"

#include <QtCore/QEvent>
#include <QtCore/QtMath>
#include <QtGui/QPainter>

namespace morvik {

SampleMark::SampleMark(QWidget& sheet) : QWidget(&sheet) {
    setObjectName(QStringLiteral("sampleMark"));
    setAccessibleName(text);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(sheet.rect());
    sheet.installEventFilter(this);
    raise();
}

bool SampleMark::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::Show) raise();
    }
    return QWidget::eventFilter(watched, event);
}

void SampleMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF area = rect();
    // Along the diagonal from the lower left, as wide as the diagonal allows.
    const qreal angle = qRadiansToDegrees(std::atan2(area.height(), area.width()));
    const qreal diagonal = std::hypot(area.width(), area.height());
    QFont font = this->font();
    font.setBold(true);
    font.setLetterSpacing(QFont::PercentageSpacing, 110);
    // A 400 by 300 sheet has a diagonal of 500, giving 83-pixel text turned about 37 degrees;
    // small sheets stop at 12.
    font.setPixelSize(qMax(12, qRound(diagonal / 6)));
    painter.setFont(font);
    QColor ink(0xC6, 0x28, 0x28);
    ink.setAlphaF(0.22);
    painter.setPen(ink);
    painter.translate(area.center());
    // Positive angles turn clockwise in Qt, so the minus makes the word climb to the right.
    painter.rotate(-angle);
    const QRectF band(-diagonal / 2, -font.pixelSize(), diagonal, 2.0 * font.pixelSize());
    painter.drawText(band, Qt::AlignCenter, text);
}

} // namespace morvik
