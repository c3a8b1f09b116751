/*
 * Lays out the assistant's hub from a fixed table of tiles. The constructor walks the table once,
 * asks the route gate about each destination, and puts the admitted tiles into one flow layout per
 * section, opening a section's heading and layout when its first admitted tile turns up. A tap
 * sends the router to the row's destination. Nothing is watched for data or rights, so the set of
 * tiles stays as built; only the colours and fonts of the faces follow the theme.
 */
#include "app/features/ai/presentation/screens/ai_dashboard_screen.h"

#include "app/core/presentation/icon_title_block.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/redirect_gate.h"
#include "app/core/theme/active_theme.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// One row of the table below. The pointers refer to string literals, which live as long as the
// program. Rows of one section must stand next to each other, because the constructor compares a
// row only with the section opened last; a stray row further down would open the same heading a
// second time.
struct AiDashboardTileRow {
    const char* section;
    const char* label;
    const char* icon;
    const char* destination;
    bool highlighted = false;
};

// The assistant's flagship keeps the highlighted outline.
const AiDashboardTileRow aiDashboardTileRows[] = {
    {"Core AI", "Zerevo ZAZ", "smart_toy", "/dashboard/ai/school-gpt", true},
    {"Core AI", "AI Chat", "chat", "/dashboard/ai/chat"},
    {"Core AI", "AI Search", "search", "/dashboard/ai/search"},
    {"Core AI", "Content Generator", "auto_awesome", "/dashboard/ai/generator"},
    {"Core AI", "AI Reports", "summarize", "/dashboard/ai/reports"},
    {"Core AI", "AI Analytics", "insights", "/dashboard/ai/analytics"},
    {"Core AI", "Decision Support", "psychology", "/dashboard/ai/decision-support"},
    {"Quick generators", "Homework", "assignment", "/dashboard/ai/generator?type=Homework"},
    {"Quick generators", "Circular / Notice", "campaign", "/dashboard/ai/generator?type=Circular"},
    {"Quick generators", "SMS / WhatsApp", "sms", "/dashboard/ai/generator?type=SMS"},
    {"Quick generators", "Lesson Plan", "auto_stories", "/dashboard/ai/generator?type=Lesson"},
    {"Quick generators", "Question Paper", "quiz", "/dashboard/ai/generator?type=Exam"},
    {"Quick generators", "Report Remarks", "rate_review", "/dashboard/ai/generator?type=Remarks"},
    {"Administration", "AI Settings", "tune", "/dashboard/ai/settings"},
    {"Administration", "Prompts", "format_quote", "/dashboard/ai/prompts"},
    {"Administration", "Usage", "bar_chart", "/dashboard/ai/usage"},
};

// The padding comes off both sides of the fixed card size, so a tile of 150 by 110 leaves its face
// at most 134 by 94 for icon, gap and label.
constexpr int aiTilePadding = 8;
constexpr int aiTileIconSize = 32;
constexpr int aiTileIconGap = 8;
constexpr int aiTileSpacing = 12;

// A tile's face: the icon in the primary colour above the centred bold label, repainted with the theme.
class AiDashboardTileFace final : public QWidget {
public:
    // The label is kept only as the accessible name and read back when painting, so the drawn text
    // and what a screen reader announces stay the same.
    AiDashboardTileFace(const QString& label, const QString& icon) : icon_(icon) {
        setAccessibleName(label);
        // Passing the face as context ends the connection with it, so a theme change cannot reach
        // a deleted tile.
        connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    // Colours and font are fetched from the theme on each paint, which is why a plain update() is
    // enough after a change. The font is a local copy, so making it bold leaves the theme's own
    // font alone.
    void paintEvent(QPaintEvent*) override {
        const AppThemeData& theme = ActiveTheme::data();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font = theme.font(TextRole::bodyMedium);
        font.setWeight(QFont::Bold);
        paintIconTitleBlock(painter, QRectF(rect()),
                            {icon_, aiTileIconSize, theme.colors.primary, aiTileIconGap, accessibleName(), font,
                             theme.colors.onSurface, 2});
    }

private:
    QString icon_;
};

} // namespace

AiDashboardScreen::AiDashboardScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("aiDashboardScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(16);
    QString section;
    FlowLayout* tiles = nullptr;
    // A tile shows only to those the route gate lets into its page; a section without one shows no title.
    for (const AiDashboardTileRow& row : aiDashboardTileRows) {
        const QString destination = QString::fromLatin1(row.destination);
        // The destination is put to the gate with its query, as in
        // "/dashboard/ai/generator?type=Homework", the same text the tap later uses.
        if (!signedInUserMayOpen(container, destination)) continue;
        // True for the first admitted row of a section, so `tiles` is set before it is used. If
        // the first "Core AI" row is refused and "AI Chat" is admitted, the chat tile opens the
        // section; if all three "Administration" rows are refused, that heading never appears.
        if (section != QLatin1String(row.section)) {
            section = QString::fromLatin1(row.section);
            column->addWidget(sectionHeading(section, 18));
            auto* holder = new QWidget;
            tiles = new FlowLayout(aiTileSpacing, holder);
            tiles->setContentsMargins(0, 0, 0, 0);
            column->addWidget(holder);
        }
        // The tap handler copies the destination, since the local ends with this turn of the loop,
        // but refers to the container, which must outlive the card. The router is looked up at the
        // tap.
        auto* card =
            new MorvikCard(new AiDashboardTileFace(QString::fromUtf8(row.label), QString::fromLatin1(row.icon)),
                           {.padding = QMargins(aiTilePadding, aiTilePadding, aiTilePadding, aiTilePadding),
                            .onTap = [&container, destination] { container.read(appRouterProvider)->go(destination); },
                            .highlighted = row.highlighted});
        card->setObjectName(QStringLiteral("aiDashboardTile"));
        card->setFixedSize(tileWidth, tileHeight);
        tiles->addWidget(card);
    }
    column->addStretch(1);
}

} // namespace morvik
