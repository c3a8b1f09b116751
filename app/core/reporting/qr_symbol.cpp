/*
 * Encodes text into a QR symbol with libqrencode and draws it with QPainter. The library's result
 * is reduced to a plain grid of dark flags, stored row by row, so the symbol outlives the
 * library's own buffer. Painting reads that grid and scales it to fit the target.
 */
#include "app/core/reporting/qr_symbol.h"

#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <qrencode.h>

#include <memory>

namespace morvik {

namespace {

QRecLevel qrencodeLevel(QrErrorCorrection level) {
    switch (level) {
    case QrErrorCorrection::low:
        return QR_ECLEVEL_L;
    case QrErrorCorrection::medium:
        return QR_ECLEVEL_M;
    case QrErrorCorrection::quartile:
        return QR_ECLEVEL_Q;
    case QrErrorCorrection::high:
        return QR_ECLEVEL_H;
    }
    return QR_ECLEVEL_L;
}

} // namespace

std::optional<QrSymbol> QrSymbol::encode(const QString& text, QrErrorCorrection level) {
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the encoder pick the smallest symbol; 8-bit hint with case kept, so any text round-trips.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(utf8.constData(), 0, qrencodeLevel(level), QR_MODE_8, 1), &QRcode_free);
    // The encoder reports failure with a null result, and the smart pointer skips its deleter for
    // null.
    if (!code || code->width <= 0) {
        return std::nullopt;
    }
    const int modules = code->width;
    std::vector<bool> dark(static_cast<std::size_t>(modules * modules));
    for (std::size_t index = 0; index < dark.size(); ++index) {
        // The lowest bit of a libqrencode module byte tells dark from light; the other bits
        // describe the module's role and are dropped.
        dark[index] = (code->data[index] & 1U) != 0;
    }
    return QrSymbol(modules, std::move(dark));
}

void QrSymbol::paint(QPainter& painter, const QRectF& target, int quietZoneModules, const QColor& color) const {
    // The quiet zone counts on both sides: 21 modules with a margin of 4 span 29.
    const int span = modules_ + 2 * quietZoneModules;
    const qreal side = std::min(target.width(), target.height()) / span;
    // The symbol stays square and is centred along the longer side. With a span of 29, a 390 by
    // 290 target gives side 10 and origin (50 + 40, 0 + 40) from its corner.
    const QPointF origin(target.left() + (target.width() - side * span) / 2 + side * quietZoneModules,
                         target.top() + (target.height() - side * span) / 2 + side * quietZoneModules);
    // One path of all dark modules, filled at once, so neighbouring squares show no seams.
    QPainterPath path;
    for (int row = 0; row < modules_; ++row) {
        for (int column = 0; column < modules_; ++column) {
            if (isDark(column, row)) {
                path.addRect(QRectF(origin.x() + column * side, origin.y() + row * side, side, side));
            }
        }
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Winding fill keeps a spot covered by two squares filled, where the odd-even rule would leave
    // a hole.
    path.setFillRule(Qt::WindingFill);
    painter.drawPath(path);
    painter.restore();
}

} // namespace morvik
