#pragma once

#include "app/core/presentation/tappable_surface.h"

namespace morvik {

struct AppThemeData;

// A round icon button of the frame: a Material icon with a hover and press ink, its tooltip doubling
// as its accessible name.
class ShellIconButton : public TappableSurface {
    Q_OBJECT

public:
    // Which colour of the theme the icon takes.
    enum class Tone { appBar, muted };

    static constexpr int defaultSize = 40;
    static constexpr int defaultGlyphSize = 22;

    ShellIconButton(const QString& icon, const QString& tooltip, std::function<void()> onTap,
                    QWidget* parent = nullptr);

    const QString& iconName() const { return icon_; }
    void setIconName(const QString& icon);
    void setTooltipText(const QString& tooltip);
    void setTone(Tone tone);
    // The button's side and its glyph's size.
    void setSizes(int side, int glyph);

protected:
    void paintEvent(QPaintEvent* event) override;
    QColor iconColor(const AppThemeData& theme) const;

private:
    QString icon_;
    Tone tone_ = Tone::appBar;
    int glyph_ = defaultGlyphSize;
};

} // namespace morvik
