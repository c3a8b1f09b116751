/*
 * Opens the preview of one stored document and checks what it shows and what its buttons do. The
 * first tests go straight to the preview's route and look at chips, texts, the image and the
 * addresses handed to the launcher. The deletion tests share a fixture that puts the list beneath
 * the preview, since a successful deletion has to return there. They answer the confirm dialog and
 * then look at the metadata, the storage and the page now showing.
 */
#include "app/features/documents/presentation/screens/document_preview_screen.h"

#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/features/documents/presentation/screens/document_list_screen.h"

#include "documents_harness.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtWidgets/QPushButton>

namespace morvik::testing {
namespace {

// Makes a real 40 by 30 picture in memory, so the image test needs no file beside it. The buffer
// must be open for writing before the save, and the format is named because a buffer has no file
// extension to take it from.
QByteArray documentPngBytes() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Gives the first visible button with this text, or null when there is none. The callers use the
// result without a check, so a missing button ends the test run instead of failing one
// expectation.
QPushButton* documentButton(DocumentsHarness& env, const QString& text) {
    for (QPushButton* button : env.window->findChildren<QPushButton*>())
        if (button->text() == text && button->isVisibleTo(env.window.get())) return button;
    return nullptr;
}

QStringList documentChips(DocumentsHarness& env) {
    QStringList chips;
    for (const ErpStatusBadge* badge : env.window->findChildren<ErpStatusBadge*>())
        chips << badge->label();
    return chips;
}

TEST(DocumentPreviewScreen, APdfShowsItsChipsAndOpensFromTheStorage) {
    DocumentsHarness env;
    env.store("report",
              {{"title", "Term report"},
               {"category", "Student"},
               {"fileType", "PDF"},
               {"documentKind", "Qualification"},
               {"sizeBytes", 2560}},
              documentsSchool, "report.pdf");
    env.go("/dashboard/documents/preview/report");
    const QStringList texts = documentsLabelTexts(*env.window);
    EXPECT_TRUE(texts.contains("Term report"));
    // The chips are category, file type, kind and size, in that order. 2560 bytes divided by 1024
    // give "2.5 KB".
    EXPECT_EQ(documentChips(env), QStringList({"Student", "PDF", "Qualification", "2.5 KB"}));
    EXPECT_TRUE(texts.contains("Use Open / Download to view this PDF.")) << texts.join(" / ").toStdString();
    documentsClick(*documentButton(env, "Open / Download"));
    // Must stop the test when nothing was opened, because front() on an empty list is undefined.
    ASSERT_EQ(env.launcher->opened.size(), 1);
    EXPECT_TRUE(env.launcher->opened.front().endsWith("report.pdf"));
    EXPECT_EQ(env.snackMessage(), "");
}

TEST(DocumentPreviewScreen, AnAddressOutsideTheStorageIsNotOpened) {
    DocumentsHarness env;
    // The document carries a ready address instead of a file put into the storage. The launcher
    // must not receive it, and the user is told so.
    env.store("odd", {{"title", "Odd"}, {"fileType", "PDF"}, {"downloadUrl", env.outsideAddress("elsewhere.pdf")}});
    env.go("/dashboard/documents/preview/odd");
    documentsClick(*documentButton(env, "Open / Download"));
    EXPECT_TRUE(env.launcher->opened.isEmpty());
    EXPECT_EQ(env.snackMessage(), "Could not open document URL");
}

TEST(DocumentPreviewScreen, MetadataOnlyHasNothingToOpen) {
    DocumentsHarness env;
    env.store("bare", {{"title", "Bare"}});
    env.go("/dashboard/documents/preview/bare");
    // Category and type fall back to their defaults, and the unset size counts as 0 bytes. Without
    // a documentKind there is no chip for it, which leaves three.
    EXPECT_EQ(documentChips(env), QStringList({"General", "File", "0.0 KB"}));
    EXPECT_TRUE(documentsLabelTexts(*env.window).contains("No file attached (metadata only)."));
    // The button is present even without a file; pressing it gives a message.
    documentsClick(*documentButton(env, "Open / Download"));
    EXPECT_EQ(env.snackMessage(), "No download URL available");
}

TEST(DocumentPreviewScreen, AnImageShowsItselfOrSaysItCannot) {
    DocumentsHarness env;
    env.store("photo", {{"title", "Photo"}, {"fileType", "Image"}}, documentsSchool, "photo.png", documentPngBytes());
    // The type and the name say image but the bytes are plain text, so the failure comes from
    // decoding and not from a missing file.
    env.store("broken", {{"title", "Broken"}, {"fileType", "Image"}}, documentsSchool, "broken.png", "not a picture");
    env.go("/dashboard/documents/preview/photo");
    const QLabel* image = env.window->findChild<QLabel*>("documentImage");
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->pixmap().isNull());
    env.go("/dashboard/documents/preview/broken");
    // The label is looked up again, as the pointer found above belongs to the preview of the other
    // document.
    EXPECT_EQ(env.window->findChild<QLabel*>("documentImage")->text(), "Preview unavailable");
}

TEST(DocumentPreviewScreen, AnotherSchoolsDocumentIsNotFound) {
    DocumentsHarness env;
    env.store("theirs", {{"title", "Theirs"}}, documentsOtherSchool);
    env.go("/dashboard/documents/preview/theirs");
    EXPECT_TRUE(documentsLabelTexts(*env.window).contains("Document not found"));
    // The title must not appear either, so the refusal gives away nothing of the document.
    EXPECT_FALSE(documentsLabelTexts(*env.window).contains("Theirs"));
}

class DocumentPreviewDeletion : public ::testing::Test {
protected:
    void SetUp() override {
        env.store("doc", {{"title", "Circular"}}, documentsSchool, "circular.pdf");
        // go() puts the list in place and push() lays the preview on top, which leaves a page to
        // return to. The events are drained so that the preview is ready before a test looks for
        // its buttons.
        env.go("/dashboard/documents/list");
        env.router().push("/dashboard/documents/preview/doc");
        drainEvents();
    }
    // Presses the delete button and answers the question with `answer`.
    void deleteAnswering(const QString& answer) {
        // Returns nothing, as the ASSERT macros require. A failed one leaves only this helper, and
        // the calling test runs on.
        documentsClick(*env.window->findChild<QPushButton*>("deleteDocument"));
        auto* dialog = env.window->findChild<ConfirmDialog*>();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), "Delete document?");
        EXPECT_EQ(dialog->message(), "Delete \"Circular\"? This removes the file from Storage and metadata.")
            << "names the document";
        QPushButton* chosen = nullptr;
        // Searches the dialog alone, so a button of the page with the same text is not pressed by
        // mistake.
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == answer) chosen = button;
        ASSERT_TRUE(chosen);
        // The dialog goes once answered, its buttons with it.
        documentsClick(*chosen);
    }

    // GoogleTest builds a new fixture for each test, so a deletion or a refusal set in one does
    // not reach the next.
    DocumentsHarness env;
};

