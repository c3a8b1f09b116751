#pragma once

#include <QtWidgets/QWidget>

class QVariantAnimation;

namespace morvik {

// The narrow frame's drawer: a panel that slides in from the left over a scrim covering its parent,
// carrying a widget of that parent (left where it is in the widget tree, so it keeps its state and
// looks). A tap on the scrim or Escape closes it.
class NavigationDrawer final : public QWidget {
    Q_OBJECT

public:
    static constexpr int slideMs = 250;

    NavigationDrawer(int panelWidth, QWidget* parent);

    // Shown on the panel while the drawer is open; a child of the drawer's parent, or none.
    void setContent(QWidget* content);

    void open();
    void close();
    bool isOpen() const { return isVisible(); }
    // The panel's place in the parent.
    QRect panelGeometry() const { return {panelLeft_, 0, panelWidth_, height()}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placePanel(int left);

    int panelWidth_;
    int panelLeft_ = 0;
    QWidget* content_ = nullptr;
    QVariantAnimation* slide_;
};

} // namespace morvik
