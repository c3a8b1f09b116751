#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <vector>

namespace morvik {

// One file of an archive: its name inside the archive and its content.
struct ZipEntry {
    QString name;
    QByteArray bytes;

    bool operator==(const ZipEntry&) const = default;
};

// Builds a standard ZIP archive in memory, every entry Deflate-compressed and named in UTF-8, in the
// order given. Fails with libzip's reason, or when an archive without entries would be empty.
FailureOr<QByteArray> buildZipArchive(const std::vector<ZipEntry>& entries);

} // namespace morvik
