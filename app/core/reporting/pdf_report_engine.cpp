/*
 * Lays out a report data set as blocks on A4 pages and returns the PDF's bytes. Text is measured
 * on the same writer that later paints it, so the heights used to divide the pages match what is
 * drawn. PdfReportContent builds and owns the blocks and lists them in a flow; generate has that
 * flow divided into pages between header and footer, which gives the page count the footer prints,
 * and then paints page by page. The finished bytes pass through the two document corrections last.
 */
#include "app/core/reporting/pdf_report_engine.h"

#include "app/core/reporting/code128_symbol.h"
#include "app/core/reporting/pdf_document_fixes.h"
#include "app/core/reporting/pdf_report_layout.h"
#include "app/core/reporting/qr_symbol.h"
#include "app/core/reporting/report_definition.h"
#include "app/core/reporting/report_value.h"
#include "app/core/theme/app_fonts.h"

#include <QtCore/QBuffer>
#include <QtCore/QDate>
#include <QtCore/QtMath>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace morvik {

namespace {

// At 72 dots per inch one unit of the PDF writer is one point.
constexpr int pdfReportDotsPerInch = 72;
// A4 in points: 210 mm / 25.4 * 72 = 595.2756 and 297 mm / 25.4 * 72 = 841.8898. The landscape
// page swaps the two.
constexpr double pdfReportA4Short = 595.2756;
constexpr double pdfReportA4Long = 841.8898;
constexpr double pdfReportSideMargin = 28;
constexpr double pdfReportEndMargin = 32;
constexpr double pdfReportCellPadding = 5;
constexpr double pdfReportBorderWidth = 0.4;
// Counted in code points, not in UTF-16 units; a longer text gets no barcode.
constexpr int pdfReportLongestBarcodeText = 32;

const QColor pdfReportBorder(0xE0, 0xE0, 0xE0);
const QColor pdfReportGrey(0x75, 0x75, 0x75);
const QColor pdfReportDarkGrey(0x61, 0x61, 0x61);
const QColor pdfReportRuleGrey(0xBD, 0xBD, 0xBD);
const QColor pdfReportFaintGrey(0x9E, 0x9E, 0x9E);
const QColor pdfReportWatermarkRed(0xF4, 0x43, 0x36);

// The primary colour fills the heading row and draws the school's name and the header's rule; the
// light one shades every other data row.
struct PdfReportPalette {
    QColor primary;
    QColor light;
};

// The match is exact, so "Dark" or an unknown name gets the default palette.
PdfReportPalette pdfReportPalette(const QString& theme) {
    if (theme == QStringLiteral("dark")) return {QColor(0x37, 0x47, 0x4F), QColor(0xCF, 0xD8, 0xDC)};
    return {QColor(0x28, 0x35, 0x93), QColor(0xE8, 0xEA, 0xF6)};
}

// A value without a text becomes an empty cell, which still takes up its column.
QString pdfReportCellText(const Json& value) {
    return reportText(value).value_or(QString());
}

// What a column's text needs: the widest cell plus its padding, measured by the characters' advances (a point
// spare for kerning), so that each cell is laid out once, in its final width.
double pdfReportTextNeed(const PdfFontMeasure& measure, const QString& text) {
    // An advance of 40 asks for 40 + 10 + 1 = 51 points. addTable takes the same padding off again
    // when it lays out the cell, so the two must change together.
    return measure.advance(text) + 2 * pdfReportCellPadding + 1;
}

// A paragraph of one colour.
class PdfParagraphBlock final : public PdfBlock {
public:
    PdfParagraphBlock(PdfTextBlock text, QColor colour) : text_(std::move(text)), colour_(std::move(colour)) {}
    double height() const override { return text_.height(); }
    // Only the top left corner of the area matters, as the text was given its width when it was
    // built.
    void paint(QPainter& painter, const QRectF& area) const override { text_.paint(painter, area.topLeft(), colour_); }

private:
    PdfTextBlock text_;
    QColor colour_;
};

// One row of the table: the heading row (bold white on the primary colour, centred) or a data row.
class PdfTableRowBlock final : public PdfBlock {
public:
    PdfTableRowBlock(std::vector<PdfTextBlock> cells, const std::vector<double>& columnWidths,
                     std::optional<QColor> background, QColor textColour)
        : cells_(std::move(cells)), columnWidths_(columnWidths), background_(std::move(background)),
          textColour_(std::move(textColour)) {
        // The tallest cell sets the row's height, plus 5 points of padding above and below; a row
        // without cells is 10 points high.
        double tallest = 0;
        for (const PdfTextBlock& cell : cells_)
            tallest = std::max(tallest, cell.height());
        height_ = tallest + 2 * pdfReportCellPadding;
    }
    double height() const override { return height_; }
    void paint(QPainter& painter, const QRectF& area) const override {
        // The frame is as wide as the columns together, which need not be the width of the area.
        const QRectF row(area.left(), area.top(), tableWidth(), height_);
        if (background_) painter.fillRect(row, *background_);
        double x = area.left();
        std::vector<QLineF> separators;
        for (std::size_t column = 0; column < cells_.size(); ++column) {
            const PdfTextBlock& cell = cells_[column];
            // Shorter cells are centred in the row: a 10 point text in a 30 point row starts 10
            // points down.
            const double top = area.top() + (height_ - cell.height()) / 2;
            cell.paint(painter, QPointF(x + pdfReportCellPadding, top), textColour_);
            x += columnWidths_[column];
            // No separator follows the last column, because the frame draws that edge; three
            // columns give two lines.
            if (column + 1 < cells_.size()) separators.emplace_back(x, row.top(), x, row.bottom());
        }
        // The lines come after the background and the texts, so the fill cannot cover them. The
        // brush is cleared because one left on the painter would make drawRect fill the row over
        // its texts.
        painter.setPen(QPen(pdfReportBorder, pdfReportBorderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(row);
        painter.drawLines(separators.data(), static_cast<int>(separators.size()));
    }

private:
    double tableWidth() const {
        double width = 0;
        for (const double column : columnWidths_)
            width += column;
        return width;
    }

    std::vector<PdfTextBlock> cells_;
    // A reference to the widths held by PdfReportContent, which all its rows share. That vector
    // must outlive the row and keep one entry for each cell.
    const std::vector<double>& columnWidths_;
    // Empty for the unshaded rows, which leave the page as it is.
    std::optional<QColor> background_;
    QColor textColour_;
    double height_ = 0;
};

// The watermark: bold red text turned by -0.5 radian about its centre, nearly transparent.
class PdfWatermarkBlock final : public PdfBlock {
public:
    PdfWatermarkBlock(QString text, QPaintDevice* device)
        : text_(std::move(text)), font_(pdfReportFont(48, true)), height_(QFontMetricsF(font_, device).height()) {}
    // One line of the unturned text is all the room the flow reserves; long turned text reaches
    // above and below it into the neighbouring blocks. As the block is first in the flow, the
    // table is painted over it.
    double height() const override { return height_; }
    void paint(QPainter& painter, const QRectF& area) const override {
        // The opacity, shift and turn would carry over to the blocks painted next if the painter
        // were not restored at the end.
        painter.save();
        painter.setOpacity(0.08);
        // The origin moves to the centre of the line first, so that the turn happens about that
        // point and the text's rectangle can lie evenly around zero.
        painter.translate(area.center().x(), area.top() + height_ / 2);
        // Qt turns clockwise for positive angles, so -0.5 radian, about -28.6 degrees, makes the
        // text rise to the right.
        painter.rotate(qRadiansToDegrees(-0.5));
        painter.setFont(font_);
        painter.setPen(pdfReportWatermarkRed);
        const double width = QFontMetricsF(font_, painter.device()).horizontalAdvance(text_);
        // One spare point on either side keeps the rectangle from being narrower than the text
        // through rounding.
        painter.drawText(QRectF(-width / 2 - 1, -height_ / 2, width + 2, height_), Qt::AlignCenter, text_);
        painter.restore();
    }

private:
    QString text_;
    // Must stay declared before height_, which the constructor measures from it: members are
    // initialised in the order of their declaration.
    QFont font_;
    double height_;
};

// The QR code (64 points, black) and its text beside it, vertically centred.
class PdfQrBlock final : public PdfBlock {
public:
    static constexpr double side = 64;
    static constexpr double gap = 12;

    PdfQrBlock(QrSymbol symbol, PdfTextBlock caption) : symbol_(std::move(symbol)), caption_(std::move(caption)) {}
    double height() const override { return std::max(side, caption_.height()); }
    void paint(QPainter& painter, const QRectF& area) const override {
        // Code and caption share this middle line. Beside a 20 point caption the block is 64 high,
        // the middle lies at 32 and the caption starts at 22; a caption taller than 64 makes the
        // code the centred one.
        const double middle = area.top() + height() / 2;
        symbol_.paint(painter, QRectF(area.left(), middle - side / 2, side, side), 0, Qt::black);
        caption_.paint(painter, QPointF(area.left() + side + gap, middle - caption_.height() / 2), pdfReportDarkGrey);
    }

private:
    QrSymbol symbol_;
    PdfTextBlock caption_;
};

// A Code 128 barcode of 160 by 36 points with its text under the bars.
class PdfBarcodeBlock final : public PdfBlock {
public:
    static constexpr double width = 160;
    static constexpr double fullHeight = 36;

    PdfBarcodeBlock(Code128Symbol symbol, PdfTextBlock caption)
        : symbol_(std::move(symbol)), caption_(std::move(caption)) {}
    double height() const override { return fullHeight; }
    void paint(QPainter& painter, const QRectF& area) const override {
        // The text takes its height out of the fixed 36 points: a 10 point caption leaves bars of
        // 26, and a caption that wraps leaves less.
        const double barsHeight = fullHeight - caption_.height();
        symbol_.paint(painter, QRectF(area.left(), area.top(), width, barsHeight), Qt::black);
        caption_.paint(painter, QPointF(area.left(), area.top() + barsHeight), Qt::black);
    }

private:
    Code128Symbol symbol_;
    PdfTextBlock caption_;
};

// A box to sign in: the line to sign on, under it the label and the line "(Digital signature placeholder)"
// as the printed form has it, centred.
class PdfSignatureBox {
public:
    // The width is also the one both texts are centred in, and PdfSignatureBlock uses it to place
    // the right-hand box.
    static constexpr double frameWidth = 140;
    static constexpr double frameHeight = 40;

    PdfSignatureBox(const QString& label, QPaintDevice* device)
        : label_(label, pdfReportFont(8), frameWidth, device, Qt::AlignHCenter),
          underLine_(QStringLiteral("(Digital signature placeholder)"), pdfReportFont(7), frameWidth, device,
                     Qt::AlignHCenter) {}
    double height() const { return frameHeight + 4 + label_.height() + underLine_.height(); }
    void paint(QPainter& painter, const QPointF& topLeft) const {
        // Half a point above the bottom edge, so that the 1 point pen covers 39 to 40 and stays
        // inside the 40 point frame.
        const double lineY = topLeft.y() + frameHeight - 0.5;
        painter.setPen(QPen(pdfReportGrey, 1));
        painter.drawLine(QPointF(topLeft.x(), lineY), QPointF(topLeft.x() + frameWidth, lineY));
        const double labelTop = topLeft.y() + frameHeight + 4;
        label_.paint(painter, QPointF(topLeft.x(), labelTop), Qt::black);
        underLine_.paint(painter, QPointF(topLeft.x(), labelTop + label_.height()), pdfReportFaintGrey);
    }

private:
    PdfTextBlock label_;
    PdfTextBlock underLine_;
};

// The two signature boxes at the two ends of a row.
class PdfSignatureBlock final : public PdfBlock {
public:
    // The caller's label goes to the left box only; the right one has a fixed text.
    PdfSignatureBlock(const QString& label, QPaintDevice* device)
        : first_(label, device), second_(QStringLiteral("Authorized Signatory"), device) {}
    double height() const override { return std::max(first_.height(), second_.height()); }
    void paint(QPainter& painter, const QRectF& area) const override {
        first_.paint(painter, area.topLeft());
        // Measured back from the right edge, so the box ends flush with the content whatever the
        // page's orientation.
        second_.paint(painter, QPointF(area.right() - PdfSignatureBox::frameWidth, area.top()));
    }

private:
    PdfSignatureBox first_;
    PdfSignatureBox second_;
};

// The page header: the school's name (and address), the title and the subtitle at the left, the date at the right, then
// the rule.
class PdfPageHeaderBlock final : public PdfBlock {
public:
    static constexpr double ruleSpaceAbove = 6;
    static constexpr double ruleWidth = 1.2;
    static constexpr double ruleSpaceBelow = 8;

    // The date is laid out twice: first across the full width to learn how much it uses, then in
    // just that width, aligned right. The column of names gets what is left. On a portrait page a
    // date of 48.3 points gets 49 + 1 = 50, and the column 539.2756 - 50 - 8 = 481.2756.
    PdfPageHeaderBlock(const PdfReportOptions& options, const QString& title, const QString& subtitle,
                       const QString& date, double width, QPaintDevice* device, QColor primary)
        : date_(date, pdfReportFont(9), width, device), primary_(std::move(primary)) {
        constexpr double gap = 8;
        dateWidth_ = std::ceil(date_.usedWidth()) + 1;
        date_ = PdfTextBlock(date, pdfReportFont(9), dateWidth_, device, Qt::AlignRight);
        // The lower bound keeps the width positive when the date takes nearly all the room.
        const double columnWidth = std::max(width - dateWidth_ - gap, 1.0);
        const QString school = options.schoolName.isEmpty() ? QStringLiteral("School") : options.schoolName;
        column_.emplace_back(PdfTextBlock(school, pdfReportFont(14, true), columnWidth, device), primary_);
        // An empty address, like an empty subtitle, adds no line, so the header is shorter and the
        // table starts higher on the pages.
        if (!options.schoolAddress.isEmpty())
            column_.emplace_back(PdfTextBlock(options.schoolAddress, pdfReportFont(9), columnWidth, device),
                                 pdfReportDarkGrey);
        column_.emplace_back(PdfTextBlock(title, pdfReportFont(16, true), columnWidth, device), Qt::black);
        if (!subtitle.isEmpty())
            column_.emplace_back(PdfTextBlock(subtitle, pdfReportFont(10), columnWidth, device), pdfReportDarkGrey);
        double columnHeight = 0;
        for (const auto& [text, colour] : column_)
            columnHeight += text.height();
        rowHeight_ = std::max(columnHeight, date_.height());
    }
    // The body starts below this height, so it has to cover everything paint draws: the rule and
    // its spacing add 6 + 1.2 + 8 = 15.2 points to the row.
    double height() const override { return rowHeight_ + ruleSpaceAbove + ruleWidth + ruleSpaceBelow; }
    void paint(QPainter& painter, const QRectF& area) const override {
        double y = area.top();
        for (const auto& [text, colour] : column_) {
            text.paint(painter, QPointF(area.left(), y), colour);
            y += text.height();
        }
        date_.paint(painter, QPointF(area.right() - dateWidth_, area.top()), pdfReportGrey);
        // A pen paints evenly to both sides of its line, so the line runs through the middle of
        // the 1.2 points reserved for it.
        const double ruleY = area.top() + rowHeight_ + ruleSpaceAbove + ruleWidth / 2;
        painter.setPen(QPen(primary_, ruleWidth));
        painter.drawLine(QPointF(area.left(), ruleY), QPointF(area.right(), ruleY));
    }

private:
    PdfTextBlock date_;
    double dateWidth_ = 0;
    // The lines from top to bottom with their colours; paint stacks them by their heights, in the
    // order the constructor added them.
    std::vector<std::pair<PdfTextBlock, QColor>> column_;
    QColor primary_;
    double rowHeight_ = 0;
};

// The page footer: a rule, then the footer text at the left and "Page <n> of <N>" at the right.
class PdfPageFooter {
public:
    static constexpr double ruleWidth = 0.5;
    static constexpr double ruleSpaceBelow = 4;

    // The device is kept, not owned, because paint lays out its texts anew on each page; it must
    // live as long as the footer.
    PdfPageFooter(const QString& text, double width, QPaintDevice* device)
        : text_(text), width_(width), device_(device), lineHeight_(QFontMetricsF(pdfReportFont(8), device).height()) {}
    // Holds room for a single line of text, whatever the footer's length.
    double height() const { return ruleWidth + ruleSpaceBelow + lineHeight_; }
    void paint(QPainter& painter, const QPointF& topLeft, int page, int pages) const {
        const double ruleY = topLeft.y() + ruleWidth / 2;
        painter.setPen(QPen(pdfReportRuleGrey, ruleWidth));
        painter.drawLine(QPointF(topLeft.x(), ruleY), QPointF(topLeft.x() + width_, ruleY));
        const double textTop = topLeft.y() + ruleWidth + ruleSpaceBelow;
        // Built for each page, since the numbers change and with them the width left for the
        // footer text, which ends 8 points before the count.
        const PdfTextBlock count(QStringLiteral("Page %1 of %2").arg(page).arg(pages), pdfReportFont(8), width_,
                                 device_, Qt::AlignRight);
        const double textWidth = std::max(width_ - count.usedWidth() - 8, 1.0);
        PdfTextBlock(text_, pdfReportFont(8), textWidth, device_)
            .paint(painter, QPointF(topLeft.x(), textTop), pdfReportGrey);
        // The block spans the full width and is aligned right, so it is painted from the left
        // edge.
        count.paint(painter, QPointF(topLeft.x(), textTop), pdfReportGrey);
    }

private:
    QString text_;
    double width_;
    QPaintDevice* device_;
    double lineHeight_;
};

// The content's blocks, laid out for the content width on the writer's device.
class PdfReportContent {
public:
    // The order of the calls is the order on the page: watermark, table, totals, QR code, barcode,
    // signatures. Only the table is unconditional. Check failure() before using flow(), which is
    // cut short when the QR code fails.
    PdfReportContent(const ReportDataSet& dataSet, const PdfReportOptions& options, const PdfReportPalette& palette,
                     double width, QPaintDevice* device)
        : width_(width), device_(device) {
        if (!options.watermark.isEmpty()) add(std::make_unique<PdfWatermarkBlock>(options.watermark, device));
        addTable(dataSet, palette);
        if (dataSet.totals.is_object() && !dataSet.totals.empty()) addTotals(dataSet);
        if (!options.qrPayload.isEmpty()) {
            auto symbol = QrSymbol::encode(options.qrPayload, QrErrorCorrection::low);
            // The payload was asked for, so a text that does not fit fails the whole report,
            // whereas addBarcode just leaves its block out.
            if (!symbol) {
                failure_ = GenericFailure(QStringLiteral("The QR code cannot hold its text"));
                return;
            }
            // The caption gets the width beside the code: 539.2756 - 64 - 12 = 463.2756 points on
            // a portrait page.
            PdfTextBlock caption(QStringLiteral("QR: ") + options.qrPayload, pdfReportFont(8),
                                 std::max(width - PdfQrBlock::side - PdfQrBlock::gap, 1.0), device);
            add(std::make_unique<PdfQrBlock>(std::move(*symbol), std::move(caption)), 12);
        }
        addBarcode(dataSet);
        if (!options.signatureLabel.isEmpty())
            add(std::make_unique<PdfSignatureBlock>(options.signatureLabel, device), 28);
    }

    // The table's rows hold on to the column widths.
    PdfReportContent(const PdfReportContent&) = delete;
    PdfReportContent& operator=(const PdfReportContent&) = delete;

    const std::optional<Failure>& failure() const { return failure_; }
    const std::vector<PdfFlowItem>& flow() const { return flow_; }

private:
    // Appends a block to the flow and takes ownership of it. The plain pointers in the flow stay
    // valid while blocks_ grows, because moving a unique_ptr does not move the block it owns.
    const PdfBlock* add(std::unique_ptr<PdfBlock> block, double spaceBefore = 0,
                        const PdfBlock* repeatedHeading = nullptr) {
        flow_.push_back({block.get(), spaceBefore, repeatedHeading, 0});
        blocks_.push_back(std::move(block));
        return blocks_.back().get();
    }

    // Works in two steps: the first measures headings and cells to settle the column widths, the
    // second lays out each cell once in its final width. The headers set the number of columns, so
    // cells beyond them are ignored and missing ones are filled with empty text.
    void addTable(const ReportDataSet& dataSet, const PdfReportPalette& palette) {
        const QFont headingFont = pdfReportFont(9, true);
        const QFont cellFont = pdfReportFont(8);
        const PdfFontMeasure headingMetrics(headingFont, device_);
        const PdfFontMeasure cellMetrics(cellFont, device_);
        const auto columns = static_cast<std::size_t>(dataSet.headers.size());
        std::vector<double> needed(columns, 0);
        for (std::size_t column = 0; column < columns; ++column)
            needed[column] = pdfReportTextNeed(headingMetrics, dataSet.headers[static_cast<qsizetype>(column)]);
        for (const std::vector<Json>& row : dataSet.rows)
            for (std::size_t column = 0; column < std::min(columns, row.size()); ++column)
                needed[column] =
                    std::max(needed[column], pdfReportTextNeed(cellMetrics, pdfReportCellText(row[column])));
        // Must be settled before the first row is made: textWidth reads it, and the rows refer to
        // this vector and not to a copy.
        columnWidths_ = pdfColumnWidths(needed, width_);

        const auto textWidth = [this](std::size_t column) {
            // Undoes the padding of pdfReportTextNeed: a column 51 wide leaves 41 for a text of
            // 40. The bound keeps a very narrow column from getting a zero or negative width.
            return std::max(columnWidths_[column] - 2 * pdfReportCellPadding, 1.0);
        };
        std::vector<PdfTextBlock> headings;
        for (std::size_t column = 0; column < columns; ++column)
            headings.emplace_back(dataSet.headers[static_cast<qsizetype>(column)], headingMetrics, textWidth(column),
                                  Qt::AlignHCenter);
        // The heading is a flow item of its own and is also handed over with each data row as its
        // repeated heading, so one block can be painted on several pages.
        const PdfBlock* heading =
            add(std::make_unique<PdfTableRowBlock>(std::move(headings), columnWidths_, palette.primary, Qt::white));
        // An index and not a reference, since the rows added below can make flow_ reallocate.
        const std::size_t headingIndex = flow_.size() - 1;
        // The first data row is shaded, the second not, and so on through the table, without
        // starting over on a new page.
        bool shaded = true;
        for (const std::vector<Json>& row : dataSet.rows) {
            std::vector<PdfTextBlock> cells;
            cells.reserve(columns);
            for (std::size_t column = 0; column < columns; ++column)
                cells.emplace_back(column < row.size() ? pdfReportCellText(row[column]) : QString(), cellMetrics,
                                   textWidth(column));
            add(std::make_unique<PdfTableRowBlock>(std::move(cells), columnWidths_,
                                                   shaded ? std::optional<QColor>(palette.light) : std::nullopt,
                                                   Qt::black),
                0, heading);
            shaded = !shaded;
        }
        // The heading row never stands alone at the foot of a page.
        if (flow_.size() > headingIndex + 1) flow_[headingIndex].keptWithNext = flow_[headingIndex + 1].block->height();
    }

    // Each total named by its column's heading (by its key when no column has it).
    void addTotals(const ReportDataSet& dataSet) {
        QStringList entries;
        for (auto it = dataSet.totals.begin(); it != dataSet.totals.end(); ++it) {
            // This entry is not listed among the sums.
            if (it.key() == "_label") continue;
            // Keys and headers run in parallel: a total whose key is third in keys takes the third
            // header as its name. The check against the headers' size covers a list of headers
            // shorter than the keys.
            const qsizetype column = dataSet.keys.indexOf(fromStd(it.key()));
            const QString name =
                column >= 0 && column < dataSet.headers.size() ? dataSet.headers[column] : fromStd(it.key());
            entries.push_back(name + u'=' + pdfReportCellText(it.value()));
        }
        PdfTextBlock line(QStringLiteral("Totals: ") + entries.join(QStringLiteral("  ·  ")), pdfReportFont(9, true),
                          width_, device_);
        add(std::make_unique<PdfParagraphBlock>(std::move(line), Qt::black), 10);
    }

    void addBarcode(const ReportDataSet& dataSet) {
        // The barcode shows the first cell of the first row, so a table without rows, or with an
        // empty first row, has none.
        if (dataSet.rows.empty() || dataSet.rows.front().empty()) return;
        const QString text = pdfReportCellText(dataSet.rows.front().front());
        if (text.isEmpty() || text.toUcs4().size() > pdfReportLongestBarcodeText) return;
        // A text the symbology cannot hold leaves the block out; the rest of the content follows.
        auto symbol = Code128Symbol::encode(text);
        if (!symbol) return;
        PdfTextBlock caption(text, pdfReportFont(8), PdfBarcodeBlock::width, device_, Qt::AlignHCenter);
        add(std::make_unique<PdfBarcodeBlock>(std::move(*symbol), std::move(caption)), 8);
    }

    double width_;
    QPaintDevice* device_;
    std::vector<double> columnWidths_;
    // Owns what flow_ points to, and so do the pages made from that flow: this object has to live
    // until they are painted.
    std::vector<std::unique_ptr<PdfBlock>> blocks_;
    std::vector<PdfFlowItem> flow_;
    // Set only when the QR payload cannot be encoded.
    std::optional<Failure> failure_;
};

} // namespace

// Year, month and day padded with zeros to 4, 2 and 2 digits, so month 3 is written "03" and the
// text always keeps its order and hyphens.
QString PdfReportEngine::formatDate(const QDate& date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

// The order of the steps matters: fonts and the writer's resolution and page come first, since the
// blocks are measured with them, then layout, page division and painting. A failure on the way
// returns before any bytes are handed out.
FailureOr<QByteArray> PdfReportEngine::generate(const ReportDataSet& dataSet, const QString& footerText,
                                                const QString& subtitle, const QString& title,
                                                const PdfReportOptions& options) const {
    const Failure writeFailure = GenericFailure(QStringLiteral("PDF encode failed"));
    AppFonts::ensureLoaded();
    const bool landscape = options.orientation == ReportOrientation::landscape;
    const QSizeF page =
        landscape ? QSizeF(pdfReportA4Long, pdfReportA4Short) : QSizeF(pdfReportA4Short, pdfReportA4Long);
    // Between the margins a portrait page leaves 539.2756 by 777.8898 points. Header, body and
    // footer share this rectangle.
    const QRectF content(pdfReportSideMargin, pdfReportEndMargin, page.width() - 2 * pdfReportSideMargin,
                         page.height() - 2 * pdfReportEndMargin);

    // Declared before the writer and so destroyed after it, as the writer keeps a pointer to it.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QPdfWriter writer(&bytes);
    writer.setResolution(pdfReportDotsPerInch);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Morvik Reporting Engine"));
    // The writer gets no margins of its own, so that painting starts from the sheet's corner; the
    // margins are already part of the content rectangle.
    if (!writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                          landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF())))
        return writeFailure;

