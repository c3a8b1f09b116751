/*
 * Loads the given bytes as a PDF, sets up a printer from its first page and passes the printer to
 * a dialog together with a painting callback. The dialog may run that callback more than once, for
 * the preview and for the printout, and each run draws the document from its first page again. A
 * failed run is remembered in a flag that printPdf reads once the dialog has closed.
 */
#include "printing/qt_printing_plugin.h"

#include "morvik/platform/atomic_file.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtPdf/QPdfDocument>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrinter>

#include <algorithm>

namespace morvik {

namespace {

// Pages are drawn as pictures; finer than this the picture of an A4 page only grows, not sharpens.
constexpr double finestDotsPerInch = 300;

bool askWithPreviewDialog(QWidget* parent, QPrinter& printer, const QtPrintingPlugin::PagePainter& paint) {
    QPrintPreviewDialog dialog(&printer, parent);
    // The signal has no use for the result of `paint`, so a failure has to reach printPdf through
    // the flag the callback sets. Capturing by reference works because exec() blocks until the
    // dialog is closed.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* target) { paint(target); });
    return dialog.exec() == QDialog::Accepted;
}

bool drawPages(QPdfDocument& document, QPrinter* printer) {
    QPainter painter;
    if (!painter.begin(printer)) return false;
    const QRect target = painter.viewport();
    // At 1200 dots per inch the scale is 300 / 1200 = 0.25, so an area of 8000 by 12000 dots is
    // rendered as 2000 by 3000 and enlarged when drawn. At 300 or fewer it stays 1.
    const double scale = std::min(1.0, finestDotsPerInch / std::max(1, printer->resolution()));
    for (int page = 0; page < document.pageCount(); ++page) {
        // The painter begins on a first sheet, so a new one is needed only between pages. A page
        // without a size still takes its sheet, which stays blank.
        if (page > 0 && !printer->newPage()) return false;
        const QSizeF points = document.pagePointSize(page);
        if (points.isEmpty()) continue;
        const QSizeF fitted = points.scaled(QSizeF(target.size()), Qt::KeepAspectRatio);
        const QImage picture = document.render(page, (fitted * scale).toSize());
        // Centres the page: one of 200 by 100 on a target of 1000 by 1000 is fitted to 1000 by 500
        // and starts 250 below the top.
        const QRectF placed(QPointF(target.x() + (target.width() - fitted.width()) / 2,
                                    target.y() + (target.height() - fitted.height()) / 2),
                            fitted);
        painter.drawImage(placed, picture);
    }
    return painter.end();
}

} // namespace

QtPrintingPlugin::QtPrintingPlugin(QWidget* mainWindow, Dialog dialog)
    : mainWindow_(mainWindow), dialog_(dialog ? std::move(dialog) : Dialog(askWithPreviewDialog)) {}

PlatformResult<PrintOutcome> QtPrintingPlugin::printPdf(const QString& jobName, const QByteArray& pdf) {
    QBuffer source;
    source.setData(pdf);
    source.open(QIODevice::ReadOnly);
    // Declared after `source`, so it is destroyed first and never outlives the buffer it reads
    // from.
    QPdfDocument document;
    document.load(&source);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1) {
        return PlatformError(errorCodes::invalidArgument,
                             QStringLiteral("The document to print is not a PDF document"));
    }

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    printer.setFullPage(true);
    const QSizeF firstPage = document.pagePointSize(0);
    printer.setPageLayout(QPageLayout(
        QPageSize(firstPage, QPageSize::Point),
        firstPage.width() > firstPage.height() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));

    bool drawn = true;
    const PagePainter paint = [&document, &drawn](QPrinter* target) {
        const bool ok = drawPages(document, target);
        // One failed run keeps this false, even if a later run succeeds.
        drawn = drawn && ok;
        return ok;
    };
    // Dismissal is tested first, so a failed preview in a dismissed dialog counts as cancelled,
    // not as an error.
    if (!dialog_(mainWindow_.data(), printer, paint)) return PrintOutcome::cancelled;
    if (!drawn || printer.printerState() == QPrinter::Error) {
        return PlatformError(errorCodes::unavailable, QStringLiteral("The printer did not take the document"));
    }
    // A PDF file holds the document as made, not the pictures of its pages the dialog drew into it.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        if (PlatformResult<void> saved = writeFileAtomically(printer.outputFileName(), pdf); !saved) {
            return saved.error();
        }
    }
    return PrintOutcome::printed;
}

} // namespace morvik
