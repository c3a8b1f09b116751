#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/ai/domain/ai_assistant.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QAbstractButton;

namespace morvik {

class ContentSlot;
class MorvikTextField;

// The assistant chat: the messages of one conversation of the school and a message box; a send gets the
// simulated reply.
class AiChatScreen final : public QWidget {
    Q_OBJECT

public:
    explicit AiChatScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // The conversation shown: "conv_1" when the list has it, else the first one.
    const std::optional<QString>& shownConversationId() const { return shownId_; }

private:
    void render(const AsyncValue<std::vector<AiConversation>>& list);
    void send();

    ConsumerScope scope_;
    ContentSlot* chat_;
    MorvikTextField* input_;
    QAbstractButton* sendButton_;
    std::optional<QString> shownId_;
    bool sending_ = false;
};

} // namespace morvik
