/*
 * Checks a whole storage path and then splits it at its slashes, giving either the segments or the
 * first reason to refuse. Nothing is normalised: a doubtful path is refused, not repaired.
 */
#include "storage/storage_path.h"

#include <QtCore/QDir>

namespace morvik {

namespace {

constexpr qsizetype maxPathBytes = 1024;

PlatformError refused(const QString& path, const QString& why) {
    return PlatformError(errorCodes::invalidArgument,
                         QStringLiteral("Storage path \"%1\" is refused: %2").arg(path, why));
}

bool hasForbiddenCharacter(const QString& path) {
    for (const QChar c : path) {
        if (c.category() == QChar::Other_Control) return true;
#ifdef Q_OS_WIN
        // A drive-relative path ("C:x") or an alternate data stream ("x:stream").
        if (c == QLatin1Char(':')) return true;
#endif
    }
    return false;
}

} // namespace

PlatformResult<QStringList> storagePathSegments(const QString& path) {
    if (path.isEmpty()) return refused(path, QStringLiteral("it is empty"));
    // Counted in UTF-8 bytes, not characters: 600 letters "é" take 1,200 bytes and are refused.
    if (path.toUtf8().size() > maxPathBytes) return refused(path, QStringLiteral("it is longer than 1,024 bytes"));
    if (path.contains(QLatin1Char('\\'))) return refused(path, QStringLiteral("it holds a backslash"));
    if (path.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(path))
        return refused(path, QStringLiteral("it is absolute"));
    if (hasForbiddenCharacter(path)) return refused(path, QStringLiteral("it holds a character files cannot have"));
    // split keeps empty parts, so "a//b" and "a/" both give an empty segment for the loop to
    // refuse, while "a/b" gives "a" and "b".
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString& segment : segments) {
        if (segment.isEmpty()) return refused(path, QStringLiteral("it has an empty segment"));
        if (segment == QStringLiteral(".") || segment == QStringLiteral(".."))
            return refused(path, QStringLiteral("it has a \"%1\" segment").arg(segment));
    }
    return segments;
}

} // namespace morvik
