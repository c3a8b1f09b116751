#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace morvik {

// The last result of a workflow desk: its text on the secondary container colour, with an "OK" that
// dismisses it; hidden while there is none. Its parts are named "<prefix>Banner", "<prefix>BannerText" and
// "<prefix>Ok".
class ResultBanner final : public QWidget {
    Q_OBJECT

public:
    explicit ResultBanner(const QString& namePrefix, QWidget* parent = nullptr);

    void setMessage(std::optional<QString> message);
    const std::optional<QString>& message() const { return message_; }
    QPushButton* dismissButton() const { return dismiss_; }
    // Colours the banner from the active theme; the desk calls it again when the theme changes.
    void applyTheme();

private:
    QString prefix_;
    QLabel* text_;
    QPushButton* dismiss_;
    std::optional<QString> message_;
};

// A workflow desk's frame: its bold title over a scrolling column (12 between its rows), which it returns.
QVBoxLayout* workflowDeskColumn(QWidget& desk, const QString& title, const QString& titleName);

} // namespace morvik
