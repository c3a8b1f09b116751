/*
 * Shows a set of report cards and fills three of them with figures worked out from the loan list.
 * The constructor builds the cards once and keeps the detail labels of the issued, overdue and
 * fine cards; after that `renderFigures` changes nothing but the text of those labels. It runs at
 * the end of construction and again when the watched loans change, taking the list and the clock
 * from the container on each run, so no figure is stored between runs.
 */
#include "app/features/library/presentation/library_reports_screen.h"

#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/features/library/domain/library_engine.h"
#include "app/core/utils/money_text.h"
#include "app/features/library/presentation/library_figures.h"
#include "app/features/library/presentation/library_providers.h"
#include "morvik/platform/clock.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// A report card: the blue pie-chart icon, the bold title and the small grey line, which it returns.
QLabel* libraryReportCard(QLayout& row, const QString& title, const QString& line) {
    const AppThemeData& theme = ActiveTheme::data();
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("libraryReportCard"));
    // Lets a plain widget paint the background and border that its style sheet gives it.
    card->setAttribute(Qt::WA_StyledBackground, true);
    card->setFixedWidth(LibraryReportsScreen::cardWidth);
    // The id selector keeps the frame on the card itself; a rule without it would pass down to the
    // labels inside.
    card->setStyleSheet(QStringLiteral("#libraryReportCard { background: %1; border: 1px solid %2; "
                                       "border-radius: 12px; }")
                            .arg(theme.colors.surface.name(), theme.colors.outlineVariant.name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(6);
    column->addWidget(iconLabel(QStringLiteral("pie_chart"), 32, QColor(0x1E, 0x88, 0xE5)));
    auto* heading = new QLabel(title);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    auto* detail = new QLabel(line);
    QFont small = detail->font();
    small.setPixelSize(12);
    detail->setFont(small);
    detail->setStyleSheet(QStringLiteral("color: %1;").arg(theme.mutedText().name()));
    column->addWidget(detail);
    row.addWidget(card);
    return detail;
}

} // namespace

LibraryReportsScreen::LibraryReportsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container) {
    setObjectName(QStringLiteral("libraryReportsScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(16);
    column->addWidget(sectionHeading(QStringLiteral("Reports"), 20));
    auto* cards = new QWidget;
    auto* flow = new FlowLayout(16, cards);
    flow->setContentsMargins(0, 0, 0, 0);
    issued_ = libraryReportCard(*flow, QStringLiteral("Books Issued"), QString());
    overdue_ = libraryReportCard(*flow, QStringLiteral("Overdue Books"), QString());
    fine_ = libraryReportCard(*flow, QStringLiteral("Fine Collection"), QString());
    // The line of this card is fixed text, so the returned label is not kept.
    libraryReportCard(*flow, QStringLiteral("Most Issued Books"), QStringLiteral("View popular books"));
    column->addWidget(cards);
    column->addStretch();

    // The value passed in is not used: `renderFigures` reads the provider itself, so the first
    // drawing and the later ones take the same path. The three labels must exist before either can
    // run.
    scope_.watch(transactionsProvider, [this](const AsyncValue<std::vector<BookTransaction>>&) { renderFigures(); });
    renderFigures();
}

void LibraryReportsScreen::renderFigures() {
    const AsyncValue<std::vector<BookTransaction>> state = container_.read(transactionsProvider);
    const std::vector<BookTransaction> none;
    // `loans` refers to the list inside `state` or to `none`, so both are named locals that last
    // until the final line is set.
    const std::vector<BookTransaction>& loans = libraryLoaded(state) ? *libraryLoaded(state) : none;
    // Overdue is judged by the clock at this run: a loan that falls due while the list stays
    // unchanged is counted at the next run.
    const LibraryEngine engine(*container_.read(clockProvider));
    issued_->setText(QStringLiteral("Currently %1 issued").arg(issuedLoanCount(loans)));
    overdue_->setText(QStringLiteral("%1 books overdue").arg(engine.overdue(loans).size()));
    fine_->setText(QStringLiteral("Total %1 collected").arg(moneyText(collectedFines(loans))));
}

} // namespace morvik
