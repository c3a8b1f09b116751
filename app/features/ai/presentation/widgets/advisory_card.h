#pragma once

#include "app/features/ai/domain/ai_advisory_item.h"

#include <QtWidgets/QWidget>

#include <functional>

namespace morvik {

class MorvikCard;

// One advisory item on a card, emphasised at elevated and critical risk: the title and its confidence chip,
// the advisory chip, the body, the supporting facts, the data sources and, when the item names a module,
// "Open module (verify)", which calls `onOpen` with the item's route.
class AdvisoryCard final : public QWidget {
    Q_OBJECT

public:
    AdvisoryCard(const AiAdvisoryItem& item, std::function<void(const QString& route)> onOpen,
                 QWidget* parent = nullptr);

    const AiAdvisoryItem& item() const { return item_; }
    MorvikCard* card() const { return card_; }

private:
    AiAdvisoryItem item_;
    MorvikCard* card_;
};

} // namespace morvik
