#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/ai/domain/ai_content_type.h"

#include <QtWidgets/QWidget>

class QComboBox;
class QPlainTextEdit;
class QScrollArea;

namespace morvik {

class ContentSlot;
class MorvikPrimaryButton;
class MorvikTextField;

// The content generator: the request and its context on one side, the generated text on the other (one
// above the other below 900 pixels), with copy, print and retry.
class AiGeneratorScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int sideBySideWidth = 900;

    AiGeneratorScreen(ProviderContainer& container, const QString& initialType, QWidget* parent = nullptr);

    // The route's "type" value the screen was opened with, and the kind it chose by it.
    const QString& initialType() const { return initialType_; }
    AiContentType contentType() const { return type_; }
    bool isBusy() const { return busy_; }
    const QString& output() const { return output_; }
    bool isSideBySide() const { return sideBySide_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildInputPane();
    void arrange(bool sideBySide);
    void generate();
    void receive(const QString& piece);
    void finish(const std::optional<Failure>& failure);
    void renderOutput();
    void copy();
    void print();

    ConsumerScope scope_;
    QString initialType_;
    AiContentType type_;
    bool busy_ = false;
    QString output_;
    bool sideBySide_ = false;

    QComboBox* typeChoice_;
    MorvikTextField* classField_;
    MorvikTextField* subjectField_;
    MorvikTextField* audienceField_;
    MorvikTextField* promptField_;
    MorvikPrimaryButton* generateButton_;
    QWidget* inputPane_;
    ContentSlot* outputPane_;
    QPlainTextEdit* outputText_ = nullptr;
    QWidget* retryButton_ = nullptr;
    QWidget* wide_;
    QScrollArea* narrow_;
};

} // namespace morvik
