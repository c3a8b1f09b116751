#pragma once

#include <QtWidgets/QFrame>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace morvik {

// A card that shows its header alone and, once tapped, the body below it; another tap folds it again.
// The body is made the first time the card opens.
class CollapsibleCard final : public QFrame {
    Q_OBJECT

public:
    CollapsibleCard(QWidget* header, std::function<QWidget*()> makeBody, bool expanded, QWidget* parent = nullptr);

    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    // Null until the card first opens.
    QWidget* body() const { return body_; }

Q_SIGNALS:
    void toggled(bool expanded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* header_;
    std::function<QWidget*()> makeBody_;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_;
    bool expanded_ = false;
};

} // namespace morvik
