#pragma once

#include "morvik/platform/platform_result.h"

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>
#include <QtCore/QString>

namespace morvik {

enum class FileAccess {
    standard,  // as the user's file-creation mask allows
    ownerOnly, // read and write for the owner alone (0600), from the first byte written
};

// Replaces the file at `path` atomically: the content goes to a temporary file beside it, is flushed
// and synced, and is renamed over the target, so the path always holds the old or the new content.
// Missing parent folders are created. Errors carry "internal" with the path and the cause.
PlatformResult<void> replaceFileAtomically(const QString& path, const QByteArray& bytes, FileAccess access);
// The same with the content streamed from an open device (a file being uploaded); gives the byte count.
PlatformResult<qint64> replaceFileAtomically(const QString& path, QIODevice& source, FileAccess access);

} // namespace morvik
