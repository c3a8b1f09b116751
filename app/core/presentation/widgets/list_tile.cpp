/*
 * Builds the parts of a list entry (icon labels, icon buttons, round avatars) and the tile that
 * sets them in a row. The avatar widget and the free paint function draw letters through the same
 * routine, so both look alike. A valid colour from the caller wins over the theme's. Avatars read
 * the theme at each paint and repaint when it changes, while icon labels and buttons take their
 * colours once, when they are made.
 */
#include "app/core/presentation/widgets/list_tile.h"

#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/icon_avatar.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/material_icons.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// A circle in the primary container colour with one letter, or a Material icon, in it.
class LetterAvatar final : public QWidget {
public:
    enum class Shows { letter, icon };

    LetterAvatar(const QString& text, Shows shows, const AvatarColours& colours, QWidget* parent)
        : QWidget(parent), text_(text), shows_(shows), colours_(colours) {
        setObjectName(shows == Shows::letter ? QStringLiteral("letterAvatar") : QStringLiteral("iconAvatar"));
        setAccessibleName(text);
        setFixedSize(40, 40);
        // QWidget::update is overloaded, so qOverload picks the one without arguments. The
        // connection ends with this widget.
        connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Letters go to the shared routine, which sets its own hint, pen and brush; the rest of
        // this method draws the icon kind only.
        if (shows_ == Shows::letter) return paintLetterAvatar(painter, QRectF(rect()), text_, colours_);
        const AppThemeData& theme = ActiveTheme::data();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours_.circle.isValid() ? colours_.circle : theme.colors.primaryContainer);
        painter.drawEllipse(QRectF(rect()));
        MaterialIcons::paint(painter, QRectF(rect()), text_, 22,
                             colours_.content.isValid() ? colours_.content : theme.colors.onPrimaryContainer);
    }

private:
    // The letter to draw, or the icon's name when shows_ is icon; it doubles as the accessible
    // name in both cases.
    QString text_;
    Shows shows_;
    AvatarColours colours_;
};

} // namespace

QLabel* iconLabel(const QString& icon, int size, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    // The icon's name becomes part of the object name, so the label for "add" is found as
    // "icon_add".
    label->setObjectName(QStringLiteral("icon_") + icon);
    label->setAccessibleName(icon);
    const QColor shown = color.isValid() ? color : ActiveTheme::data().mutedText();
    label->setPixmap(MaterialIcons::pixmap(icon, size, shown, label->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

QToolButton* iconToolButton(const QString& icon, const QString& tooltip, const QString& name, const QColor& color) {
    const ColorScheme& colors = ActiveTheme::data().colors;
    // Made without a parent: it belongs to the caller until a layout or parent takes it.
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(22, 22));
    button->setIcon(MaterialIcons::icon(icon, 22, color.isValid() ? color : colors.onSurface, colors.outline));
    return button;
}

void paintLetterAvatar(QPainter& painter, const QRectF& box, const QString& letter) {
    paintLetterAvatar(painter, box, letter, AvatarColours{});
}

void paintLetterAvatar(QPainter& painter, const QRectF& box, const QString& letter, const AvatarColours& colours) {
    const AppThemeData& theme = ActiveTheme::data();
    // Hint, pen, brush and font all change below; save and restore give the caller's painter back
    // as it came.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.circle.isValid() ? colours.circle : theme.colors.primaryContainer);
    painter.drawEllipse(box);
    QFont font = painter.font();
    // The size follows the text's length, not the box: "AB" is drawn at 16 pixels, "ABC" at 13 so
    // that it fits the circle of a 40 pixel avatar better.
    font.setPixelSize(letter.size() > 2 ? 13 : 16);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(colours.content.isValid() ? colours.content : theme.colors.onPrimaryContainer);
    painter.drawText(box, Qt::AlignCenter, letter);
    painter.restore();
}

QWidget* letterAvatar(const QString& letter, QWidget* parent) {
    return letterAvatar(letter, AvatarColours{}, parent);
}

// The class is local to this file, so callers hold it as a plain QWidget, owned by `parent` or,
// without one, by the caller.
QWidget* letterAvatar(const QString& letter, const AvatarColours& colours, QWidget* parent) {
    return new LetterAvatar(letter, LetterAvatar::Shows::letter, colours, parent);
}

QWidget* iconAvatar(const QString& icon, QWidget* parent) {
    return iconAvatar(icon, AvatarColours{}, parent);
}

QWidget* iconAvatar(const QString& icon, const AvatarColours& colours, QWidget* parent) {
    return new LetterAvatar(icon, LetterAvatar::Shows::icon, colours, parent);
}

ListTile::ListTile(ListTileOptions options, QWidget* parent)
    : QWidget(parent), title_(new QLabel(options.title)), subtitle_(new QLabel(options.subtitle)),
      leading_(options.leading), trailing_(options.trailing) {
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // Adding the widget to the row makes `body` its parent, which is how the tile takes ownership.
    if (leading_) row->addWidget(leading_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_->setObjectName(QStringLiteral("tileTitle"));
    title_->setWordWrap(true);
    QFont titleFont = title_->font();
    titleFont.setPixelSize(options.dense ? 14 : 16);
    titleFont.setWeight(QFont::Medium);
    title_->setFont(titleFont);
    subtitle_->setObjectName(QStringLiteral("tileSubtitle"));
    subtitle_->setWordWrap(true);
    subtitle_->setForegroundRole(QPalette::PlaceholderText);
    // A hidden label takes no room in the layout, so a tile without a subtitle also loses the gap
    // of 2 under its title.
    subtitle_->setVisible(!options.subtitle.isEmpty());
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    // The stretch of 1 gives the texts all the spare width, which pushes the trailing widget to
    // the far edge.
    row->addLayout(texts, 1);
    if (trailing_) row->addWidget(trailing_, 0, Qt::AlignVCenter);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // A dense tile brings its own margins in place of the zeros set above and ends here, so card_
    // stays null and options.onTap is not used.
    if (options.dense) {
        row->setContentsMargins(8, 6, 8, 6);
        outer->addWidget(body);
        return;
    }
    // The row keeps its zero margins here, because the card's padding does their work; setting
    // both would add up.
    card_ = new MorvikCard(body, {.padding = QMargins(16, 12, 16, 12), .onTap = std::move(options.onTap)});
    outer->addWidget(card_);
}

QString ListTile::title() const {
    return title_->text();
}

QString ListTile::subtitle() const {
    return subtitle_->text();
}

} // namespace morvik
