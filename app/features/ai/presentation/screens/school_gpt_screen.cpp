/*
 * Lays out a chat screen with a searchable conversation list beside the messages of one
 * conversation. Stored conversations arrive through a watch, and render() rebuilds both panes from
 * list_ and selectedId_. A reply in progress takes another path: send() starts the stream,
 * receive() adds pieces to a separate bubble below the stored messages, and finish() notes the
 * whole text in finishedReply_. When the stored list then brings that message, renderMessages()
 * moves the streamed view into the list instead of building a new one. busy_ lets this screen run
 * one stream at a time.
 */
#include "app/features/ai/presentation/screens/school_gpt_screen.h"

#include "app/core/presentation/elided_text_label.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/core/theme/active_theme.h"
#include "app/features/ai/data/school_gpt_service.h"
#include "app/features/ai/presentation/school_gpt_providers.h"
#include "app/features/ai/presentation/widgets/markdown_lite.h"

#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

namespace {

constexpr int schoolGptListWidth = 280;
constexpr double schoolGptBubbleShare = 0.55;
// bubbleTextWidth() subtracts this for both sides, so the bubble's margins and the limit on its
// text must share the value.
constexpr int schoolGptBubblePadding = 12;

// A conversation's row: its icon, title and persona; tapping it selects it.
class SchoolGptConversationRow final : public QFrame {
public:
    SchoolGptConversationRow(const SchoolGptConversation& conversation, bool selected, std::function<void()> onTap,
                             QWidget* trailing)
        : onTap_(std::move(onTap)) {
        setObjectName(QStringLiteral("schoolGptConversationRow"));
        setProperty("conversationId", conversation.id);
        setCursor(Qt::PointingHandCursor);
        const ColorScheme& colors = ActiveTheme::data().colors;
        // The style names the row's object, so the background applies to the frame and not to the
        // labels and the button inside it.
        if (selected)
            setStyleSheet(QStringLiteral("#schoolGptConversationRow { background: %1; border-radius: 8px; }")
                              .arg(colors.primaryContainer.name(QColor::HexArgb)));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 6, 4, 6);
        row->addWidget(
            iconLabel(conversation.pinned ? QStringLiteral("push_pin") : QStringLiteral("chat_bubble_outline"), 18,
                      colors.onSurfaceVariant));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new ElidedTextLabel(conversation.title, 1);
        title->setObjectName(QStringLiteral("schoolGptConversationTitle"));
        auto* persona = new QLabel(conversation.rolePersona);
        persona->setObjectName(QStringLiteral("schoolGptConversationPersona"));
        QFont small = persona->font();
        small.setPixelSize(11);
        persona->setFont(small);
        texts->addWidget(title);
        texts->addWidget(persona);
        row->addLayout(texts, 1);
        row->addWidget(trailing);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && onTap_) onTap_();
    }

private:
    std::function<void()> onTap_;
};

// A message bubble: the user's on the right in the primary colour, every other on the left.
QWidget* schoolGptBubble(bool fromUser, MarkdownLiteView* view) {
    const ColorScheme& colors = ActiveTheme::data().colors;
    auto* bubble = new QFrame;
    bubble->setObjectName(fromUser ? QStringLiteral("schoolGptUserBubble") : QStringLiteral("schoolGptReplyBubble"));
    bubble->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 12px; }")
                              .arg(bubble->objectName(),
                                   (fromUser ? colors.primary : colors.surfaceContainerHigh).name(QColor::HexArgb)));
    auto* inside = new QVBoxLayout(bubble);
    inside->setContentsMargins(schoolGptBubblePadding, 10, schoolGptBubblePadding, 10);
    inside->addWidget(view);
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the empty side: before the bubble it pushes it to the right, after the
    // bubble it keeps it on the left.
    if (fromUser) line->addStretch();
    line->addWidget(bubble);
    if (!fromUser) line->addStretch();
    return row;
}

// Gives the text colour that matches the background chosen in schoolGptBubble(), so a view and its
// bubble must be made with the same fromUser.
QColor schoolGptTextColour(bool fromUser) {
    const ColorScheme& colors = ActiveTheme::data().colors;
    return fromUser ? colors.onPrimary : colors.onSurface;
}

} // namespace

