#pragma once

#include "app/features/ai/domain/ai_completion.h"
#include "app/features/ai/domain/ai_text_stream.h"

#include "morvik/platform/subscription.h"

#include <QtCore/QDateTime>

#include <functional>
#include <memory>

class QObject;

namespace morvik {

class AiLlmProvider;
class AiProviderRegistry;
class Clock;

// What one reply gathered: its whole text, the token counts the provider reported, how long the provider
// took and whether it failed.
struct AiReplyTally {
    QString text;
    qint64 promptTokens = 0;
    qint64 completionTokens = 0;
    qint64 latencyMs = 0;
    bool failed = false; // the provider failed: its error ends the text
};

// The provider's side of one generating request.
struct AiReplyCall {
    std::shared_ptr<const AiProviderRegistry> registry; // owns the provider while the reply runs
    AiLlmProvider* provider = nullptr;
    AiCompletionRequest request;
    bool streaming = true;
    // Put before the text of a failure, which ends the reply as its last piece ("Error: ").
    QString failurePrefix;
};

// The output stream of one generating request. Its work begins on the next turn of the event loop; the
// subscription stops everything at once (no further piece, no end, nothing more written). It keeps itself
// alive until its end, so a reader that wants every piece holds the subscription until then.
class AiReplyStream : public std::enable_shared_from_this<AiReplyStream> {
public:
    // `begin` runs on the next turn; it gives pieces, ends the stream or hands it to `reply`.
    ~AiReplyStream();

    static Subscription open(AiTextStreamListener listener, std::function<void(AiReplyStream&)> begin);

    bool isActive() const { return active_; }
    void give(const QString& piece);
    void end(const std::optional<Failure>& failure = std::nullopt);
    // Asks the provider: streamed, every chunk's text is a piece and the closing chunk's counts are kept;
    // whole, the result's content is one piece (even empty). A failure (the closing chunk's text, an error
    // result's error, an exception of the provider) is the last piece, after the failure prefix. `replied` gets the
    // tally and ends the stream with what it returns.
    void reply(AiReplyCall call, const Clock& clock,
               std::function<std::optional<Failure>(const AiReplyTally&)> replied);

private:
    explicit AiReplyStream(AiTextStreamListener listener);
    void appendPiece(const QString& piece);
    void fail(const QString& error);
    void finishReply();
    void cancel();

    AiTextStreamListener listener_;
    bool active_ = true;
    std::unique_ptr<QObject> context_;
    AiReplyCall call_;
    const Clock* clock_ = nullptr;
    std::function<std::optional<Failure>(const AiReplyTally&)> replied_;
    AiReplyTally tally_;
    QDateTime started_;
    Subscription providerStream_;
};

} // namespace morvik
