#pragma once

#include <QtWidgets/QWidget>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace morvik {

// The body of a screen: one scrolling column, and extended floating buttons stacked at the
// bottom right over it (the first added on top), 12 apart.
class ScreenScaffold final : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 24;
    static constexpr int floatingGap = 12;

    explicit ScreenScaffold(QWidget* parent = nullptr);
    // A scaffold that fills `screen` (as its only layout item).
    static ScreenScaffold* fill(QWidget& screen);

    QVBoxLayout* column() const { return column_; }
    // Takes ownership.
    void addFloatingButton(QPushButton* button);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeFloatingButtons();

    QScrollArea* scroll_;
    QVBoxLayout* column_;
    QWidget* floating_;
};

} // namespace morvik
