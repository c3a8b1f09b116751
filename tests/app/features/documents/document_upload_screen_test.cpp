/*
 * Drives the document upload form through a real window: each test opens the upload route, has the
 * file dialog double hand out a local file, presses Upload and then reads back the stored record,
 * the stored bytes or the message shown. The DocumentUpload fixture holds the harness and the
 * steps the tests share, and DocumentUploadLimits runs one test over a table of size limits. An
 * answer has to be queued before the choose button is clicked, and records are read past the
 * access rules, so a check sees what was really written.
 */
#include "app/features/documents/presentation/screens/document_upload_screen.h"
#include "app/features/documents/data/documents_collections.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/features/documents/presentation/screens/document_preview_screen.h"

#include "documents_harness.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

namespace morvik::testing {
namespace {

class DocumentUpload : public ::testing::Test {
protected:
    // The tests assert the result first, because the helpers below dereference the widgets they
    // find by object name.
    DocumentUploadScreen* open(const QString& location = "/dashboard/documents/upload") {
        env->go(location);
        return env->page<DocumentUploadScreen>();
    }
    MorvikTextField& title() { return *env->window->findChild<MorvikTextField*>("documentTitle"); }
    QComboBox& choice(const char* name) { return *env->window->findChild<QComboBox*>(QString::fromLatin1(name)); }
    // Queues the answer before the click, because the dialog double is asked while the click is
    // handled. The default content is 2048 bytes, far below the limits used here.
    void pick(const QString& name, const QByteArray& bytes = QByteArray(2048, 'x')) {
        env->selector->answers.push_back(env->localFile(name, bytes));
        documentsClick(*env->window->findChild<QPushButton*>("chooseFile"));
    }
    // Presses Upload and waits until the form is no longer busy (or gone to the preview).
    void upload() {
        // A successful upload replaces the form with the preview and may delete this button while
        // events run. The QPointer then turns null and ends the wait, where a plain pointer would
        // dangle. After a refusal the button still exists and the wait ends when it is enabled
        // again.
        const QPointer<QPushButton> button = env->window->findChild<QPushButton*>("uploadDocument");
        documentsClick(*button);
        EXPECT_TRUE(waitForEventsUntil([&button] { return !button || button->isEnabled(); }));
    }
    // The one stored document, past the rules.
    std::optional<DocumentMap> uploaded() {
        const auto all = env->service().collection(collections::documents).get().value();
        // No document and several documents both give nullopt, so a test that finds a value also
        // knows that exactly one was stored.
        if (all.documents().size() != 1) return std::nullopt;
        return all.documents().front().data();
    }

    // Held by pointer so that a test can swap in a harness with another user, as the signed-out
    // test does.
    std::unique_ptr<DocumentsHarness> env = std::make_unique<DocumentsHarness>();
};

// The presets of a register's upload button are chosen and stored with the file.
TEST_F(DocumentUpload, StoresTheRoutesPresetsWithTheFile) {
    ASSERT_TRUE(open("/dashboard/documents/upload?category=Staff&kind=ProfilePhoto&ownerId=staff-9"));
    EXPECT_EQ(choice("documentCategory").currentText(), "Staff");
    EXPECT_EQ(choice("documentKind").currentText(), "ProfilePhoto");
    pick("face.png");
    upload();
    const std::optional<DocumentMap> stored = uploaded();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value("category").toText(), "Staff");
    EXPECT_EQ(stored->value("documentKind").toText(), "ProfilePhoto");
    EXPECT_EQ(stored->value("ownerId").toText(), "staff-9");
    EXPECT_EQ(env->snackMessage(), "Document uploaded");
    ASSERT_TRUE(env->page<DocumentPreviewScreen>());
    // The id is not known to the test beforehand, so the expected location is built from the page
    // that opened.
    EXPECT_EQ(env->location(), "/dashboard/documents/preview/" + env->page<DocumentPreviewScreen>()->documentId());
}

// A preset no list holds shows no choice and is kept as given.
TEST_F(DocumentUpload, KeepsAPresetOutsideTheLists) {
    ASSERT_TRUE(open("/dashboard/documents/upload?category=Fees&kind=Transcript"));
    // Qt reports -1 for no selection, yet the record below still gets both presets.
    EXPECT_EQ(choice("documentCategory").currentIndex(), -1);
    EXPECT_EQ(choice("documentKind").currentIndex(), -1);
    pick("receipt.pdf");
    upload();
    ASSERT_TRUE(uploaded());
    EXPECT_EQ(uploaded()->value("category").toText(), "Fees");
    EXPECT_EQ(uploaded()->value("documentKind").toText(), "Transcript");
}

TEST_F(DocumentUpload, OptionalKindSendsNone) {
    ASSERT_TRUE(open("/dashboard/documents/upload?kind=Resume"));
    EXPECT_EQ(choice("documentCategory").currentText(), "General");
    choice("documentKind").setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), which Qt sends only for a choice by the user,
    // so the test emits it to make the form take the change.
    Q_EMIT choice("documentKind").activated(0);
    EXPECT_EQ(choice("documentKind").currentText(), "— Optional —");
    pick("cv.pdf");
    upload();
    ASSERT_TRUE(uploaded());
    // The key is absent, not stored as an empty text.
    EXPECT_FALSE(uploaded()->contains("documentKind"));
    EXPECT_EQ(uploaded()->value("category").toText(), "General");
}

