#pragma once

#include "app/features/ai/domain/ai_llm_provider.h"

#include <QtCore/QStringList>

#include <chrono>
#include <functional>

namespace morvik {

class DelayScheduler;

// The length of the pause after each slice.
using AiPausePicker = std::function<std::chrono::milliseconds()>;
// A uniformly drawn whole number from 0 to the bound, both included.
using AiRandomSource = std::function<int(int bound)>;

// The random source of the real program.
AiRandomSource systemAiRandomSource();

// Emits each slice as a chunk, pausing after each through the scheduler, then `closing`; the first chunk
// comes on a later turn of the event loop. The subscription stops the rest at once.
Subscription replayAiChunks(DelayScheduler& scheduler, QStringList slices, AiPausePicker pause,
                            AiCompletionChunk closing, AiChunkListener listener);

// The simulated stream of a local reply: its whitespace and word slices, 12 to 36 ms apart, then the closing
// chunk with the reply's estimate as completion tokens and half of it as prompt tokens.
Subscription simulateAiStream(DelayScheduler& scheduler, const AiRandomSource& random, const QString& text,
                              AiChunkListener listener);

} // namespace morvik
