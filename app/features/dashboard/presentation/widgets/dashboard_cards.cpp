/*
 * Draws the dashboard's cards. Labels, icons and their colours are built once in each constructor
 * from the theme active at that moment, while card backgrounds and borders ask the theme again on
 * every paint. HoverCard owns the hover state: enter and leave events set a flag, an animation
 * moves a progress value between 0 and 1, and each step repaints. Its subclasses only supply fill,
 * border and glow through virtual methods that read that progress. ClassCard stands outside this
 * hierarchy, with no tap or hover, and paints itself.
 */
#include "app/features/dashboard/presentation/widgets/dashboard_cards.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/animation_policy.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/features/dashboard/presentation/widgets/dashboard_format.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Shared by the glow rings and the card shape in HoverCard::paintEvent, so their curves coincide.
constexpr qreal dashboardCardRadius = 14;

// The label is returned without a parent. It gets one when the layout it is added to belongs to a
// widget, so a caller has to put it into a layout or own it.
QLabel* dashboardCardLabel(const QString& text, TextRole role, const QColor& color, int weight = QFont::Normal) {
    auto* label = new QLabel(text);
    QFont font = ActiveTheme::data().font(role);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, color);
    label->setPalette(colors);
    return label;
}

// A one-line text that ends with an ellipsis when it does not fit.
class DashboardElidedLabel final : public QLabel {
public:
    // The Ignored policy keeps the full text's width from acting as a minimum, so a long name
    // cannot force its card wider. The explicit minimum of 20 pixels then stops the label from
    // collapsing to nothing.
    explicit DashboardElidedLabel(const QString& text) : full_(text) {
        setMinimumWidth(20);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(text);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // Cuts from full_ and not from the text on show, so a label that grows again gets its lost
        // letters back. Measuring here also picks up the font, which dashboardElided sets only
        // after construction.
        setText(fontMetrics().elidedText(full_, Qt::ElideRight, width()));
    }

private:
    QString full_;
};

// Same styling as dashboardCardLabel, for texts of unknown length such as names and cities.
QLabel* dashboardElided(const QString& text, TextRole role, const QColor& color, int weight = QFont::Normal) {
    auto* label = new DashboardElidedLabel(text);
    QFont font = ActiveTheme::data().font(role);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, color);
    label->setPalette(colors);
    return label;
}

// A small icon and a text, in the muted colour.
QWidget* dashboardInfoChip(const QString& icon, const QString& text) {
    const AppThemeData& theme = ActiveTheme::data();
    auto* chip = new QWidget;
    chip->setObjectName(QStringLiteral("infoChip"));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* glyph = new QLabel;
    // The icon is rendered once, in the colour and pixel ratio of this moment; nothing here
    // renders it again later.
    glyph->setPixmap(MaterialIcons::pixmap(icon, 14, theme.mutedText(), chip->devicePixelRatioF()));
    row->addWidget(glyph);
    QLabel* label = dashboardElided(text, TextRole::labelMedium, theme.mutedText(), QFont::DemiBold);
    label->setObjectName(QStringLiteral("infoChipText"));
    // The stretch gives the text all the width the icon leaves, which is the width it is elided
    // to.
    row->addWidget(label, 1);
    return chip;
}

struct SchoolStatusLook {
    QString text;
    QColor foreground, background;
};

// The single source of a status's wording and colours, used by both the pill and
// SchoolCard::statusText. The colours are fixed and do not follow the theme; built from a plain
// RGB number, they are fully opaque.
SchoolStatusLook schoolStatusLook(SchoolStatus status) {
    switch (status) {
    case SchoolStatus::trial:
        return {QStringLiteral("Trial"), QColor(0x8a5a00), QColor(0xfff3d6)};
    case SchoolStatus::suspended:
        return {QStringLiteral("Suspended"), QColor(0xb3261e), QColor(0xfde2e0)};
    case SchoolStatus::active:
        break;
    }
    // Reached by `active` and, as the switch has no default, by a value outside the enumerators
    // too.
    return {QStringLiteral("Active"), QColor(0x1b6e2d), QColor(0xdcf3e1)};
}

} // namespace

// The animation is a child of the card and the card is the connection's context, so both end with
// it. Each animation step stores the progress before asking for a repaint, because the colour
// methods read it while painting.
HoverCard::HoverCard(std::function<void()> onTap, QWidget* parent) : TappableSurface(parent) {
    setOnTap(std::move(onTap));
    animation_ = new QVariantAnimation(this);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toReal();
        update();
    });
}

