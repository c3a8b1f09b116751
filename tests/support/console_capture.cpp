#include "support/console_capture.h"

namespace morvik::testing {

ConsoleCapture::ConsoleCapture() {
    previous_ = Console::setSink([this](const QString& line) { lines_ << line; });
}

ConsoleCapture::~ConsoleCapture() { Console::setSink(std::move(previous_)); }

QStringList ConsoleCapture::matching(const QString& text) const { return lines_.filter(text); }

qsizetype ConsoleCapture::indexOf(const QString& text) const {
    for (qsizetype i = 0; i < lines_.size(); ++i)
        if (lines_[i].contains(text)) return i;
    return -1;
}

::testing::AssertionResult linesInOrder(const QStringList& lines, const QStringList& fragments) {
    qsizetype from = 0;
    for (const QString& fragment : fragments) {
        qsizetype at = from;
        while (at < lines.size() && !lines[at].contains(fragment)) ++at;
        if (at == lines.size())
            return ::testing::AssertionFailure() << "\"" << fragment.toStdString() << "\" is missing or out of order in:\n"
                                                 << lines.join(u'\n').toStdString();
        from = at + 1;
    }
    return ::testing::AssertionSuccess();
}

} // namespace morvik::testing
