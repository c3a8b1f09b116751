/*
 * Checks HR documents from two sides: the repository's upload and verify calls, and the documents
 * screen with its dialog. An upload puts the bytes in folder storage, writes a record in the
 * document collection and adds the address to the employee, and the tests read these places back.
 * The harness joins the HR screens with a temporary folder and doubles for the file dialog and the
 * launcher. Two helpers serve the screen tests: one writes records of chosen ages, the other turns
 * the list into strings. Changes reach the screen through the event loop, so the tests drain it
 * before they look.
 */
#include "app/features/hr/presentation/hr_documents_screen.h"
#include "app/features/hr/data/hr_collections.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/stored_file_actions.h"
#include "app/features/hr/data/hr_document_form.h"
#include "app/features/hr/data/hr_repository.h"
#include "app/features/hr/domain/hr_document.h"
#include "app/features/hr/domain/hr_document_files.h"
#include "app/features/hr/presentation/hr_providers.h"
#include "app/features/hr/presentation/hr_screen_parts.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"

#include "hr_screens_harness.h"

#include "storage/folder_file_storage.h"
#include "support/memory_file_selector_plugin.h"
#include "support/memory_url_launcher_plugin.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace morvik {
namespace {

using testing::hrScreensSchool;
using testing::hrScreensUser;

// The folder file storage, the file dialog and the launcher doubles of the documents screen; they go
// after the screens that use them.
struct HrDocumentFiles {
    // Declared first because the storage and the launcher below take their paths from it. Members
    // are destroyed in reverse order, so the folder also outlasts the storage.
    testing::TemporaryFolder folder;
    FolderFileStorage storage{folder.filePath("storage"), folder.filePath("storage-metadata")};
    PluginRegistry plugins;
    std::shared_ptr<testing::MemoryFileSelectorPlugin> selector = std::make_shared<testing::MemoryFileSelectorPlugin>();
    // The path has to stay the one given to `storage`, so that both work on the same folder.
    std::shared_ptr<testing::MemoryUrlLauncherPlugin> launcher =
        std::make_shared<testing::MemoryUrlLauncherPlugin>(folder.filePath("storage"));

