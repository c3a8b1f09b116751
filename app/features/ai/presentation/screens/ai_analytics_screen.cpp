/*
 * Shows the predictions of the decision-support snapshot as a column of cards below an advisory
 * note. The screen watches the snapshot provider and, on each change, reads it again and replaces
 * the whole content of one slot with a busy indicator, a failure message or the cards. The links
 * in the note and on the cards go through openAiModule with the same provider container, which
 * must therefore outlive the widgets.
 */
#include "app/features/ai/presentation/screens/ai_analytics_screen.h"

#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/features/ai/presentation/ai_decision_support_providers.h"
#include "app/features/ai/presentation/ai_module_routes.h"
#include "app/features/ai/presentation/widgets/ai_card_parts.h"
#include "app/features/ai/presentation/widgets/ai_prediction_card.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The button's callback holds the container by reference and looks up nothing until it is pressed.
QWidget* analyticsAdvisoryNote(ProviderContainer& container) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(aiCardText(QStringLiteral("Advisory analytics"), TextRole::titleMedium, true));
    column->addWidget(aiCardText(aiAdvisoryDisclaimer(), TextRole::bodyMedium));
    auto* open =
        new IconPushButton(ButtonKind::text, QStringLiteral("psychology"), QStringLiteral("Open Decision Support"),
                           [&container] { openAiModule(container, QStringLiteral("/dashboard/ai/decision-support")); });
    open->setObjectName(QStringLiteral("analyticsOpenDecisionSupport"));
    column->addWidget(open, 0, Qt::AlignLeft);
    auto* card = new MorvikCard(content, {.highlighted = true});
    card->setObjectName(QStringLiteral("analyticsAdvisoryNote"));
    return card;
}

// Builds a fresh column for each snapshot, so no card has to be updated in place. Without
// predictions the note and the heading still stand, with nothing below them.
QWidget* analyticsPredictions(const AiDecisionSupportSnapshot& snapshot, ProviderContainer& container) {
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(analyticsAdvisoryNote(container));
    column->addWidget(
        aiCardText(QStringLiteral("Heuristic predictions (ERP metrics when available)"), TextRole::titleMedium, true));
    for (const AiPrediction& prediction : snapshot.predictions)
        column->addWidget(
            new AiPredictionCard(prediction, [&container](const QString& route) { openAiModule(container, route); }));
    return list;
}

} // namespace

AiAnalyticsScreen::AiAnalyticsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), body_(new ContentSlot) {
    setObjectName(QStringLiteral("aiAnalyticsScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addWidget(body_);
    scaffold->column()->addStretch(1);
    // The callback ignores the value it is given, because render() reads the provider itself; that
    // lets the first drawing below and the later ones share one path.
    scope_.watch(aiDecisionSupportSnapshotProvider, [this](const auto&) { render(); });
    render();
}

// The three callbacks stand for loading, failure and data, and each fills the slot, so nothing
// from an earlier state stays on screen.
void AiAnalyticsScreen::render() {
    ProviderContainer& container = scope_.container();
    container.read(aiDecisionSupportSnapshotProvider)
        .when([this] { body_->setContent(centredBusyIndicator()); },
              [this](const Failure& failure) { body_->setContent(centredMessage(failure.message)); },
              [this, &container](const AiDecisionSupportSnapshot& snapshot) {
                  body_->setContent(analyticsPredictions(snapshot, container));
              });
}

} // namespace morvik
