/*
 * Captures share one console sink and a list of live captures. The first capture installs the sink
 * and keeps the one it replaced; each line then goes to the capture at the back of the list, and
 * the last capture to end puts the earlier sink back.
 */
#include "support/console_capture.h"

#include <algorithm>
#include <vector>

namespace morvik::testing {

namespace {

std::vector<ConsoleCapture*>& liveCaptures() {
    static std::vector<ConsoleCapture*> captures; // oldest first
    return captures;
}

Console::Sink& sinkBeforeCaptures() {
    static Console::Sink sink;
    return sink;
}

} // namespace

ConsoleCapture::ConsoleCapture() {
    auto& live = liveCaptures();
    if (live.empty())
        sinkBeforeCaptures() = Console::setSink([](const QString& line) { liveCaptures().back()->lines_ << line; });
    live.push_back(this);
}

ConsoleCapture::~ConsoleCapture() {
    auto& live = liveCaptures();
    // Removal is by address, not from the back, so captures may end in any order; when the newest
    // ends, lines go to the next newest.
    live.erase(std::find(live.begin(), live.end(), this));
    if (live.empty()) Console::setSink(std::move(sinkBeforeCaptures()));
}

QStringList ConsoleCapture::matching(const QString& text) const {
    return lines_.filter(text);
}

qsizetype ConsoleCapture::indexOf(const QString& text) const {
    for (qsizetype i = 0; i < lines_.size(); ++i)
        if (lines_[i].contains(text)) return i;
    return -1;
}

::testing::AssertionResult linesInOrder(const QStringList& lines, const QStringList& fragments) {
    qsizetype from = 0;
    for (const QString& fragment : fragments) {
        qsizetype at = from;
        while (at < lines.size() && !lines[at].contains(fragment))
            ++at;
        if (at == lines.size())
            return ::testing::AssertionFailure()
                   << "\"" << fragment.toStdString() << "\" is missing or out of order in:\n"
                   << lines.join(u'\n').toStdString();
        // The next search starts one line further on: a fragment found at index 2 makes it start
        // at 3, so one line cannot serve two fragments.
        from = at + 1;
    }
    return ::testing::AssertionSuccess();
}

} // namespace morvik::testing
