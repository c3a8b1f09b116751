#include "app/features/fees/presentation/fee_receipt_document.h"

#include "app/core/reporting/pdf_document_fixes.h"
#include "app/core/utils/number_text.h"

#include <QtCore/QBuffer>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace morvik {

namespace {

// The page is laid out in points: at 72 dots per inch one unit of the writer is one point.
constexpr int receiptPointsPerInch = 72;
constexpr double receiptMarginMillimetres = 20;
constexpr double receiptBodyPoints = 11;
constexpr double receiptLineGap = 4;
// A divider: a thin line in the middle of its own height.
constexpr double receiptDividerHeight = 16;
const QColor receiptGrey(0x75, 0x75, 0x75);
const QColor receiptBorderGrey(0xBD, 0xBD, 0xBD);

QFont receiptFont(double points, bool bold = false) {
    QFont font(QStringLiteral("Helvetica"));
    font.setStyleHint(QFont::Helvetica);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Draws the lines one under the other from `top` in the width of `column`, aligned as `alignment` says
// (each wrapped where it does not fit); gives the height they took.
double drawReceiptLines(QPainter& painter, const QRectF& column, double top, const QStringList& lines,
                        const QFont& font, Qt::Alignment alignment, const QColor& colour = Qt::black) {
    painter.setFont(font);
    painter.setPen(colour);
    const QFontMetricsF metrics(font, painter.device());
    double y = top;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (index > 0) y += receiptLineGap;
        const int flags = static_cast<int>(alignment | Qt::AlignTop) | Qt::TextWordWrap;
        const QRectF room(column.left(), y, column.width(), 1e6);
        const QRectF taken = metrics.boundingRect(room, flags, lines[index]);
        painter.drawText(room, flags, lines[index]);
        y += std::max(taken.height(), metrics.height());
    }
    return y - top;
}

// A row of a left and a right block from `top`: each block in its half, the row as high as the higher.
struct ReceiptBlock {
    QStringList lines;
    QFont font;
    QColor colour = Qt::black;
    // The right block sits at the right edge unless it is a column read from its left edge.
    bool fromLeftEdge = false;
};

// The width of the widest line (with a point to spare, so that wrapping never breaks a line that fits), at
// most `limit`.
double receiptBlockWidth(const QPaintDevice* device, const ReceiptBlock& block, double limit) {
    const QFontMetricsF metrics(block.font, device);
    double widest = 0;
    for (const QString& line : block.lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return std::min(std::ceil(widest) + 1, limit);
}

// Two equal columns when the right block is read from its left edge; otherwise the right block at the
// right edge as wide as it needs (at most half) and the left one in the rest.
double drawReceiptRow(QPainter& painter, const QRectF& area, double top, const ReceiptBlock& left,
                      const ReceiptBlock& right) {
    constexpr double gap = 16;
    const double half = area.width() / 2;
    const double rightWidth = right.fromLeftEdge ? half : receiptBlockWidth(painter.device(), right, half);
    const double leftWidth = right.fromLeftEdge ? half : area.width() - rightWidth - gap;
    const QRectF leftColumn(area.left(), top, leftWidth, 0);
    const QRectF rightColumn(area.right() - rightWidth, top, rightWidth, 0);
    const double leftHeight =
        drawReceiptLines(painter, leftColumn, top, left.lines, left.font, Qt::AlignLeft, left.colour);
    const double rightHeight = drawReceiptLines(painter, rightColumn, top, right.lines, right.font,
                                                right.fromLeftEdge ? Qt::AlignLeft : Qt::AlignRight, right.colour);
    return std::max(leftHeight, rightHeight);
}

double drawReceiptDivider(QPainter& painter, double left, double right, double top, const QColor& colour) {
    const double middle = top + receiptDividerHeight / 2;
    painter.setPen(QPen(colour, 0.5));
    painter.drawLine(QPointF(left, middle), QPointF(right, middle));
    return receiptDividerHeight;
}

void layOutReceipt(QPainter& painter, const QRectF& page, const FeeReceiptExtra& receipt, const QString& schoolName) {
    const QFont body = receiptFont(receiptBodyPoints);
    const QFont bold = receiptFont(receiptBodyPoints, true);
    double y = page.top();

    y += drawReceiptRow(painter, page, y, {{schoolName}, receiptFont(24, true)},
                        {{QStringLiteral("FEE RECEIPT")}, receiptFont(20, true)});
    y += 8;
    y += drawReceiptRow(
        painter, page, y, {{QString()}, receiptFont(14), receiptGrey},
        {{QStringLiteral("Receipt #: ") + receipt.receiptNumber, QStringLiteral("Date: ") + receipt.date}, body});
    y += drawReceiptDivider(painter, page.left(), page.right(), y, receiptBorderGrey);
    y += 16;

    y += drawReceiptRow(
        painter, page, y,
        {{QStringLiteral("Student Name: ") + receipt.studentName,
          QStringLiteral("Admission No: ") + receipt.admissionNumber},
         body},
        {{QStringLiteral("Class: ") + receipt.className, QStringLiteral("Installment: ") + receipt.installment},
         body,
         Qt::black,
         true});
    y += 32;

    constexpr double inner = 16;
    const double boxTop = y;
    const QRectF inside(page.left() + inner, boxTop + inner, page.width() - 2 * inner, 0);
    double boxY = inside.top();
    boxY +=
        drawReceiptRow(painter, inside, boxY, {{QStringLiteral("Payment Mode:")}, bold}, {{receipt.paymentMode}, body});
    boxY += drawReceiptDivider(painter, inside.left(), inside.right(), boxY, receiptBorderGrey);
    boxY += drawReceiptRow(painter, inside, boxY, {{QStringLiteral("Amount Paid:")}, receiptFont(18, true)},
                           {{QStringLiteral("Rs. ") + fixedText(receipt.amount.rupees(), 2)}, receiptFont(20, true)});
    const double boxBottom = boxY + inner;
    painter.setPen(QPen(receiptBorderGrey, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(QPointF(page.left(), boxTop), QPointF(page.right(), boxBottom)));
    y = boxBottom + 48;

    drawReceiptRow(painter, page, y, {{QStringLiteral("This is a computer generated receipt.")}, body},
                   {{QStringLiteral("Collected By: ") + receipt.collectedBy}, body});
}

} // namespace

QByteArray feeReceiptPdf(const FeeReceiptExtra& receipt, const QString& schoolName) {
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QPdfWriter writer(&bytes);
    writer.setResolution(receiptPointsPerInch);
    writer.setTitle(feeReceiptJobName(receipt));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(receiptMarginMillimetres, receiptMarginMillimetres,
                                               receiptMarginMillimetres, receiptMarginMillimetres),
                                     QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer)) throw std::runtime_error("The receipt could not be laid out as a PDF document");
    const QRectF paintRect = writer.pageLayout().paintRect(QPageLayout::Point);
    layOutReceipt(painter, QRectF(QPointF(0, 0), paintRect.size()), receipt, schoolName);
    if (!painter.end()) throw std::runtime_error("The receipt could not be laid out as a PDF document");
    return withExactA4Box(bytes.data());
}

QString feeReceiptJobName(const FeeReceiptExtra& receipt) {
    return QStringLiteral("Fee_Receipt_") + receipt.receiptNumber + QStringLiteral(".pdf");
}

QString feeReceiptFileName(const FeeReceiptExtra& receipt) {
    QString number = receipt.receiptNumber;
    for (QChar& c : number)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_') c = u'_';
    return QStringLiteral("Fee_Receipt_") + number + QStringLiteral(".pdf");
}

} // namespace morvik
