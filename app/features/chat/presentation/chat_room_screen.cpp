/*
 * Shows one room's messages as bubbles and sends what the user types. The constructor builds the
 * body and the input line, follows the message stream of roomId_ and schedules markRead. Each new
 * value replaces the body, and a list of messages is rebuilt in full and scrolled to its end.
 * send() only hands the message to the repository and adds no bubble itself, so a sent message
 * appears when the stream delivers a list that contains it.
 */
#include "app/features/chat/presentation/chat_room_screen.h"

#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/plain_scroll_area.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/utils/uuid.h"
#include "app/features/chat/presentation/chat_providers.h"
#include "morvik/platform/clock.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

namespace {
constexpr int roomPadding = 16;
constexpr int bubbleMargin = 4;
// Must not fall below bubbleNaturalWidthCap, which can become the minimum width of the same label.
constexpr int bubbleMaxWidth = 480;
// A bubble is as wide as its text up to this, and wraps beyond it.
constexpr int bubbleNaturalWidthCap = 420;
// Used both in the style sheet and in the width sum of ChatBubble, so the measured width includes
// the padding that is drawn.
constexpr int bubblePaddingX = 14;
constexpr int sendButtonWidth = 56;

// A rounded box of one message's text in the theme's colours, repainted when the theme changes.
class ChatBubble final : public QLabel {
public:
    // The minimum width keeps a word-wrapped label from shrinking below its text. A text 100
    // pixels wide needs 100 + 2 * 14 + 2 = 130; one 900 pixels wide would need 930, is held to 420
    // and wraps, with 480 as the upper limit.
    ChatBubble(const QString& text, bool own) : QLabel(text), own_(own) {
        setObjectName(own ? QStringLiteral("ownChatBubble") : QStringLiteral("otherChatBubble"));
        setWordWrap(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setMaximumWidth(bubbleMaxWidth);
        // Without this, QLabel would guess the format and could render a message such as
        // "<b>hi</b>" as markup instead of showing the typed characters.
        setTextFormat(Qt::PlainText);
        // With the bubble as receiver, Qt drops the connection when the bubble is destroyed, which
        // matters because lists are rebuilt with new bubbles.
        connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &ChatBubble::applyTheme);
        applyTheme();
        const int natural = fontMetrics().horizontalAdvance(text) + 2 * bubblePaddingX + 2;
        setMinimumWidth(std::min(natural, bubbleNaturalWidthCap));
    }

private:
    // Runs once from the constructor and again on each theme change, so it has to set the complete
    // style every time. It relies on own_ being set already.
    void applyTheme() {
        const AppThemeData& theme = ActiveTheme::data();
        const QColor background = own_ ? theme.colors.primaryContainer : theme.colors.surfaceContainerHighest;
        const QColor text = own_ ? theme.colors.onPrimaryContainer : theme.colors.onSurfaceVariant;
        setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: %3px; padding: 10px %4px; }")
                          .arg(background.name(), text.name())
                          .arg(ChatRoomScreen::bubbleRadius)
                          .arg(bubblePaddingX));
    }

    bool own_;
};

} // namespace

ChatRoomScreen::ChatRoomScreen(ProviderContainer& container, QString roomId, QWidget* parent)
    : QWidget(parent), scope_(container), roomId_(std::move(roomId)), body_(new ContentSlot) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(roomPadding, roomPadding, roomPadding, roomPadding);
    column->setSpacing(12);
    column->addWidget(body_, 1);

    // Enter in the field and the button both lead to send(), so trimming and the blank check apply
    // to either way.
    field_ = new MorvikTextField({.hint = messageHint, .onSubmitted = [this](const QString&) { send(); }});
    field_->setObjectName(QStringLiteral("chatMessageField"));
    send_ = new FilledIconButton(QStringLiteral("send"), QString(), [this] { send(); });
    send_->setObjectName(QStringLiteral("chatSendButton"));
    send_->setToolTip(QStringLiteral("Send"));
    send_->setFixedWidth(sendButtonWidth);
    auto* input = new QHBoxLayout;
    input->setSpacing(8);
    input->addWidget(field_, 1);
    input->addWidget(send_, 0, Qt::AlignVCenter);
    column->addLayout(input);

    // The same provider value serves the watch and the first read, so both concern this room's
    // stream. roomId_ must be set by then.
    const auto messages = chatMessagesProvider(roomId_);
    scope_.watch(messages, [this](const AsyncValue<std::vector<ChatMessage>>& value) { render(value); });
    render(container.read(messages));
    // After the first frame, once per opening.
    QTimer::singleShot(0, this, &ChatRoomScreen::markRead);
}

