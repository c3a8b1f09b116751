#pragma once

#include "app/core/presentation/tappable_surface.h"

namespace morvik {

// The top bar's search box on wide windows: it reads "Search ERP…" and opens the global search when
// tapped; on the widest windows it also shows the keyboard hint.
class TopBarSearchBox final : public TappableSurface {
    Q_OBJECT

public:
    static constexpr int boxHeight = 40;
    static constexpr int minimumBoxWidth = 140;
    static constexpr int maximumBoxWidth = 220;

    explicit TopBarSearchBox(std::function<void()> onTap, QWidget* parent = nullptr);

    static QString placeholderText() { return QStringLiteral("Search ERP\u2026"); }
    static QString shortcutHintText() { return QStringLiteral("\u2318K"); }

    void setShortcutHintVisible(bool visible);
    bool isShortcutHintVisible() const { return shortcutHint_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool shortcutHint_ = false;
};

} // namespace morvik
