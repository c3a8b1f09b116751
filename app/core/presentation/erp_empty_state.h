#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;

namespace morvik {

class ElidedTextLabel;
class EntranceAnimation;

struct ErpEmptyStateOptions {
    QString icon = QStringLiteral("inbox"); // a Material icon name
    QString title{};
    QString message{};
    // A ready action button; the state takes ownership.
    QWidget* action = nullptr;
    // Without a ready button: a filled button with an add sign, shown only when both are given.
    QString actionLabel{};
    std::function<void()> onAction{};
};

// An empty list or a failed load, centred in its space: the icon in a soft circle, the title, the
// message (3 lines at most) and the action. It fades in and grows to full size once when first shown.
class ErpEmptyState : public QWidget {
    Q_OBJECT

public:
    static constexpr int circleSize = 80;
    static constexpr int iconSize = 36;
    static constexpr int maxMessageLines = 3;
    static constexpr int fadeMs = 500;
    static constexpr int growMs = 400;
    static constexpr double growFrom = 0.95;

    explicit ErpEmptyState(ErpEmptyStateOptions options, QWidget* parent = nullptr);

    const QString& icon() const { return options_.icon; }
    QString title() const;
    QString message() const;
    // The action shown under the message, or null.
    QWidget* actionWidget() const { return action_; }
    EntranceAnimation* entrance() const { return entrance_; }

private:
    void applyTheme();

    ErpEmptyStateOptions options_;
    QWidget* badge_;
    QLabel* title_;
    ElidedTextLabel* message_;
    QWidget* action_ = nullptr;
    EntranceAnimation* entrance_;
};

} // namespace morvik
