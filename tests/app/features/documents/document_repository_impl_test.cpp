/*
 * Tests the document repository against the harness's database and storage, with the user's role
 * and school as the main variable. Each test takes the repository from its provider, calls it, and
 * then looks past it at the stored map and the stored file, so that the answer and the lasting
 * effect are both checked. An upload or a deletion touches two places, the file and its metadata,
 * and many checks here are about the two staying in step. The later tests repeat the calls for
 * users of other roles or without a school.
 */
#include "app/features/documents/data/document_repository_impl.h"
#include "app/features/documents/data/documents_collections.h"

#include "app/features/documents/presentation/document_providers.h"

#include "documents_harness.h"

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

// The form of a random UUID, version 4, in lower case: the third group starts with 4 and the
// fourth with 8, 9, a or b. The upload makes the id itself, so a test can check its form but not
// its value.
const QRegularExpression
    documentUuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));

// Read from the container, so the repository works with the harness's own user, database, storage
// and clock.
std::shared_ptr<DocumentRepository> documentsOf(DocumentsHarness& env) {
    return env.container().read(documentRepositoryProvider);
}

// Uploads and waits for the answer.
FailureOr<DocumentFile> uploadOf(DocumentRepository& repository, const DocumentUpload& upload) {
    return finishedResult(repository.uploadDocument(upload));
}

DocumentUpload termReport(DocumentsHarness& env) {
    // The local file and fileName differ on purpose: the storage name and the type are to come
    // from fileName, and the size from the 2048 bytes on disk.
    return {.localFile = env.localFile("term-report.pdf", QByteArray(2048, 'x')).path,
            .fileName = "Term report (final) #2.pdf",
            .title = "Term report",
            .category = "Student",
            .documentKind = "Qualification",
            .ownerId = "student-7",
            .contentType = "application/pdf",
            .uploadedBy = "admin-1"};
}

TEST(DocumentRepository, UploadStoresTheFileAndItsMetadataUnderTheSchool) {
    DocumentsHarness env;
    const FailureOr<DocumentFile> uploaded = uploadOf(*documentsOf(env), termReport(env));
    ASSERT_TRUE(uploaded) << uploaded.failure().message.toStdString();
    EXPECT_TRUE(documentUuid.match(uploaded->id).hasMatch()) << uploaded->id.toStdString();
    // The path is built from the school, the new id and the cleaned file name. The id gives each
    // upload its own folder, so two files of the same name do not collide.
    const QString path = "documents/school-a/" + uploaded->id + "/Term_report__final___2.pdf";
    EXPECT_EQ(uploaded->storagePath, path);
    EXPECT_EQ(env.storage.getData(path).value(), QByteArray(2048, 'x'));
    const StorageMetadata metadata = env.storage.metadata(path).value();
    EXPECT_EQ(metadata.contentType, "application/pdf");
    // Compared as a whole map: the owner was given too, but belongs only in the database document
    // and not in the file's metadata.
    EXPECT_EQ(metadata.customMetadata,
              (std::map<QString, QString>{
                  {"title", "Term report"}, {"category", "Student"}, {"documentKind", "Qualification"}}));

    const std::optional<DocumentMap> stored = env.stored(uploaded->id);
    ASSERT_TRUE(stored);
    // Compares the order of the keys as well as their presence, so a field added, dropped or moved
    // in the upload shows here.
    EXPECT_EQ(stored->keys(),
              QStringList({"schoolId", "title", "category", "fileType", "sizeBytes", "uploadedAt", "uploadedBy",
                           "isFavorite", "downloadUrl", "storagePath", "ownerId", "documentKind"}));
    EXPECT_EQ(stored->value("schoolId").toText(), documentsSchool);
    EXPECT_EQ(stored->value("fileType").toText(), "PDF");
    EXPECT_EQ(stored->value("sizeBytes").toInteger(), 2048);
    // Must be a timestamp, not text, though a read accepts both.
    EXPECT_TRUE(stored->value("uploadedAt").isTimestamp());
    EXPECT_EQ(stored->value("downloadUrl").toText(), env.storage.downloadUrl(path).value());
    // The answer has to agree with what was stored, down to the address and the path. The upload
    // time comes from the harness's clock, which is why it can be compared exactly.
    EXPECT_EQ(*uploaded, (DocumentFile{.id = uploaded->id,
                                       .title = "Term report",
                                       .category = "Student",
                                       .fileType = "PDF",
                                       .sizeBytes = 2048,
                                       .uploadedAt = env.clock_.now(),
                                       .uploadedBy = "admin-1",
                                       .isFavorite = false,
                                       .downloadUrl = env.storage.downloadUrl(path).value(),
                                       .storagePath = path,
                                       .ownerId = "student-7",
                                       .documentKind = "Qualification"}));
}

