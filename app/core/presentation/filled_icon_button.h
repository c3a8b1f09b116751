#pragma once

#include <QtWidgets/QPushButton>

#include <functional>

namespace morvik {

// A filled button (the style sheet's "filled" kind) with a Material icon of 18 before its label.
// Without an action it is disabled.
class FilledIconButton final : public QPushButton {
    Q_OBJECT

public:
    static constexpr int glyphSize = 18;

    FilledIconButton(const QString& icon, const QString& label, std::function<void()> onPressed,
                     QWidget* parent = nullptr);

    const QString& iconName() const { return iconName_; }

private:
    void applyTheme();

    QString iconName_;
};

} // namespace morvik
