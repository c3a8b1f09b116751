/*
 * Builds a ZIP archive in memory with libzip. Entries are first attached to an archive opened over
 * a growable buffer source, zip_close then compresses and writes them, and the result is read back
 * from that same source. This order sets the lifetimes: the entries' bytes must last until the
 * close, and the source must outlast the archive.
 */
#include "app/core/files/zip_archive_writer.h"

#include <zip.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace morvik {

namespace {

// Ties the error's cleanup to a scope, so early returns release it too. The error can own its
// composed message, so a copy would free the same string twice.
struct ZipErrorText {
    zip_error_t error;
    ZipErrorText() { zip_error_init(&error); }
    ~ZipErrorText() { zip_error_fini(&error); }
    ZipErrorText(const ZipErrorText&) = delete;
    ZipErrorText& operator=(const ZipErrorText&) = delete;
    QString text() { return QString::fromUtf8(zip_error_strerror(&error)); }
};

struct SourceRelease {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using SourceHandle = std::unique_ptr<zip_source_t, SourceRelease>;

QString archiveError(zip_t* archive, const QString& step) {
    return QStringLiteral("%1: %2").arg(step, QString::fromUtf8(zip_strerror(archive)));
}

// Adds every entry; the entries' bytes must live until the archive is closed.
FailureOr<void> addEntries(zip_t* archive, const std::vector<ZipEntry>& entries) {
    for (const ZipEntry& entry : entries) {
        // The last argument, 0, leaves the bytes with the caller; the source only points at them.
        zip_source_t* content =
            zip_source_buffer(archive, entry.bytes.constData(), static_cast<zip_uint64_t>(entry.bytes.size()), 0);
        if (!content) return GenericFailure(archiveError(archive, QStringLiteral("cannot read ") + entry.name));
        const QByteArray name = entry.name.toUtf8();
        const zip_int64_t index = zip_file_add(archive, name.constData(), content, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive takes over the source only when the add succeeds, so a refused one is
            // freed here. Once added, it goes with the archive.
            zip_source_free(content);
            return GenericFailure(archiveError(archive, QStringLiteral("cannot add ") + entry.name));
        }
        // Level 0 is libzip's default level for Deflate, 1 its fastest.
        const zip_int32_t method = entry.compression == ZipCompression::stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        const zip_uint32_t level = entry.compression == ZipCompression::fastDeflate ? 1 : 0;
        if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, level) != 0)
            return GenericFailure(archiveError(archive, QStringLiteral("cannot compress ") + entry.name));
    }
    return {};
}

FailureOr<QByteArray> readWhole(zip_source_t* source) {
    // Closing an archive without entries makes libzip delete the target instead of writing it, so
    // an empty list gets through zip_close and fails here.
    if (zip_source_is_deleted(source)) return GenericFailure(QStringLiteral("the archive has no entries"));
    const auto failure = [source](const char* step) {
        return GenericFailure(QStringLiteral("%1: %2").arg(
            QLatin1String(step), QString::fromUtf8(zip_error_strerror(zip_source_error(source)))));
    };
    if (zip_source_open(source) != 0) return failure("cannot open the archive");
    QByteArray bytes;
    // Held until the source is closed, so a failed seek or read does not leave it open.
    std::optional<Failure> problem;
    if (zip_source_seek(source, 0, SEEK_END) != 0) {
        problem = failure("cannot measure the archive");
    } else {
        const zip_int64_t size = zip_source_tell(source);
        bytes.resize(static_cast<qsizetype>(size));
        // The sign is tested first, so a negative size never reaches the unsigned cast. A short
        // read counts as a failure too.
        if (size < 0 || zip_source_seek(source, 0, SEEK_SET) != 0 ||
            zip_source_read(source, bytes.data(), static_cast<zip_uint64_t>(size)) != size)
            problem = failure("cannot read the archive");
    }
    zip_source_close(source);
    if (problem) return *problem;
    return bytes;
}

} // namespace

FailureOr<QByteArray> buildZipArchive(const std::vector<ZipEntry>& entries) {
    ZipErrorText error;
    SourceHandle target(zip_source_buffer_create(nullptr, 0, 0, &error.error));
    if (!target) return GenericFailure(error.text());
    zip_t* archive = zip_open_from_source(target.get(), ZIP_TRUNCATE, &error.error);
    if (!archive) return GenericFailure(error.text());
    // The open archive owns the source's first reference and frees it on close; this second one keeps
    // the written bytes readable after that.
    zip_source_keep(target.get());
    if (auto added = addEntries(archive, entries); !added) {
        zip_discard(archive);
        return added.failure();
    }
    if (zip_close(archive) != 0) {
        // A failed close leaves the archive open: its error text is copied before the discard
        // destroys it.
        const QString reason = archiveError(archive, QStringLiteral("cannot write the archive"));
        zip_discard(archive);
        return GenericFailure(reason);
    }
    return readWhole(target.get());
}

} // namespace morvik
