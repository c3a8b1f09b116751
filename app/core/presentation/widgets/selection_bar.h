#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;

namespace morvik {

struct SelectionAction {
    QString label;
    QString icon; // a Material icon name
    // Icon and text in the theme's error colour.
    bool destructive = false;
    std::function<void()> onPressed{};
};

// The bar over a register's list while records are chosen: the count and " selected", the actions in
// order, and a close button that ends the selection.
class SelectionBar final : public QWidget {
    Q_OBJECT

public:
    SelectionBar(int count, const std::vector<SelectionAction>& actions, std::function<void()> onClose,
                 QWidget* parent = nullptr);

    QString countText() const;
    // The action labelled `label`, or null.
    QPushButton* action(const QString& label) const;
    QToolButton* closeButton() const { return close_; }

private:
    QLabel* count_;
    std::vector<QPushButton*> actions_;
    QToolButton* close_;
};

} // namespace morvik
