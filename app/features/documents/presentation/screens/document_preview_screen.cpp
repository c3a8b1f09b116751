/*
 * Shows one document and lets the user open or delete its file. Loading goes through the
 * repository and leaves either a document or an error text, and render() picks the content from
 * that state. A stored image is drawn in the page, while other files get a card that points to the
 * open button. Deleting asks first, then removes the document by its id, refreshes the listing and
 * leaves the screen.
 */
#include "app/features/documents/presentation/screens/document_preview_screen.h"

#include "app/core/files/stored_files.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/core/utils/number_text.h"
#include "app/features/documents/presentation/document_paths.h"
#include "app/features/documents/presentation/document_providers.h"
#include "morvik/platform/file_storage.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// One decimal of 1,024 bytes: 2,560 bytes read "2.5 KB".
QString documentKilobytes(qint64 bytes) {
    return fixedText(static_cast<double>(bytes) / 1024.0, 1) + QStringLiteral(" KB");
}

// The picture scaled to at most `width` across, with rounded corners.
QPixmap roundedDocumentImage(const QPixmap& picture, int width) {
    // Only shrinks, keeping the proportions: at a width of 560 a picture of 1120 by 800 becomes
    // 560 by 400, and one 300 wide stays as it is, so small pictures are not blurred.
    const QPixmap scaled = picture.width() > width ? picture.scaledToWidth(width, Qt::SmoothTransformation) : picture;
    QPixmap rounded(scaled.size());
    // A new pixmap's pixels are undefined, and the corners outside the clip are not painted, so
    // they must be made transparent first.
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rounded.rect()), 12, 12);
    // Has to be set before the picture is drawn, since a clip affects only later painting.
    painter.setClipPath(clip);
    painter.drawPixmap(0, 0, scaled);
    return rounded;
}

} // namespace

// load() comes last because it renders at once and needs the content slot in place.
DocumentPreviewScreen::DocumentPreviewScreen(ProviderContainer& container, QString documentId, QWidget* parent)
    : QWidget(parent), scope_(container), documentId_(std::move(documentId)) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    content_ = new ContentSlot;
    scaffold->column()->addWidget(content_, 1);
    scaffold->addFloatingButton(
        new FilledIconButton(QStringLiteral("open_in_new"), QStringLiteral("Open / Download"), [this] { open(); }));
    auto* remove = new FilledIconButton(QStringLiteral("delete"), QStringLiteral("Delete"), [this] { askToDelete(); });
    remove->setObjectName(QStringLiteral("deleteDocument"));
    // The theme's error colours are written into the style as text when the screen is built, which
    // sets this button apart from the open button beside it.
    remove->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                              .arg(ActiveTheme::data().colors.error.name(), ActiveTheme::data().colors.onError.name()));
    scaffold->addFloatingButton(remove);
    load();
}

// Brings the screen from loading to either a document or an error, with a render at both ends.
// Without a repository the same error path is taken, with the message of the unavailable database.
void DocumentPreviewScreen::load() {
    loading_ = true;
    // render() puts an error before a document, so an old error would hide a newly loaded one.
    error_.reset();
    render();
    const std::shared_ptr<DocumentRepository> repository = scope_.container().read(documentRepositoryProvider);
    const FailureOr<DocumentFile> loaded =
        repository ? repository->getDocumentById(documentId_) : FailureOr<DocumentFile>(documentDatabaseUnavailable());
    if (loaded)
        document_ = *loaded;
    else
        error_ = loaded.failure().message;
    // Must be cleared before the second render, which would otherwise draw the busy indicator
    // again.
    loading_ = false;
    render();
}

// The order of the tests is the rule: loading hides an error, and an error hides a document.
void DocumentPreviewScreen::render() {
    if (loading_)
        content_->setContent(centredBusyIndicator());
    else if (error_)
        content_->setContent(centredMessage(*error_));
    else if (document_)
        content_->setContent(buildDocument(*document_));
}

