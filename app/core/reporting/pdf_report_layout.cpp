/*
 * Measures and places report text, table columns and the flow of blocks over PDF pages. A text
 * becomes a block whose height is known before it is painted, and pagination uses those heights to
 * decide which page a block lands on and how far down. A text takes one of two routes: unshaped in
 * the first report family, or shaped over all the families once it holds an Indian letter.
 * Measuring and drawing choose through the same helpers, so a text is measured in the font it is
 * drawn in.
 */
#include "app/core/reporting/pdf_report_layout.h"

#include "app/core/theme/app_fonts.h"

#include <QtGui/QPainter>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <numeric>

namespace morvik {

QFont pdfReportFont(double points, bool bold) {
    QFont font(pdfReportFamilies().front());
    font.setPointSizeF(points);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    // Unhinted, so that the advances the layout measures are the printed ones.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Latin without contextual alternates (Inter raises ":" and "-" between digits): every glyph maps back to
    // its character, so the text can be searched and copied. pdfReportFontFor shapes what must be shaped.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// One such letter is enough to have the whole text shaped; an empty text needs no shaping.
bool pdfReportNeedsShaping(const QString& text) {
    // The Indian scripts, Devanagari to Sinhala, whose letters join and reorder.
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x0900 && c.unicode() <= 0x0DFF; });
}

QFont pdfReportFontFor(const QFont& font, const QString& text) {
    if (!pdfReportNeedsShaping(text)) return font;
    // Latin in Inter, each Indian script in its Noto family: a name in any of them prints as itself.
    QFont shaped = font;
    shaped.setFamilies(pdfReportFamilies());
    // The font from pdfReportFont carries PreferNoShaping, which would keep the letters from
    // joining, so it is reset here.
    shaped.setStyleStrategy(QFont::PreferDefault);
    return shaped;
}

const QStringList& pdfReportFamilies() {
    // The first entry is also the single family pdfReportFont uses, so reordering the list changes
    // the Latin font.
    static const QStringList families{QString::fromLatin1(AppFonts::interFamily), QStringLiteral("Noto Sans"),
                                      QStringLiteral("Noto Sans Devanagari"),     QStringLiteral("Noto Sans Bengali"),
                                      QStringLiteral("Noto Sans Tamil"),          QStringLiteral("Noto Sans Telugu"),
                                      QStringLiteral("Noto Sans Kannada"),        QStringLiteral("Noto Sans Malayalam"),
                                      QStringLiteral("Noto Sans Gujarati"),       QStringLiteral("Noto Sans Gurmukhi"),
                                      QStringLiteral("Noto Sans Oriya")};
    return families;
}

QString pdfReportCellLines(const QString& text) {
    QString lines = text;
    // The pair goes first: replaced singly, CR LF would become two separators and leave a blank
    // line.
    lines.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    lines.replace(u'\n', QChar::LineSeparator);
    lines.replace(u'\r', QChar::LineSeparator);
    return lines;
}

double PdfFontMeasure::advance(const QString& text) const {
    if (pdfReportNeedsShaping(text))
        return QFontMetricsF(pdfReportFontFor(font_, text), device_).horizontalAdvance(text);
    double width = 0;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code >= latin1_.size()) {
            width += metrics_.horizontalAdvance(c);
            continue;
        }
        // A negative entry means not measured yet. The cache is written from a const method, so
        // threads sharing one measure would need a lock.
        if (latin1_[code] < 0) latin1_[code] = metrics_.horizontalAdvance(c);
        width += latin1_[code];
    }
    return width;
}

PdfTextBlock::PdfTextBlock(const QString& text, const QFont& font, double width, QPaintDevice* device,
                           Qt::Alignment alignment) {
    layOut(pdfReportCellLines(text), font, width, device, alignment);
}

PdfTextBlock::PdfTextBlock(const QString& text, const PdfFontMeasure& measure, double width, Qt::Alignment alignment) {
    const double advance = measure.advance(text);
    const bool oneLine = !text.contains(u'\n') && !text.contains(u'\r') && !text.contains(QChar::LineSeparator) &&
                         !pdfReportNeedsShaping(text);
    // Text drawn at a point neither wraps nor breaks, so a text with a line break, an Indian
    // letter or too little room gets a layout.
    if (!oneLine || advance + 1 > width) {
        layOut(pdfReportCellLines(text), measure.font(), width, measure.device(), alignment);
        return;
    }
    line_ = text;
    lineFont_ = measure.font();
    // With a width of 100 and an advance of 40, the offset is 30 centred, 60 right-aligned and 0
    // otherwise.
    const double offset = alignment.testFlag(Qt::AlignHCenter) ? (width - advance) / 2
                          : alignment.testFlag(Qt::AlignRight) ? width - advance
                                                               : 0;
    // drawText takes the baseline, not the top, hence the ascent as y.
    lineOrigin_ = QPointF(offset, measure.ascent());
    height_ = measure.height();
    usedWidth_ = advance;
}

