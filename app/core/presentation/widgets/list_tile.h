#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QPainter;
class QToolButton;

namespace morvik {

class MorvikCard;

struct ListTileOptions {
    QWidget* leading = nullptr; // an icon or avatar; the tile takes ownership
    QString title{};
    QString subtitle{};          // may hold line breaks
    QWidget* trailing = nullptr; // a chevron, switch or menu; the tile takes ownership
    std::function<void()> onTap{};
    bool dense = false; // a compact row without a card around it
};

// One entry of a list: leading widget, title over a subtitle, trailing widget, in a card (or, dense, as a
// plain row). With an action the whole tile can be tapped.
class ListTile final : public QWidget {
    Q_OBJECT

public:
    explicit ListTile(ListTileOptions options, QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    QWidget* leading() const { return leading_; }
    QWidget* trailing() const { return trailing_; }
    // The tappable surface (the card), null for a dense tile.
    MorvikCard* card() const { return card_; }

private:
    QLabel* title_;
    QLabel* subtitle_;
    QWidget* leading_;
    QWidget* trailing_;
    MorvikCard* card_ = nullptr;
};

// A Material icon as a label, `size` logical pixels, in `color` (the muted text colour when invalid).
QLabel* iconLabel(const QString& icon, int size, const QColor& color = {}, QWidget* parent = nullptr);
// A frameless icon button (a tile's edit or restore, a filter button): `icon` at 22 in `color` (the
// text colour when invalid), with `tooltip` and the object name `name`.
QToolButton* iconToolButton(const QString& icon, const QString& tooltip, const QString& name, const QColor& color = {});
// A circle with one letter in it.
QWidget* letterAvatar(const QString& letter, QWidget* parent = nullptr);
// Paints that circle and letter in `box` (40 by 40 as the widget is).
void paintLetterAvatar(QPainter& painter, const QRectF& box, const QString& letter);

} // namespace morvik
