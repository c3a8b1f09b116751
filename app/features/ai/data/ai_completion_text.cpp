/*
 * Estimates token counts, flattens a request into text, writes the local simulated reply and cuts
 * text into slices for streaming. The functions keep no state and work only on their arguments.
 */
#include "app/features/ai/data/ai_completion_text.h"

#include <algorithm>

namespace morvik {

namespace {
constexpr qint64 aiMostTokens = 1048576;
} // namespace

qint64 estimateAiTokens(const QString& text) {
    const qint64 length = text.trimmed().size();
    if (length == 0) return 0;
    // Adding 3 before the whole-number division rounds up: 4 characters give 1 token, 5 give 2.
    return std::clamp<qint64>((length + 3) / 4, 1, aiMostTokens);
}

QString aiPromptText(const AiCompletionRequest& request) {
    QString text = request.systemPrompt;
    for (const AiChatTurn& turn : request.turns)
        text += turn.role + QStringLiteral(": ") + turn.content + QLatin1Char('\n');
    return text;
}

QString aiContextReply(const AiCompletionRequest& request) {
    const auto persona = request.metadata.constFind(QStringLiteral("persona"));
    const QString speaker = persona == request.metadata.cend() ? QStringLiteral("Zerevo ZAZ") : persona->toString();
    // back() must not be called on an empty list, so a request without turns quotes an empty text.
    const QString lastTurn = request.turns.empty() ? QString() : request.turns.back().content;
    return QStringLiteral("**") + speaker + QStringLiteral("**\n\nI understood your request:\n\n> ") + lastTurn +
           QStringLiteral("\n\nThis is a **simulated** enterprise AI response. Configure a real Gemini or OpenAI API "
                          "key in AI Settings to enable live completions.\n\n- Attendance, fees, homework, and "
                          "transport can be queried via **AI Search**.\n- Conversations are stored per user with "
                          "role-aware system prompts.");
}

QStringList aiWhitespaceRuns(const QString& text) {
    QStringList slices;
    qsizetype start = 0;
    // The index runs up to the length itself so that the last run is closed too, and testing for
    // the end first keeps at() in range. "Fee due" gives "Fee", " " and "due"; an empty text gives
    // no slices.
    for (qsizetype at = 1; at <= text.size(); ++at) {
        if (at == text.size() || text.at(at).isSpace() != text.at(start).isSpace()) {
            slices.append(text.mid(start, at - start));
            start = at;
        }
    }
    return slices;
}

QStringList aiFixedSlices(const QString& text, qsizetype size) {
    QStringList slices;
    // The size must be above zero, or the index would not advance. Seven characters cut by 3 give
    // slices of 3, 3 and 1.
    for (qsizetype at = 0; at < text.size(); at += size)
        slices.append(text.mid(at, size));
    return slices;
}

} // namespace morvik
