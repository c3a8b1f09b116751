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

} // namespace morvik::testing
