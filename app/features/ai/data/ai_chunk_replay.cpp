/*
 * Plays a finished text back as a stream of chunks, one scheduled step at a time. Each step hands
 * one slice to the listener and schedules the next, until the closing chunk ends the run. The
 * pending step and the subscription share one state object, whose stopped flag is how a
 * cancellation reaches a step already scheduled. The scheduler is held by reference and must
 * outlive the pending steps.
 */
#include "app/features/ai/data/ai_chunk_replay.h"

#include "app/core/async/delay_scheduler.h"
#include "app/features/ai/data/ai_completion_text.h"

#include <QtCore/QRandomGenerator>

#include <memory>

namespace morvik {

namespace {

struct AiReplayState {
    QStringList slices;
    AiPausePicker pause;
    AiCompletionChunk closing;
    AiChunkListener listener;
    qsizetype next = 0;
    bool stopped = false;
};

void emitNextAiChunk(DelayScheduler& scheduler, const std::shared_ptr<AiReplayState>& state) {
    if (state->stopped) return;
    // With no slices at all the first step lands here and sends only the closing chunk.
    if (state->next == state->slices.size()) {
        state->stopped = true;
        state->listener(state->closing);
        return;
    }
    state->listener(AiCompletionChunk{.text = state->slices.at(state->next++)});
    if (state->stopped) return; // the listener cancelled
    scheduler.schedule(state->pause(), [&scheduler, state] { emitNextAiChunk(scheduler, state); });
}

} // namespace

AiRandomSource systemAiRandomSource() {
    // bounded() excludes its upper end, so one is added: a bound of 24 draws 0 to 24.
    return [](int bound) { return static_cast<int>(QRandomGenerator::global()->bounded(bound + 1)); };
}

Subscription replayAiChunks(DelayScheduler& scheduler, QStringList slices, AiPausePicker pause,
                            AiCompletionChunk closing, AiChunkListener listener) {
    auto state = std::make_shared<AiReplayState>(
        AiReplayState{std::move(slices), std::move(pause), std::move(closing), std::move(listener)});
    scheduler.schedule(std::chrono::milliseconds(0), [&scheduler, state] { emitNextAiChunk(scheduler, state); });
    return Subscription([state] { state->stopped = true; });
}

Subscription simulateAiStream(DelayScheduler& scheduler, const AiRandomSource& random, const QString& text,
                              AiChunkListener listener) {
    // The 11 characters of "Hello world" give (11 + 3) / 4 = 3 completion tokens and 3 / 2 = 1
    // prompt token.
    const qint64 estimate = estimateAiTokens(text);
    return replayAiChunks(
        scheduler, aiWhitespaceRuns(text), [random] { return std::chrono::milliseconds(12 + random(24)); },
        AiCompletionChunk{.done = true, .promptTokens = estimate / 2, .completionTokens = estimate},
        std::move(listener));
}

} // namespace morvik
