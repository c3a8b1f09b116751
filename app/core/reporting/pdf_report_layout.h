#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>

#include <array>
#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;
class QPointF;
class QRectF;
class QTextLayout;

namespace morvik {

// The layout of the PDF report writer, measured in points on the PDF writer's device (72 dots per inch).

// The report font at a size in points: the bundled Inter, unshaped, for Latin text (see pdfReportFontFor).
QFont pdfReportFont(double points, bool bold = false);
// Whether the text holds letters of an Indian script, which print right only shaped.
bool pdfReportNeedsShaping(const QString& text);
// The font a text is drawn in: for a text that needs shaping the font over pdfReportFamilies (Inter, then the
// Noto families of the Indian scripts the program's dependencies install), shaped; else the font.
QFont pdfReportFontFor(const QFont& font, const QString& text);
// The families of pdfReportFont in the order they are tried.
const QStringList& pdfReportFamilies();
// The text with each line break (CR LF, LF or CR) as the Unicode line separator a text layout breaks at.
QString pdfReportCellLines(const QString& text);

// A font's measures on a device, with the advances of the Latin-1 characters kept once measured: a table of
// thousands of cells measures each Latin text without shaping it; a text that needs shaping is measured shaped.
class PdfFontMeasure {
public:
    PdfFontMeasure(const QFont& font, QPaintDevice* device) : font_(font), device_(device), metrics_(font, device) {
        latin1_.fill(-1);
    }

    const QFont& font() const { return font_; }
    QPaintDevice* device() const { return device_; }
    double height() const { return metrics_.height(); }
    double ascent() const { return metrics_.ascent(); }
    // The sum of the characters' advances (no kerning).
    double advance(const QString& text) const;

private:
    QFont font_;
    QPaintDevice* device_;
    QFontMetricsF metrics_;
    mutable std::array<double, 256> latin1_;
};

// Text laid out in a width: wrapped at word boundaries, or within a word too long for the width.
class PdfTextBlock {
public:
    PdfTextBlock(const QString& text, const QFont& font, double width, QPaintDevice* device,
                 Qt::Alignment alignment = Qt::AlignLeft);
    // A text of one line that fits the width with a point to spare is drawn as it stands, without a layout.
    PdfTextBlock(const QString& text, const PdfFontMeasure& measure, double width,
                 Qt::Alignment alignment = Qt::AlignLeft);
    ~PdfTextBlock();
    PdfTextBlock(PdfTextBlock&&) noexcept;
    PdfTextBlock& operator=(PdfTextBlock&&) noexcept;

    double height() const { return height_; }
    // The widest line's width.
    double usedWidth() const { return usedWidth_; }
    void paint(QPainter& painter, const QPointF& topLeft, const QColor& colour) const;

private:
    void layOut(const QString& text, const QFont& font, double width, QPaintDevice* device, Qt::Alignment alignment);

    std::unique_ptr<QTextLayout> layout_;
    // The one line drawn without a layout: its text, font, offset from the left and baseline.
    QString line_;
    QFont lineFont_;
    QPointF lineOrigin_;
    double height_ = 0;
    double usedWidth_ = 0;
};

// One block of the content's flow, as wide as the content and as high as it says.
class PdfBlock {
public:
    virtual ~PdfBlock() = default;
    virtual double height() const = 0;
    // Paints within `area`: the content's left edge and width, the block's top and height.
    virtual void paint(QPainter& painter, const QRectF& area) const = 0;
};

// An entry of the flow with the space above it; a table row names the heading row that opens every page it
// moves to, a heading row the height of the first row it must share a page with.
struct PdfFlowItem {
    const PdfBlock* block = nullptr;
    double spaceBefore = 0;
    const PdfBlock* repeatedHeading = nullptr;
    double keptWithNext = 0;
};

struct PdfPlacement {
    const PdfBlock* block = nullptr;
    double top = 0;
};
using PdfPagePlacements = std::vector<PdfPlacement>;

// Places the items one under the other from `top`, starting a page wherever the next item would pass
// `bottom` (the space above an item that opens a page is dropped). An item higher than a whole page stands
// alone on its own page. Always at least one page.
std::vector<PdfPagePlacements> paginatePdfFlow(const std::vector<PdfFlowItem>& items, double top, double bottom);

// The widths of a table's columns across `width`: each column first gets what its text needs up to an equal
// share; what is left goes to the columns that need more, in proportion to what they still need, or, when all
// fit, to every column in proportion to its need.
std::vector<double> pdfColumnWidths(const std::vector<double>& needed, double width);

} // namespace morvik
