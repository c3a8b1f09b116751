#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace morvik {

struct SectionHeaderOptions {
    QString title;
    QString subtitle{};
    QString actionLabel{};
    std::function<void()> onAction{};
};

// The title row of a dashboard section: a bold title with an optional subtitle below it, and a text
// button at the right when both an action label and an action are given.
class SectionHeader final : public QWidget {
    Q_OBJECT

public:
    explicit SectionHeader(SectionHeaderOptions options, QWidget* parent = nullptr);

    QString title() const;
    // Null when no subtitle is given.
    QLabel* subtitleLabel() const { return subtitle_; }
    // Null unless both the label and the action are given.
    QPushButton* actionButton() const { return action_; }

private:
    void applyTheme();

    QLabel* title_;
    QLabel* subtitle_ = nullptr;
    QPushButton* action_ = nullptr;
};

} // namespace morvik
