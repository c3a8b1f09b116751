#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace morvik::testing {

// What poppler's tools (poppler-utils, installed by scripts/install-deps.sh) read from a PDF document.
struct PdfFacts {
    bool read = false; // false when the tools are missing or could not read the document
    int pages = 0;
    QString pageSize; // as pdfinfo writes it: "595.28 x 841.89 pts (A4)"
    QString text;     // pdftotext's text, laid out as on the page
    QString error;    // what went wrong when it could not be read
};

PdfFacts readPdf(const QByteArray& pdf);

} // namespace morvik::testing
