#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

namespace morvik {

// The application's logo in a rounded square of one colour; a white school icon takes its place when
// the logo image cannot be loaded.
class AppLogoTile final : public QWidget {
    Q_OBJECT

public:
    static inline const QString logoPath = QStringLiteral(":/assets/branding/logos/app_logo.png");

    AppLogoTile(int size, double radius, const QColor& background, QWidget* parent = nullptr);

    // Whether the logo image could be loaded (otherwise the icon shows).
    static bool logoAvailable();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
    QColor background_;
};

} // namespace morvik
