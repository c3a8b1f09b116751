/*
 * Builds the library's landing page once, in the constructor, and afterwards only rewrites the
 * text of three labels. Each action card holds a callback that asks the router for its location
 * when pressed. The tiles follow two providers, the books and the loans, and a change in either
 * runs the same renderFigures. That method ignores which list changed and reads both states again,
 * so it can be called at any time once the labels exist.
 */
#include "app/features/library/presentation/library_dashboard_screen.h"

#include "app/core/presentation/primary_container_tile.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/library/presentation/library_action_card.h"
#include "app/core/utils/money_text.h"
#include "app/features/library/presentation/library_figures.h"
#include "app/features/library/presentation/library_paths.h"
#include "app/features/library/presentation/library_providers.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// A stat tile: the figure in large bold type over its label, in `color` on a light tint of it.
QLabel* libraryStatTile(QLayout& row, const QString& label, const QColor& color, const QString& name) {
    auto* tile = new QWidget;
    // The suffix keeps the tile's object name apart from the figure's, so the style sheet's id
    // selector hits the tile alone and the label can still be found by `name`.
    tile->setObjectName(name + QStringLiteral("Tile"));
    tile->setAttribute(Qt::WA_StyledBackground, true);
    tile->setFixedWidth(LibraryDashboardScreen::statTileWidth);
    QColor tint = color;
    // HexArgb below is needed to keep this alpha, as the default colour name drops it; 0.12 of
    // full opacity is about 30 of 255.
    tint.setAlphaF(0.12);
    // The id selector confines the tinted background and rounded corners to the tile, while the
    // QLabel rule gives both texts the undiluted colour.
    tile->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 12px; } QLabel { color: %3; }")
                            .arg(tile->objectName(), tint.name(QColor::HexArgb), color.name()));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(4);
    auto* figure = new QLabel(QStringLiteral("0"));
    figure->setObjectName(name);
    QFont large = figure->font();
    large.setPixelSize(28);
    large.setBold(true);
    figure->setFont(large);
    column->addWidget(figure);
    column->addWidget(new QLabel(label));
    row.addWidget(tile);
    // The caller borrows this pointer: the tile owns the label through its layout.
    return figure;
}

} // namespace

LibraryDashboardScreen::LibraryDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container) {
    setObjectName(QStringLiteral("libraryDashboardScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(16);

    auto* cards = new QWidget;
    auto* cardFlow = new FlowLayout(16, cards);
    cardFlow->setContentsMargins(0, 0, 0, 0);
    // Makes one callback per card. The location is captured by value because the loop's binding is
    // gone by the time of a click, and the router is read at that moment, not when the page is
    // built.
    const auto goTo = [this](const QString& location) {
        return [this, location] { container_.read(appRouterProvider)->go(location); };
    };
    // The order here is both the order on screen and the order of actionCards().
    for (const auto& [title, icon, location] :
         {std::tuple{QStringLiteral("Books Directory"), QStringLiteral("menu_book"), LibraryPaths::books},
          std::tuple{QStringLiteral("Issue / Return Book"), QStringLiteral("swap_horiz"), LibraryPaths::issueReturn},
          std::tuple{QStringLiteral("Workflow Engine"), QStringLiteral("auto_stories"), LibraryPaths::workflow},
          std::tuple{QStringLiteral("Library Reports"), QStringLiteral("analytics"), LibraryPaths::reports}}) {
        cards_.push_back(libraryActionCard(title, icon, goTo(location)));
        cardFlow->addWidget(cards_.back());
    }
    column->addWidget(cards);

    column->addWidget(sectionHeading(QStringLiteral("Overview"), 18));
    auto* tiles = new QWidget;
    auto* tileFlow = new FlowLayout(16, tiles);
    tileFlow->setContentsMargins(0, 0, 0, 0);
    totalBooks_ = libraryStatTile(*tileFlow, QStringLiteral("Total Books"), QColor(0x1E, 0x88, 0xE5),
                                  QStringLiteral("libraryTotalBooks"));
    issuedBooks_ = libraryStatTile(*tileFlow, QStringLiteral("Issued Books"), QColor(0xFB, 0x8C, 0x00),
                                   QStringLiteral("libraryIssuedBooks"));
    fineCollected_ = libraryStatTile(*tileFlow, QStringLiteral("Total Fine Collected"), QColor(0x43, 0xA0, 0x47),
                                     QStringLiteral("libraryFineCollected"));
    column->addWidget(tiles);
    // Takes up the spare height, so the cards and tiles stay at the top.
    column->addStretch();

    // The watchers write to the three labels, so they are registered only after the tiles exist.
    // The direct call that follows fills the figures without waiting for a list to change.
    scope_.watch(booksProvider, [this](const AsyncValue<std::vector<Book>>&) { renderFigures(); });
    scope_.watch(transactionsProvider, [this](const AsyncValue<std::vector<BookTransaction>>&) { renderFigures(); });
    renderFigures();
}

void LibraryDashboardScreen::renderFigures() {
    // Both states are kept in named locals because the pointers taken from them below are used
    // until the last figure is written.
    const AsyncValue<std::vector<Book>> books = container_.read(booksProvider);
    const AsyncValue<std::vector<BookTransaction>> loans = container_.read(transactionsProvider);
    const std::vector<Book>* loadedBooks = libraryLoaded(books);
    const std::vector<BookTransaction>* loadedLoans = libraryLoaded(loans);
    // Each list is judged alone: with 120 books loaded and the loans still loading, the tiles show
    // 120, 0 and a zero amount.
    totalBooks_->setText(QString::number(loadedBooks ? loadedBooks->size() : 0));
    // Counts by the exact status, so an "Overdue" loan is not in this figure although isListedOpen
    // accepts it.
    issuedBooks_->setText(QString::number(loadedLoans ? issuedLoanCount(*loadedLoans) : 0));
    fineCollected_->setText(moneyText(loadedLoans ? collectedFines(*loadedLoans) : Money()));
}

} // namespace morvik
