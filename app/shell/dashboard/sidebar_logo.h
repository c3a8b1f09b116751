#pragma once

#include <QtWidgets/QWidget>

#include <functional>

namespace morvik {

class ShellIconButton;

// The sidebar's top row: the logo on its gold tile, the name when expanded, and the collapse button.
class SidebarLogo final : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 68;
    static constexpr int logoSize = 38;
    static constexpr int logoDecodeSize = 96;
    // The program's logo, compiled in with the other assets.
    static constexpr const char* logoAsset = "assets/branding/logos/app_logo.png";

    SidebarLogo(bool collapsed, std::function<void()> onToggle, QWidget* parent = nullptr);

    // The logo's image decoded small; null when the bytes are no image.
    static QImage decodeLogo(const QByteArray& bytes);

    ShellIconButton* toggleButton() const { return toggle_; }
    // Whether the logo image could be loaded; without it a school icon stands in.
    bool hasLogoImage() const { return !logo_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF logoRect() const;

    bool collapsed_;
    QImage logo_;
    ShellIconButton* toggle_;
};

} // namespace morvik
