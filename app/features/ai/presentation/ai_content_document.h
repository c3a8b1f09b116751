#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace morvik {

// A generated text as an A4 PDF document with margins of 2 cm: the kind's label as a bold 18-point heading,
// a 12-point gap, then the text as it is (Markdown marks included), flowing over as many pages as it needs.
QByteArray aiContentPdf(const QString& heading, const QString& text);

} // namespace morvik
