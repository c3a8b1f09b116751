#pragma once

#include "app/core/presentation/widgets/icon_avatar.h"

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;

namespace morvik {

class ElidedTextLabel;
class MorvikCard;

// What leads a portal row: nothing, a circle holding letters or an icon, or an icon alone.
struct PortalRowMark {
    enum class Kind { none, letters, icon, plainIcon };

    Kind kind = Kind::none;
    QString content{}; // the letters, or a Material icon name
    AvatarColours colours{};
    int iconSize = 24; // of a plain icon

    static PortalRowMark letters(QString text, AvatarColours colours = {});
    static PortalRowMark icon(QString name, AvatarColours colours = {});
    static PortalRowMark plainIcon(QString name, QColor color, int size = 24);

    bool operator==(const PortalRowMark&) const = default;
};

// What ends a portal row: nothing, a text, the small forward arrow or a rounded label.
struct PortalRowEnd {
    enum class Kind { none, text, arrow, label };

    Kind kind = Kind::none;
    QString text{};
    QColor color{}; // the text's; the muted text colour when invalid
    bool bold = false;
    int pixelSize = 14;

    static PortalRowEnd plainText(QString text, QColor color = {}, bool bold = false, int pixelSize = 14);
    static PortalRowEnd arrow();
    // A blue bold text on a light blue rounded label.
    static PortalRowEnd label(QString text);

    bool operator==(const PortalRowEnd&) const = default;
};

// One row of a portal's list, as it reads: the mark, the title over the subtitle (and a small grey
// footnote under it), and the end.
struct PortalRow {
    PortalRowMark mark{};
    QString title{};
    bool boldTitle = false;
    QString subtitle{};
    // The subtitle on one line, ended with an ellipsis when it does not fit; else up to two lines.
    bool oneLineSubtitle = false;
    QString footnote{};
    PortalRowEnd end{};

    bool operator==(const PortalRow&) const = default;
};

// A portal row as widgets.
class PortalRowView final : public QWidget {
    Q_OBJECT

public:
    PortalRowView(const PortalRow& row, bool card, std::function<void()> onTap, QWidget* parent = nullptr);

    const PortalRow& row() const { return row_; }
    // The tappable card, null for a plain row.
    MorvikCard* card() const { return card_; }
    QWidget* markWidget() const { return mark_; }
    QLabel* titleLabel() const { return title_; }

private:
    PortalRow row_;
    MorvikCard* card_ = nullptr;
    QWidget* mark_ = nullptr;
    QLabel* title_;
};

} // namespace morvik