void PdfTextBlock::layOut(const QString& text, const QFont& font, double width, QPaintDevice* device,
                          Qt::Alignment alignment) {
    layout_ = std::make_unique<QTextLayout>(text, pdfReportFontFor(font, text), device);
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_->setTextOption(option);
    // Keeps the layout's results after endLayout, so that paint need not work them out again.
    layout_->setCacheEnabled(true);
    layout_->beginLayout();
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        // The width decides how much text the line takes, so it is set before the height is read
        // and the next line is created.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height_));
        height_ += line.height();
        usedWidth_ = std::max(usedWidth_, line.naturalTextWidth());
    }
    layout_->endLayout();
    // An empty text still takes one line.
    if (height_ == 0) height_ = QFontMetricsF(font, device).height();
}

// Defaulted here, where QTextLayout is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
PdfTextBlock::~PdfTextBlock() = default;
PdfTextBlock::PdfTextBlock(PdfTextBlock&&) noexcept = default;
PdfTextBlock& PdfTextBlock::operator=(PdfTextBlock&&) noexcept = default;

void PdfTextBlock::paint(QPainter& painter, const QPointF& topLeft, const QColor& colour) const {
    painter.setPen(colour);
    if (layout_) {
        // A layout draws from its top left corner, and its lines already hold their offsets.
        layout_->draw(&painter, topLeft);
    } else if (!line_.isEmpty()) {
        painter.setFont(lineFont_);
        painter.drawText(topLeft + lineOrigin_, line_);
    }
}

std::vector<PdfPagePlacements> paginatePdfFlow(const std::vector<PdfFlowItem>& items, double top, double bottom) {
    std::vector<PdfPagePlacements> pages(1);
    double y = top;
    for (const PdfFlowItem& item : items) {
        const double height = item.block->height();
        // keptWithNext counts in this test but never moves y. With bottom 800, a heading 20 high
        // at y 770 that keeps a row of 15 gives 805 and opens a new page, though it would fit
        // alone.
        if (!pages.back().empty() && y + item.spaceBefore + height + item.keptWithNext > bottom) {
            pages.emplace_back();
            y = top;
            if (item.repeatedHeading) {
                pages.back().push_back({item.repeatedHeading, y});
                y += item.repeatedHeading->height();
            }
        } else if (!pages.back().empty() || y > top) {
            y += item.spaceBefore;
        }
        // Only the pointer is stored, so the blocks must outlive the returned pages.
        pages.back().push_back({item.block, y});
        y += height;
    }
    return pages;
}

std::vector<double> pdfColumnWidths(const std::vector<double>& needed, double width) {
    std::vector<double> widths(needed.size(), 0);
    if (needed.empty()) return widths;
    const double share = width / static_cast<double>(needed.size());
    double given = 0;
    double stillNeeded = 0;
    for (std::size_t column = 0; column < needed.size(); ++column) {
        // For needs of 50, 100 and 300 across 300 the share is 100: the columns get 50, 100 and
        // 100, and the 50 left goes to the third, making 150.
        widths[column] = std::min(needed[column], share);
        given += widths[column];
        stillNeeded += needed[column] - widths[column];
    }
    const double left = width - given;
    const double totalNeed = std::accumulate(needed.begin(), needed.end(), 0.0);
    for (std::size_t column = 0; column < needed.size(); ++column) {
        // When all fit, needs of 20 and 60 across 200 leave 120, split 30 to 90, for widths of 50
        // and 150. Needs that are all zero would divide by zero, so those columns get equal
        // shares.
        if (stillNeeded > 0)
            widths[column] += left * (needed[column] - widths[column]) / stillNeeded;
        else if (totalNeed > 0)
            widths[column] += left * needed[column] / totalNeed;
        else
            widths[column] = share;
    }
    return widths;
}

} // namespace morvik
