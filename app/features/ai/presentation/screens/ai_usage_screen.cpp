/*
 * Shows AI usage as a group of figure cards above a list of single events. Two watched providers
 * feed the halves independently: renderSummary() and renderEvents() each turn the state of their
 * value, loading, failed or ready, into the content of their own slot, so one half can show data
 * while the other still loads. The constructor builds the fixed frame once, and later changes
 * replace slot contents only. The one action offered is a retry when the events cannot be read.
 */
#include "app/features/ai/presentation/screens/ai_usage_screen.h"

#include "app/core/presentation/erp_async_error.h"
#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/utils/number_text.h"
#include "app/features/ai/presentation/ai_providers.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The object names are the same on each card, so a card can be told from its neighbours by its
// caption text only.
QWidget* aiUsageCard(const QString& label, const QString& value) {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("aiUsageCard"));
    card->setFrameShape(QFrame::StyledPanel);
    card->setMinimumWidth(140);
    auto* layout = new QVBoxLayout(card);
    auto* caption = new QLabel(label);
    caption->setObjectName(QStringLiteral("aiUsageCardLabel"));
    auto* figure = new QLabel(value);
    figure->setObjectName(QStringLiteral("aiUsageCardValue"));
    QFont bold = figure->font();
    bold.setBold(true);
    bold.setPixelSize(22);
    figure->setFont(bold);
    layout->addWidget(caption);
    layout->addWidget(figure);
    return card;
}

// Six fixed cards come first, then one for each entry of byProvider in the order it iterates.
// Without entries the fixed cards stand alone.
QWidget* aiUsageCards(const AiUsageSummary& summary) {
    auto* cards = new QWidget;
    auto* flow = new FlowLayout(12, cards);
    flow->addWidget(aiUsageCard(QStringLiteral("Requests"), QString::number(summary.requests)));
    flow->addWidget(aiUsageCard(QStringLiteral("Tokens"), QString::number(summary.tokens)));
    flow->addWidget(aiUsageCard(QStringLiteral("Avg latency"), QString::number(summary.avgLatencyMs) + " ms"));
    flow->addWidget(aiUsageCard(QStringLiteral("Errors"), QString::number(summary.errors)));
    flow->addWidget(aiUsageCard(QStringLiteral("Est. cost (USD)"),
                                QStringLiteral("$") + numberText(summary.estimatedCostUsd.dollars())));
    flow->addWidget(aiUsageCard(QStringLiteral("Simulated"), QString::number(summary.simulatedCount)));
    for (const auto& [provider, count] : summary.byProvider)
        flow->addWidget(aiUsageCard(QStringLiteral("Provider ") + provider, QString::number(count)));
    return cards;
}

} // namespace

// Adds prompt and completion tokens into one figure. For user u1 without a school, with 120 and 30
// tokens, 840 ms, simulated and successful, the line reads "user=u1 school=— tokens=150
// latency=840ms cost=$… SIM ok". A failed event without an error text ends in "ERR —".
QString aiUsageEventLine(const AiUsageEvent& event) {
    QString line = QStringLiteral("user=") + event.userId + QStringLiteral(" school=") +
                   event.schoolId.value_or(QStringLiteral("—")) + QStringLiteral(" tokens=") +
                   QString::number(event.promptTokens + event.completionTokens) + QStringLiteral(" latency=") +
                   QString::number(event.latencyMs) + QStringLiteral("ms cost=$") +
                   event.estimatedCostUsd.fourDecimalText() + QLatin1Char(' ');
    if (event.simulated) line += QStringLiteral("SIM ");
    return line + (event.success ? QStringLiteral("ok") : QStringLiteral("ERR ") + event.error.value_or("—"));
}

// The watches bring later changes, and the two direct reads at the end fill the slots from the
// present state, so the screen does not wait for a change before it shows something.
AiUsageScreen::AiUsageScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), summary_(new ContentSlot), events_(new ContentSlot) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(16);
    column->addWidget(summary_);
    column->addWidget(sectionHeading(QStringLiteral("Recent events")));
    column->addWidget(events_);
    column->addStretch();
    scope_.watch(aiUsageSummaryProvider, [this](const AsyncValue<AiUsageSummary>& summary) { renderSummary(summary); });
    scope_.watch(aiUsageEventsProvider,
                 [this](const AsyncValue<std::vector<AiUsageEvent>>& events) { renderEvents(events); });
    renderSummary(container.read(aiUsageSummaryProvider));
    renderEvents(container.read(aiUsageEventsProvider));
}

// A failure appears here as a message without a retry of its own; the retry in the events half
// reloads the summary as well.
void AiUsageScreen::renderSummary(const AsyncValue<AiUsageSummary>& summary) {
    summary.when([this] { summary_->setContent(thinProgressBar()); },
                 [this](const Failure& failure) { summary_->setContent(centredMessage(failureText(failure))); },
                 [this](const AiUsageSummary& figures) { summary_->setContent(aiUsageCards(figures)); });
}

void AiUsageScreen::renderEvents(const AsyncValue<std::vector<AiUsageEvent>>& events) {
    ProviderContainer& container = scope_.container();
    events.when([this] { events_->setContent(centredBusyIndicator()); },
                [this, &container](const Failure& failure) {
                    // Invalidates both providers, so the cards are fetched anew together with the
                    // list. The lambda refers to the container itself and not to the local
                    // reference, so it still works after renderEvents() has returned, but the
                    // container must outlive the error widget.
                    events_->setContent(new ErpAsyncError(failure, [&container] {
                        container.invalidate(aiUsageSummaryProvider);
                        container.invalidate(aiUsageEventsProvider);
                    }));
                },
                [this](const std::vector<AiUsageEvent>& list) {
                    // An empty list is a valid result and not a failure, so it gets a message of
                    // its own instead of an empty column.
                    if (list.empty()) {
                        events_->setContent(new ErpEmptyState(
                            {.icon = QStringLiteral("analytics"),
                             .title = QStringLiteral("No usage events yet"),
                             .message = QStringLiteral("Send a Zerevo ZAZ message or generate content.")}));
                        return;
                    }
                    auto* column = new QWidget;
                    auto* layout = new QVBoxLayout(column);
                    layout->setContentsMargins(0, 0, 0, 0);
                    // Keeps the order of the delivered list; nothing is sorted or cut off here.
                    for (const AiUsageEvent& event : list)
                        layout->addWidget(new ListTile({.title = event.providerId + QStringLiteral(" · ") +
                                                                 event.model + QStringLiteral(" · ") + event.feature,
                                                        .subtitle = aiUsageEventLine(event),
                                                        .dense = true}));
                    events_->setContent(column);
                });
}

} // namespace morvik
