/*
 * Builds the whole card in its constructor: the item's texts go top to bottom into one column, a
 * MorvikCard takes that column as its content, and the card fills the widget. The text, chip, list
 * and button pieces come from the ai_card_parts helpers. Nothing is filled in again later, so a
 * changed item needs a new AdvisoryCard.
 */
#include "app/features/ai/presentation/widgets/advisory_card.h"

#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/morvik_card.h"
#include "app/features/ai/presentation/widgets/ai_card_parts.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

// The body reads the parameter, which has to live only until the constructor returns; item_ is the
// copy that item() hands out afterwards.
AdvisoryCard::AdvisoryCard(const AiAdvisoryItem& item, std::function<void(const QString&)> onOpen, QWidget* parent)
    : QWidget(parent), item_(item) {
    setObjectName(QStringLiteral("advisoryCard"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    QLabel* title = aiCardText(item.title, TextRole::titleSmall, true);
    title->setObjectName(QStringLiteral("advisoryTitle"));
    top->addWidget(title, 1);
    top->addWidget(aiConfidenceBadge(item.confidence), 0, Qt::AlignTop);
    column->addLayout(top);
    column->addWidget(aiAdvisoryChip(), 0, Qt::AlignLeft);
    QLabel* body = aiCardText(item.body, TextRole::bodyMedium);
    body->setObjectName(QStringLiteral("advisoryBody"));
    column->addWidget(body);
    // An item without facts gives a null list here, so neither the heading nor an empty gap
    // appears.
    if (QWidget* facts = aiBulletList(QStringLiteral("Supporting ERP facts"), item.facts, QStringLiteral("• "))) {
        facts->setObjectName(QStringLiteral("advisoryFacts"));
        column->addWidget(facts);
    }
    QLabel* sources = aiCardText(QStringLiteral("Data sources: ") + item.sources.join(QStringLiteral(", ")),
                                 TextRole::bodySmall, false, true);
    sources->setObjectName(QStringLiteral("advisorySources"));
    column->addWidget(sources);
    // Without a route there is no button and onOpen is dropped. With one, the button's lambda owns
    // the callback and a copy of the route, so a click does not depend on the caller's item.
    if (!item.route.isEmpty())
        column->addWidget(aiOpenButtonRow(
            QStringLiteral("Open module (verify)"), [onOpen = std::move(onOpen), route = item.route] { onOpen(route); },
            QStringLiteral("advisoryOpen")));

    const bool emphasised = item.riskLevel == AiRiskLevel::elevated || item.riskLevel == AiRiskLevel::critical;
    card_ = new MorvikCard(content, {.highlighted = emphasised});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card_);
}

} // namespace morvik