TEST_F(DocumentPreviewDeletion, CancelDeletesNothing) {
    deleteAnswering("Cancel");
    EXPECT_TRUE(env.stored("doc"));
    EXPECT_TRUE(env.storage.getData("documents/school-a/doc/circular.pdf"));
    EXPECT_TRUE(env.page<DocumentPreviewScreen>());
}

TEST_F(DocumentPreviewDeletion, DeleteRemovesFileAndMetadataAndGoesBack) {
    deleteAnswering("Delete");
    EXPECT_FALSE(env.stored("doc"));
    EXPECT_FALSE(env.storage.getData("documents/school-a/doc/circular.pdf"));
    EXPECT_EQ(env.snackMessage(), "Document deleted");
    // The list is the page SetUp put beneath the preview.
    EXPECT_TRUE(env.page<DocumentListScreen>());
}

TEST_F(DocumentPreviewDeletion, ARefusedFileDeletionKeepsTheDocumentAndSaysWhy) {
    // Set after SetUp has stored the file, so that only the deletion meets it. The message shown
    // is the error's code and text, joined by a colon.
    env.storage.removalRefusal = PlatformError(errorCodes::permissionDenied, "not yours");
    deleteAnswering("Delete");
    EXPECT_TRUE(env.stored("doc"));
    EXPECT_EQ(env.snackMessage(), "permission-denied: not yours");
    EXPECT_TRUE(env.page<DocumentPreviewScreen>());
}

} // namespace
} // namespace morvik::testing
