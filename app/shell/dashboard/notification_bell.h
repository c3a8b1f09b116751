#pragma once

#include "app/shell/dashboard/shell_icon_button.h"

namespace morvik {

// The top bar's bell: a gold badge with the unread count sits on it while the count is above 0.
class NotificationBell final : public ShellIconButton {
    Q_OBJECT

public:
    static constexpr int largestShownCount = 9;

    explicit NotificationBell(std::function<void()> onTap, QWidget* parent = nullptr);

    void setCount(int count);
    int count() const { return count_; }
    // The badge's text: empty (no badge) at 0, the count up to 9, "9+" above.
    QString badgeText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int count_ = 0;
};

} // namespace morvik
