/*
 * Passes the same text, font and line limit to the shared line-breaking functions for measuring
 * and for painting, so the height a layout grants fits the lines drawn. Changes that can alter the
 * size call updateGeometry to make the layout measure again, while colour and alignment just
 * repaint.
 */
#include "app/core/presentation/elided_text_label.h"

#include "app/core/presentation/elided_text.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace morvik {

ElidedTextLabel::ElidedTextLabel(const QString& text, int maxLines, QWidget* parent)
    : QWidget(parent), text_(text), maxLines_(maxLines), color_(palette().color(QPalette::WindowText)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList ElidedTextLabel::visibleLines() const {
    return elidedLines(text_, font(), width(), maxLines_);
}

void ElidedTextLabel::setTextFont(const QFont& font) {
    setFont(font);
    updateGeometry();
}

void ElidedTextLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
}

void ElidedTextLabel::setColor(const QColor& color) {
    color_ = color;
    update();
}

void ElidedTextLabel::setTextAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

int ElidedTextLabel::heightForWidth(int width) const {
    // Rounded up so the last line is not cut: two lines of 18.4 take 37 pixels.
    return static_cast<int>(std::ceil(elidedTextHeight(text_, font(), width, maxLines_)));
}

QSize ElidedTextLabel::sizeHint() const {
    // A long text asks for a comfortable reading width, not for one endless line.
    constexpr double readingWidth = 480;
    const double natural = QFontMetricsF(font()).horizontalAdvance(text_);
    // A text 1000 wide asks for 480 and the height of its wrapped lines; one of 120.3 asks for
    // 121, so that rounding does not force a wrap.
    const int width = static_cast<int>(std::ceil(std::min(natural, readingWidth)));
    return {width, heightForWidth(width)};
}

QSize ElidedTextLabel::minimumSizeHint() const {
    // The width may shrink to nothing, but a text keeps the height of one line.
    return {0, text_.isEmpty() ? 0 : static_cast<int>(std::ceil(QFontMetricsF(font()).lineSpacing()))};
}

void ElidedTextLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintElidedText(painter, rect(), text_, font(), color_, maxLines_, alignment_);
}

} // namespace morvik
