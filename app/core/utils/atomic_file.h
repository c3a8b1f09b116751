#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>

namespace morvik {

// The steps of an atomic rewrite, in order; a test can make any of them fail. `copy` runs only when
// the rename failed and the copy fallback is on.
enum class AtomicWriteStep { createTemporary, write, sync, rename, copy };

struct AtomicWriteOptions {
    // Called before each step; returning false makes that step fail (fault injection in tests).
    std::function<bool(AtomicWriteStep)> allowStep;
    // When the temporary file cannot be renamed over the target (a target held open elsewhere), write
    // the new content onto the target in place instead. If that fails too, the temporary file is kept,
    // since it may then hold the only complete copy, and the error names it.
    bool copyWhenRenameFails = false;
};

// Writes `bytes` to `path` so that either the old or the new content stands at the path at every
// moment: the bytes go to "<path>.tmp.<microseconds>", are flushed and synced, the temporary file is
// renamed over the target and the folder is synced. The target is never removed first. On failure the
// temporary file is removed and the old file is left as it was (see `copyWhenRenameFails` for the one
// exception). Missing parent folders are created.
FailureOr<void> writeFileAtomically(const QString& path, const QByteArray& bytes,
                                    const AtomicWriteOptions& options = {});

// The temporary path a rewrite of `path` uses at this moment.
QString atomicTemporaryPath(const QString& path);

} // namespace morvik
