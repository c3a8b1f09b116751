/*
 * Examines PDF bytes by writing them to a temporary folder and running the poppler command line
 * tools on the file. Facts come from parsing what the tools print, while a page image comes from a
 * PNG that pdftoppm writes beside the document. Each tool runs to its end before the next step, so
 * the calls block.
 */
#include "support/pdf_reading.h"

#include "support/temporary_folder.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>

#include <optional>

namespace morvik::testing {

namespace {

// The tool's standard output, or none with the reason in `error`.
std::optional<QString> runPopplerTool(const QString& tool, const QStringList& arguments, QString& error) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForStarted()) {
        error = tool + QStringLiteral(" did not start (is poppler-utils installed?)");
        return std::nullopt;
    }
    // -1 means no time limit, so a tool that hangs hangs the test.
    process.waitForFinished(-1);
    // The exit code means something only after a normal exit, so a crash is checked for first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = tool + QStringLiteral(": ") + QString::fromUtf8(process.readAllStandardError());
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Finds the line that starts with the field's name and a colon: "Pages:   3" gives "3" for Pages.
// A missing field gives an empty string, which makes the page count 0. `field` goes into the
// pattern unescaped, so it must hold no special characters.
QString pdfInfoField(const QString& info, const QString& field) {
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch found = line.match(info);
    return found.hasMatch() ? found.captured(1).trimmed() : QString();
}

} // namespace

PdfFacts readPdf(const QByteArray& pdf) {
    TemporaryFolder folder;
    folder.write(QStringLiteral("document.pdf"), pdf);
    const QString path = folder.filePath(QStringLiteral("document.pdf"));
    PdfFacts facts;
    const std::optional<QString> info = runPopplerTool(QStringLiteral("pdfinfo"), {path}, facts.error);
    if (!info) return facts;
    // The final "-" sends the text to standard output instead of a file.
    const std::optional<QString> text = runPopplerTool(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}, facts.error);
    if (!text) return facts;
    const std::optional<QString> fonts = runPopplerTool(QStringLiteral("pdffonts"), {path}, facts.error);
    if (!fonts) return facts;
    // Set only once all three tools have succeeded; an earlier return leaves the reason in
    // `error`.
    facts.read = true;
    // Two heading lines, then one line per font.
    facts.fonts = fonts->split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    facts.title = pdfInfoField(*info, QStringLiteral("Title"));
    facts.author = pdfInfoField(*info, QStringLiteral("Author"));
    facts.creator = pdfInfoField(*info, QStringLiteral("Creator"));
    facts.pages = pdfInfoField(*info, QStringLiteral("Pages")).toInt();
    facts.pageSize = pdfInfoField(*info, QStringLiteral("Page size"));
    facts.text = *text;
    return facts;
}

// Gives a null image when the tool fails. Pages count from 1, and the same number as first and
// last page limits the output to that one.
QImage renderPdfPage(const QByteArray& pdf, int page, int dotsPerInch) {
    TemporaryFolder folder;
    folder.write(QStringLiteral("document.pdf"), pdf);
    const QString prefix = folder.filePath(QStringLiteral("page"));
    QString error;
    const QString number = QString::number(page);
    if (!runPopplerTool(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
                         QString::number(dotsPerInch), QStringLiteral("-f"), number, QStringLiteral("-l"), number,
                         folder.filePath(QStringLiteral("document.pdf")), prefix},
                        error))
        return {};
    // With -singlefile the tool adds only ".png" to the prefix, without a page number.
    return QImage(prefix + QStringLiteral(".png"));
}

// Looks for one pixel whose red exceeds both green and blue by more than 8: (255, 240, 240)
// counts, while (200, 195, 195) and pure greys do not. A null image has no rows and gives false.
bool showsPdfWatermark(const QImage& page) {
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor colour = page.pixelColor(x, y);
            if (colour.red() > colour.green() + 8 && colour.red() > colour.blue() + 8) return true;
        }
    return false;
}

} // namespace morvik::testing
