#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

// A place in a screen whose content is rebuilt from state: each new content replaces the previous one.
// The previous content goes on the next turn of the event loop, since it may be the sender of the
// click that changed the state.
class ContentSlot final : public QWidget {
    Q_OBJECT

public:
    explicit ContentSlot(QWidget* parent = nullptr);

    // Takes ownership; null leaves the slot empty.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

private:
    QWidget* content_ = nullptr;
};

} // namespace morvik