SchoolGptScreen::SchoolGptScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), conversations_(new ContentSlot), messages_(new ContentSlot),
      messageScroll_(new QScrollArea), busyBar_(thinProgressBar()) {
    auto* panes = new QHBoxLayout(this);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);

    listPane_ = new QWidget;
    listPane_->setObjectName(QStringLiteral("schoolGptConversationPane"));
    listPane_->setFixedWidth(schoolGptListWidth);
    auto* listColumn = new QVBoxLayout(listPane_);
    searchField_ = new MorvikTextField({.label = QStringLiteral("Search chats"),
                                        .prefixIcon = QStringLiteral("search"),
                                        .onChanged = [this](const QString& text) { setSearch(text); }});
    listColumn->addWidget(searchField_);
    auto* listScroll = new QScrollArea;
    listScroll->setWidgetResizable(true);
    listScroll->setFrameShape(QFrame::NoFrame);
    listScroll->setWidget(conversations_);
    listColumn->addWidget(listScroll, 1);
    panes->addWidget(listPane_);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    panes->addWidget(divider);

    auto* messagePane = new QWidget;
    auto* messageColumn = new QVBoxLayout(messagePane);
    auto* scrolled = new QWidget;
    scrolledColumn_ = new QVBoxLayout(scrolled);
    scrolledColumn_->addWidget(messages_);
    streamView_ = new MarkdownLiteView(schoolGptTextColour(false));
    streamView_->setObjectName(QStringLiteral("schoolGptStreamingReply"));
    streamBubble_ = schoolGptBubble(false, streamView_);
    streamBubble_->hide();
    scrolledColumn_->addWidget(streamBubble_);
    scrolledColumn_->addStretch();
    messageScroll_->setWidgetResizable(true);
    messageScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    messageScroll_->setFrameShape(QFrame::NoFrame);
    messageScroll_->setWidget(scrolled);
    messageColumn->addWidget(messageScroll_, 1);
    busyBar_->setObjectName(QStringLiteral("schoolGptBusyBar"));
    busyBar_->setFixedHeight(2);
    busyBar_->hide();
    messageColumn->addWidget(busyBar_);
    auto* inputRow = new QHBoxLayout;
    input_ = new MorvikTextField(
        {.label = QStringLiteral("Message Zerevo ZAZ"), .onSubmitted = [this](const QString&) { send(); }});
    input_->setObjectName(QStringLiteral("schoolGptMessageInput"));
    auto* sendButton = new FilledIconButton(QStringLiteral("send"), QString(), [this] { send(); });
    sendButton->setObjectName(QStringLiteral("schoolGptSendButton"));
    sendButton_ = sendButton;
    inputRow->addWidget(input_, 1);
    inputRow->addWidget(sendButton_);
    messageColumn->addLayout(inputRow);
    panes->addWidget(messagePane, 1);

    // Comes last because setSearch() renders at once, and render() uses the slots, the busy bar
    // and the send button, which must exist by then.
    setSearch(QString());
}

SchoolGptScreen::~SchoolGptScreen() = default;

// Each search text has its own provider member, so a new search needs a new watch, which takes the
// place of the previous one in listWatch_. The read then fills list_ without waiting for a change.
// A finished reply is dropped first, since the new list may show another conversation above its
// bubble.
void SchoolGptScreen::setSearch(const QString& search) {
    dropFinishedReply();
    search_ = search;
    ProviderContainer& container = scope_.container();
    const auto member = schoolGptConversationsProvider(std::optional<QString>(search_));
    listWatch_ = container.watch(member, [this](const AsyncValue<Conversations>& list) {
        list_ = list;
        render();
    });
    list_ = container.read(member);
    render();
}

void SchoolGptScreen::render() {
    list_.when(
        [this] {
            conversations_->setContent(centredBusyIndicator());
            messages_->setContent(centredBusyIndicator());
        },
        [this](const Failure& failure) {
            conversations_->setContent(centredMessage(failureText(failure)));
            messages_->setContent(centredMessage(failureText(failure)));
        },
        [this](const Conversations& list) {
            // With nothing selected, the first conversation becomes the selection before either
            // pane is built, so the highlighted row and the messages agree.
            if (!selectedId_ && !list.empty()) selectedId_ = list.front().id;
            renderConversations(list);
            renderMessages(list);
        });
    busyBar_->setVisible(busy_);
    sendButton_->setEnabled(!busy_);
}

