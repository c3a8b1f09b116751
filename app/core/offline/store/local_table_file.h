#pragma once

#include "app/core/offline/store/local_table.h"
#include "app/core/errors/failure_or.h"

#include <QtCore/QString>

namespace morvik {

// Reads a table file: one JSON object of row id to row object, into a table with its index built.
// The rows' encoded texts are views into the file's content, which the table keeps. Entries whose
// value is not an object are skipped. A file that cannot be read, content that is not JSON and JSON
// that is not an object fail with the reason. It touches nothing but the file, so it may run on any
// thread.
FailureOr<LocalTable> readLocalTableFile(const QString& path);

} // namespace morvik