void HoverCard::setHovered(bool hovered) {
    // A repeated enter or leave must not restart a running fade.
    if (hovered == hovered_) return;
    hovered_ = hovered;
    // Stopping leaves progress_ at its last value, from which the new fade starts. A pointer that
    // leaves at 0.4 therefore fades from 0.4 down to 0 instead of jumping to 1 first.
    animation_->stop();
    const int duration = AnimationPolicy::duration(hoverMs);
    // Without a duration no animation runs to report values, so the end state is set and painted
    // directly.
    if (duration == 0) {
        progress_ = hovered ? 1 : 0;
        update();
        return;
    }
    animation_->setDuration(duration);
    animation_->setStartValue(progress_);
    animation_->setEndValue(hovered ? 1.0 : 0.0);
    animation_->start();
}

void HoverCard::enterEvent(QEnterEvent* event) {
    TappableSurface::enterEvent(event);
    setHovered(true);
}

void HoverCard::leaveEvent(QEvent* event) {
    TappableSurface::leaveEvent(event);
    setHovered(false);
}

QColor HoverCard::fillColor() const {
    return ActiveTheme::data().colors.surface;
}

QColor HoverCard::borderColor() const {
    return ActiveTheme::data().colors.outlineVariant;
}

// Paints from back to front: glow, fill, border, then the ink of the tappable surface on top. The
// fill covers the inner half of the glow, so only the part outside the box remains visible.
void HoverCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 3 pixel inset is the room for the glow: the widest ring has a 6 pixel pen centred on the
    // edge and reaches exactly 3 pixels outward. A wider ring would need a larger inset or be
    // clipped by the widget.
    const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
    if (hasGlow()) {
        QColor glow = AppTheme::gold();
        // Pens of 6, 4 and 2 pixels overlap, so the glow thickens towards the card. At full hover
        // the outermost pixel gets one coat of 0.08, the next two (about 0.15) and the nearest
        // three (about 0.22).
        for (int ring = 3; ring >= 1; --ring) {
            glow.setAlphaF(0.08 * progress_);
            painter.setPen(QPen(glow, ring * 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, dashboardCardRadius, dashboardCardRadius);
        }
    }
    QPainterPath shape;
    shape.addRoundedRect(box, dashboardCardRadius, dashboardCardRadius);
    painter.fillPath(shape, fillColor());
    painter.setPen(QPen(borderColor(), 1));
    painter.drawPath(shape);
    paintInk(painter, shape, ActiveTheme::data().colors.onSurface);
}

// The card is named for accessibility by the full school name, since the visible label may be
// elided. Nested layouts hold their widgets unparented until addLayout attaches them to the
// column, which hands the widgets to this card.
SchoolCard::SchoolCard(const SchoolOverview& school, std::function<void()> onTap, QWidget* parent)
    : HoverCard(std::move(onTap), parent) {
    setObjectName(QStringLiteral("schoolCard"));
    setAccessibleName(school.name);
    const AppThemeData& theme = ActiveTheme::data();
    auto* column = new QVBoxLayout(this);
    // Counted from the widget's edge, so the content sits 15 and 11 pixels inside the painted box,
    // which is itself inset by 3.
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    QLabel* name = dashboardElided(school.name, TextRole::titleSmall, theme.textColor, QFont::Bold);
    name->setObjectName(QStringLiteral("schoolName"));
    top->addWidget(name, 1);
    const SchoolStatusLook look = schoolStatusLook(school.status);
    QLabel* pill = dashboardCardLabel(look.text, TextRole::labelSmall, look.foreground, QFont::DemiBold);
    pill->setObjectName(QStringLiteral("schoolStatus"));
    // The style sheet draws the rounded background and states the text colour again beside it, so
    // the pill's whole look is set in one place.
    pill->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 9px; padding: 2px 8px; }")
                            .arg(look.background.name(), look.foreground.name()));
    top->addWidget(pill, 0, Qt::AlignVCenter);
    column->addLayout(top);
    QWidget* city = dashboardInfoChip(QStringLiteral("location_on"), school.city);
    city->setObjectName(QStringLiteral("schoolCity"));
    column->addWidget(city);
    // Takes up spare height, which keeps the counts at the bottom of a taller card.
    column->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(16);
    QWidget* students = dashboardInfoChip(QStringLiteral("people"), formatNum(school.studentCount));
    students->setObjectName(QStringLiteral("schoolStudents"));
    bottom->addWidget(students);
    QWidget* teachers = dashboardInfoChip(QStringLiteral("school"), QString::number(school.teacherCount));
    teachers->setObjectName(QStringLiteral("schoolTeachers"));
    bottom->addWidget(teachers);
    bottom->addStretch();
    column->addLayout(bottom);
}

