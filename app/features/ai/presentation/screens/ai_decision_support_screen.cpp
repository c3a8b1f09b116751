/*
 * Presents the decision-support snapshot in five tabs beneath a header with the disclaimer, the
 * school and the tab chips. tab_ is the one record of the selection: selectTab() sets it,
 * renderHeader() brings the chips in line with it and renderBody() draws the matching part of the
 * snapshot. A change of school redraws the header, while a change of the snapshot redraws the
 * body. The first four tabs build their content anew in a slot; the question panel is a single
 * lasting widget below the slot that is shown or hidden.
 */
#include "app/features/ai/presentation/screens/ai_decision_support_screen.h"

#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/plain_scroll_area.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/filter_chip.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/features/ai/presentation/ai_decision_support_providers.h"
#include "app/features/ai/presentation/ai_module_routes.h"
#include "app/features/ai/presentation/widgets/advisory_card.h"
#include "app/features/ai/presentation/widgets/ai_card_parts.h"
#include "app/features/ai/presentation/widgets/nl_panel.h"
#include "app/features/ai/presentation/widgets/sliiver_pad.h"
#include "app/features/ai/presentation/widgets/summaries_panel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

namespace {

// The position in this list is the tab number: it is what a chip passes to selectTab() and what
// the switch in renderBody() tests. A new tab therefore needs its label, its case and the index
// below changed together.
const char* const decisionSupportTabs[] = {"Insights", "Recommendations", "Risks", "Summaries", "NL Report"};
// Index of the last label and also the upper bound in selectTab().
constexpr int decisionSupportNlTab = 4;

// Makes one card per item in the order given; an empty list yields an empty column without a
// message.
QWidget* decisionSupportCards(const std::vector<AiAdvisoryItem>& items, ProviderContainer& container) {
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (const AiAdvisoryItem& item : items)
        column->addWidget(
            new AdvisoryCard(item, [&container](const QString& route) { openAiModule(container, route); }));
    return list;
}

} // namespace

AiDecisionSupportScreen::AiDecisionSupportScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), schoolLine_(aiCardText({}, TextRole::bodyMedium, false, true)),
      body_(new ContentSlot),
      nl_(new NlPanel(
          [this](const QString& question) -> std::optional<AiAdvisoryItem> {
              // The snapshot is read when a question is asked, so an answer rests on the figures
              // loaded at that moment and not on those from when the panel was made. While there
              // is no value the panel gets no answer.
              const AsyncValue<AiDecisionSupportSnapshot> shown =
                  scope_.container().read(aiDecisionSupportSnapshotProvider);
              if (!shown.hasValue()) return std::nullopt;
              return aiDecisionSupportEngine.answerNaturalLanguage(question, shown.value().bundle);
          },
          [&container](const QString& route) { openAiModule(container, route); })) {
    setObjectName(QStringLiteral("aiDecisionSupportScreen"));

    auto* header = new QWidget;
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(12);
    headerColumn->addWidget(aiCardText(QStringLiteral("AI Decision Support"), TextRole::headlineSmall, true));
    QLabel* disclaimer = aiCardText(aiAdvisoryDisclaimer(), TextRole::bodySmall);
    disclaimer->setObjectName(QStringLiteral("decisionSupportDisclaimer"));
    headerColumn->addWidget(new MorvikCard(disclaimer, {.highlighted = true}));
    schoolLine_->setObjectName(QStringLiteral("decisionSupportSchool"));
    headerColumn->addWidget(schoolLine_);

    auto* chipRow = new QWidget;
    auto* chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(0, 0, 0, 4);
    chips->setSpacing(8);
    for (int i = 0; i < int(std::size(decisionSupportTabs)); ++i) {
        QPushButton* chip = filterChip(QString::fromLatin1(decisionSupportTabs[i]), QStringLiteral("decisionTabChip"));
        chip->setCheckable(true);
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The index is captured by value, as the loop variable has moved on by the time a chip is
        // clicked.
        connect(chip, &QPushButton::clicked, this, [this, i] { selectTab(i); });
        tabChips_.push_back(chip);
        chips->addWidget(chip);
    }
    // An action chip: it reloads and is never selected.
    QPushButton* refresh = filterChip(QStringLiteral("Refresh"), QStringLiteral("decisionSupportRefresh"));
    refresh->setCheckable(false);
    refresh->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refresh->setIconSize(QSize(16, 16));
    // An icon keeps the colours it was made with, so it has to be made again whenever the theme
    // changes. The chip is the context of the connection, which ends with it and keeps the
    // captured pointer from being used later.
    const auto paintRefreshIcon = [refresh] {
        const AppThemeData& theme = ActiveTheme::data();
        refresh->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 16, theme.chip.label, theme.mutedText()));
    };
    paintRefreshIcon();
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, refresh, paintRefreshIcon);
    // Only marks the snapshot as stale; the new state comes back through the watch set up at the
    // end of the constructor. Other screens that watch the same provider get the reload too.
    connect(refresh, &QPushButton::clicked, this,
            [&container] { container.invalidate(aiDecisionSupportSnapshotProvider); });
    chips->addWidget(refresh);
    // The row keeps the width its chips need and scrolls sideways where the page is narrower.
    chips->setSizeConstraint(QLayout::SetFixedSize);
    auto* chipScroll = new QScrollArea;
    chipScroll->setObjectName(QStringLiteral("decisionSupportTabs"));
    chipScroll->setWidget(chipRow);
    // The scroll area must not stretch or squeeze the row, or the row would shrink to the page and
    // there would be nothing to scroll.
    chipScroll->setWidgetResizable(false);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Measured after all chips are in the row, since the hint depends on them. The 14 extra pixels
    // give a horizontal scroll bar height of its own before it takes any from the chips, which
    // matters because the vertical bar is off.
    chipScroll->setFixedHeight(chipRow->sizeHint().height() + 14);
    chipScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // Must follow setWidget(), which turns this property on; left on, the row would paint its own
    // background over the transparent area.
    chipRow->setAutoFillBackground(false);
    headerColumn->addWidget(chipScroll);

    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);
    pageColumn->addWidget(new SliiverPad(header));
    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(SliiverPad::inset, 8, SliiverPad::inset, SliiverPad::inset);
    bodyColumn->addWidget(body_);
    // The panel sits below the slot in the same column, so the two can be filled and shown
    // independently.
    bodyColumn->addWidget(nl_);
    pageColumn->addWidget(body);
    pageColumn->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makePlainScrollArea(page));

    // The watches are set up once all the widgets they redraw exist; the two direct calls after
    // them draw the first picture.
    scope_.watch(effectiveSchoolIdProvider, [this](const auto&) { renderHeader(); });
    scope_.watch(aiDecisionSupportSnapshotProvider, [this](const auto&) { renderBody(); });
    renderHeader();
    renderBody();
}

