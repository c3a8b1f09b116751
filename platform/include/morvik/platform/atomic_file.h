#pragma once

#include "morvik/platform/platform_result.h"

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>
#include <QtCore/QString>

#include <functional>

namespace morvik {

// The steps of an atomic rewrite, in order; a test can make any of them fail. `copy` and
// `replaceWithCopy` run only when the rename failed and the copy fallback is on.
enum class AtomicWriteStep { createTemporary, write, sync, rename, copy, replaceWithCopy };

struct AtomicWriteOptions {
    // Called before each step; returning false makes that step fail (fault injection in tests).
    std::function<bool(AtomicWriteStep)> allowStep;
    // When the temporary file cannot be renamed over the target (a scanner holding the fresh file open),
    // copy it to a second temporary file beside the target and rename that one over it. The target is
    // never written in place, so it holds the whole old or the whole new content whatever fails.
    bool copyWhenRenameFails = false;
};

// Writes `bytes` to `path` so that either the old or the new content stands at the path at every
// moment: the bytes go to "<path>.tmp.<microseconds>" (created 0600, readable by the owner alone),
// are flushed and synced, the temporary file is renamed over the target and the folder is synced.
// The target is never removed first. On failure every temporary file is removed and the old file is
// left as it was. Missing parent folders are created 0700. Errors carry "internal" with the cause
// and the path ("Could not write <path>").
PlatformResult<void> writeFileAtomically(const QString& path, const QByteArray& bytes,
                                         const AtomicWriteOptions& options = {});
// The same with the content streamed from an open device (a file being uploaded); gives the byte count.
PlatformResult<qint64> writeFileAtomically(const QString& path, QIODevice& source,
                                           const AtomicWriteOptions& options = {});

// The temporary path a rewrite of `path` uses at this moment.
QString atomicTemporaryPath(const QString& path);

// Creates `path` and its missing parents, each new folder 0700 (the owner alone may enter it); folders
// that exist already keep their mode. False when the path cannot be created or is not a folder.
bool createPrivateFolder(const QString& path);

} // namespace morvik
