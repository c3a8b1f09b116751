#pragma once

#include "app/features/ai/domain/ai_advisory_item.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace morvik {

class AdvisoryCard;
class MorvikTextField;

// The natural-language reporting tab: the examples, the question field and "Generate advisory summary",
// and the card of the last answer, which stays until the next one.
class NlPanel final : public QWidget {
    Q_OBJECT

public:
    // `answer` gives the answer to a question; `onOpen` opens a route.
    NlPanel(std::function<std::optional<AiAdvisoryItem>(const QString& question)> answer,
            std::function<void(const QString& route)> onOpen, QWidget* parent = nullptr);

    MorvikTextField* questionField() const { return question_; }
    const std::optional<AiAdvisoryItem>& lastAnswer() const { return lastAnswer_; }
    AdvisoryCard* answerCard() const { return answerCard_; }

    // Answers the field's current text.
    void generate();

private:
    std::function<std::optional<AiAdvisoryItem>(const QString&)> answer_;
    std::function<void(const QString&)> onOpen_;
    MorvikTextField* question_;
    QVBoxLayout* column_;
    std::optional<AiAdvisoryItem> lastAnswer_;
    AdvisoryCard* answerCard_ = nullptr;
};

} // namespace morvik
