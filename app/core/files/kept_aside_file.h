#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace morvik {

// Where a file that cannot be read is kept for a person to look at: "<path>.corrupt-<local time>",
// the time's colons written as dashes.
QString keptAsidePath(const QString& path, const QDateTime& at);

// Moves the file at `path` to its kept-aside path and gives that path; fails with "could not keep the
// unreadable <path> aside as <kept-aside path>" when it cannot be moved.
FailureOr<QString> keepFileAside(const QString& path, const QDateTime& at);

} // namespace morvik
