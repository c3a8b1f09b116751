/*
 * Writes small PDFs with QPdfWriter, passes them through withExactA4Box or withDocumentAuthor and
 * reads the result back with testing::readPdf. The first function must change page boxes in place,
 * while the second may only append to the document. Input without a trailer must come back
 * unchanged.
 */
#include "app/core/reporting/pdf_document_fixes.h"

#include "support/pdf_reading.h"

#include <QtCore/QBuffer>
#include <QtGui/QPageLayout>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Returns a finished document with one line of text on each page. At 72 dots per inch one painter
// unit is one point.
QByteArray pdfFixesDocument(QPageSize::PageSizeId size, QPageLayout::Orientation orientation, int pages) {
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and then the writer before the buffer is read, since
        // the closing parts of the PDF are written only then.
        QPdfWriter writer(&bytes);
        writer.setResolution(72);
        writer.setTitle(QStringLiteral("Fixes"));
        writer.setPageLayout(QPageLayout(QPageSize(size), orientation, QMarginsF()));
        QPainter painter(&writer);
        for (int page = 1; page <= pages; ++page) {
            // The writer already starts on a first page, so only later pages are asked for.
            if (page > 1) writer.newPage();
            painter.drawText(QPointF(40, 40), QStringLiteral("page %1").arg(page));
        }
    }
    return bytes.data();
}

struct PageBoxCase {
    const char* name;
    QPageSize::PageSizeId size;
    QPageLayout::Orientation orientation;
    int pages;
    // The size as pdfinfo words it, compared as a whole string.
    const char* pageSize;
};

class PdfExactA4Box : public ::testing::TestWithParam<PageBoxCase> {};

TEST_P(PdfExactA4Box, WritesTheExactSheetOnEveryPage) {
    const PageBoxCase& c = GetParam();
    const QByteArray written = pdfFixesDocument(c.size, c.orientation, c.pages);
    const QByteArray fixed = withExactA4Box(written);
    // A PDF finds its objects by byte offset, so each box must be replaced by text of the same
    // length.
    EXPECT_EQ(fixed.size(), written.size()) << "every offset stays";
    const testing::PdfFacts facts = testing::readPdf(fixed);
    ASSERT_TRUE(facts.read) << facts.error.toStdString();
    EXPECT_EQ(facts.pages, c.pages);
    EXPECT_EQ(facts.pageSize, c.pageSize);
    // pdfinfo reads the first page: no whole-point box is left on any other.
    EXPECT_FALSE(fixed.contains("/MediaBox [0 0 595.000000 842.000000]"));
    EXPECT_FALSE(fixed.contains("/MediaBox [0 0 842.000000 595.000000]"));
}

// The A5 case shows that other sheets keep their whole-point size.
INSTANTIATE_TEST_SUITE_P(
    Cases, PdfExactA4Box,
    ::testing::Values(PageBoxCase{"portrait", QPageSize::A4, QPageLayout::Portrait, 3, "595.28 x 841.89 pts (A4)"},
                      PageBoxCase{"landscape", QPageSize::A4, QPageLayout::Landscape, 2, "841.89 x 595.28 pts (A4)"},
                      PageBoxCase{"another sheet", QPageSize::A5, QPageLayout::Portrait, 2, "420 x 595 pts (A5)"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "another sheet" becomes
        // another_sheet.
        QString name = QString::fromLatin1(info.param.name);
        return name.replace(u' ', u'_').toStdString();
    });

TEST(PdfDocumentAuthor, AddsTheAuthorAsARevisionThatReadersFollow) {
    const QByteArray written = pdfFixesDocument(QPageSize::A4, QPageLayout::Portrait, 2);
    const QByteArray authored = withDocumentAuthor(written, QStringLiteral("Morvik School ERP · ₹"));
    EXPECT_TRUE(authored.startsWith(written)) << "the first revision stays as written";
    const testing::PdfFacts facts = testing::readPdf(authored);
    ASSERT_TRUE(facts.read) << facts.error.toStdString();
    // The author includes characters beyond ASCII, which must survive the writing and reading. The
    // title must still be found in the new revision.
    EXPECT_EQ(facts.author, "Morvik School ERP · ₹");
    EXPECT_EQ(facts.title, "Fixes");
    EXPECT_EQ(facts.pages, 2);
    EXPECT_TRUE(facts.text.contains(QStringLiteral("page 2")));
}

TEST(PdfDocumentAuthor, LeavesADocumentWithoutAReadableTrailerAlone) {
    // This text has an object but no cross-reference table, trailer or startxref to attach a
    // revision to.
    const QByteArray broken("%PDF-1.4\n1 0 obj\n<<\n>>\nendobj\n");
    EXPECT_EQ(withDocumentAuthor(broken, QStringLiteral("x")), broken);
}

} // namespace
} // namespace morvik
