/*
 * Shows one conversation as bubbles over a message box and sends what is typed there. The
 * conversation list provider drives the picture: render() picks the conversation, remembers its id
 * in shownId_ and rebuilds the bubbles. send() writes to that id through the repository and then
 * invalidates the list, so new messages arrive by way of the reload and not by adding bubbles by
 * hand. sending_ links the two, as it blocks a second send and adds a busy indicator.
 */
#include "app/features/ai/presentation/screens/ai_chat_screen.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/theme/active_theme.h"
#include "app/features/ai/presentation/ai_assistant_providers.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

namespace {

const QString aiChatPreferredConversation = QStringLiteral("conv_1");

// Only the role "user" gets the primary colour and the right-hand side; any other role is drawn as
// a reply on the left. The stretches of 3 and 1 give the text about three quarters of the row, so
// 300 of 400 pixels. Colours are fixed when the bubble is built and change with the next render.
QWidget* aiChatBubble(const AiMessage& message) {
    const ColorScheme& colors = ActiveTheme::data().colors;
    const bool fromUser = message.role == QStringLiteral("user");
    auto* text = new QLabel;
    // Without this the label would guess the format, and a message holding tags could be shown as
    // rich text instead of as written.
    text->setTextFormat(Qt::PlainText);
    text->setText(message.content);
    text->setWordWrap(true);
    text->setObjectName(fromUser ? QStringLiteral("aiChatUserMessage") : QStringLiteral("aiChatReply"));
    text->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 12px; padding: 10px; }")
                            .arg((fromUser ? colors.primary : colors.surfaceContainerHigh).name(QColor::HexArgb),
                                 (fromUser ? colors.onPrimary : colors.onSurface).name(QColor::HexArgb)));
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    if (fromUser) line->addStretch(1);
    line->addWidget(text, 3);
    if (!fromUser) line->addStretch(1);
    return row;
}

} // namespace

AiChatScreen::AiChatScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), chat_(new ContentSlot) {
    auto* column = new QVBoxLayout(this);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(chat_);
    column->addWidget(scroll, 1);
    auto* inputRow = new QHBoxLayout;
    input_ = new MorvikTextField({.label = QStringLiteral("Type a message...")});
    input_->setObjectName(QStringLiteral("aiChatInput"));
    auto* sendButton = iconToolButton(QStringLiteral("send"), QStringLiteral("Send"), QStringLiteral("aiChatSend"),
                                      ActiveTheme::data().colors.primary);
    connect(sendButton, &QToolButton::clicked, this, [this] { send(); });
    sendButton_ = sendButton;
    inputRow->addWidget(input_, 1);
    inputRow->addWidget(sendButton_);
    column->addLayout(inputRow);
    scope_.watch(aiConversationListProvider,
                 [this](const AsyncValue<std::vector<AiConversation>>& list) { render(list); });
    // The first drawing comes last in the constructor because render() uses sendButton_, which
    // must exist by then.
    render(container.read(aiConversationListProvider));
}

void AiChatScreen::render(const AsyncValue<std::vector<AiConversation>>& list) {
    list.when([this] { chat_->setContent(centredBusyIndicator()); },
              [this](const Failure& failure) {
                  // With no id send() returns early, so nothing goes to a conversation that is no
                  // longer shown. The loading branch keeps the id, so a reload does not forget the
                  // conversation.
                  shownId_.reset();
                  chat_->setContent(centredMessage(QStringLiteral("Error: ") + failure.message));
              },
              [this](const std::vector<AiConversation>& conversations) {
                  if (conversations.empty()) {
                      shownId_.reset();
                      chat_->setContent(centredMessage(QStringLiteral("No AI conversations found.")));
                      return;
                  }
                  auto shown = std::find_if(conversations.begin(), conversations.end(), [](const AiConversation& c) {
                      return c.id == aiChatPreferredConversation;
                  });
                  // The empty list has returned above, so there is a first element to fall back
                  // on.
                  if (shown == conversations.end()) shown = conversations.begin();
                  shownId_ = shown->id;
                  auto* messages = new QWidget;
                  auto* bubbles = new QVBoxLayout(messages);
                  bubbles->setSpacing(8);
                  for (const AiMessage& message : shown->messages)
                      bubbles->addWidget(aiChatBubble(message));
                  if (sending_) bubbles->addWidget(centredBusyIndicator());
                  bubbles->addStretch();
                  chat_->setContent(messages);
              });
    sendButton_->setEnabled(!sending_);
}

void AiChatScreen::send() {
    const QString text = input_->text();
    // Only a completely empty text is refused here; one made of spaces goes through.
    if (text.isEmpty() || sending_ || !shownId_) return;
    ProviderContainer& container = scope_.container();
    const auto repository = container.read(aiAssistantRepositoryProvider);
    if (!repository) return;
    // The box is emptied before the call, and the local copy of the text serves both the send and
    // the way back after a failure.
    input_->setText(QString());
    sending_ = true;
    sendButton_->setEnabled(false);
    const auto sent = repository->sendMessage(*shownId_, text);
    // Cleared before the list is invalidated: a render that still found it set would draw the busy
    // indicator and disable the button again.
    sending_ = false;
    if (!sent) {
        // Nothing typed is lost: the text goes back to the box beside the failure's message.
        input_->setText(text);
        showSnackBar(*this, sent.failure().message);
    }
    // Done after a failure too, so the bubbles are read again from the list in either case.
    container.invalidate(aiConversationListProvider);
    sendButton_->setEnabled(true);
}

} // namespace morvik
