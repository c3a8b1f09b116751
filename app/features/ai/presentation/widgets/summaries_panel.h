#pragma once

#include "app/features/ai/domain/ai_decision_support_engine.h"

#include <QtWidgets/QWidget>

namespace morvik {

// The six executive summaries, one plain card each, in the order "daily", "weekly", "monthly", "academic",
// "financial", "operational"; "—" stands for a summary the map lacks.
class SummariesPanel final : public QWidget {
    Q_OBJECT

public:
    explicit SummariesPanel(const AiExecutiveSummaries& summaries, QWidget* parent = nullptr);
};

} // namespace morvik
