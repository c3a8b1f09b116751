#include "printing/qt_printing_plugin.h"

#include "support/pdf_reading.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrinter>

namespace morvik {
namespace {

// An A4 document of `pages` pages, each with its number written on it.
QByteArray printingTestDocument(int pages) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) writer.newPage();
        painter.drawText(QPointF(500, 500), QStringLiteral("Page %1").arg(page));
    }
    painter.end();
    return buffer.data();
}

QByteArray printingFileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int printingPageCount(const QString& path) {
    const testing::PdfFacts facts = testing::readPdf(printingFileBytes(path));
    return facts.read ? facts.pages : -1;
}

// The user prints to a printer (a PDF file standing for it, set by the test): the dialog draws every page
// of the document on it, on the document's own paper.
TEST(QtPrintingPlugin, DrawsEveryPageOnTheChosenPrinter) {
    testing::TemporaryFolder folder;
    const QString printed = folder.filePath(QStringLiteral("printed.pdf"));
    QString docName;
    QPageSize paper;
    QtPrintingPlugin printing(nullptr, [&](QWidget*, QPrinter& printer, const QtPrintingPlugin::PagePainter& paint) {
        docName = printer.docName();
        paper = printer.pageLayout().pageSize();
        QPrinter chosen(QPrinter::HighResolution);
        chosen.setOutputFormat(QPrinter::PdfFormat);
        chosen.setOutputFileName(printed);
        chosen.setPageLayout(printer.pageLayout());
        return paint(&chosen);
    });

    const PlatformResult<PrintOutcome> outcome =
        printing.printPdf(QStringLiteral("Fee_Receipt_A/1:2.pdf"), printingTestDocument(2));

    ASSERT_TRUE(outcome) << outcome.error().message().toStdString();
    EXPECT_EQ(*outcome, PrintOutcome::printed);
    EXPECT_EQ(docName, "Fee_Receipt_A/1:2.pdf");
    EXPECT_EQ(paper.id(), QPageSize::A4);
    EXPECT_EQ(printingPageCount(printed), 2);
}

// Saved as a PDF file from the dialog, the file holds the document itself, not pictures of its pages.
TEST(QtPrintingPlugin, SavesTheDocumentItselfAsThePdfFile) {
    testing::TemporaryFolder folder;
    const QString saved = folder.filePath(QStringLiteral("receipt.pdf"));
    const QByteArray document = printingTestDocument(1);
    QtPrintingPlugin printing(nullptr, [&](QWidget*, QPrinter& printer, const QtPrintingPlugin::PagePainter& paint) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(saved);
        return paint(&printer);
    });

    const PlatformResult<PrintOutcome> outcome = printing.printPdf(QStringLiteral("Receipt"), document);

    ASSERT_TRUE(outcome) << outcome.error().message().toStdString();
    EXPECT_EQ(*outcome, PrintOutcome::printed);
    EXPECT_EQ(printingFileBytes(saved), document);
}

TEST(QtPrintingPlugin, DismissedDialogPrintsNothing) {
    testing::TemporaryFolder folder;
    const QString saved = folder.filePath(QStringLiteral("receipt.pdf"));
    QtPrintingPlugin printing(nullptr, [&](QWidget*, QPrinter& printer, const QtPrintingPlugin::PagePainter&) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(saved);
        return false;
    });

    const PlatformResult<PrintOutcome> outcome = printing.printPdf(QStringLiteral("Receipt"), printingTestDocument(1));

    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, PrintOutcome::cancelled);
    EXPECT_FALSE(QFile::exists(saved));
}

// A printer that cannot be drawn on (here a file in a folder that does not exist) fails the job.
TEST(QtPrintingPlugin, PrinterThatCannotBeDrawnOnFails) {
    testing::TemporaryFolder folder;
    QtPrintingPlugin printing(nullptr, [&](QWidget*, QPrinter& printer, const QtPrintingPlugin::PagePainter& paint) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("missing/receipt.pdf")));
        paint(&printer);
        return true;
    });

    const PlatformResult<PrintOutcome> outcome = printing.printPdf(QStringLiteral("Receipt"), printingTestDocument(1));

    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().code(), errorCodes::unavailable);
}

// Bytes that are no PDF document never reach the dialog.
TEST(QtPrintingPlugin, RefusesWhatIsNotAPdfDocument) {
    int dialogs = 0;
    QtPrintingPlugin printing(nullptr, [&](QWidget*, QPrinter&, const QtPrintingPlugin::PagePainter&) {
        ++dialogs;
        return true;
    });
    for (const QByteArray& bytes : {QByteArray(), QByteArray("%PDF-1.4 cut short")}) {
        const PlatformResult<PrintOutcome> outcome = printing.printPdf(QStringLiteral("Receipt"), bytes);
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error().code(), errorCodes::invalidArgument);
    }
    EXPECT_EQ(dialogs, 0);
}

} // namespace
} // namespace morvik