// The content type goes by the lower-case extension alone; the file type by any case.
TEST_F(DocumentUpload, AnUpperCaseExtensionHasNoContentTypeButKeepsItsFileType) {
    ASSERT_TRUE(open());
    pick("photo.JPG");
    upload();
    ASSERT_TRUE(uploaded());
    EXPECT_EQ(uploaded()->value("fileType").toText(), "Image");
    const StorageMetadata metadata = env->storage.metadata(uploaded()->value("storagePath").toText()).value();
    EXPECT_EQ(metadata.contentType, "application/octet-stream");
}

TEST_F(DocumentUpload, TheFileNamesTheTitleOnlyWhenNoneIsTyped) {
    ASSERT_TRUE(open());
    // Opening the form must not bring up the dialog by itself.
    EXPECT_EQ(env->selector->asked.size(), 0u);
    pick("first.pdf");
    EXPECT_EQ(env->selector->asked, (std::vector<QStringList>{{"pdf", "png", "jpg", "jpeg", "doc", "docx", "webp"}}));
    EXPECT_EQ(title().text(), "first.pdf");
    title().setText("Annual plan");
    // 1536 bytes / 1024 = 1.5, hence the size label below.
    pick("second.pdf", QByteArray(1536, 'y'));
    EXPECT_EQ(title().text(), "Annual plan");
    EXPECT_EQ(env->window->findChild<QPushButton*>("chooseFile")->text(), "second.pdf");
    EXPECT_EQ(env->window->findChild<QLabel*>("documentSize")->text(), "Size: 1.5 KB");
    // A title of blanks counts as none, so the name of the file picked last is stored.
    title().setText("   ");
    upload();
    ASSERT_TRUE(uploaded());
    EXPECT_EQ(uploaded()->value("title").toText(), "second.pdf");
    EXPECT_EQ(uploaded()->value("sizeBytes").toInteger(), 1536);
}

TEST_F(DocumentUpload, WithoutAFileAsksForOne) {
    ASSERT_TRUE(open());
    upload();
    EXPECT_EQ(env->snackMessage(), "Pick a file first");
    // A file that cannot be read says why and is not taken.
    env->selector->answers.push_back(SelectedFile{.path = "/nonexistent/scan.pdf", .name = "scan.pdf"});
    documentsClick(*env->window->findChild<QPushButton*>("chooseFile"));
    EXPECT_TRUE(env->snackMessage().startsWith("Cannot read scan.pdf: ")) << env->snackMessage().toStdString();
    // The failed pick left the form without a file, so Upload asks for one again.
    upload();
    EXPECT_EQ(env->snackMessage(), "Pick a file first");
    EXPECT_FALSE(uploaded());
}

TEST_F(DocumentUpload, AFailedUploadKeepsTheFileAndTitle) {
    ASSERT_TRUE(open());
    pick("plan.pdf");
    title().setText("Plan");
    env->storage.uploadRefusal = PlatformError(errorCodes::unavailable, "storage offline");
    upload();
    // The message is the error's code, a colon and its text.
    EXPECT_EQ(env->snackMessage(), "unavailable: storage offline");
    EXPECT_TRUE(env->page<DocumentUploadScreen>());
    EXPECT_FALSE(uploaded());
    // Only the refusal is lifted. The second upload succeeds without a new pick or title, which
    // shows that the form kept both.
    env->storage.uploadRefusal.reset();
    upload();
    ASSERT_TRUE(uploaded());
    EXPECT_EQ(uploaded()->value("title").toText(), "Plan");
}