void SchoolGptScreen::renderConversations(const Conversations& list) {
    if (list.empty()) {
        conversations_->setContent(centredMessage(QStringLiteral("No conversations")));
        return;
    }
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    for (const SchoolGptConversation& conversation : list) {
        auto* menuButton = new QToolButton;
        menuButton->setObjectName(QStringLiteral("schoolGptRowMenu"));
        menuButton->setText(QStringLiteral("⋮"));
        menuButton->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(menuButton);
        // The inner lambda copies the conversation, so a menu entry acts on the state its row
        // showed, and "pin" flips that pinned value. The outer lambda can capture by reference
        // because it is used within this pass of the loop.
        const auto addAction = [&](const QString& label, const QString& action) {
            QAction* entry = menu->addAction(label, this, [this, conversation, action] { act(conversation, action); });
            entry->setData(action);
        };
        addAction(conversation.pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin"), QStringLiteral("pin"));
        addAction(QStringLiteral("Export Markdown"), QStringLiteral("export"));
        addAction(QStringLiteral("Delete"), QStringLiteral("delete"));
        menuButton->setMenu(menu);
        rows->addWidget(new SchoolGptConversationRow(
            conversation, selectedId_ == conversation.id, [this, id = conversation.id] { select(id); }, menuButton));
    }
    rows->addStretch();
    conversations_->setContent(column);
}

void SchoolGptScreen::renderMessages(const Conversations& list) {
    if (list.empty()) {
        messages_->setContent(centredMessage(QStringLiteral("Start a new Zerevo ZAZ conversation")));
        return;
    }
    auto shown = std::find_if(list.begin(), list.end(), [this](const SchoolGptConversation& conversation) {
        return conversation.id == selectedId_;
    });
    // The list is not empty here, so its first conversation can stand in when a search leaves out
    // the selected one.
    if (shown == list.end()) shown = list.begin();
    auto* column = new QWidget;
    auto* bubbles = new QVBoxLayout(column);
    bubbles->setContentsMargins(0, 0, 0, 0);
    bubbles->setSpacing(8);
    const int width = bubbleTextWidth();
    for (const SchoolGptMessage& message : shown->messages) {
        const bool fromUser = message.role == QStringLiteral("user");
        // Just the last message can be the reply that was streamed, and its content must equal
        // finishedReply_; an unset finishedReply_ equals no text, not even an empty one. On a
        // match the streamed view is reused, which saves laying out the text again and takes away
        // the separate bubble, so the reply does not appear twice.
        if (!fromUser && &message == &shown->messages.back() && finishedReply_ == message.content) {
            bubbles->addWidget(schoolGptBubble(false, takeFinishedReply()));
            continue;
        }
        auto* view = new MarkdownLiteView(schoolGptTextColour(fromUser));
        view->setMaximumTextWidth(width);
        view->setText(message.content);
        bubbles->addWidget(schoolGptBubble(fromUser, view));
    }
    messages_->setContent(column);
    QScrollBar* bar = messageScroll_->verticalScrollBar();
    // The bar's maximum does not cover the new content until that has been laid out, so the scroll
    // is queued for a later turn of the event loop. With the bar as context, the call is dropped
    // if the bar is gone by then.
    QMetaObject::invokeMethod(
        bar, [bar] { bar->setValue(bar->maximum()); }, Qt::QueuedConnection);
}

// A finished bubble belongs to the conversation being left, so it goes; choosing the same
// conversation again keeps it. id may refer to a string held by a row that render() replaces, so
// it is stored first and not used afterwards.
void SchoolGptScreen::select(const QString& id) {
    if (id != selectedId_) dropFinishedReply();
    selectedId_ = id;
    render();
}

// Has an effect only between finish() and the arrival of the stored message. A reply that is still
// streaming has no finishedReply_, so its bubble is left alone.
void SchoolGptScreen::dropFinishedReply() {
    if (!finishedReply_) return;
    finishedReply_.reset();
    streamView_->setText(QString());
    streamBubble_->hide();
}

// Pin and delete do not render here; the rows change when the watched list reports new data.
void SchoolGptScreen::act(const SchoolGptConversation& conversation, const QString& action) {
    ProviderContainer& container = scope_.container();
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    const auto service = container.read(schoolGptServiceProvider);
    if (!user || !service) return;
    if (action == QStringLiteral("pin")) {
        (void)service->pin(conversation.id, *user, !conversation.pinned);
    } else if (action == QStringLiteral("delete")) {
        (void)service->softDelete(conversation.id, *user);
        // Otherwise the id of the deleted conversation would stay selected. Once it is unset, the
        // next render() with conversations picks the first of them.
        if (selectedId_ == conversation.id) {
            dropFinishedReply();
            selectedId_.reset();
        }
    } else if (action == QStringLiteral("export")) {
        const auto markdown = service->exportMarkdown(conversation.id, *user);
        if (!markdown) {
            showSnackBar(*this, markdown.failure().message);
            return;
        }
        QGuiApplication::clipboard()->setText(*markdown);
        showSnackBar(*this, QStringLiteral("Conversation copied as Markdown"));
    }
}

// The steps that can refuse come before the input is cleared, so the typed text stays in place
// when a stream is running, there is no user or service, or a conversation could not be created.
void SchoolGptScreen::send() {
    const QString message = input_->text().trimmed();
    if (message.isEmpty() || busy_) return;
    ProviderContainer& container = scope_.container();
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    const auto service = container.read(schoolGptServiceProvider);
    if (!user || !service) return;
    if (!selectedId_) {
        if (const auto created = service->createConversation(*user)) selectedId_ = *created;
    }
    if (!selectedId_) return;
    input_->setText(QString());
    // The state is made ready before the stream starts: busy_ turns away a second send, and the
    // bubble is emptied so that the new reply is not added to an earlier one, including the
    // partial text a failure left.
    busy_ = true;
    finishedReply_.reset();
    streamView_->setText(QString());
    streamBubble_->hide();
    render();
    // Read to its end even once the screen is gone: the reply is stored when it is whole.
    auto hold = std::make_shared<Subscription>();
    // Turns null when the screen is destroyed, so the callbacks can run on without it. The
    // subscription's holder is made empty beforehand because the end callback has to capture it
    // before the subscription exists; that share keeps it alive after send() returns.
    QPointer<SchoolGptScreen> self(this);
    *hold = service->sendMessageStreaming(*selectedId_, *user, message,
                                          AiTextStreamListener{[self](const QString& piece) {
                                                                   if (self) self->receive(piece);
                                                               },
                                                               [self, hold](const std::optional<Failure>& failure) {
                                                                   (void)hold; // kept until the end
                                                                   if (self) self->finish(failure);
                                                               }});
}

void SchoolGptScreen::receive(const QString& piece) {
    if (piece.isEmpty()) return;
    streamView_->append(piece);
    // isHidden() tells whether the bubble itself was hidden, while isVisible() would also be false
    // with the whole screen out of view. The width limit is set before the first show, because a
    // new stream view has not been given one yet.
    if (streamBubble_->isHidden()) {
        streamView_->setMaximumTextWidth(bubbleTextWidth());
        streamBubble_->show();
    }
    QScrollBar* bar = messageScroll_->verticalScrollBar();
    bar->setValue(bar->maximum());
}

// Updates the bar and the button directly instead of calling render(), as the messages are rebuilt
// when the stored list arrives. After a failure finishedReply_ stays unset, so the partial text
// cannot be matched with a stored message.
void SchoolGptScreen::finish(const std::optional<Failure>& failure) {
    busy_ = false;
    if (failure) {
        // What came before the failure stays in view beside its message.
        showSnackBar(*this, failure->message);
    } else {
        // The whole reply stays in its bubble until the stored one takes its laid-out text over (what is
        // still to lay out follows a slice per turn).
        finishedReply_ = streamView_->text();
    }
    busyBar_->setVisible(busy_);
    sendButton_->setEnabled(!busy_);
}

// Puts a fresh, hidden view in place for the next reply and hands the streamed one to the caller.
// That view is still a child of the old bubble, whose deferred deletion would take it along, so
// the caller must move it to another parent at once; renderMessages() does so by passing it to
// schoolGptBubble().
MarkdownLiteView* SchoolGptScreen::takeFinishedReply() {
    MarkdownLiteView* finished = streamView_;
    finishedReply_.reset();
    streamView_ = new MarkdownLiteView(schoolGptTextColour(false));
    streamView_->setObjectName(QStringLiteral("schoolGptStreamingReply"));
    QWidget* emptied = streamBubble_;
    streamBubble_ = schoolGptBubble(false, streamView_);
    streamBubble_->hide();
    scrolledColumn_->replaceWidget(emptied, streamBubble_);
    emptied->deleteLater();
    return finished;
}

int SchoolGptScreen::bubbleTextWidth() const {
    // At most 55% of the window, and never wider than the message pane.
    const int share = static_cast<int>(window()->width() * schoolGptBubbleShare);
    // With screen and window both 1000 wide, the share is 550 and the pane 1000 - 280 - 40 = 680,
    // so the text gets 550 - 24 = 526. At 400 the share is 220 and the pane 400 - 160 - 40 = 200,
    // so the pane decides and the text gets 176. The list width follows the same formula as in
    // resizeEvent(); change both together.
    const int pane = width() - std::min(schoolGptListWidth, width() * 2 / 5) - 40;
    return std::min(share, pane) - 2 * schoolGptBubblePadding;
}

// findChildren() also searches nested children, so the stored bubbles and the streaming one,
// hidden or not, get the new limit.
void SchoolGptScreen::fitBubbles() {
    const int width = bubbleTextWidth();
    for (MarkdownLiteView* view : findChildren<MarkdownLiteView*>())
        view->setMaximumTextWidth(width);
}

void SchoolGptScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At most 280 pixels, and no more than two fifths of a narrow screen.
    listPane_->setFixedWidth(std::min(schoolGptListWidth, width() * 2 / 5));
    fitBubbles();
}

} // namespace morvik
