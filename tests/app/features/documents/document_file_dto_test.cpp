/*
 * Checks two steps in the handling of document files: turning a file name into a storage name and
 * a type, and decoding a stored document into a DocumentFile. The name cases hand strings straight
 * to the helpers. The read cases go through readStoredDocument, which writes a map to an in-memory
 * database and decodes what comes back, so the values pass through the database on the way. The
 * time of reading is handed in as a fixed value, so the fallback for an upload time can be
 * compared exactly.
 */
#include "app/features/documents/data/document_file_dto.h"

#include "app/features/documents/data/documents_collections.h"
#include "morvik/platform/document_database.h"

#include "document_database/memory_document_database.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

struct DocumentNameCase {
    const char* name;
    QString fileName;
    QString safeName;
    QString fileType;
};

class DocumentFileNames : public ::testing::TestWithParam<DocumentNameCase> {};

TEST_P(DocumentFileNames, GiveTheSafeStorageNameAndTheFileType) {
    const DocumentNameCase& c = GetParam();
    EXPECT_EQ(safeDocumentFileName(c.fileName), c.safeName);
    EXPECT_EQ(documentFileTypeOf(c.fileName), c.fileType);
}

// In the first case the space and the bracket before "final" give two underscores, and the
// bracket, space and hash after it give three: replaced characters are not merged. The type
// follows the extension in either case, and a name without a dot is a plain File even when it
// reads "pdf".
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentFileNames,
    ::testing::Values(DocumentNameCase{"punctuation", "Term report (final) #2.pdf", "Term_report__final___2.pdf",
                                       "PDF"},
                      DocumentNameCase{"umlaut", QStringLiteral("Zeugnis Müller.pdf"), "Zeugnis_M_ller.pdf", "PDF"},
                      // One character outside the Basic Multilingual Plane is two UTF-16 units.
                      DocumentNameCase{"emoji", QStringLiteral("Prize \U0001F3C6.png"), "Prize___.png", "Image"},
                      DocumentNameCase{"upper case", "SCAN.PDF", "SCAN.PDF", "PDF"},
                      DocumentNameCase{"text", "notes.txt", "notes.txt", "File"},
                      DocumentNameCase{"no dot", "pdf", "pdf", "File"},
                      DocumentNameCase{"word", "offer-letter_v1.doc", "offer-letter_v1.doc", "DOCX"},
                      DocumentNameCase{"photo", "photo.JPG", "photo.JPG", "Image"},
                      // No name reaches another folder: a separator is replaced like any other character.
                      DocumentNameCase{"separators", "../../etc/passwd", ".._.._etc_passwd", "File"}),
    [](const ::testing::TestParamInfo<DocumentNameCase>& info) {
        // GoogleTest takes only letters, digits and underscores in a case name, so "upper case"
        // becomes "uppercase". The names must still differ once the spaces are gone.
        return QString::fromLatin1(info.param.name).remove(QLatin1Char(' ')).toStdString();
    });

const QDateTime documentReadNow(QDate(2026, 6, 1), QTime(9, 0));

// A document as stored, read back.
FailureOr<DocumentFile> readStoredDocument(const DocumentMap& data) {
    DocumentDatabase database(std::make_shared<MemoryDocumentDatabase>());
    const DocumentReference document = database.collection(collections::documents).doc(QStringLiteral("d1"));
    // An ASSERT cannot stand here: it returns without a value, and this function has to return
    // one.
    EXPECT_TRUE(document.set(data));
    return documentFileFromDocument(document.get().value(), documentReadNow);
}

struct DocumentReadCase {
    const char* name;
    DocumentMap stored;
    qint64 sizeBytes;
    QDateTime uploadedAt;
};

class DocumentReads : public ::testing::TestWithParam<DocumentReadCase> {};

TEST_P(DocumentReads, ReadTheSizeAndTheUploadTime) {
    const DocumentReadCase& c = GetParam();
    const FailureOr<DocumentFile> file = readStoredDocument(c.stored);
    // The message is built only when the assertion fails, so failure() is not asked of a
    // successful read.
    ASSERT_TRUE(file) << file.failure().message.toStdString();
    EXPECT_EQ(file->sizeBytes, c.sizeBytes);
    EXPECT_EQ(file->uploadedAt, c.uploadedAt);
}

// Differs from documentReadNow, so a decoded time cannot be mistaken for the fallback.
const QDateTime documentUploadMoment(QDate(2026, 5, 3), QTime(14, 30));

// A real size is cut, not rounded: 1536.9 gives 1536. An upload time that is missing, unparsable
// or of another type becomes the time of reading and does not fail the read; text and timestamp
// both give the stored moment.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentReads,
    ::testing::Values(
        DocumentReadCase{"real size cut", {{"sizeBytes", 1536.9}}, 1536, documentReadNow},
        DocumentReadCase{"size missing", {{"title", "x"}}, 0, documentReadNow},
        DocumentReadCase{"time unparsable", {{"uploadedAt", "yesterday"}, {"sizeBytes", 10}}, 10, documentReadNow},
        DocumentReadCase{"time of another type", {{"uploadedAt", 42}}, 0, documentReadNow},
        DocumentReadCase{"time as text", {{"uploadedAt", "2026-05-03T14:30:00.000"}}, 0, documentUploadMoment},
        DocumentReadCase{"time as timestamp",
                         {{"uploadedAt", Timestamp::fromDateTime(documentUploadMoment)}},
                         0,
                         documentUploadMoment}),
    [](const ::testing::TestParamInfo<DocumentReadCase>& info) {
        return QString::fromLatin1(info.param.name).remove(QLatin1Char(' ')).toStdString();
    });

TEST(DocumentRead, AnEmptyDocumentTakesTheDefaults) {
    const FailureOr<DocumentFile> file = readStoredDocument({});
    ASSERT_TRUE(file);
    // The id comes from the document's reference, as the stored map is empty. Optional fields not
    // named here stay unset, so the comparison also fails if the read fills one of them.
    EXPECT_EQ(*file, (DocumentFile{.id = "d1",
                                   .title = "Untitled",
                                   .category = "General",
                                   .fileType = "File",
                                   .sizeBytes = 0,
                                   .uploadedAt = documentReadNow,
                                   .uploadedBy = "",
                                   .isFavorite = false}));
}

TEST(DocumentRead, AFieldOfAnotherTypeFailsTheRead) {
    // Each map holds one wrong field, so a failure can be laid to that field alone. Unlike
    // uploadedAt, these fields have no fallback for a wrong type.
    for (const DocumentMap& stored : {DocumentMap{{"title", 5}}, DocumentMap{{"sizeBytes", "big"}},
                                      DocumentMap{{"isFavorite", "yes"}}, DocumentMap{{"ownerId", true}}}) {
        const FailureOr<DocumentFile> file = readStoredDocument(stored);
        ASSERT_FALSE(file) << stored.keys().join(',').toStdString();
        EXPECT_EQ(file.failure().kind, Failure::Kind::server);
    }
}

} // namespace
} // namespace morvik