QString SchoolCard::statusText(SchoolStatus status) {
    return schoolStatusLook(status).text;
}

// The outline at progress 0, gold at 1, a blend in between.
QColor SchoolCard::borderColor() const {
    return lerpColor(ActiveTheme::data().colors.outlineVariant, AppTheme::gold(), hoverProgress());
}

QuickActionButton::QuickActionButton(const QString& icon, const QString& label, const QColor& color,
                                     std::function<void()> onTap, QWidget* parent)
    : HoverCard(std::move(onTap), parent), label_(label), color_(color) {
    setObjectName(QStringLiteral("quickAction"));
    setAccessibleName(label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 18, 12);
    row->setSpacing(8);
    auto* glyph = new QLabel;
    glyph->setPixmap(MaterialIcons::pixmap(icon, 20, color, devicePixelRatioF()));
    row->addWidget(glyph);
    // This label does not elide: the Fixed policy below sizes the button by its hint, and an
    // eliding label would not add its text's width to that hint.
    row->addWidget(dashboardCardLabel(label, TextRole::labelLarge, color, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor QuickActionButton::fillColor() const {
    // Mixes each channel as 92% surface and 8% of the button's colour, cut to a whole number. A
    // surface red of 255 with a colour red of 0 gives 234.6, so 234.
    const QColor surface = ActiveTheme::data().colors.surface;
    // The tint over the surface, eased by the hover.
    const QColor tinted(int(surface.red() * 0.92 + color_.red() * 0.08),
                        int(surface.green() * 0.92 + color_.green() * 0.08),
                        int(surface.blue() * 0.92 + color_.blue() * 0.08));
    // The blend uses the hover progress, so the tint is absent at rest and complete at 1.
    return lerpColor(surface, tinted, hoverProgress());
}

QColor QuickActionButton::borderColor() const {
    QColor edge = color_;
    // Even at full hover the edge stays at 40% opacity, softer than the icon and label in the same
    // colour.
    edge.setAlphaF(0.4);
    return lerpColor(ActiveTheme::data().colors.outlineVariant, edge, hoverProgress());
}

ClassCard::ClassCard(const ClassTile& tile, QWidget* parent) : QWidget(parent), tile_(tile) {
    setObjectName(QStringLiteral("classCard"));
    setAccessibleName(tile.grade);
    setFixedHeight(cardHeight);
    const AppThemeData& theme = ActiveTheme::data();
    // fromRgba keeps the alpha byte, so the tile's colour must carry one: with alpha 0 both the
    // count and the strip would be invisible.
    const QColor accent = QColor::fromRgba(tile.color);
    auto* row = new QHBoxLayout(this);
    // The left margin of 20 keeps the texts clear of the 6 pixel strip painted there.
    row->setContentsMargins(20, 10, 16, 10);
    row->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* grade = dashboardElided(tile.grade, TextRole::titleSmall, theme.textColor, QFont::Bold);
    grade->setObjectName(QStringLiteral("classGrade"));
    texts->addWidget(grade);
    QLabel* teacher = dashboardElided(tile.teacher, TextRole::bodySmall, theme.mutedText());
    teacher->setObjectName(QStringLiteral("classTeacher"));
    texts->addWidget(teacher);
    row->addLayout(texts, 1);
    auto* count = new QVBoxLayout;
    count->setSpacing(0);
    QLabel* students = dashboardCardLabel(QString::number(tile.students), TextRole::titleMedium, accent, QFont::Bold);
    students->setObjectName(QStringLiteral("classStudents"));
    students->setAlignment(Qt::AlignRight);
    count->addWidget(students);
    QLabel* word = dashboardCardLabel(QStringLiteral("students"), TextRole::labelSmall, theme.mutedText());
    word->setAlignment(Qt::AlignRight);
    count->addWidget(word);
    row->addLayout(count);
}

void ClassCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel of inset puts the 1 pixel outline on whole pixels and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 12, 12);
    painter.fillPath(shape, ActiveTheme::data().colors.surface);
    // The clip gives the square strip the card's rounded left corners. It has to be restored
    // before the outline is drawn, or the outer half of that line would be cut away.
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(QRectF(box.left(), box.top(), 6, box.height()), QColor::fromRgba(tile_.color));
    painter.restore();
    painter.setPen(QPen(ActiveTheme::data().colors.outlineVariant, 1));
    painter.drawPath(shape);
}

} // namespace morvik
