#pragma once

#include <QtCore/QString>

#include <optional>
#include <vector>

class QColor;
class QPainter;
class QRectF;

namespace morvik {

// A Code 128 bar code of one ASCII text: the start code of set A, B or C, the data in the sets that suit
// it (digit pairs in set C where a run of digits makes it shorter), the checksum and the stop code.
class Code128Symbol {
public:
    // None for an empty text or one with a character beyond ASCII.
    static std::optional<Code128Symbol> encode(const QString& text);

    // The symbol's values: the start code, the data and switch codes, then the checksum (the stop code,
    // 106, is not listed).
    const std::vector<int>& values() const { return values_; }
    // The width in modules: 11 for each value and 13 for the stop code.
    int modules() const;

    // Fills the bars in `color` across `target`, without a quiet zone; spaces are left unpainted.
    void paint(QPainter& painter, const QRectF& target, const QColor& color) const;

private:
    explicit Code128Symbol(std::vector<int> values) : values_(std::move(values)) {}

    std::vector<int> values_;
};

} // namespace morvik
