/*
 * Shows the document listing as cards, filtered here by the route's category and favourite flag.
 * The screen watches the listing provider and redraws everything from its current value on a
 * change, so it keeps no documents of its own. A click on a star goes to the repository and then
 * invalidates the listing, whose new value comes back through the same watch. The view button
 * leaves for the preview address of the card's document.
 */
#include "app/features/documents/presentation/screens/document_list_screen.h"

#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/core/utils/number_text.h"
#include "app/features/documents/presentation/document_paths.h"
#include "app/features/documents/presentation/document_providers.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// A fixed colour, while the other colours of a card come from the active theme.
const QColor favoriteAmber(0xFF, 0xC1, 0x07);

QLabel* documentListLabel(const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// Divides by 1,048,576, the megabyte of the upload limit, so both agree on a file's size:
// 1,572,864 bytes of category "General" read "General | 1.50 MB".
QString documentCategoryAndSize(const DocumentFile& document) {
    return document.category + QStringLiteral(" | ") +
           fixedText(static_cast<double>(document.sizeBytes) / 1048576.0, 2) + QStringLiteral(" MB");
}

// The content slot must exist before the watch is set and the first render runs, since render()
// fills it.
DocumentListScreen::DocumentListScreen(ProviderContainer& container, std::optional<QString> category,
                                       bool favoritesOnly, QWidget* parent)
    : QWidget(parent), scope_(container), category_(std::move(category)), favoritesOnly_(favoritesOnly) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    content_ = new ContentSlot;
    scaffold->column()->addWidget(content_, 1);
    scope_.watch(documentListProvider, [this](const auto&) { render(); });
    render();
}

// Reads the provider again instead of taking the value handed to the watcher, so the first drawing
// and the later ones share one path. The loaded case goes to buildList.
void DocumentListScreen::render() {
    showAsyncContent(
        *content_, scope_.container().read(documentListProvider),
        [this](const std::vector<DocumentFile>& documents) { return buildList(documents); },
        FailureDisplay::kindAndMessage);
}

// Both filters must pass: with category "General" and favourites on, a "General" document without
// a star is left out. The category is compared exactly, including case, and the order of the
// listing is kept.
QWidget* DocumentListScreen::buildList(const std::vector<DocumentFile>& documents) {
    std::vector<const DocumentFile*> shown;
    for (const DocumentFile& document : documents) {
        if (category_ && document.category != *category_) continue;
        if (favoritesOnly_ && !document.isFavorite) continue;
        // Pointers into the caller's vector avoid copying the documents; they are good only during
        // this call, so no widget or handler may keep one.
        shown.push_back(&document);
    }
    // Also reached when there are documents but the filters leave none.
    if (shown.empty()) return centredMessage(QStringLiteral("No documents found."));
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const DocumentFile* document : shown)
        column->addWidget(buildCard(*document));
    // Takes up the spare height, so a few cards stay at the top instead of spreading out.
    column->addStretch();
    return list;
}

QWidget* DocumentListScreen::buildCard(const DocumentFile& document) {
    const ColorScheme& colors = ActiveTheme::data().colors;
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* icon = new QLabel;
    // Only "PDF" has its own icon; other types, images included, share the general one. The pixel
    // ratio keeps the icon sharp on dense displays.
    icon->setPixmap(MaterialIcons::pixmap(document.fileType == QLatin1String("PDF") ? QStringLiteral("picture_as_pdf")
                                                                                    : QStringLiteral("description"),
                                          28, colors.primary, devicePixelRatioF()));
    row->addWidget(icon);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    QLabel* title = documentListLabel(document.title, "documentTitle");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    text->addWidget(title);
    text->addWidget(documentListLabel(documentCategoryAndSize(document), "documentDetails"));
    // The date is that of the desk's time zone: an upload at 23:30 UTC shows the next day where
    // the clock is an hour ahead.
    text->addWidget(documentListLabel(QStringLiteral("Uploaded: ") +
                                          document.uploadedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")),
                                      "documentUploaded"));
    row->addLayout(text, 1);

    QToolButton* star = iconToolButton(document.isFavorite ? QStringLiteral("star") : QStringLiteral("star_border"),
                                       QStringLiteral("Favorite"), QStringLiteral("favoriteButton"),
                                       document.isFavorite ? favoriteAmber : colors.onSurfaceVariant);
    // The handler holds its own copy of the id, because the document belongs to a listing that may
    // be replaced before the click.
    connect(star, &QToolButton::clicked, this, [this, id = document.id] { toggleFavorite(id); });
    row->addWidget(star);
    QToolButton* view = iconToolButton(QStringLiteral("visibility"), QStringLiteral("View"),
                                       QStringLiteral("viewButton"), colors.primary);
    connect(view, &QToolButton::clicked, this,
            [this, id = document.id] { scope_.container().read(appRouterProvider)->go(DocumentPaths::preview + id); });
    row->addWidget(view);

    auto* card = new MorvikCard(body);
    card->setAccessibleName(document.title);
    return card;
}

void DocumentListScreen::toggleFavorite(const QString& id) {
    ProviderContainer& container = scope_.container();
    const std::shared_ptr<DocumentRepository> repository = container.read(documentRepositoryProvider);
    if (!repository) return;
    // A failed toggle is not reported: the list read again shows the mark as it is stored.
    (void)repository->toggleFavorite(id);
    // Invalidated whether or not the toggle succeeded; the star is not changed by hand, so it can
    // only show what the new listing says.
    container.invalidate(documentListProvider);
}

} // namespace morvik
