/*
 * Builds the whole page in the constructor: a scaffold fills this widget, and its column takes the
 * heading, one holder for the cards and a closing stretch. Inside the holder a flow layout gets a
 * card for each report, in the order given. No report is kept afterwards, so other reports need a
 * new page.
 */
#include "app/core/presentation/widgets/static_report_cards.h"

#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/figure_label.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/theme/active_theme.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

StaticReportCards::StaticReportCards(const std::vector<StaticReportCard>& cards, QWidget* parent) : QWidget(parent) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addWidget(sectionHeading(QStringLiteral("Reports"), 20));
    auto* holder = new QWidget;
    auto* flow = new FlowLayout(16, holder);
    for (const StaticReportCard& report : cards) {
        auto* body = new QWidget;
        auto* stack = new QVBoxLayout(body);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(iconLabel(QStringLiteral("bar_chart"), 32, ActiveTheme::data().colors.primary));
        stack->addWidget(sectionHeading(report.title, 14));
        QLabel* description = mutedCaption(report.description);
        // The card's width is fixed, so a long description has to grow downwards.
        description->setWordWrap(true);
        stack->addWidget(description);
        auto* card = new MorvikCard(body);
        card->setFixedWidth(cardWidth);
        flow->addWidget(card);
    }
    scaffold->column()->addWidget(holder);
    // Takes up the spare height, so a few cards stay at the top.
    scaffold->column()->addStretch();
}

} // namespace morvik
