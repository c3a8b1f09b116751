#pragma once

#include "app/core/offline/store/local_table.h"
#include "app/core/errors/failure_or.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

namespace morvik {

// The rows of a table file, whose encoded texts are views into `content`.
struct LoadedLocalTable {
    std::shared_ptr<const void> content;
    std::vector<LocalRow> rows;
};

// Reads a table file: one JSON object of row id to row object. Entries whose value is not an object
// are skipped. A file that cannot be read, content that is not JSON and JSON that is not an object
// fail with the reason.
FailureOr<LoadedLocalTable> readLocalTableFile(const QString& path);

} // namespace morvik
