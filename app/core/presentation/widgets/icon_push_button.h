#pragma once

#include <QtWidgets/QPushButton>

#include <functional>

namespace morvik {

// The button kinds of the theme: filled (primary), tonal (secondary container), outlined and text.
enum class ButtonKind { filled, tonal, outlined, text };

// A push button of one kind with a Material icon of 18 before its label, recoloured with the theme.
class IconPushButton final : public QPushButton {
    Q_OBJECT

public:
    static constexpr int glyphSize = 18;

    IconPushButton(ButtonKind kind, const QString& icon, const QString& label, std::function<void()> onPressed,
                   QWidget* parent = nullptr);

private:
    void applyTheme();

    ButtonKind kind_;
    QString iconName_;
};

} // namespace morvik
