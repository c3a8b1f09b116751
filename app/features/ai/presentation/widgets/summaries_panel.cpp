/*
 * Builds one card per summary kind in a fixed order, each with a heading, the summary text and a
 * fixed note on confidence and sources. All of it happens in the constructor, so the panel shows
 * the summaries as they were then.
 */
#include "app/features/ai/presentation/widgets/summaries_panel.h"

#include "app/core/presentation/morvik_card.h"
#include "app/features/ai/presentation/widgets/ai_card_parts.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

SummariesPanel::SummariesPanel(const AiExecutiveSummaries& summaries, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Each key looks up the text, names the card and makes the heading: "daily" gives
    // summaryCard_daily and "Daily summary".
    for (const char* key : {"daily", "weekly", "monthly", "academic", "financial", "operational"}) {
        const QString name = QString::fromLatin1(key);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        column->addWidget(
            aiCardText(name.left(1).toUpper() + name.mid(1) + QStringLiteral(" summary"), TextRole::titleSmall, true));
        const QString* text = aiSummaryText(summaries, name);
        QLabel* body = aiCardText(text ? *text : QStringLiteral("—"), TextRole::bodyMedium);
        // The six bodies share this name, so a search has to start from the named card to tell
        // them apart.
        body->setObjectName(QStringLiteral("summaryText"));
        column->addWidget(body);
        column->addWidget(aiCardText(QStringLiteral("Confidence: Medium · Sources: executive analytics KPIs · "
                                                    "Advisory only"),
                                     TextRole::bodySmall, false, true));
        auto* card = new MorvikCard(content);
        card->setObjectName(QStringLiteral("summaryCard_") + name);
        layout->addWidget(card);
    }
}

} // namespace morvik
