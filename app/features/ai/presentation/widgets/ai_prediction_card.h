#pragma once

#include "app/features/ai/domain/ai_advisory_item.h"
#include "app/features/ai/domain/ai_prediction.h"

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>

namespace morvik {

class MorvikCard;

// "Fee default risk", "Attendance risk", ... and the path of the module a prediction's category opens.
QString aiPredictionCategoryLabel(AiPredictionCategory category);
QString aiPredictionCategoryRoute(AiPredictionCategory category);
// High from 0.75, medium from 0.5, low below.
AiConfidenceLabel aiPredictionConfidence(double confidence);
// High red, medium amber, low green.
QColor aiPredictionLevelColor(IconDataHint level);

// One prediction on a card, emphasised at level high: the level-coloured icon, the title and its confidence
// chip, the advisory chip, the summary, the signals, the manual next steps, the data-source line and
// "Open " + the category's label, which calls `onOpen` with the category's route.
class AiPredictionCard final : public QWidget {
    Q_OBJECT

public:
    AiPredictionCard(const AiPrediction& prediction, std::function<void(const QString& route)> onOpen,
                     QWidget* parent = nullptr);

    MorvikCard* card() const { return card_; }

private:
    MorvikCard* card_;
};

} // namespace morvik
