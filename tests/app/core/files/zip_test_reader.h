/*
 * Reads a ZIP archive held in memory into a plain list of entries, for tests that check what a
 * writer produced. Problems are reported as test failures at the point where they are found, and
 * the entries are still returned, so callers should check the count before they index.
 */
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <gtest/gtest.h>
#include <zip.h>

#include <vector>

namespace morvik::testing {

// One entry as a ZIP reader sees it.
struct ReadZipEntry {
    QString name;
    QByteArray bytes;
    int compression = -1;
};

// Every entry of the archive in stored order, read back with libzip; fails the test when the bytes
// are not a readable archive.
inline std::vector<ReadZipEntry> readZipArchive(const QByteArray& archiveBytes) {
    std::vector<ReadZipEntry> entries;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads straight from archiveBytes, which must
    // stay alive until the archive is discarded.
    zip_source_t* source =
        zip_source_buffer_create(archiveBytes.constData(), static_cast<zip_uint64_t>(archiveBytes.size()), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!archive) {
        ADD_FAILURE() << "not a readable archive: " << zip_error_strerror(&error);
        // A successful open hands the source over to the archive. After a failed one it still
        // belongs to this function.
        if (source) zip_source_free(source);
        zip_error_fini(&error);
        return entries;
    }
    zip_error_fini(&error);
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_stat_index(archive, index, 0, &stat);
        // Strict decoding takes a name as UTF-8 only when the entry is marked so and otherwise as
        // code page 437, so a missing mark shows up as a wrong name.
        ReadZipEntry entry{QString::fromUtf8(zip_get_name(archive, index, ZIP_FL_ENC_STRICT)), {}, stat.comp_method};
        entry.bytes.resize(static_cast<qsizetype>(stat.size));
        zip_file_t* file = zip_fopen_index(archive, index, 0);
        EXPECT_NE(file, nullptr) << entry.name.toStdString();
        if (file) {
            EXPECT_EQ(zip_fread(file, entry.bytes.data(), stat.size), static_cast<zip_int64_t>(stat.size));
            zip_fclose(file);
        }
        entries.push_back(std::move(entry));
    }
    // Closes without writing anything and frees the source as well.
    zip_discard(archive);
    return entries;
}

} // namespace morvik::testing
