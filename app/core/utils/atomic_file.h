#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>

namespace morvik {

// The steps of an atomic rewrite, in order; a test can make any of them fail.
enum class AtomicWriteStep { createTemporary, write, sync, rename };

struct AtomicWriteOptions {
    // Called before each step; returning false makes that step fail (fault injection in tests).
    std::function<bool(AtomicWriteStep)> allowStep;
};

// Writes `bytes` to `path` so that either the old or the new content stands at the path at every
// moment: the bytes go to "<path>.tmp.<microseconds>", are flushed and synced, the temporary file is
// renamed over the target and the folder is synced. The target is never removed first. On failure the
// temporary file is removed and the old file is left as it was. Missing parent folders are created.
FailureOr<void> writeFileAtomically(const QString& path, const QByteArray& bytes, const AtomicWriteOptions& options = {});

// The temporary path a rewrite of `path` uses at this moment.
QString atomicTemporaryPath(const QString& path);

} // namespace morvik