    // The first pass lays everything out and counts the pages; the second paints them.
    const PdfReportPalette palette = pdfReportPalette(options.theme);
    const PdfPageHeaderBlock header(options, title, subtitle, formatDate(clock_.now().date()), content.width(), &writer,
                                    palette.primary);
    const PdfPageFooter footer(footerText, content.width(), &writer);
    const PdfReportContent body(dataSet, options, palette, content.width(), &writer);
    if (body.failure()) return *body.failure();
    // Header and footer are equally high on every page, so one pair of limits serves for all of
    // them.
    const double bodyTop = content.top() + header.height();
    const double bodyBottom = content.bottom() - footer.height();
    const std::vector<PdfPagePlacements> pages = paginatePdfFlow(body.flow(), bodyTop, bodyBottom);

    QPainter painter;
    if (!painter.begin(&writer)) return writeFailure;
    painter.setRenderHint(QPainter::Antialiasing);
    const int pageCount = static_cast<int>(pages.size());
    for (int index = 0; index < pageCount; ++index) {
        // Beginning to paint has already opened the first page, so a new one is asked for only
        // from the second on.
        if (index > 0 && !writer.newPage()) {
            painter.end();
            return writeFailure;
        }
        header.paint(painter, QRectF(content.left(), content.top(), content.width(), header.height()));
        for (const PdfPlacement& placed : pages[static_cast<std::size_t>(index)])
            placed.block->paint(painter, QRectF(content.left(), placed.top, content.width(), placed.block->height()));
        // The footer starts where the body must end, in the room its height was taken from.
        footer.paint(painter, QPointF(content.left(), bodyBottom), index + 1, pageCount);
    }
    // Ending the painter writes the rest of the document, its trailer included, so the buffer is
    // complete only after this call.
    if (!painter.end()) return writeFailure;
    // The box correction keeps the length of the file, so the offsets the author's update reads
    // and builds on still hold.
    return withDocumentAuthor(withExactA4Box(bytes.data()), QStringLiteral("Morvik School ERP"));
}

} // namespace morvik
