#pragma once

#include <QtWidgets/QWidget>

class QMessageBox;

namespace morvik {

class ProviderContainer;

// The support desk: the "Knowledge Base" and "Support & Feedback" tiles.
class SupportDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    static inline const QString logoPath = QStringLiteral(":/assets/branding/logos/app_logo.png");

    explicit SupportDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// Opens the standard about box of the application over `parent`, its icon the image at `logoPath` drawn at
// 48 by 48, or a school icon of 48 when the image cannot be loaded. The box deletes itself when closed.
QMessageBox* openApplicationAboutBox(QWidget& parent, const QString& logoPath);

} // namespace morvik
