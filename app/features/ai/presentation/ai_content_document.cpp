/*
 * Lays a heading and a body text out in one text document and paints it page by page into a PDF
 * held in memory. The text document does the page breaking, and the loop moves one page-high
 * window down it for each PDF page. Failure to start or finish painting throws, so a caller never
 * receives a half-written file.
 */
#include "app/features/ai/presentation/ai_content_document.h"

#include "app/core/reporting/pdf_document_fixes.h"

#include <QtCore/QBuffer>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

#include <cmath>
#include <stdexcept>

namespace morvik {

namespace {

constexpr int aiContentPointsPerInch = 72;
constexpr double aiContentMarginMillimetres = 20;
constexpr double aiContentHeadingPoints = 18;
constexpr double aiContentGapPoints = 12;
constexpr double aiContentBodyPoints = 11;

} // namespace

QByteArray aiContentPdf(const QString& heading, const QString& text) {
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QPdfWriter writer(&bytes);
    // At 72 units per inch one painter unit is one point, so the page size taken in points below
    // also serves for painting. A4 less 2 cm on each side leaves about 482 by 729.
    writer.setResolution(aiContentPointsPerInch);
    writer.setTitle(heading);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(aiContentMarginMillimetres, aiContentMarginMillimetres,
                                               aiContentMarginMillimetres, aiContentMarginMillimetres),
                                     QPageLayout::Millimeter));
    const QSizeF page = writer.pageLayout().paintRect(QPageLayout::Point).size();

    QTextDocument document;
    // The writer's page layout already keeps the margins, so the document adds none of its own.
    document.setDocumentMargin(0);
    QFont body = document.defaultFont();
    body.setPointSizeF(aiContentBodyPoints);
    document.setDefaultFont(body);
    // Setting a page height makes the layout break the text into pages, which pageCount then
    // reports.
    document.setPageSize(page);
    QTextCursor cursor(&document);
    QTextCharFormat headingFormat;
    headingFormat.setFontWeight(QFont::Bold);
    headingFormat.setFontPointSize(aiContentHeadingPoints);
    cursor.insertText(heading, headingFormat);
    QTextBlockFormat gap;
    gap.setTopMargin(aiContentGapPoints);
    QTextCharFormat plain;
    plain.setFontPointSize(aiContentBodyPoints);
    cursor.insertBlock(gap, plain);
    cursor.insertText(text, plain);

    QPainter painter;
    if (!painter.begin(&writer)) throw std::runtime_error("The content could not be laid out as a PDF document");
    const int pages = std::max(1, document.pageCount());
    for (int index = 0; index < pages; ++index) {
        // Beginning to paint already opens the first page, so a new one is asked for from the
        // second on.
        if (index > 0) writer.newPage();
        painter.save();
        const QRectF shown(0, index * page.height(), page.width(), page.height());
        // With a height of 729, index 1 shows the band from 729 to 1458, moved up by 729 to start
        // at the page's top.
        painter.translate(0, -shown.top());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = shown;
        painter.setClipRect(shown);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    // Ending the painter completes the PDF, so the buffer must not be read before this.
    if (!painter.end()) throw std::runtime_error("The content could not be laid out as a PDF document");
    return withExactA4Box(bytes.data());
}

} // namespace morvik
