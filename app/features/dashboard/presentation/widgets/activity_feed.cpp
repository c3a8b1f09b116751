/*
 * Draws a list of activities as a framed card, and an error message as a similar card. The feed
 * makes one tile per item with a divider between neighbours; a tile translates the item's numeric
 * icon into a glyph name, has a small box paint it, and sets title, optional description and age
 * beside it. The current time is passed in from outside, so the tiles never read a clock. The
 * feed's frame follows theme changes, while the tiles take fonts and text colours when they are
 * built.
 */
#include "app/features/dashboard/presentation/widgets/activity_feed.h"

#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"

#include <QtCore/QHash>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int activityBoxSize = 38;
constexpr int activityGlyphSize = 20;

// The rounded square behind an activity's icon.
class ActivityIconBox final : public QWidget {
public:
    ActivityIconBox(QString icon, QColor color, QColor background, QWidget* parent = nullptr)
        : QWidget(parent), icon_(std::move(icon)), color_(std::move(color)), background_(std::move(background)) {
        setFixedSize(activityBoxSize, activityBoxSize);
    }

protected:
    // The background goes down first, since the glyph is painted over it. Without a pen the square
    // has no outline and its colour reaches the edge.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(background_);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
        MaterialIcons::paint(painter, QRectF(rect()), icon_, activityGlyphSize, color_);
    }

private:
    QString icon_;
    QColor color_;
    QColor background_;
};

// Changes the text colour alone and keeps the rest of the label's palette.
void setActivityTextColor(QLabel& label, const QColor& color) {
    QPalette colors = label.palette();
    colors.setColor(QPalette::WindowText, color);
    label.setPalette(colors);
}

} // namespace

// The table is built on the first call and reused afterwards. A code point that is not listed,
// such as 0, gives "circle", so a tile always has a glyph name to paint.
QString activityIconName(qint64 codePoint) {
    static const QHash<qint64, QString> icons{
        {0xF5F8, QStringLiteral("business")},
        {0xF7C8, QStringLiteral("groups")},
        {0xF02FA, QStringLiteral("currency_rupee")},
        {0xF03C0, QStringLiteral("workspace_premium")},
        {0xF540, QStringLiteral("admin_panel_settings")},
        {0xF006A, QStringLiteral("person_add")},
        {0xF732, QStringLiteral("fact_check")},
        {0xF719, QStringLiteral("event_available")},
        {0xF00E1, QStringLiteral("receipt_long")},
        {0xE559, QStringLiteral("school")},
        {0xE318, QStringLiteral("home")},
        {0xE491, QStringLiteral("person")},
        {0xE22A, QStringLiteral("email")},
        {0xE23E, QStringLiteral("event")},
        {0xE481, QStringLiteral("payment")},
        {0xE0A5, QStringLiteral("assignment")},
        {0xE0EF, QStringLiteral("book")},
    };
    return icons.value(codePoint, QStringLiteral("circle"));
}

// The item is copied into the tile before the body runs, which matters because iconColor and
// iconBackground read that copy and not the parameter.
ActivityTile::ActivityTile(const ActivityItem& item, const QDateTime& now, QWidget* parent)
    : QWidget(parent), item_(item), iconName_(activityIconName(item.iconCodePoint)) {
    setObjectName(QStringLiteral("activityTile"));
    const AppThemeData& theme = ActiveTheme::data();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    // Aligned to the top so that the icon stays level with the title when the texts wrap over
    // several lines.
    row->addWidget(new ActivityIconBox(iconName_, iconColor(), iconBackground()), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(item.title);
    title->setObjectName(QStringLiteral("activityTitle"));
    title->setWordWrap(true);
    QFont titleFont = theme.font(TextRole::bodyMedium);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    setActivityTextColor(*title, theme.textColor);
    texts->addWidget(title);
    // An empty description gets no label at all, which avoids a blank line and extra spacing under
    // the title.
    if (!item.description.isEmpty()) {
        auto* description = new QLabel(item.description);
        description->setObjectName(QStringLiteral("activityDescription"));
        description->setWordWrap(true);
        description->setFont(theme.font(TextRole::bodySmall));
        setActivityTextColor(*description, theme.mutedText());
        texts->addWidget(description);
    }
    row->addLayout(texts, 1);
    // The age is turned into text once, against the time passed in; a fresh age needs a new tile.
    age_ = new QLabel(item.timeAgo(now));
    age_->setObjectName(QStringLiteral("activityAge"));
    age_->setFont(theme.font(TextRole::bodySmall));
    setActivityTextColor(*age_, theme.mutedText());
    row->addWidget(age_, 0, Qt::AlignTop);
}

// Keeps the low 32 bits and reads them as alpha, red, green and blue: 0x80FF0000 is a
// half-transparent red. A value without its alpha byte, such as 0x00FF0000, would be invisible.
QColor ActivityTile::iconColor() const {
    return QColor::fromRgba(quint32(item_.colorValue));
}

QColor ActivityTile::iconBackground() const {
    return QColor::fromRgba(quint32(item_.bgColorValue));
}

QString ActivityTile::ageText() const {
    return age_->text();
}

ActivityFeed::ActivityFeed(const std::vector<ActivityItem>& items, const QDateTime& now, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("activityFeed"));
    auto* column = new QVBoxLayout(this);
    // The margin of one pixel keeps the rows from covering the frame's border.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    // The divider comes before each tile except the first, so three items give two dividers and
    // none trails at the end.
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) column->addWidget(themedDivider());
        column->addWidget(new ActivityTile(items[i], now));
    }
    // With no rows the layout would shrink to almost nothing; the minimum height keeps the empty
    // card visible.
    if (items.empty()) setMinimumHeight(24);
    // The feed is the receiver of the connection, so Qt drops it when the feed is destroyed. The
    // signal reports only later changes, hence the direct call that follows.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &ActivityFeed::applyTheme);
    applyTheme();
}

// Finds the tiles among the feed's child widgets, so no separate list has to be kept in step. The
// feed still owns them, and the pointers are valid only as long as it lives.
std::vector<ActivityTile*> ActivityFeed::tiles() const {
    const QList<ActivityTile*> found = findChildren<ActivityTile*>();
    return {found.begin(), found.end()};
}

// The selector is tied to the feed's object name, so the border is not repeated on the labels,
// which are frames too.
void ActivityFeed::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    setStyleSheet(QStringLiteral("QFrame#activityFeed { background: %1; border: 1px solid %2; border-radius: 14px; }")
                      .arg(theme.colors.surface.name(), theme.colors.outlineVariant.name()));
}

ErrorCard::ErrorCard(const QString& message, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("errorCard"));
    const AppThemeData& theme = ActiveTheme::data();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(10);
    auto* icon = new QLabel;
    // The pixmap is made for the widget's device pixel ratio, so the icon stays sharp on
    // high-density displays.
    icon->setPixmap(
        MaterialIcons::pixmap(QStringLiteral("error_outline"), 22, theme.colors.error, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    message_ = new QLabel(message);
    message_->setWordWrap(true);
    setActivityTextColor(*message_, theme.textColor);
    row->addWidget(message_, 1);
    setStyleSheet(QStringLiteral("QFrame#errorCard { background: %1; border: 1px solid %2; border-radius: 14px; }")
                      .arg(theme.colors.surface.name(), theme.colors.outlineVariant.name()));
}

QString ErrorCard::message() const {
    return message_->text();
}

} // namespace morvik
