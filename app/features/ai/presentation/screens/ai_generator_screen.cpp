/*
 * Collects a content request in an input pane, streams the generated text into an output pane and
 * lets the user copy or print it. generate() checks the request, clears output_ and starts the
 * stream; receive() appends the pieces and finish() ends the run. renderOutput() draws the output
 * pane from output_ and busy_, which together choose between spinner, empty state and text. The
 * two panes are created once, and arrange() moves them between a row and a scrolling column when
 * the width crosses the threshold. The input pane must be built before the first renderOutput(),
 * which touches the generate button.
 */
#include "app/features/ai/presentation/screens/ai_generator_screen.h"

#include "app/core/plugins/printing_providers.h"
#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/features/ai/data/ai_content_generator_service.h"
#include "app/features/ai/presentation/ai_content_document.h"
#include "app/features/ai/presentation/ai_content_generator_providers.h"
#include "morvik/platform/printing_plugin.h"

#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextCursor>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <exception>

namespace morvik {

namespace {

// Pane heights for the stacked layout only; arrange() lifts them again when the panes go side by
// side.
constexpr int aiGeneratorInputHeight = 360;
constexpr int aiGeneratorOutputHeight = 420;

} // namespace

AiGeneratorScreen::AiGeneratorScreen(ProviderContainer& container, const QString& initialType, QWidget* parent)
    : QWidget(parent), scope_(container), initialType_(initialType), type_(aiContentTypeFromQuery(initialType)),
      outputPane_(new ContentSlot), wide_(new QWidget), narrow_(new QScrollArea) {
    // Built in the body, not in the initializer list, because it reads type_ and sets the field
    // pointers that the other methods use.
    inputPane_ = buildInputPane();
    outputPane_->setObjectName(QStringLiteral("aiGeneratorOutput"));
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    auto* wideRow = new QHBoxLayout(wide_);
    wideRow->setContentsMargins(0, 0, 0, 0);
    narrow_->setWidgetResizable(true);
    narrow_->setFrameShape(QFrame::NoFrame);
    auto* narrowColumn = new QWidget;
    new QVBoxLayout(narrowColumn);
    narrow_->setWidget(narrowColumn);
    screen->addWidget(wide_);
    screen->addWidget(narrow_);
    // Gives both panes a parent and a layout before the first resize event; resizeEvent() then
    // moves them to the column if the screen turns out narrower than 900 pixels.
    arrange(true);
    renderOutput();
}

QWidget* AiGeneratorScreen::buildInputPane() {
    // The inputs scroll within their pane, which is 360 pixels high in the narrow column.
    auto* pane = new QScrollArea;
    pane->setWidgetResizable(true);
    pane->setFrameShape(QFrame::NoFrame);
    auto* form = new QWidget;
    pane->setWidget(form);
    auto* column = new QVBoxLayout(form);
    column->setSpacing(12);
    auto* typeLabel = new QLabel(QStringLiteral("Content type"));
    typeChoice_ = new QComboBox;
    typeChoice_->setObjectName(QStringLiteral("aiGeneratorContentType"));
    for (AiContentType type : allAiContentTypes)
        typeChoice_->addItem(aiContentTypeLabel(type), static_cast<int>(type));
    // Uses the enum value as the row number, so allAiContentTypes must list the kinds in the order
    // of their values, counted from 0. The selection is made before the connection below, so it
    // does not run the handler.
    typeChoice_->setCurrentIndex(static_cast<int>(type_));
    // A combo box reports index -1 when nothing is selected; the clamp turns that into row 0
    // instead of reading outside the array.
    connect(typeChoice_, &QComboBox::currentIndexChanged, this,
            [this](int index) { type_ = allAiContentTypes[static_cast<std::size_t>(std::max(0, index))]; });
    column->addWidget(typeLabel);
    column->addWidget(typeChoice_);
    classField_ = new MorvikTextField({.label = QStringLiteral("Class / grade")});
    subjectField_ = new MorvikTextField({.label = QStringLiteral("Subject")});
    audienceField_ = new MorvikTextField({.label = QStringLiteral("Audience")});
    audienceField_->setText(QStringLiteral("Parents"));
    promptField_ = new MorvikTextField({.label = QStringLiteral("Prompt / requirements"), .maxLines = 6});
    for (MorvikTextField* field : {classField_, subjectField_, audienceField_, promptField_})
        column->addWidget(field);
    generateButton_ = new MorvikPrimaryButton(QStringLiteral("Generate"), {.onPressed = [this] { generate(); }});
    generateButton_->setObjectName(QStringLiteral("aiGeneratorGenerate"));
    column->addWidget(generateButton_);
    auto* note = new QLabel(QStringLiteral(
        "Uses configured AI provider (Gemini / OpenAI / Mock). No production API keys are stored in the app."));
    note->setWordWrap(true);
    QFont small = note->font();
    small.setPixelSize(11);
    note->setFont(small);
    column->addWidget(note);
    column->addStretch();
    return pane;
}

// Adding a pane to the other layout also takes it out of its old one and gives it a new parent, so
// the panes keep their fields, text and scroll state. Only the divider is made anew, because its
// direction changes.
void AiGeneratorScreen::arrange(bool sideBySide) {
    sideBySide_ = sideBySide;
    auto* divider = findChild<QFrame*>(QStringLiteral("aiGeneratorDivider"));
    // On the first call nothing is found, and deleting a null pointer does nothing. The old
    // divider must go first, or the search by name could find two of them next time.
    delete divider;
    divider = new QFrame;
    divider->setObjectName(QStringLiteral("aiGeneratorDivider"));
    divider->setFrameShape(sideBySide ? QFrame::VLine : QFrame::HLine);
    if (sideBySide) {
        auto* row = static_cast<QHBoxLayout*>(wide_->layout());
        // setFixedHeight() in the other branch sets both the minimum and the maximum, so both have
        // to be reset here or the panes would stay 360 and 420 pixels high.
        inputPane_->setMinimumHeight(0);
        inputPane_->setMaximumHeight(QWIDGETSIZE_MAX);
        outputPane_->setMinimumHeight(0);
        outputPane_->setMaximumHeight(QWIDGETSIZE_MAX);
        row->addWidget(inputPane_, 1);
        row->addWidget(divider);
        row->addWidget(outputPane_, 1);
    } else {
        auto* column = static_cast<QVBoxLayout*>(narrow_->widget()->layout());
        inputPane_->setFixedHeight(aiGeneratorInputHeight);
        outputPane_->setFixedHeight(aiGeneratorOutputHeight);
        column->addWidget(inputPane_);
        column->addWidget(divider);
        column->addWidget(outputPane_);
    }
    wide_->setVisible(sideBySide);
    narrow_->setVisible(!sideBySide);
}

void AiGeneratorScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A width of exactly 900 is side by side, 899 is stacked. The panes are moved only when this
    // answer changes, not on each resize step.
    const bool sideBySide = width() >= sideBySideWidth;
    if (sideBySide != sideBySide_) arrange(sideBySide);
}

