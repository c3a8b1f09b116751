/*
 * Collects a file, a title, a category and an optional kind, and hands them to the repository as
 * one upload. The route can preset the category and kind, and its owner id is passed on unseen.
 * Picking a file checks that it opens and fits the limit before it is kept; uploading then needs a
 * signed-in user, a kept file and a repository. The busy flag spans the time until the answer
 * arrives, which either shows the failure or refreshes the listing and opens the new document's
 * preview.
 */
#include "app/features/documents/presentation/screens/document_upload_screen.h"

#include "app/core/async/future_outcome.h"
#include "app/core/files/stored_files.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/labelled_choice.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/session/session_providers.h"
#include "app/core/utils/number_text.h"
#include "app/features/documents/presentation/document_paths.h"
#include "app/features/documents/presentation/document_providers.h"

#include <QtCore/QFile>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

const QString noDocumentKind = QStringLiteral("— Optional —");

// Shows `value` chosen in `choice`; a value the list does not hold shows no selection.
void selectDocumentChoice(QComboBox& choice, const std::optional<QString>& value, int none) {
    // findText answers -1 for a text it does not hold, and index -1 clears the combo box; `none`
    // is the index used when there is no value at all.
    choice.setCurrentIndex(value ? choice.findText(*value) : none);
}

} // namespace

// Goes by what follows the last dot, so "report.v2.pdf" gives "application/pdf". Endings not
// listed give none, and the upload then carries no content type.
std::optional<QString> documentContentTypeOf(const QString& fileName) {
    const QString extension = fileName.section(QLatin1Char('.'), -1);
    if (extension == QLatin1String("pdf")) return QStringLiteral("application/pdf");
    if (extension == QLatin1String("png")) return QStringLiteral("image/png");
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg")) return QStringLiteral("image/jpeg");
    return std::nullopt;
}

// Starts category_ and kind_ from the route, with "General" when it names no category. A route
// value that its list does not hold shows no selection but is still what gets uploaded, until the
// user chooses another.
DocumentUploadScreen::DocumentUploadScreen(ProviderContainer& container, std::optional<QString> category,
                                           std::optional<QString> kind, std::optional<QString> ownerId, QWidget* parent)
    : QWidget(parent), scope_(container), routeCategory_(std::move(category)), routeKind_(std::move(kind)),
      ownerId_(std::move(ownerId)), category_(routeCategory_.value_or(QStringLiteral("General"))), kind_(routeKind_) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(12);
    column->addWidget(sectionHeading(QStringLiteral("Upload Document"), 22));

    title_ = new MorvikTextField({.label = QStringLiteral("Title")});
    title_->setObjectName(QStringLiteral("documentTitle"));
    column->addWidget(title_);

    auto* categoryBox = new LabelledChoice(QStringLiteral("Category"));
    categoryChoice_ = categoryBox->comboBox();
    categoryChoice_->setObjectName(QStringLiteral("documentCategory"));
    categoryChoice_->addItems(categories);
    selectDocumentChoice(*categoryChoice_, category_, -1);
    // `activated` fires for the user's choices and not for an index set by code, so the
    // preselection above cannot overwrite the route's value.
    connect(categoryChoice_, &QComboBox::activated, this, [this](int index) {
        const QString chosen = categoryChoice_->itemText(index);
        category_ = chosen.isEmpty() ? QStringLiteral("General") : chosen;
    });
    column->addWidget(categoryBox);

    auto* kindBox = new LabelledChoice(QStringLiteral("Document type"));
    kindChoice_ = kindBox->comboBox();
    kindChoice_->setObjectName(QStringLiteral("documentKind"));
    // The "no kind" entry must stay first: the preselection uses index 0 for it, and the handler
    // below reads index 0 as no kind.
    kindChoice_->addItem(noDocumentKind);
    kindChoice_->addItems(kinds);
    selectDocumentChoice(*kindChoice_, kind_, 0);
    connect(kindChoice_, &QComboBox::activated, this,
            [this](int index) { kind_ = index <= 0 ? std::nullopt : std::optional(kindChoice_->itemText(index)); });
    column->addWidget(kindBox);

    chooseFile_ = new IconPushButton(ButtonKind::outlined, QStringLiteral("attach_file"), QStringLiteral("Choose file"),
                                     [this] { pickFile(); });
    chooseFile_->setObjectName(QStringLiteral("chooseFile"));
    column->addWidget(chooseFile_, 0, Qt::AlignLeft);
    size_ = new QLabel;
    size_->setObjectName(QStringLiteral("documentSize"));
    size_->hide();
    column->addWidget(size_);
    column->addStretch();

    uploadButton_ =
        new FilledIconButton(QStringLiteral("cloud_upload"), QStringLiteral("Upload"), [this] { upload(); });
    uploadButton_->setObjectName(QStringLiteral("uploadDocument"));
    scaffold->addFloatingButton(uploadButton_);
}