QWidget* ChatRoomScreen::content() const {
    return body_->content();
}

// Empty when nobody is signed in, which markRead takes as nothing to do.
QString ChatRoomScreen::userId() const {
    const std::optional<AppUser> user = scope_.container().read(signedInUserProvider);
    return user ? user->uid : QString();
}

// Started by a zero timer that has this screen as its context, so the call is dropped if the
// screen is destroyed first. The result is deliberately ignored: a failure here leaves the screen
// as it is.
void ChatRoomScreen::markRead() {
    const QString user = userId();
    if (user.isEmpty()) return;
    if (const std::shared_ptr<ChatRepository> repository = scope_.container().read(chatRepositoryProvider))
        (void)repository->markRoomAsRead(roomId_, user);
}

void ChatRoomScreen::render(const AsyncValue<std::vector<ChatMessage>>& messages) {
    messages.when([this] { body_->setContent(centredBusyIndicator()); },
                  [this](const Failure& failure) {
                      body_->setContent(centredMessage(QStringLiteral("Error: ") + failure.toString()));
                  },
                  [this](const std::vector<ChatMessage>& list) {
                      body_->setContent(list.empty() ? centredMessage(emptyText) : buildMessages(list));
                  });
}

// Makes a new scroll area for every list, so no bubble or scroll position carries over from the
// previous one.
QWidget* ChatRoomScreen::buildMessages(const std::vector<ChatMessage>& messages) {
    const QString user = userId();
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("chatMessageList"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(bubbleMargin);
    // Built from the bottom: the newest (the first) is the lowest.
    column->addStretch(1);
    // The input is newest first: [m3, m2, m1] is walked backwards and added as m1, m2, m3 from top
    // to bottom. The stretch above them takes the spare height, so a short conversation sits at
    // the lower edge.
    for (auto message = messages.rbegin(); message != messages.rend(); ++message)
        column->addWidget(bubble(*message, message->senderId == user));
    // The scroll area is also the context of the timer below, so the callback cannot run on an
    // area that has already been destroyed.
    QScrollArea* scroll = makePlainScrollArea(list);
    // Starts at the newest once the list has its height.
    QTimer::singleShot(0, scroll,
                       [scroll] { scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum()); });
    return scroll;
}

// The row spans the list's width and its single stretch pushes the bubble aside: placed before the
// bubble it moves it right, placed after it, left.
QWidget* ChatRoomScreen::bubble(const ChatMessage& message, bool own) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    if (own) line->addStretch(1);
    line->addWidget(new ChatBubble(message.text, own));
    if (!own) line->addStretch(1);
    return row;
}

// Text of spaces only is neither sent nor cleared. The id and the time are set here, before the
// store is called, so the message is complete without an answer from the network.
void ChatRoomScreen::send() {
    const QString text = field_->text().trimmed();
    if (text.isEmpty()) return;
    const ChatMessage message{.id = newUuidV4(),
                              .roomId = roomId_,
                              .senderId = userId(),
                              .text = text,
                              .timestamp = scope_.container().read(clockProvider)->now(),
                              .isRead = false};
    if (const std::shared_ptr<ChatRepository> repository = scope_.container().read(chatRepositoryProvider))
        (void)repository->sendMessage(message);
    field_->setText(QString());
}

} // namespace morvik
