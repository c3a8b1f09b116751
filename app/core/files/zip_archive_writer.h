#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <vector>

namespace morvik {

// How an entry's bytes stand in the archive.
// Deflate at libzip's default level; Deflate at its fastest level, for large documents made while a person
// waits (a spreadsheet export), where time counts more than a little size; or stored as it is.
enum class ZipCompression { deflate, fastDeflate, stored };

// One file of an archive: its name inside the archive, its content and how it is compressed.
struct ZipEntry {
    QString name;
    QByteArray bytes;
    ZipCompression compression = ZipCompression::deflate;

    bool operator==(const ZipEntry&) const = default;
};

// Builds a standard ZIP archive in memory, each entry compressed as it says and named in UTF-8, in the order
// given. Fails with libzip's reason, or when an archive without entries would be empty.
FailureOr<QByteArray> buildZipArchive(const std::vector<ZipEntry>& entries);

} // namespace morvik
