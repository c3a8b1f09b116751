/*
 * Carries one AI reply from a provider to a listener as pieces of text followed by one end. `open`
 * puts the work off to a later turn; the starter then gives pieces itself or calls `reply`, which
 * gathers text, token counts and time in a tally. Streamed and whole replies come together in
 * `finishReply`, whose callback decides how the stream ends. `active_` guards it all: once `end`
 * or `cancel` clears it, late calls do nothing.
 */
#include "app/features/ai/data/ai_reply_stream.h"

#include "app/core/async/future_outcome.h"
#include "app/features/ai/data/ai_provider_registry.h"
#include "morvik/platform/clock.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <exception>

namespace morvik {

AiReplyStream::AiReplyStream(AiTextStreamListener listener)
    : listener_(std::move(listener)), context_(std::make_unique<QObject>()) {}

AiReplyStream::~AiReplyStream() = default;

Subscription AiReplyStream::open(AiTextStreamListener listener, std::function<void(AiReplyStream&)> begin) {
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<AiReplyStream> stream(new AiReplyStream(std::move(listener)));
    // The closure keeps the stream alive until its turn comes. The delay lets the caller receive
    // its subscription before the first piece can arrive.
    QTimer::singleShot(0, stream->context_.get(), [stream, begin = std::move(begin)] {
        if (stream->active_) begin(*stream);
    });
    // The subscription holds the stream only weakly, so cancelling after the stream is gone does
    // nothing.
    return Subscription([weak = std::weak_ptr<AiReplyStream>(stream)] {
        if (auto stream = weak.lock()) stream->cancel();
    });
}

void AiReplyStream::give(const QString& piece) {
    if (!active_ || !listener_.piece) return;
    const auto listener = listener_.piece; // the listener may stop the stream, which lets go of it
    listener(piece);
}

void AiReplyStream::end(const std::optional<Failure>& failure) {
    if (!active_) return;
    // Taken out first because `cancel` empties the listener, and called last so that the listener
    // meets a stream already closed. A second `end` stops at the test above, so the end is told
    // once.
    auto done = std::move(listener_.done);
    cancel();
    if (done) done(failure);
}

void AiReplyStream::cancel() {
    // Cleared before the rest, so that a call arriving during the teardown returns at once.
    active_ = false;
    listener_ = {};
    replied_ = {};
    // The provider's stream and the pending calls may be the ones running now: let go of them later.
    providerStream_.cancel();
    // A second cancel finds no context left, hence the test.
    if (context_) context_.release()->deleteLater();
    // The provider pointer in the call is not to be used after this: the registry that owns the
    // provider may go here.
    call_.registry.reset();
}

void AiReplyStream::reply(AiReplyCall call, const Clock& clock,
                          std::function<std::optional<Failure>(const AiReplyTally&)> replied) {
    call_ = std::move(call);
    // Only the address is kept, so the clock must outlive the reply.
    clock_ = &clock;
    replied_ = std::move(replied);
    started_ = clock.now();
    // Held by the callbacks below, this keeps the stream alive while the provider works.
    auto self = shared_from_this();
    AiLlmProvider& provider = *call_.provider;
    try {
        if (call_.streaming) {
            providerStream_ = provider.streamComplete(call_.request, [self](const AiCompletionChunk& chunk) {
                // Held here: ending the reply lets go of the provider's stream, and this listener with it.
                const auto stream = self;
                if (!stream->active_) return;
                if (!chunk.done) {
                    if (!chunk.text.isEmpty()) stream->appendPiece(chunk.text);
                    return;
                }
                // The closing chunk carries text only when the provider failed.
                if (!chunk.text.isEmpty()) stream->fail(chunk.text);
                // The failure was given as a piece, and the listener may have stopped the stream
                // on receiving it.
                if (!stream->active_) return;
                // Counts the provider does not report stay at zero.
                if (chunk.promptTokens) stream->tally_.promptTokens = *chunk.promptTokens;
                if (chunk.completionTokens) stream->tally_.completionTokens = *chunk.completionTokens;
                stream->finishReply();
            });
            return;
        }
        whenFinished<AiCompletionResult>(provider.complete(call_.request), context_.get(),
                                         [self](const QFuture<AiCompletionResult>& future) {
                                             if (!self->active_) return;
                                             const FailureOr<AiCompletionResult> result = futureOutcome(future);
                                             // Three outcomes meet here: a failed future leaves
                                             // the token counts at zero, a result with an error
                                             // keeps the counts it reports, and any other result
                                             // gives its content.
                                             if (!result) {
                                                 self->fail(result.failure().message);
                                             } else {
                                                 self->tally_.promptTokens = result->promptTokens;
                                                 self->tally_.completionTokens = result->completionTokens;
                                                 if (result->error)
                                                     self->fail(*result->error);
                                                 else
                                                     self->appendPiece(result->content);
                                             }
                                             self->finishReply();
                                         });
    } catch (const std::exception& error) {
        const QString failure = QString::fromUtf8(error.what());
        // Told on a later turn, so that the listener does not hear of the exception from inside
        // `reply`. The text is copied beforehand because the exception object is gone by then.
        QTimer::singleShot(0, context_.get(), [self, failure] {
            if (!self->active_) return;
            self->fail(failure);
            self->finishReply();
        });
    }
}

void AiReplyStream::appendPiece(const QString& piece) {
    tally_.text += piece;
    give(piece);
}

// Does not end the stream; callers go on to `finishReply`. With the prefix "Error: " the error
// "timeout" becomes the piece "Error: timeout", in the tally as well as for the listener.
void AiReplyStream::fail(const QString& error) {
    tally_.failed = true;
    appendPiece(call_.failurePrefix + error);
}

void AiReplyStream::finishReply() {
    if (!active_) return;
    providerStream_ = Subscription();
    // Measured from the call of `reply`, so the wait for the first turn is not part of it.
    tally_.latencyMs = started_.msecsTo(clock_->now());
    // Moved to a local because the callback may stop the stream, which would empty the member
    // while it runs.
    auto replied = std::move(replied_);
    end(replied ? replied(tally_) : std::nullopt);
}

} // namespace morvik
