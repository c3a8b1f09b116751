#pragma once

#include "app/features/ai/domain/ai_completion.h"

#include <QtCore/QStringList>

namespace morvik {

// The routines every provider shares.

// A quarter of the trimmed length in UTF-16 units, rounded up, within 1 to 1048576; 0 for blank text.
qint64 estimateAiTokens(const QString& text);
// The system prompt followed by "<role>: <content>\n" per turn: the text estimated when a service reports
// no prompt count.
QString aiPromptText(const AiCompletionRequest& request);
// The local simulated reply naming the persona and quoting the last turn.
QString aiContextReply(const AiCompletionRequest& request);
// The runs of whitespace and of other characters, in order; joined they give the text.
QStringList aiWhitespaceRuns(const QString& text);
// Consecutive slices of `size` characters, the last one shorter.
QStringList aiFixedSlices(const QString& text, qsizetype size);

} // namespace morvik
