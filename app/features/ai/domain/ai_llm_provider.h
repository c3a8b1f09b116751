#pragma once

#include "app/features/ai/domain/ai_settings.h"
#include "app/features/ai/domain/ai_completion.h"

#include "morvik/platform/subscription.h"

#include <QtCore/QFuture>

#include <functional>

namespace morvik {

// The one listener of a completion stream; it is called on the event loop, never inside streamComplete.
using AiChunkListener = std::function<void(const AiCompletionChunk&)>;

// A text provider. Neither call raises: failures travel as the result's error or the closing chunk's text.
class AiLlmProvider {
public:
    virtual ~AiLlmProvider() = default;

    virtual AiProviderId id() const = 0;
    virtual QString displayName() const = 0;
    virtual QString defaultModel() const = 0;
    // Whether the provider answers as itself (a keyed provider: its key is no placeholder).
    virtual bool isConfigured() const = 0;
    virtual QFuture<AiCompletionResult> complete(const AiCompletionRequest& request) = 0;
    // The chunks until the closing one; cancelling or dropping the subscription stops them at once.
    virtual Subscription streamComplete(const AiCompletionRequest& request, AiChunkListener listener) = 0;
};

} // namespace morvik