void AiGeneratorScreen::generate() {
    ProviderContainer& container = scope_.container();
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    // The checks here and below leave before any state changes, so a refused request keeps the
    // text already shown. Retry comes through here as well and therefore uses the fields as they
    // are now, not as they were in the earlier run.
    if (!user || busy_) return;
    const QString prompt = promptField_->text().trimmed();
    if (prompt.isEmpty()) return;
    const auto service = container.read(aiContentGeneratorServiceProvider);
    if (!service) return;
    // The run's state is set before the service is called, so that a callback arriving during the
    // call finds busy_ set and its text is not cleared afterwards.
    busy_ = true;
    output_.clear();
    renderOutput();
    // Read to its end even once the screen is gone, so the generation is recorded.
    auto hold = std::make_shared<Subscription>();
    // Becomes null when the screen is destroyed, so late pieces are dropped while the stream runs
    // on. The copy of hold in the failure callback is what keeps the subscription alive after this
    // function returns.
    QPointer<AiGeneratorScreen> self(this);
    *hold = service->generate(type_, prompt,
                              {{QStringLiteral("class"), classField_->text().trimmed()},
                               {QStringLiteral("subject"), subjectField_->text().trimmed()},
                               {QStringLiteral("audience"), audienceField_->text().trimmed()}},
                              *user,
                              AiTextStreamListener{[self](const QString& piece) {
                                                       if (self) self->receive(piece);
                                                   },
                                                   [self, hold](const std::optional<Failure>& failure) {
                                                       (void)hold; // kept until the end
                                                       if (self) self->finish(failure);
                                                   }});
}