// A file grown past the limit after it was picked is refused at the upload, and nothing is stored.
TEST(DocumentRepository, AFileOverTheLimitIsRefusedBeforeAnythingIsStored) {
    DocumentsHarness env;
    DocumentUpload large = termReport(env);
    // About a thousand bytes, so the 2048-byte file is over the limit. The message gives the size
    // with one decimal, which is why it reads 0.0 MB, while the limit is written out in full.
    large.limit.megabytes = 0.001;
    EXPECT_EQ(uploadOf(*documentsOf(env), large).failure(),
              GenericFailure("The file is 0.0 MB; the limit is 0.001 MB."));
    // Both places are checked: no document in the collection, and not even a folder in the
    // storage.
    EXPECT_TRUE(env.service().collection(collections::documents).get().value().documents().empty());
    EXPECT_FALSE(QDir(env.storage.root()).exists("documents"));
}

TEST(DocumentRepository, WhatIsNotGivenStaysOutOfTheStoredFile) {
    DocumentsHarness env;
    DocumentUpload plain = termReport(env);
    plain.documentKind.reset();
    plain.ownerId.reset();
    plain.contentType.reset();
    const FailureOr<DocumentFile> uploaded = uploadOf(*documentsOf(env), plain);
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->ownerId, std::nullopt);
    EXPECT_EQ(uploaded->documentKind, std::nullopt);
    const std::optional<DocumentMap> stored = env.stored(uploaded->id);
    // A value that was not given leaves no key at all, rather than a key holding null.
    EXPECT_FALSE(stored->contains("ownerId"));
    EXPECT_FALSE(stored->contains("documentKind"));
    const StorageMetadata metadata = env.storage.metadata(*uploaded->storagePath).value();
    // Without a content type the file gets the general binary one; it is not worked out from the
    // .pdf name.
    EXPECT_EQ(metadata.contentType, "application/octet-stream");
    EXPECT_FALSE(metadata.customMetadata.contains("documentKind"));
}

// More than a page of 20: the whole school's list, newest first, and nothing of another school.
TEST(DocumentRepository, ListsTheSchoolsDocumentsNewestFirst) {
    DocumentsHarness env;
    // Stored oldest first, so a list that merely kept the order of storing would fail.
    for (int day = 1; day <= 25; ++day)
        env.store(QStringLiteral("a-%1").arg(day),
                  {{"title", QStringLiteral("Day %1").arg(day)},
                   {"uploadedAt", Timestamp::fromDateTime(QDateTime(QDate(2026, 5, day), QTime(8, 0)))}});
    env.store("b-1", {{"title", "Elsewhere"}}, documentsOtherSchool);
    const auto listed = documentsOf(env)->getDocuments({});
    ASSERT_TRUE(listed) << listed.failure().message.toStdString();
    // Has to stop the test on a wrong size, because front() and back() need a list that is not
    // empty.
    ASSERT_EQ(listed->size(), 25u);
    EXPECT_EQ(listed->front().title, "Day 25");
    EXPECT_EQ(listed->back().title, "Day 1");
}

// More documents than a page holds, stored in an order of ids that is not their order of upload.
TEST(DocumentRepository, ListsEveryDocumentNewestFirstPastAPage) {
    DocumentsHarness env;
    constexpr int documentsStored = 450;
    const QDateTime first(QDate(2026, 1, 1), QTime(8, 0));
    for (int at = 0; at < documentsStored; ++at) {
        // 7 and 450 share no factor, so each minute from 0 to 449 comes up exactly once. Document
        // 64 gets minute 448, and document 65 gets 455 % 450 = 5.
        const int minutes = (at * 7) % documentsStored; // every minute once, not in the order of the ids
        // The number is padded to three digits, so "doc-007" sorts before "doc-010" and the order
        // of ids as text is the order of storing.
        env.store(QStringLiteral("doc-%1").arg(at, 3, 10, QLatin1Char('0')),
                  {{"title", QStringLiteral("Minute %1").arg(minutes)},
                   {"uploadedAt", Timestamp::fromDateTime(first.addSecs(60 * minutes))}});
    }
    env.store("b-1", {{"title", "Elsewhere"}}, documentsOtherSchool);
    const auto listed = documentsOf(env)->getDocuments({});
    ASSERT_TRUE(listed) << listed.failure().message.toStdString();
    ASSERT_EQ(listed->size(), std::size_t(documentsStored));
    // Newest first means minute 449 at place 0 and minute 0 at place 449. A document skipped or
    // repeated where two pages meet would shift the titles after it.
    for (std::size_t at = 0; at < listed->size(); ++at)
        ASSERT_EQ((*listed)[at].title, QStringLiteral("Minute %1").arg(documentsStored - 1 - int(at))) << at;
}