QWidget* DocumentPreviewScreen::buildDocument(const DocumentFile& document) {
    const ColorScheme& colors = ActiveTheme::data().colors;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(sectionHeading(document.title, 22));

    auto* chips = new QWidget;
    auto* flow = new FlowLayout(8, chips);
    flow->setContentsMargins(0, 0, 0, 0);
    QStringList labels{document.category, document.fileType};
    // The kind is optional and gets no badge when absent, so the row has three or four badges, the
    // size last.
    if (document.documentKind) labels << *document.documentKind;
    labels << documentKilobytes(document.sizeBytes);
    for (const QString& label : labels)
        flow->addWidget(new ErpStatusBadge(label, ErpBadgeStatus::info, ErpBadgeSize::medium));
    column->addWidget(chips);

    // An address that is missing and one that is empty both count as no file attached.
    const bool hasAddress = document.downloadUrl && !document.downloadUrl->isEmpty();
    // An image without an address falls to the card below, so buildImage gets an address that is
    // not empty.
    if (document.fileType == QLatin1String("Image") && hasAddress) {
        column->addWidget(buildImage(*document.downloadUrl));
    } else {
        auto* body = new QWidget;
        auto* row = new QVBoxLayout(body);
        auto* icon = new QLabel;
        icon->setPixmap(MaterialIcons::pixmap(document.fileType == QLatin1String("PDF")
                                                  ? QStringLiteral("picture_as_pdf")
                                                  : QStringLiteral("description"),
                                              48, colors.primary, devicePixelRatioF()));
        row->addWidget(icon, 0, Qt::AlignHCenter);
        // With an address the type ends the sentence, as in "Use Open / Download to view this
        // PDF."; without one the card says that there is only metadata.
        auto* text = new QLabel(hasAddress ? QStringLiteral("Use Open / Download to view this ") + document.fileType +
                                                 QStringLiteral(".")
                                           : QStringLiteral("No file attached (metadata only)."));
        text->setObjectName(QStringLiteral("documentHint"));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignHCenter);
        row->addWidget(text);
        column->addWidget(new MorvikCard(body));
    }
    column->addStretch();
    return page;
}

// The image of a stored file, fetched into this desk's copies; an address the storage does not hold (or
// cannot give) shows no picture.
QWidget* DocumentPreviewScreen::buildImage(const QString& address) {
    auto* image = new QLabel;
    image->setObjectName(QStringLiteral("documentImage"));
    FileStorage* storage = scope_.container().read(fileStorageProvider);
    // Having no storage is put as a failed result, so it ends in the same "Preview unavailable" as
    // a file that cannot be fetched.
    const auto local = storage ? storage->localFileOf(address)
                               : PlatformResult<QString>(PlatformError(errorCodes::unavailable, QString()));
    QPixmap picture;
    // The result is tested before its path is used, and a file that Qt cannot decode as a picture
    // fails the load.
    if (local && picture.load(*local) && !picture.isNull()) {
        image->setPixmap(roundedDocumentImage(picture, 560));
        image->setAccessibleName(QStringLiteral("Image"));
    } else {
        image->setText(QStringLiteral("Preview unavailable"));
    }
    return image;
}

void DocumentPreviewScreen::open() {
    // Nothing to open while no document is held, as after a failed load; the button itself stays
    // visible.
    if (!document_) return;
    if (!document_->downloadUrl || document_->downloadUrl->isEmpty()) {
        showSnackBar(*this, QStringLiteral("No download URL available"));
        return;
    }
    if (openStoredFile(scope_.container(), *document_->downloadUrl))
        showSnackBar(*this, QStringLiteral("Could not open document URL"));
}

// The question can come up even when the document did not load: its title is then empty, and the
// deletion still works from the id of the route.
void DocumentPreviewScreen::askToDelete() {
    ConfirmDialog::ask(*this,
                       {.title = QStringLiteral("Delete document?"),
                        .message = QStringLiteral("Delete \"") + (document_ ? document_->title : QString()) +
                                   QStringLiteral("\"? This removes the file from Storage and metadata."),
                        .confirmLabel = QStringLiteral("Delete"),
                        .destructive = true},
                       [this](bool confirmed) {
                           if (confirmed) deleteDocument();
                       });
}

void DocumentPreviewScreen::deleteDocument() {
    ProviderContainer& container = scope_.container();
    const std::shared_ptr<DocumentRepository> repository = container.read(documentRepositoryProvider);
    const FailureOr<void> deleted =
        repository ? repository->deleteDocument(documentId_) : FailureOr<void>(documentDatabaseUnavailable());
    // On a failure the screen stays open with its document, so the user can try again.
    if (!deleted) {
        showSnackBar(*this, deleted.failure().message);
        return;
    }
    // Done only after a successful deletion, so that the list no longer shows the document from an
    // earlier reading.
    container.invalidate(documentListProvider);
    // The message is given this screen as its anchor, so it comes before the navigation that may
    // remove the screen.
    showSnackBar(*this, QStringLiteral("Document deleted"));
    AppRouter& router = *container.read(appRouterProvider);
    // Going back returns the user to where they came from; when the router has nothing to pop, the
    // list is opened instead.
    if (!router.pop()) router.go(DocumentPaths::list);
}

} // namespace morvik
