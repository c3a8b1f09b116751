#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

// The head of a scrolling page: one column of content, inset 24 on the left, top and right and 8 at the
// bottom, scrolling away with the page.
class SliiverPad final : public QWidget {
    Q_OBJECT

public:
    static constexpr int inset = 24;
    static constexpr int bottomInset = 8;

    // Takes ownership of `column`.
    explicit SliiverPad(QWidget* column, QWidget* parent = nullptr);
};

} // namespace morvik