    HrDocumentFiles() {
        plugins.registerPlugin(plugins::fileSelector, selector);
        plugins.registerPlugin(plugins::urlLauncher, launcher);
    }
    std::vector<ProviderOverride> overrides() {
        // Both lambdas capture `this` and hand out addresses of members, so this object must stay
        // in place and outlive the container that takes the overrides. The cast makes the second
        // lambda return the interface pointer, not a pointer to the folder storage.
        return {pluginRegistryProvider.overrideWith([this](Ref&) { return &plugins; }),
                fileStorageProvider.overrideWith([this](Ref&) { return static_cast<FileStorage*>(&storage); })};
    }
    // A local file for the file dialog to give.
    SelectedFile localFile(const QString& name, const QByteArray& bytes) {
        // The path on disk and the name given differ on purpose: "blank.pdf" lies at
        // "picked-blank.pdf" but is still selected as "blank.pdf".
        const QString path = folder.filePath("picked-" + name);
        QFile file(path);
        // The gtest ASSERT macros need a void function, so a failed setup aborts instead. A short
        // write counts as a failure, while empty bytes pass because 0 written equals size 0.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
        return SelectedFile{path, name};
    }
};

// The HR pages for `user` with the documents' file storage and plugins, and employee e1 of the school.
class HrDocumentsHarness : public HrDocumentFiles, public testing::HrScreensHarness {
public:
    // Bases are built in the order of the class line, so the files and plugins already exist when
    // `overrides()` is called for the second base. Swapping the bases would call it on an object
    // not yet built.
    explicit HrDocumentsHarness(std::optional<AppUser> user = hrScreensUser())
        : HrDocumentFiles(), HrScreensHarness(std::move(user), {1000, 800}, overrides()) {
        storeEmployee("e1", "Asha", "Academics");
    }
    std::shared_ptr<HrRepository> repository() { return hrRepositoryOf(container()); }
    // Reads the collection with no filter by school, so a record written under a wrong school
    // would be counted as well.
    std::vector<DocumentSnapshot> storedDocuments() {
        return service().collection(collections::hrDocuments).get()->documents();
    }
    // Returns the addresses in the employee's `documentUrls`, in stored order, which lets a test
    // compare the exact list and notice a doubled link.
    QStringList employeeLinks(const QString& id) {
        const DocumentDatabase database = service();
        const auto stored = database.collection(collections::hrEmployees).doc(id).get();
        const DocumentValue urls = stored->get("documentUrls");
        QStringList links;
        for (const DocumentValue& url : urls.toList())
            links << url.toText();
        return links;
    }
};

// A file name as the user gives it, with the name expected at the end of the storage path and the
// content type expected for it.
struct HrUploadNameCase {
    QString fileName;
    QString storedName;
    QString contentType;
};

TEST(HrDocumentUploads, StoreTheFileUnderTheSchoolAndEmployeeWithItsTypeThenRecordAndLinkIt) {
    // A space, a bracket or an accented letter each becomes one underscore, so "1 (final)" turns
    // into "1__final_" and "é" into "_". The extension keeps its case in the name, but the type is
    // found without regard to case. A .txt file and a name with no extension both fall back to the
    // general binary type.
    const std::vector<HrUploadNameCase> cases{
        {"Scan 1 (final).PDF", "Scan_1__final_.PDF", "application/pdf"},
        {"photo.JPEG", "photo.JPEG", "image/jpeg"},
        {"contract.docx", "contract.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"notes.txt", "notes.txt", "application/octet-stream"},
        {"f", "f", "application/octet-stream"},
        {"Résumé.pdf", "R_sum_.pdf", "application/pdf"},
    };
    for (const HrUploadNameCase& c : cases) {
        SCOPED_TRACE(c.fileName.toStdString());
        // A new harness for each name keeps employee e1 free of earlier links, which the
        // one-element comparison at the end relies on.
        HrDocumentsHarness env;
        const auto uploaded = env.repository()->uploadEmployeeDocument(hrScreensSchool, "e1", "  Offer Letter ",
                                                                       "offer", c.fileName, "hr-1", "%PDF-1.7");
        ASSERT_TRUE(uploaded) << uploaded.failure().message.toStdString();
        // A successful upload returns the id of the new record, and that id is used here to read
        // it back.
        const auto stored = env.service().collection(collections::hrDocuments).doc(*uploaded).get();
        ASSERT_TRUE(stored && stored->exists());
        const FailureOr<HrDocument> record = hrDocumentFromDocument(*stored, env.clock_);
        ASSERT_TRUE(record);
        ASSERT_TRUE(record->storagePath);
        // The file name follows a random version 4 UUID, whose third group starts with 4, and an
        // underscore. The stored name is escaped because its dot would otherwise match any
        // character.
        const QRegularExpression path("^hr/school-a/e1/[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}_" +
                                      QRegularExpression::escape(c.storedName) + "$");
        EXPECT_TRUE(path.match(*record->storagePath).hasMatch()) << record->storagePath->toStdString();
        EXPECT_EQ(env.storage.metadata(*record->storagePath)->contentType, c.contentType);
        EXPECT_EQ(env.storage.getData(*record->storagePath).value(), QByteArray("%PDF-1.7"));
        // The record, the storage and the employee must agree on one address; the last check of
        // this loop compares the employee's side.
        EXPECT_EQ(record->url, env.storage.downloadUrl(*record->storagePath).value());
        EXPECT_EQ(record->title, "Offer Letter");
        EXPECT_EQ(record->ownerId, "e1");
        // 8 is the length of "%PDF-1.7" in bytes. Only the path carries the cleaned name.
        EXPECT_EQ(record->meta, uploadedFileMeta(c.fileName, 8, "hr-1")) << "the name as given";
        EXPECT_FALSE(record->verified);
        EXPECT_EQ(env.employeeLinks("e1"), QStringList{*record->url});
    }
}

// Each row spoils one input of an otherwise valid upload, so the message shows which check refused
// it.
TEST(HrDocumentUploads, RefuseWhatWouldLandOutsideTheSchoolsEmployeesAndWriteNothing) {
    struct Case {
        const char* name;
        std::optional<AppUser> user;
        QString school;
        QString employee;
        QString title;
        QByteArray bytes;
        QString message;
    };
    // The title row holds two blanks, so a title counts as empty after trimming. In the slash row
    // the id would lead from hr/school-a/e1 up two folders to hr/x, outside the school's own
    // folder.
    const std::vector<Case> cases{
        {"an empty title", hrScreensUser(), hrScreensSchool, "e1", "  ", "x", "Document title is required"},
        {"no bytes", hrScreensUser(), hrScreensSchool, "e1", "Offer", "", "Empty file"},
        {"an employee id with a slash", hrScreensUser(), hrScreensSchool, "e1/../../x", "Offer", "x",
         "Not an employee of this school: e1/../../x"},
        {"another school's employee", hrScreensUser(), hrScreensSchool, "b1", "Offer", "x",
         "Not an employee of this school: b1"},
        {"another school named", hrScreensUser(), "school-b", "e1", "Offer", "x", "Not the school in effect: school-b"},
        {"a teacher", hrScreensUser(UserRole::teacher, "t-1"), hrScreensSchool, "e1", "Offer", "x",
         "Permission denied: hrDocumentsManage"},
        {"nobody signed in", std::nullopt, hrScreensSchool, "e1", "Offer", "x", "Permission denied: hrDocumentsManage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HrDocumentsHarness env(c.user);
        // Employee b1 does exist, but in school-b, so its row is refused for the school and not
        // for a missing document. The write goes through the harness's service and has to succeed
        // for the teacher and signed-out rows too.
        ASSERT_TRUE(env.service().collection(collections::hrEmployees).doc("b1").set({{"schoolId", "school-b"}}));
        const auto uploaded = env.repository()->uploadEmployeeDocument(c.school, c.employee, c.title, "offer",
                                                                       "offer.pdf", "hr-1", c.bytes);
        ASSERT_FALSE(uploaded);
        EXPECT_EQ(uploaded.failure().message, c.message);
        // The record and the file are checked separately, since an upload writes both and a
        // refusal halfway could leave one behind.
        EXPECT_TRUE(env.storedDocuments().empty());
        EXPECT_TRUE(QDir(env.folder.filePath("storage")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    }
}

// "general" passes the employee check that refuses b1 above, yet the step that links the address
// fails. The caller therefore gets a failure although the file and the record are already written,
// and a repeated call must reckon with them.
TEST(HrDocumentUploads, AGeneralOwnerKeepsTheFileAndRecordAndReturnsTheFailedLink) {
    HrDocumentsHarness env;
    const auto uploaded = env.repository()->uploadEmployeeDocument(hrScreensSchool, "general", "Policy", "other",
                                                                   "policy.pdf", "hr-1", "x");
    ASSERT_FALSE(uploaded);
    ASSERT_EQ(env.storedDocuments().size(), 1u) << "the record stays";
    const FailureOr<HrDocument> record = hrDocumentFromDocument(env.storedDocuments().front(), env.clock_);
    ASSERT_TRUE(record && record->storagePath);
    EXPECT_TRUE(record->storagePath->startsWith("hr/school-a/general/"));
    EXPECT_TRUE(env.storage.getData(*record->storagePath)) << "the file stays";
}

TEST(HrDocumentUploads, AVerificationIsTheSignedInDocumentKeepersAlone) {
    // The users are wrapped in `std::optional<AppUser>` so that the three tuples have one type,
    // which the braced list needs.
    for (const auto& [name, user, allowed] :
         {std::tuple{"an HR manager", std::optional<AppUser>(hrScreensUser()), true},
          std::tuple{"an accountant", std::optional<AppUser>(hrScreensUser(UserRole::accountant, "a-1")), false},
          std::tuple{"nobody signed in", std::optional<AppUser>(), false}}) {
        SCOPED_TRACE(name);
        HrDocumentsHarness env(user);
        // Written through the service, so the record is there whoever is signed in, and starts
        // unverified to make a refused attempt visible.
        ASSERT_TRUE(
            env.service()
                .collection(collections::hrDocuments)
                .doc("d1")
                .set({{"schoolId", hrScreensSchool}, {"title", "Offer"}, {"ownerId", "e1"}, {"verified", false}}));
        const auto verified = env.repository()->verifyDocument("d1");
        EXPECT_EQ(bool(verified), allowed);
        const auto stored = env.service().collection(collections::hrDocuments).doc("d1").get();
        EXPECT_EQ(stored->get("verified").toBool(), allowed);
        if (allowed) {
            // `verifyDocument` receives only the document id, so "hr-1" can come only from the
            // signed-in user.
            EXPECT_EQ(stored->get("verifiedBy").toText(), "hr-1");
            EXPECT_TRUE(stored->get("verifiedAt").isTimestamp());
        } else {
            EXPECT_EQ(verified.failure().message, "Permission denied: hrDocumentsManage");
        }
    }
}

// Gives one string per list tile: title, subtitle lines, accessible name of the leading widget and
// button tooltips, split by " | ". A row without buttons ends in an empty part, as "Paper | offer
// · employee/e1 | Verified | verified | " does.
QStringList documentRows(const QWidget& screen) {
    QStringList rows;
    for (const ListTile* tile : screen.findChildren<ListTile*>()) {
        QStringList buttons;
        for (const QToolButton* button : tile->trailing()->findChildren<QToolButton*>())
            buttons << button->toolTip();
        rows << tile->title() + " | " + tile->subtitle().replace('\n', " | ") + " | " +
                    tile->leading()->accessibleName() + " | " + buttons.join(',');
    }
    return rows;
}

// Writes an employee document with usual values, which `fields` may replace or extend. `minutes`
// is added to the harness clock: a larger number means a newer record, which the screen lists
// higher.
void storeHrDocument(HrDocumentsHarness& env, const QString& id, DocumentMap fields, int minutes) {
    DocumentMap document{{"schoolId", hrScreensSchool},
                         {"title", id},
                         {"category", "offer"},
                         {"ownerType", "employee"},
                         {"ownerId", "e1"},
                         {"meta", DocumentMap{}},
                         {"verified", false},
                         {"createdAt", Timestamp::fromDateTime(env.clock_.now().addSecs(60 * minutes))}};
    // Runs after the defaults are in place, so a key given by the caller wins over them.
    for (const auto& [key, value] : fields)
        document.set(key, value);
    ASSERT_TRUE(env.service().collection(collections::hrDocuments).doc(id).set(document));
}

TEST(HrDocumentsScreen, ShowsEachRecordWithItsStateAndTheButtonsItTakes) {
    HrDocumentsHarness env;
    env.go("/dashboard/hr/documents");
    auto* screen = env.page<HrDocumentsScreen>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->findChild<ErpEmptyState*>());
    EXPECT_EQ(screen->findChild<ErpEmptyState*>()->title(), "No documents");

    // The file is put into storage directly, without an upload, so that a real address exists for
    // the records below.
    ASSERT_TRUE(env.storage.putData("hr/school-a/e1/x_offer.pdf", "%PDF"));
    const QString address = env.storage.downloadUrl("hr/school-a/e1/x_offer.pdf").value();
    storeHrDocument(env, "Verified upload", {{"url", address}, {"verified", true}}, 4);
    storeHrDocument(env, "Paper", {{"meta", DocumentMap{{"storage", "metadata_only"}}}}, 3);
    // Has no `url`, only `downloadUrl`; the row expected below still counts the file as attached
    // and offers Open.
    storeHrDocument(env, "Older form", {{"downloadUrl", address}}, 2);
    // An address that is present but empty still reads as "file attached", but the row gets no
    // Open button.
    storeHrDocument(env, "Empty address", {{"url", ""}, {"category", "identity"}}, 1);
    testing::drainEvents();
    // Rows come newest first, from minute 4 down to 1. Verify shows on the unverified rows, and
    // Open on those with a non-empty address.
    EXPECT_EQ(
        documentRows(*screen),
        (QStringList{"Verified upload | offer · employee/e1 | Verified · file attached | verified | Open",
                     "Paper | offer · employee/e1 | Unverified | description | Verify",
                     "Older form | offer · employee/e1 | Unverified · file attached | description | Open,Verify",
                     "Empty address | identity · employee/e1 | Unverified · file attached | description | Verify"}));

    // Both rows that offer Open hold the same address, so the check does not depend on which
    // button is found first.
    testing::hrClick(*screen->findChild<QToolButton*>("hrDocumentOpen"));
    EXPECT_EQ(env.launcher->opened.size(), 1) << "the stored file, through the launcher";
    testing::hrClick(*screen->findChild<QToolButton*>("hrDocumentVerify"));
    EXPECT_TRUE(env.service().collection(collections::hrDocuments).doc("Paper").get()->get("verified").toBool());
    // Index 1 is Paper, the second row. Once verified it loses its only button, hence the empty
    // last part.
    EXPECT_EQ(documentRows(*screen)[1], "Paper | offer · employee/e1 | Verified | verified | ");
}

TEST(HrDocumentsScreen, TheDialogUploadsAPickedFileAndDescribesAPaperOneWithoutIt) {
    HrDocumentsHarness env;
    env.storeEmployee("e2", "Vikram", "Sports");
    env.go("/dashboard/hr/documents");
    auto* screen = env.page<HrDocumentsScreen>();
    ASSERT_TRUE(screen);

    // The selector double must have its answer before the pick button is clicked.
    env.selector->answers = {env.localFile("Offer (signed).pdf", "%PDF-1.7")};
    FormDialog* dialog = screen->addDocument();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title(), "Employee document");
    EXPECT_EQ(dialog->findChild<MorvikTextField*>("hrDocumentTitle")->text(), "Offer Letter");
    EXPECT_EQ(dialog->findChild<AppDropdownField<QString>*>("hrDocumentCategory")->value(), "offer");
    auto* owner = dialog->findChild<AppDropdownField<QString>*>("hrDocumentEmployee");
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->value(), "e1") << "the first employee by name";
    // Choosing the employee who is not the default proves that the stored owner comes from the
    // field.
    owner->setValue("e2");
    auto* pick = dialog->findChild<QPushButton*>("hrDocumentPick");
    EXPECT_EQ(pick->text(), "Pick file (optional metadata-only)");
    pick->click();
    EXPECT_EQ(pick->text(), "Offer (signed).pdf");
    // Comparing with a one-element list also proves that the file dialog was asked just once.
    EXPECT_EQ(env.selector->asked, std::vector<QStringList>{documentFileExtensions()});
    dialog->button("Save")->click();
    testing::drainEvents();
    EXPECT_EQ(env.snackMessage(), "Document uploaded and linked");
    ASSERT_EQ(env.storedDocuments().size(), 1u);
    EXPECT_EQ(env.storedDocuments().front().get("ownerId").toText(), "e2");
    EXPECT_EQ(env.employeeLinks("e2").size(), 1);

    // The repository refuses empty bytes and an empty title, so this save succeeds only because
    // the dialog takes the path for a paper document instead of an upload.
    env.selector->answers = {env.localFile("blank.pdf", "")};
    dialog = screen->addDocument();
    dialog->findChild<MorvikTextField*>("hrDocumentTitle")->setText("");
    dialog->findChild<QPushButton*>("hrDocumentPick")->click();
    dialog->button("Save")->click();
    testing::drainEvents();
    ASSERT_EQ(env.storedDocuments().size(), 2u) << "zero bytes describe a paper document, with an empty title too";
    bool paper = false;
    // Finds the paper record by its meta, so the check does not rest on the order in which the
    // collection returns the two records.
    for (const DocumentSnapshot& stored : env.storedDocuments())
        if (stored.get("meta").toMap() == metadataOnlyMeta()) {
            paper = true;
            EXPECT_EQ(stored.get("title").toText(), "");
            EXPECT_FALSE(stored.contains("url"));
        }
    EXPECT_TRUE(paper);
    EXPECT_EQ(documentRows(*screen).size(), 2);
}

TEST(HrDocumentsScreen, WithoutEmployeesTheRecordIsTheGeneralOnes) {
    HrDocumentsHarness env;
    // Removes the employee that the harness constructor stored, leaving the dialog nobody to
    // offer.
    ASSERT_TRUE(env.service().collection(collections::hrEmployees).doc("e1").remove());
    env.go("/dashboard/hr/documents");
    auto* screen = env.page<HrDocumentsScreen>();
    ASSERT_TRUE(screen);
    FormDialog* dialog = screen->addDocument();
    ASSERT_TRUE(dialog);
    // The field is missing altogether, not shown empty, so code that looks it up must expect null
    // here.
    EXPECT_FALSE(dialog->findChild<AppDropdownField<QString>*>("hrDocumentEmployee"));
    dialog->button("Save")->click();
    testing::drainEvents();
    ASSERT_EQ(env.storedDocuments().size(), 1u);
    EXPECT_EQ(env.storedDocuments().front().get("ownerId").toText(), "general");
}

TEST(HrDocumentsScreen, AUserWithoutTheDocumentsSeesOnlyTheirOwn) {
    // The user id t-1 is what links this teacher to the record "Mine"; both records belong to the
    // same school, so only the owner tells them apart.
    HrDocumentsHarness env(hrScreensUser(UserRole::teacher, "t-1"));
    storeHrDocument(env, "Mine", {{"ownerId", "t-1"}}, 2);
    storeHrDocument(env, "Colleague's", {{"ownerId", "e1"}}, 1);
    env.go("/dashboard/hr/documents");
    auto* screen = env.page<HrDocumentsScreen>();
    ASSERT_TRUE(screen);
    const QStringList rows = documentRows(*screen);
    ASSERT_EQ(rows.size(), 1) << testing::hrShownTexts(*screen).join('|').toStdString();
    EXPECT_TRUE(rows.front().startsWith("Mine"));
}

TEST(HrDocumentsScreen, TheListHoldsTheNewest100) {
    HrDocumentsHarness env;
    const DocumentDatabase service = env.service();
    WriteBatch batch = service.batch();
    // Each record is one second newer than the one before, so the newest 100 of these 110 are D109
    // down to D10. As text "d99" sorts after "d109", so ordering by id would put another record
    // first.
    for (int i = 0; i < 110; ++i)
        batch.set(service.collection(collections::hrDocuments).doc(QStringLiteral("d%1").arg(i)),
                  {{"schoolId", hrScreensSchool},
                   {"title", QStringLiteral("D%1").arg(i)},
                   {"createdAt", Timestamp::fromDateTime(env.clock_.now().addSecs(i))}});
    ASSERT_TRUE(batch.commit());
    // The subscription is held in a variable so that the provider is still being watched while
    // events drain and the value is read.
    const Subscription watching = env.container().watch(hrDocumentsProvider, [](const auto&) {});
    testing::drainEvents();
    // Kept in a local because `valueOrNull` returns a pointer, which must not outlive the value it
    // points into.
    const AsyncValue<std::vector<HrDocument>> read = env.container().read(hrDocumentsProvider);
    const auto* documents = read.valueOrNull();
    ASSERT_TRUE(documents);
    ASSERT_EQ(documents->size(), 100u);
    EXPECT_EQ(documents->front().title, "D109");
}

} // namespace
} // namespace morvik
