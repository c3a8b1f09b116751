#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

namespace morvik::testing {

// What poppler's tools (poppler-utils, installed by scripts/install-deps.sh) read from a PDF document.
struct PdfFacts {
    bool read = false; // false when the tools are missing or could not read the document
    int pages = 0;
    QString pageSize; // as pdfinfo writes it: "595.28 x 841.89 pts (A4)"
    QString text;     // pdftotext's text, laid out as on the page; pages end with a form feed
    QString title;
    QString author;
    QString creator;
    QStringList fonts; // pdffonts' lines of the fonts, each "<name> <type> ... <emb> <sub> <uni> ..."
    QString error;     // what went wrong when it could not be read
};

PdfFacts readPdf(const QByteArray& pdf);

// One page (from 1) as pdftoppm renders it at `dotsPerInch`; a null image when it could not.
QImage renderPdfPage(const QByteArray& pdf, int page, int dotsPerInch);

// Whether a rendered report page shows the watermark's faint red (nothing else on a report page is red).
bool showsPdfWatermark(const QImage& page);

} // namespace morvik::testing
