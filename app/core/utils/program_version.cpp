/*
 * Exposes the build's version macro, which must expand to a string literal, as a QString.
 */
#include "app/core/utils/program_version.h"

namespace morvik {

QString programVersion() {
    return QStringLiteral(MORVIK_PROGRAM_VERSION);
}

} // namespace morvik