// Out-of-range numbers are pulled to the nearest tab: -1 becomes 0 and 7 becomes 4.
void AiDecisionSupportScreen::selectTab(int tab) {
    tab_ = std::clamp(tab, 0, decisionSupportNlTab);
    renderHeader();
    renderBody();
}

// Sets every chip, not just the one that changed. Qt toggles a checkable button on a click, so
// clicking the selected chip unchecks it; this pass then checks it again from tab_.
void AiDecisionSupportScreen::renderHeader() {
    const std::optional<QString> school = scope_.container().read(effectiveSchoolIdProvider);
    // An id that is present but empty is treated like no school at all.
    schoolLine_->setText(school && !school->isEmpty() ? QStringLiteral("School ") + *school +
                                                            QStringLiteral(" · metrics from Executive Analytics")
                                                      : QStringLiteral("Select school context for live KPIs."));
    for (size_t i = 0; i < tabChips_.size(); ++i)
        tabChips_[i]->setChecked(int(i) == tab_);
}

void AiDecisionSupportScreen::renderBody() {
    ProviderContainer& container = scope_.container();
    // Hidden first, so that the loading and failure states and the other tabs need not think of
    // it; only the last tab with data shows it again.
    nl_->hide();
    container.read(aiDecisionSupportSnapshotProvider)
        .when([this] { body_->setContent(centredBusyIndicator()); },
              [this](const Failure& failure) {
                  body_->setContent(centredMessage(QStringLiteral("Failed to load: ") + failure.message));
              },
              [this, &container](const AiDecisionSupportSnapshot& snapshot) {
                  switch (tab_) {
                  case 0:
                      body_->setContent(decisionSupportCards(snapshot.insights(), container));
                      break;
                  case 1:
                      body_->setContent(decisionSupportCards(snapshot.recommendations(), container));
                      break;
                  case 2:
                      body_->setContent(decisionSupportCards(snapshot.risks(), container));
                      break;
                  case 3:
                      // This tab takes the summaries alone and, unlike the three before it, gets
                      // no container for opening routes.
                      body_->setContent(new SummariesPanel(snapshot.summaries));
                      break;
                  default:
                      // The slot is emptied so that the cards of the previous tab do not stay
                      // above the panel. The panel itself is not rebuilt, so switching tabs or
                      // reloading keeps the same widget.
                      body_->setContent(nullptr);
                      nl_->show();
                      break;
                  }
              });
}

} // namespace morvik
