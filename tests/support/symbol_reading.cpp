/*
 * Saves the picture as a PNG in a temporary folder, has zbarimg read it and splits the output into
 * lines. A failing step returns early, with read still false.
 */
#include "support/symbol_reading.h"

#include "support/temporary_folder.h"

#include <QtCore/QProcess>
#include <QtGui/QImage>

namespace morvik::testing {

DecodedSymbols decodeSymbols(const QImage& picture) {
    DecodedSymbols decoded;
    TemporaryFolder folder;
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    if (!picture.save(path)) {
        decoded.error = QStringLiteral("the picture could not be saved");
        return decoded;
    }
    QProcess process;
    process.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), path});
    if (!process.waitForStarted()) {
        decoded.error = QStringLiteral("zbarimg did not start (is zbar-tools installed?)");
        return decoded;
    }
    process.waitForFinished(-1);
    // zbarimg exits with 4 when it found no symbol: a reading, not a failure.
    const int code = process.exitCode();
    // An exit code means nothing after a crash, hence the exit status is tested too.
    if (process.exitStatus() != QProcess::NormalExit || (code != 0 && code != 4)) {
        decoded.error = QStringLiteral("zbarimg: ") + QString::fromUtf8(process.readAllStandardError());
        return decoded;
    }
    decoded.read = true;
    // Skipping empty parts drops the piece after the last newline: two lines give two entries, no
    // output gives none.
    decoded.symbols = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return decoded;
}

} // namespace morvik::testing
