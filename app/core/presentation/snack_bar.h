#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <optional>

class QLabel;
class QTimer;

namespace morvik {

struct SnackBarOptions {
    QString message;
    // The theme's snack bar colour when absent; screens pass their error or success colour.
    std::optional<QColor> background{};
    int durationMs = 4000;
};

// A floating message over the bottom of its host: a rounded box with the text in white, centred, at most
// `maxWidth` wide. It goes by itself after its duration; a newer message takes its place at once.
class SnackBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxWidth = 600;
    static constexpr int margin = 16;
    static constexpr int bottomMargin = 24;

    // Shows `options` over `host` in place of the message it shows already.
    static SnackBar* showOn(QWidget& host, SnackBarOptions options);
    // The message `host` shows now, or null.
    static SnackBar* of(const QWidget& host);

    QString message() const { return options_.message; }
    QColor background() const;
    int durationMs() const { return options_.durationMs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SnackBar(QWidget& host, SnackBarOptions options);
    void place();
    void applyTheme();

    SnackBarOptions options_;
    QLabel* text_;
    QTimer* dismiss_;
};

} // namespace morvik
