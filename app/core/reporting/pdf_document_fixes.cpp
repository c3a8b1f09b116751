/*
 * Patches the bytes of a finished PDF in two independent ways. One swaps page box texts for others
 * of the same length, so no offset moves; the other appends a new revision of the information
 * object and leaves the earlier bytes alone. Both search the file's plain text for the forms they
 * expect and hand the document back as it was when those are not found.
 */
#include "app/core/reporting/pdf_document_fixes.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSize>
#include <QtGui/QPageSize>

namespace morvik {

namespace {

// The six decimals must match the writer's text byte for byte, or the search finds nothing. They
// also keep the length: "595.000000" and "595.280000" both take 10 characters.
QByteArray pdfMediaBox(double width, double height) {
    return QByteArray("/MediaBox [0 0 ") + QByteArray::number(width, 'f', 6) + ' ' +
           QByteArray::number(height, 'f', 6) + ']';
}

// A text as a PDF text string: UTF-16 with its byte-order mark, in hexadecimal.
QByteArray pdfTextString(const QString& text) {
    // The high byte goes first, as the mark FE FF announces: "A" becomes <FEFF0041>.
    QByteArray utf16("\xFE\xFF", 2);
    for (const QChar c : text) {
        utf16.append(static_cast<char>(c.unicode() >> 8));
        utf16.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

} // namespace

QByteArray withExactA4Box(QByteArray pdf) {
    const QSize whole = QPageSize(QPageSize::A4).sizePoints();
    const QSizeF exact(595.28, 841.89);
    const QByteArray portrait = pdfMediaBox(whole.width(), whole.height());
    const QByteArray landscape = pdfMediaBox(whole.height(), whole.width());
    pdf.replace(portrait, pdfMediaBox(exact.width(), exact.height()));
    pdf.replace(landscape, pdfMediaBox(exact.height(), exact.width()));
    return pdf;
}

QByteArray withDocumentAuthor(QByteArray pdf, const QString& author) {
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startAt = pdf.lastIndexOf("startxref");
    if (trailerAt < 0 || startAt < trailerAt) return pdf;
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startAt - trailerAt));
    // Gives the object number as text, or an empty text when the trailer has no such reference of
    // generation 0.
    const auto reference = [&trailer](const char* key) {
        const QRegularExpression pattern(QStringLiteral("/%1\\s+(\\d+)\\s+0\\s+R").arg(QLatin1String(key)));
        return pattern.match(trailer).captured(1);
    };
    const QString info = reference("Info");
    const QString root = reference("Root");
    const QString size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(trailer).captured(1);
    const QString previous = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)"))
                                 .match(QString::fromLatin1(pdf.mid(startAt)))
                                 .captured(1);
    if (info.isEmpty() || root.isEmpty() || size.isEmpty() || previous.isEmpty()) return pdf;

    // The leading line break keeps object 5 from being found inside "15 0 obj".
    const QByteArray objectStart = '\n' + info.toLatin1() + " 0 obj\n<<";
    const qsizetype objectAt = pdf.indexOf(objectStart);
    const qsizetype objectEnd = objectAt < 0 ? -1 : pdf.indexOf("\nendobj", objectAt);
    const qsizetype dictionaryEnd = objectEnd < 0 ? -1 : pdf.lastIndexOf(">>", objectEnd);
    // Also catches the -1 of each failed search above.
    if (dictionaryEnd < objectAt + objectStart.size()) return pdf;
    const QByteArray entries = pdf.mid(objectAt + objectStart.size(), dictionaryEnd - objectAt - objectStart.size());

    // The offset taken next must point at the object's number, at the start of a line.
    if (!pdf.endsWith('\n')) pdf.append('\n');
    const qsizetype revisionAt = pdf.size();
    pdf += info.toLatin1() + " 0 obj\n<<" + entries + "/Author " + pdfTextString(author) + "\n>>\nendobj\n";
    const qsizetype sectionAt = pdf.size();
    // A cross-reference entry is exactly 20 bytes, hence the ten padded digits and the space
    // before the line break.
    pdf += "xref\n" + info.toLatin1() + " 1\n" + QByteArray::number(revisionAt).rightJustified(10, '0') + " 00000 n \n";
    // Size stays, as the object number is reused; Prev leads readers to the older table for the
    // other objects.
    pdf += "trailer\n<<\n/Size " + size.toLatin1() + "\n/Info " + info.toLatin1() + " 0 R\n/Root " + root.toLatin1() +
           " 0 R\n/Prev " + previous.toLatin1() + "\n>>\nstartxref\n" + QByteArray::number(sectionAt) + "\n%%EOF\n";
    return pdf;
}

} // namespace morvik