// A file under the limit is stored whole, byte for byte.
TEST_F(DocumentUpload, AFileUnderTheLimitIsStoredWhole) {
    env->schoolSettings[{"Documents", "maxUploadSizeMb"}] = "4";
    // 3 MB and 11 bytes is 3145739 bytes: below the 4 MB limit and not a whole number of
    // megabytes, so a lost tail would show.
    QByteArray bytes(3 * 1024 * 1024 + 11, Qt::Uninitialized);
    // The i / 1021 term shifts the pattern by one every 1021 bytes, so that a repeated or
    // misplaced block would differ. Byte 1 is 7 and byte 1021 is (7147 + 1) % 253 = 64.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + i / 1021) % 253);
    ASSERT_TRUE(open());
    pick("scan.pdf", bytes);
    upload();
    const std::optional<DocumentMap> stored = uploaded();
    ASSERT_TRUE(stored) << env->snackMessage().toStdString();
    EXPECT_EQ(stored->value("sizeBytes").toInteger(), bytes.size());
    EXPECT_EQ(env->storage.getData(stored->value("storagePath").toText()).value(), bytes);
    EXPECT_EQ(env->snackMessage(), "Document uploaded");
}

// One row of the limit table: `setting` is the stored text of the limit in megabytes, or nullopt
// to leave the setting out, and `size` is in bytes. `name` becomes part of the test's name, so it
// may hold only letters, digits and underscores.
struct DocumentLimitCase {
    const char* name;
    std::optional<QString> setting;
    qint64 size;
    const char* message;
};

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in a
// second ::testing::Test base.
class DocumentUploadLimits : public DocumentUpload, public ::testing::WithParamInterface<DocumentLimitCase> {};

// A file over the school's limit is refused with its size and the limit, and nothing is stored.
TEST_P(DocumentUploadLimits, AFileOverTheLimitIsRefusedAndNothingStored) {
    if (GetParam().setting) env->schoolSettings[{"Documents", "maxUploadSizeMb"}] = *GetParam().setting;
    ASSERT_TRUE(open());
    pick("scan.pdf", QByteArray(GetParam().size, 'x'));
    EXPECT_EQ(env->snackMessage(), GetParam().message);
    // The refusal came at the pick, so the form holds no file and Upload has nothing to send.
    upload();
    EXPECT_EQ(env->snackMessage(), "Pick a file first");
    EXPECT_FALSE(uploaded());
    // uploaded() is also empty when several documents exist, so the collection itself is checked.
    EXPECT_TRUE(env->service().collection(collections::documents).get().value().documents().empty());
}

constexpr qint64 documentLimitMegabyte = 1024 * 1024;

// The file's size is rounded to one decimal: one byte over 25 MB shows as 25.0 MB, and 31 MB plus
// a fifth, 209715 bytes, as 31.2 MB. The limit is shown without a trailing zero, as 2.5 or 25.
// Blanks around a setting are ignored, and a setting that is no number or is zero gives the
// default of 25 MB.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentUploadLimits,
    ::testing::Values(DocumentLimitCase{"DefaultLimit", std::nullopt, 25 * documentLimitMegabyte + 1,
                                        "The file is 25.0 MB; the limit is 25 MB."},
                      DocumentLimitCase{"SchoolsLimit", "1", documentLimitMegabyte * 3 / 2,
                                        "The file is 1.5 MB; the limit is 1 MB."},
                      DocumentLimitCase{"FractionalLimit", " 2.5 ", 3 * documentLimitMegabyte,
                                        "The file is 3.0 MB; the limit is 2.5 MB."},
                      DocumentLimitCase{"UnreadableSettingKeepsTheDefault", "lots", 26 * documentLimitMegabyte,
                                        "The file is 26.0 MB; the limit is 25 MB."},
                      DocumentLimitCase{"NonPositiveSettingKeepsTheDefault", "0",
                                        31 * documentLimitMegabyte + documentLimitMegabyte / 5,
                                        "The file is 31.2 MB; the limit is 25 MB."}),
    [](const ::testing::TestParamInfo<DocumentLimitCase>& info) { return std::string(info.param.name); });

TEST_F(DocumentUpload, SignedOutNothingHappens) {
    // The new harness is built before the old one is destroyed, so both exist for a moment.
    // Without a user there is no school either.
    env = std::make_unique<DocumentsHarness>(std::nullopt);
    ASSERT_TRUE(open());
    pick("plan.pdf");
    upload();
    // Upload ends silently here: no message, no change of page and no record.
    EXPECT_EQ(env->snackMessage(), "");
    EXPECT_TRUE(env->page<DocumentUploadScreen>());
    EXPECT_TRUE(env->service().collection(collections::documents).get().value().documents().empty());
}

} // namespace
} // namespace morvik::testing