TEST(DocumentRepository, OneUnreadableDocumentFailsTheList) {
    DocumentsHarness env;
    env.store("good", {{"title", "Fine"}});
    env.store("bad", {{"title", 12}});
    // The list fails as a whole. It does not leave out the bad document and return the good one.
    EXPECT_FALSE(documentsOf(env)->getDocuments({}));
}

TEST(DocumentRepository, AnotherSchoolsDocumentIsNotFound) {
    DocumentsHarness env;
    env.store("theirs", {{"title", "Theirs"}, {"isFavorite", false}}, documentsOtherSchool, "theirs.pdf");
    const auto repository = documentsOf(env);
    // Kept for comparison after the refused calls. The mark is stored as false, so a flip that
    // slipped through would change the map.
    const std::optional<DocumentMap> before = env.stored("theirs");
    // A document of another school and an id that does not exist get the same failure, so the
    // answer does not tell that the document is there.
    const Failure notFound = ServerFailure("Document not found");
    EXPECT_EQ(repository->getDocumentById("theirs").failure(), notFound);
    EXPECT_EQ(repository->toggleFavorite("theirs").failure(), notFound);
    EXPECT_EQ(repository->deleteDocument("theirs").failure(), notFound);
    EXPECT_EQ(repository->getDocumentById("missing").failure(), notFound);
    EXPECT_EQ(env.stored("theirs"), before);
    EXPECT_TRUE(env.storage.getData("documents/school-b/theirs/theirs.pdf"));
}

TEST(DocumentRepository, FavouriteFlipsAndFlipsBack) {
    DocumentsHarness env;
    env.store("unmarked", {{"title", "Policy"}});
    const auto repository = documentsOf(env);
    ASSERT_TRUE(repository->toggleFavorite("unmarked"));
    // The document was stored without a mark, which counts as false, so the first flip gives true.
    EXPECT_EQ(env.stored("unmarked")->value("isFavorite"), DocumentValue(true));
    ASSERT_TRUE(repository->toggleFavorite("unmarked"));
    EXPECT_EQ(env.stored("unmarked")->value("isFavorite"), DocumentValue(false));
    // The two flips add only the mark. The other defaults a read fills in, such as the category,
    // must not be written back.
    EXPECT_EQ(env.stored("unmarked")->keys(), QStringList({"title", "schoolId", "isFavorite"}));
}

struct DocumentDeleteCase {
    const char* name;
    bool fileStored;
    // The error the storage gives when asked to remove the file; unset means that the removal goes
    // through.
    std::optional<PlatformError> storageRefusal;
    bool deleted;
};

class DocumentDeletion : public ::testing::TestWithParam<DocumentDeleteCase> {};

// The file goes first; the metadata goes only once the file is gone, whether now or before.
TEST_P(DocumentDeletion, RemovesTheMetadataOnlyOnceTheFileIsGone) {
    const DocumentDeleteCase& c = GetParam();
    DocumentsHarness env;
    env.store("doc", {{"title", "Circular"}}, documentsSchool, "circular.pdf");
    const QString path = "documents/school-a/doc/circular.pdf";
    if (!c.fileStored) ASSERT_TRUE(env.storage.remove(path));
    // Set only after the preparation above, which removes a file through the same storage and must
    // not be refused.
    env.storage.removalRefusal = c.storageRefusal;
    const FailureOr<void> deleted = documentsOf(env)->deleteDocument("doc");
    EXPECT_EQ(bool(deleted), c.deleted);
    // The metadata remains exactly when the deletion fails, so a refused file is still listed and
    // can be deleted later.
    EXPECT_EQ(env.stored("doc").has_value(), !c.deleted);
    // Reads the refusal without checking that it is set, so a case that expects a failure has to
    // carry one.
    if (!c.deleted) EXPECT_EQ(deleted.failure().message, c.storageRefusal->message());
    // Left out where the storage merely reports the file as gone: there the refusal stands in for
    // the removal, and the file is still in place.
    if (c.deleted && !c.storageRefusal) EXPECT_FALSE(env.storage.getData(path));
}

