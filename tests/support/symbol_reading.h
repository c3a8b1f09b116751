#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class QImage;

namespace morvik::testing {

// What zbarimg (zbar-tools, installed by scripts/install-deps.sh) decodes in a picture: one "TYPE:text" line per
// symbol, for example "QR-Code:report:x" or "CODE-128:Employee".
struct DecodedSymbols {
    bool read = false; // false when zbarimg is missing or failed; no symbol found is read with no lines
    QStringList symbols;
    QString error;
};

DecodedSymbols decodeSymbols(const QImage& picture);

} // namespace morvik::testing
