#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/ai/domain/school_gpt_conversation.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QAbstractButton;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;

namespace morvik {

class ContentSlot;
class MarkdownLiteView;
class MorvikTextField;

// Zerevo ZAZ: the signed-in user's conversations on the left, the selected one with its message box on
// the right; a reply grows in its bubble while it streams.
class SchoolGptScreen final : public QWidget {
    Q_OBJECT

public:
    explicit SchoolGptScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~SchoolGptScreen() override;

    bool isBusy() const { return busy_; }
    const std::optional<QString>& selectedId() const { return selectedId_; }
    // The bubble of the reply that is streaming (hidden while it has no text).
    MarkdownLiteView* streamingReply() const { return streamView_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    using Conversations = std::vector<SchoolGptConversation>;

    void setSearch(const QString& search);
    void render();
    void renderConversations(const Conversations& list);
    void renderMessages(const Conversations& list);
    void select(const QString& id);
    void act(const SchoolGptConversation& conversation, const QString& action);
    void send();
    void receive(const QString& piece);
    void finish(const std::optional<Failure>& failure);
    void fitBubbles();
    // The finished reply's view, for the bubble of the stored reply; a new one streams the next.
    MarkdownLiteView* takeFinishedReply();
    // Another conversation or search is shown: the finished reply goes with the one it belongs to.
    void dropFinishedReply();
    int bubbleTextWidth() const;

    ConsumerScope scope_;
    Subscription listWatch_;
    AsyncValue<Conversations> list_ = AsyncValue<Conversations>::loading();
    std::optional<QString> selectedId_;
    QString search_;
    bool busy_ = false;
    std::optional<QString> finishedReply_; // streamed whole, not yet shown as stored

    QWidget* listPane_;
    MorvikTextField* searchField_;
    ContentSlot* conversations_;
    ContentSlot* messages_;
    QVBoxLayout* scrolledColumn_;
    QScrollArea* messageScroll_;
    QWidget* streamBubble_;
    MarkdownLiteView* streamView_;
    QProgressBar* busyBar_;
    MorvikTextField* input_;
    QAbstractButton* sendButton_;
};

} // namespace morvik
