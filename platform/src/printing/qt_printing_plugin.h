#pragma once

#include "morvik/platform/printing_plugin.h"

#include <QtCore/QPointer>

#include <functional>

class QPrinter;
class QWidget;

namespace morvik {

// Qt's print preview over the main window: the document's pages are drawn from the PDF onto the
// preview and onto the printer the user picks; saved as a PDF file, the file holds the document itself.
class QtPrintingPlugin final : public PrintingPlugin {
public:
    // Draws the document's pages on a printer (the preview's, then the chosen one's); false when the
    // printer cannot be drawn on.
    using PagePainter = std::function<bool(QPrinter* printer)>;
    // Shows the dialog over `parent` for `printer`, drawing with `paint` whenever it needs the pages;
    // true when the user printed, false when the dialog was dismissed.
    using Dialog = std::function<bool(QWidget* parent, QPrinter& printer, const PagePainter& paint)>;

    explicit QtPrintingPlugin(QWidget* mainWindow, Dialog dialog = {});

    PlatformResult<PrintOutcome> printPdf(const QString& jobName, const QByteArray& pdf) override;

private:
    QPointer<QWidget> mainWindow_;
    Dialog dialog_;
};

} // namespace morvik
