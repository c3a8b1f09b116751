#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

class QPainter;
class QRectF;
class QWidget;

namespace morvik {

// The colours of an avatar: its circle and the letters or icon in it; an invalid one is the theme's (the
// primary container and the text on it).
struct AvatarColours {
    QColor circle{};
    QColor content{};

    bool operator==(const AvatarColours&) const = default;
};

// The circle of `letterAvatar` (list_tile.h) with a Material icon in it, named by its accessible name.
QWidget* iconAvatar(const QString& icon, QWidget* parent = nullptr);
QWidget* iconAvatar(const QString& icon, const AvatarColours& colours, QWidget* parent = nullptr);
// The circle of `letterAvatar` in other colours; a text of three or more letters is set smaller to fit.
QWidget* letterAvatar(const QString& letter, const AvatarColours& colours, QWidget* parent = nullptr);
void paintLetterAvatar(QPainter& painter, const QRectF& box, const QString& letter, const AvatarColours& colours);

} // namespace morvik