// The file is kept only after every check has passed, so a cancelled dialog, an unreadable file or
// one over the limit leaves an earlier pick in place.
void DocumentUploadScreen::pickFile() {
    // Qualified because this method has the same name and would hide the free function.
    const std::optional<SelectedFile> picked = morvik::pickFile(scope_.container(), fileExtensions);
    if (!picked) return;
    // Opened to learn it can be read, not read: the upload reads it off the event loop.
    QFile file(picked->path);
    if (!file.open(QIODevice::ReadOnly)) {
        showSnackBar(*this, QStringLiteral("Cannot read %1: %2").arg(picked->name, file.errorString()));
        return;
    }
    // Tells the user at once instead of after pressing Upload. The upload gets the limit as well,
    // read anew, since the setting or the file may change in between.
    if (auto tooLarge = readDocumentUploadLimit(scope_.container()).refusalOf(file.size())) {
        showSnackBar(*this, *tooLarge);
        return;
    }
    file_ = PickedFile{picked->name, picked->path, file.size()};
    // Only a blank title is filled in; one the user typed is kept.
    if (title_->text().trimmed().isEmpty()) title_->setText(picked->name);
    showFile();
}

// Needs file_ to be set, as pickFile() does just before the call. A file of 1,536 bytes shows
// "Size: 1.5 KB".
void DocumentUploadScreen::showFile() {
    chooseFile_->setText(file_->name);
    size_->setText(QStringLiteral("Size: ") + fixedText(static_cast<double>(file_->size) / 1024.0, 1) +
                   QStringLiteral(" KB"));
    size_->show();
}

// Keeps the flag and the button in step: the flag stops a second upload() however it is called,
// and the disabled button shows why.
void DocumentUploadScreen::setBusy(bool busy) {
    busy_ = busy;
    uploadButton_->setText(busy ? QStringLiteral("Uploading…") : QStringLiteral("Upload"));
    uploadButton_->setEnabled(!busy);
}

// Every check comes before the busy state is set, so an early return cannot leave the button
// disabled.
void DocumentUploadScreen::upload() {
    if (busy_) return;
    ProviderContainer& container = scope_.container();
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    if (!user) return;
    if (!file_) {
        showSnackBar(*this, QStringLiteral("Pick a file first"));
        return;
    }
    const std::shared_ptr<DocumentRepository> repository = container.read(documentRepositoryProvider);
    if (!repository) {
        showSnackBar(*this, documentDatabaseUnavailable().message);
        return;
    }
    const QString typed = title_->text().trimmed();
    setBusy(true);
    // The title falls back to the file's name when only spaces were typed, and the uploader is
    // recorded by the user's uid.
    const QFuture<FailureOr<DocumentFile>> uploading =
        repository->uploadDocument({.localFile = file_->path,
                                    .limit = readDocumentUploadLimit(container),
                                    .fileName = file_->name,
                                    .title = typed.isEmpty() ? file_->name : typed,
                                    .category = category_,
                                    .documentKind = kind_,
                                    .ownerId = ownerId_,
                                    .contentType = documentContentTypeOf(file_->name),
                                    .uploadedBy = user->uid});
    whenFinished<FailureOr<DocumentFile>>(uploading, this, [this](const QFuture<FailureOr<DocumentFile>>& done) {
        // Cleared first, for both outcomes; after a failure the file and the fields are still
        // there, so pressing Upload tries again.
        setBusy(false);
        const FailureOr<DocumentFile> uploaded = futureAnswer(done);
        if (!uploaded) {
            showSnackBar(*this, uploaded.failure().message);
            return;
        }
        ProviderContainer& current = scope_.container();
        // The listing was read before this document existed, so it has to be read again to include
        // it.
        current.invalidate(documentListProvider);
        // On the window, so the message outlasts this page.
        showSnackBar(*this, QStringLiteral("Document uploaded"));
        // Last, since leaving may remove this page; the id comes from the stored document, as the
        // form has none of its own.
        current.read(appRouterProvider)->go(DocumentPaths::preview + uploaded->id);
    });
}

} // namespace morvik
