#pragma once

#include "app/core/state/provider_container.h"

#include <QtCore/QObject>

#include <functional>

class QAbstractScrollArea;
class QPushButton;
class QShortcut;
class QWidget;

namespace morvik {

// The ways a list loads again on the desktop: the refresh gesture (the wheel turned on upwards while the
// list already shows its top), a Refresh button and F5 anywhere in the screen's window. Each runs the
// refresh at once and does not wait for what it starts.
class ListRefresh final : public QObject {
    Q_OBJECT

public:
    // Wheel units turned past the top that make the gesture (two notches of a common wheel).
    static constexpr int pullDistance = 240;

    ListRefresh(QWidget& screen, std::function<void()> refresh);

    // Watches the list for the gesture; a screen that rebuilds its list watches the new one.
    void watch(QAbstractScrollArea& list);
    // A new "Refresh" button that refreshes; the caller places it.
    QPushButton* makeButton() const;
    QShortcut* shortcut() const { return shortcut_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> refresh_;
    QShortcut* shortcut_;
    int pulled_ = 0;
};

// A refresh that invalidates `provider` in `container` (a list provider, which then loads again).
template <class P> std::function<void()> invalidating(ProviderContainer& container, const P& provider) {
    return [&container, &provider] { container.invalidate(provider); };
}

} // namespace morvik