// An answer of "not found" counts as success, since the file is gone either way. Any other refusal
// here, whether lasting or passing, must stop the deletion before the metadata.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentDeletion,
    ::testing::Values(
        DocumentDeleteCase{"stored file", true, std::nullopt, true},
        DocumentDeleteCase{"file already gone", false, std::nullopt, true},
        DocumentDeleteCase{"file gone by the storage's word", true,
                           PlatformError(storageErrorCodes::objectNotFound, "gone"), true},
        DocumentDeleteCase{"refused", true, PlatformError(errorCodes::permissionDenied, "not yours"), false},
        DocumentDeleteCase{"storage down", true, PlatformError(errorCodes::unavailable, "offline"), false}),
    [](const ::testing::TestParamInfo<DocumentDeleteCase>& info) {
        // The apostrophe goes as well as the spaces, because GoogleTest does not accept it in a
        // case name.
        return QString::fromLatin1(info.param.name).remove(QLatin1Char(' ')).remove(QLatin1Char('\'')).toStdString();
    });

// Changing documents is the school administration's and the platform's: others are refused before
// anything is written, and the rules refuse them the reading too.
TEST(DocumentRepository, OnlyTheAdministrationChangesDocuments) {
    for (const UserRole role : {UserRole::teacher, UserRole::accountant, UserRole::parent}) {
        SCOPED_TRACE(userRoleString(role).toStdString());
        DocumentsHarness env(documentsUser(role));
        // The harness stores the document whatever the user's role, so the refused calls have a
        // real target.
        env.store("doc", {{"title", "Circular"}});
        const auto repository = documentsOf(env);
        const Failure refused = ServerFailure("Permission denied: dashboardAdminView");
        EXPECT_EQ(uploadOf(*repository, termReport(env)).failure(), refused);
        EXPECT_EQ(repository->toggleFavorite("doc").failure(), refused);
        EXPECT_EQ(repository->deleteDocument("doc").failure(), refused);
        EXPECT_TRUE(env.stored("doc"));
        // An absent field reads as an empty DocumentValue, so this shows that the mark was never
        // written, not merely that it is false.
        EXPECT_EQ(env.stored("doc")->value("isFavorite"), DocumentValue());
        // The list is a failure here, not an empty success as it is for an administrator without a
        // school.
        EXPECT_FALSE(repository->getDocuments({}));
    }
}

TEST(DocumentRepository, ThePlatformWithoutASchoolReachesEverySchool) {
    // A super admin with no school of their own: both schools' documents are listed and can be
    // read by id.
    DocumentsHarness env(documentsUser(UserRole::superAdmin, std::nullopt, "root"));
    env.store("a", {{"title", "A"}});
    env.store("b", {{"title", "B"}}, documentsOtherSchool);
    const auto repository = documentsOf(env);
    const auto listed = repository->getDocuments({});
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->size(), 2u);
    EXPECT_TRUE(repository->getDocumentById("b"));

    const auto uploaded = uploadOf(*repository, termReport(env));
    ASSERT_TRUE(uploaded) << uploaded.failure().message.toStdString();
    // With no school to name the folder after, the path has "platform" where a school's upload has
    // its school id.
    EXPECT_TRUE(uploaded->storagePath->startsWith("documents/platform/" + uploaded->id + "/"));
    EXPECT_EQ(env.stored(uploaded->id)->value("schoolId"), DocumentValue(""));
}

TEST(DocumentRepository, AUserWithoutASchoolListsNothing) {
    // The role alone would allow the reading, but there is no school to read for. The list is then
    // empty without an error, and a document asked for by its id is not found.
    DocumentsHarness env(documentsUser(UserRole::schoolAdmin, std::nullopt));
    env.store("a", {{"title", "A"}});
    const auto listed = documentsOf(env)->getDocuments({});
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->empty());
    EXPECT_EQ(documentsOf(env)->getDocumentById("a").failure(), ServerFailure("Document not found"));
}

} // namespace
} // namespace morvik::testing
