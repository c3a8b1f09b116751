/*
 * Lays out a question field and a button in one column and shows the answer to the latest answered
 * question as a card beneath them. Submitting the field and pressing the button both run
 * generate(), which passes the field's text to the answer callback. An answer is first kept in
 * lastAnswer_, then shown in a new card that is also given the route callback, after the previous
 * card has been retired.
 */
#include "app/features/ai/presentation/widgets/nl_panel.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/features/ai/presentation/widgets/advisory_card.h"
#include "app/features/ai/presentation/widgets/ai_card_parts.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

NlPanel::NlPanel(std::function<std::optional<AiAdvisoryItem>(const QString&)> answer,
                 std::function<void(const QString&)> onOpen, QWidget* parent)
    : QWidget(parent), answer_(std::move(answer)), onOpen_(std::move(onOpen)),
      question_(new MorvikTextField(
          {.label = QStringLiteral("Ask for a summary"), .onSubmitted = [this](const QString&) { generate(); }})),
      column_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("nlPanel"));
    question_->setObjectName(QStringLiteral("nlQuestion"));
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    column_->addWidget(aiCardText(QStringLiteral("Natural language reporting"), TextRole::titleLarge));
    QLabel* examples = aiCardText(QStringLiteral("Examples: \"Summarize fee collection this month\", \"Which classes "
                                                 "have low attendance?\", \"Show top overdue library books\", "
                                                 "\"Summarize transport utilization\"."),
                                  TextRole::bodyMedium);
    examples->setObjectName(QStringLiteral("nlExamples"));
    column_->addWidget(examples);
    column_->addWidget(question_);
    auto* generateButton = new IconPushButton(ButtonKind::filled, QStringLiteral("auto_awesome"),
                                              QStringLiteral("Generate advisory summary"), [this] { generate(); });
    generateButton->setObjectName(QStringLiteral("nlGenerate"));
    column_->addWidget(generateButton, 0, Qt::AlignLeft);
}

void NlPanel::generate() {
    std::optional<AiAdvisoryItem> answered = answer_(question_->text());
    // No answer leaves lastAnswer_ and its card as they were, so the two keep matching.
    if (!answered) return;
    lastAnswer_ = std::move(answered);
    if (answerCard_) {
        // deleteLater() frees the card only once control is back in the event loop; hiding it now
        // keeps it from showing beside its replacement.
        answerCard_->hide();
        answerCard_->deleteLater();
    }
    answerCard_ = new AdvisoryCard(*lastAnswer_, onOpen_);
    column_->addWidget(answerCard_);
}

} // namespace morvik
