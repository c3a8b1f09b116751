#pragma once

#include "app/core/utils/console.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

namespace morvik::testing {

// Collects every console line written while it lives; of several live captures the newest one does. Captures
// may end in any order (a harness replaced by a new one ends after its successor began); once the last one ends,
// the sink that was there before comes back.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    const QStringList& lines() const { return lines_; }
    // The lines that contain `text`.
    QStringList matching(const QString& text) const;
    // The index of the first line containing `text`, or -1.
    qsizetype indexOf(const QString& text) const;
    void clear() { lines_.clear(); }

private:
    QStringList lines_;
};

// Passes when each fragment appears in some line after the line of the fragment before it.
::testing::AssertionResult linesInOrder(const QStringList& lines, const QStringList& fragments);

} // namespace morvik::testing
