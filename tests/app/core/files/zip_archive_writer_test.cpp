/*
 * Builds archives in memory with buildZipArchive and reads them back through libzip, so the writer
 * is judged by an independent reader. The tests compare names, bytes, order and compression method
 * of the entries, and look at raw bytes where the position in the archive matters.
 */
#include "app/core/files/zip_archive_writer.h"

#include "app/core/files/zip_test_reader.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::readZipArchive;

TEST(ZipArchiveWriter, WritesEveryEntryDeflatedWithItsUtf8NameInOrder) {
    // The numbers 0 to 96 repeat, which gives 14480 bytes that compress well. The whole archive,
    // headers included, must stay below 7240.
    QByteArray large;
    for (int i = 0; i < 5000; ++i)
        large.append(QByteArray::number(i % 97)).append(',');
    const std::vector<ZipEntry> entries = {
        {QStringLiteral("database/student.json"), QByteArray("[]")},
        {QString::fromUtf8("school/profil é ₹.json"), QString::fromUtf8("{\"name\":\"Vidyā\"}").toUtf8()},
        {QStringLiteral("empty.txt"), QByteArray()},
        {QStringLiteral("large.csv"), large},
    };

    const auto archive = buildZipArchive(entries);
    ASSERT_TRUE(archive) << archive.failure().message.toStdString();
    EXPECT_LT(archive->size(), large.size() / 2) << "the large entry is compressed";

    const auto read = readZipArchive(*archive);
    // Must stop the test on a mismatch, because the loop indexes both lists by the same number.
    ASSERT_EQ(read.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(read[i].name, entries[i].name);
        EXPECT_EQ(read[i].bytes, entries[i].bytes) << read[i].name.toStdString();
        // This holds for the empty entry too: it is marked as Deflate although it has no bytes to
        // compress.
        EXPECT_EQ(read[i].compression, ZIP_CM_DEFLATE) << read[i].name.toStdString();
    }
}

// An OpenDocument package opens with its "mimetype" entry stored, so that its text stands at byte 38.
TEST(ZipArchiveWriter, KeepsAStoredEntryUncompressedBesideDeflatedOnes) {
    const QByteArray mimetype("application/vnd.oasis.opendocument.spreadsheet");
    const QByteArray content(4000, 'x');
    const QByteArray quickly = QByteArray("<row/>").repeated(700);
    const auto archive = buildZipArchive({{QStringLiteral("mimetype"), mimetype, ZipCompression::stored},
                                          {QStringLiteral("content.xml"), content},
                                          {QStringLiteral("styles.xml"), quickly, ZipCompression::fastDeflate}});
    ASSERT_TRUE(archive) << archive.failure().message.toStdString();
    // A local header has 30 fixed bytes, followed by the 8 of the name. An extra field would stand
    // between name and data and break this comparison.
    EXPECT_EQ(archive->mid(30, 8 + mimetype.size()), QByteArray("mimetype") + mimetype);

    const auto read = readZipArchive(*archive);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].compression, ZIP_CM_STORE);
    EXPECT_EQ(read[0].bytes, mimetype);
    EXPECT_EQ(read[1].compression, ZIP_CM_DEFLATE);
    EXPECT_EQ(read[1].bytes, content);
    EXPECT_EQ(read[2].compression, ZIP_CM_DEFLATE) << "the fast level is still Deflate";
    EXPECT_EQ(read[2].bytes, quickly);
}

TEST(ZipArchiveWriter, AnArchiveWithoutEntriesIsAFailure) {
    const auto archive = buildZipArchive({});
    ASSERT_FALSE(archive);
    EXPECT_EQ(archive.failure().message, "the archive has no entries");
}

} // namespace
} // namespace morvik