// The first piece swaps the spinner for the text pane; later ones are added to the existing text
// widget. With "Dear" and then " parents", the first builds a pane showing "Dear" and the second
// is inserted behind it. An empty piece is skipped, since it would only redraw the spinner.
void AiGeneratorScreen::receive(const QString& piece) {
    if (piece.isEmpty()) return;
    // Has to be read before the piece is appended, as output_ is not empty after that.
    const bool first = output_.isEmpty();
    output_ += piece;
    if (first || !outputText_) {
        renderOutput();
        return;
    }
    // textCursor() returns a copy, so moving it to the end leaves the reader's own cursor and
    // selection in place.
    QTextCursor end = outputText_->textCursor();
    end.movePosition(QTextCursor::End);
    end.insertText(piece);
    outputText_->verticalScrollBar()->setValue(outputText_->verticalScrollBar()->maximum());
}

// Text that arrived before a failure stays on show, with the failure as a snack bar. The pane is
// redrawn only when there is no text, to replace the spinner with the empty state; this is why the
// buttons are switched back by hand here.
void AiGeneratorScreen::finish(const std::optional<Failure>& failure) {
    busy_ = false;
    generateButton_->setLoading(false);
    generateButton_->setEnabled(true);
    if (retryButton_) retryButton_->setEnabled(true);
    if (failure) showSnackBar(*this, failure->message);
    if (output_.isEmpty()) renderOutput();
}

void AiGeneratorScreen::renderOutput() {
    generateButton_->setLoading(busy_);
    generateButton_->setEnabled(!busy_);
    // Both widgets belong to the content about to be replaced. Clearing the pointers first means
    // that receive() and finish() see null while the spinner or the empty state is shown.
    outputText_ = nullptr;
    retryButton_ = nullptr;
    if (output_.isEmpty()) {
        if (busy_) {
            outputPane_->setContent(centredBusyIndicator());
        } else {
            outputPane_->setContent(
                new ErpEmptyState({.icon = QStringLiteral("auto_awesome"),
                                   .title = QStringLiteral("Generated content appears here"),
                                   .message = QStringLiteral("Homework, circulars, SMS, lesson plans, and more.")}));
        }
        return;
    }
    auto* pane = new QWidget;
    auto* column = new QVBoxLayout(pane);
    auto* actions = new QHBoxLayout;
    actions->addWidget(new IconPushButton(ButtonKind::outlined, QStringLiteral("content_copy"), QStringLiteral("Copy"),
                                          [this] { copy(); }));
    actions->addWidget(new IconPushButton(ButtonKind::outlined, QStringLiteral("picture_as_pdf"),
                                          QStringLiteral("PDF / Print"), [this] { print(); }));
    auto* retry = new IconPushButton(ButtonKind::outlined, QStringLiteral("refresh"), QStringLiteral("Retry"),
                                     [this] { generate(); });
    retry->setObjectName(QStringLiteral("aiGeneratorRetry"));
    // The pane is first built while the stream is still running, so the button starts disabled and
    // finish() enables it.
    retry->setEnabled(!busy_);
    retryButton_ = retry;
    actions->addWidget(retry);
    actions->addStretch();
    column->addLayout(actions);
    outputText_ = new QPlainTextEdit;
    outputText_->setObjectName(QStringLiteral("aiGeneratorText"));
    outputText_->setReadOnly(true);
    outputText_->setPlainText(output_);
    column->addWidget(outputText_, 1);
    outputPane_->setContent(pane);
}

// Works during a run too, and then copies what has arrived so far.
void AiGeneratorScreen::copy() {
    if (output_.isEmpty()) return;
    QGuiApplication::clipboard()->setText(output_);
    showSnackBar(*this, QStringLiteral("Copied to clipboard"));
}

void AiGeneratorScreen::print() {
    if (output_.isEmpty()) return;
    const std::shared_ptr<PrintingPlugin> printing = scope_.container().read(printingPluginProvider);
    if (!printing) {
        showSnackBar(*this, QStringLiteral("There is no print dialog to print the content"));
        return;
    }
    // Failure can come as an error result or as an exception from making or printing the document;
    // both end as a snack bar. A result without an error shows no message, whatever its outcome.
    try {
        const QString heading = aiContentTypeLabel(type_);
        const PlatformResult<PrintOutcome> printed =
            printing->printPdf(heading + QStringLiteral(".pdf"), aiContentPdf(heading, output_));
        if (!printed) showSnackBar(*this, printed.error().message());
    } catch (const std::exception& error) {
        showSnackBar(*this, QString::fromUtf8(error.what()));
    }
}

} // namespace morvik
