#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace morvik {

// What Qt's PDF writer leaves out or rounds, put right on the written document.

// The A4 sheet is 595.28 by 841.89 points, but the PDF writer gives every page's box in whole points (595 by
// 842, or 842 by 595 on the turned sheet). The exact figures take as many characters, so writing them in place
// keeps every offset of the file. Other page boxes stay as they are.
QByteArray withExactA4Box(QByteArray pdf);

// The PDF writer has no author: the document information gains "/Author" through an incremental update
// (a new revision of the information object, its cross-reference section and trailer appended), so the
// bytes written before stay as they are. The document comes back unchanged when its trailer cannot be read.
QByteArray withDocumentAuthor(QByteArray pdf, const QString& author);

} // namespace morvik
