/*
 * Lays out the calendar start page as one scrolling column: a row of painted figures, then headed
 * rows of tiles. Each figure card is bound to its own count provider and follows it through
 * loading, value and failure independently of the others. Tiles carry callbacks that go either to
 * a calendar path through the router or to the advanced tools through the feature navigation. The
 * page keeps no data itself; the cards hold only the text they paint.
 */
#include "app/features/timetable_calendar/presentation/timetable_calendar_dashboard_screen.h"

#include "app/core/navigation/feature_navigation.h"
#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/features/timetable_calendar/presentation/calendar_paths.h"
#include "app/features/timetable_calendar/presentation/timetable_calendar_providers.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr double summaryRadius = 12;
constexpr int summaryPadding = 12;
constexpr int summaryIconSize = 28;

// The title and icon are borrowed pointers read as Latin-1, so they should be string literals with
// no characters beyond that set.
struct CalendarTile {
    const char* title;
    const char* icon;
    std::function<void()> action;
};

// The returned holder has no parent, so the caller must add it to a layout. The tiles may be a
// temporary list, since each card receives its own strings and its own copy of the action.
QWidget* tileRow(const std::vector<CalendarTile>& tiles) {
    auto* holder = new QWidget;
    auto* flow = new FlowLayout(HubDashboardCard::spacing, holder);
    for (const CalendarTile& tile : tiles)
        flow->addWidget(new HubDashboardCard(
            {.title = QString::fromLatin1(tile.title), .icon = QString::fromLatin1(tile.icon), .onTap = tile.action}));
    return holder;
}

} // namespace

CalendarSummaryCard::CalendarSummaryCard(QString label, QString icon, QWidget* parent)
    : QWidget(parent), label_(std::move(label)), icon_(std::move(icon)) {
    setFixedSize(cardWidth, cardHeight);
    // The label is painted rather than held in a child widget, so assistive technology learns it
    // only through this name.
    setAccessibleName(label_);
    // The overload has to be picked because QWidget::update has several forms. With the card as
    // receiver, the connection ends when the card is destroyed.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, qOverload<>(&QWidget::update));
}

void CalendarSummaryCard::setValue(QString value) {
    value_ = std::move(value);
    setAccessibleDescription(value_);
    // Only schedules a repaint, so several values set in a row can end in a single paint of the
    // last one.
    update();
}

void CalendarSummaryCard::paintEvent(QPaintEvent*) {
    const AppThemeData& theme = ActiveTheme::data();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.colors.primaryContainer);
    painter.drawRoundedRect(QRectF(rect()), summaryRadius, summaryRadius);

    const QRectF content = QRectF(rect()).adjusted(summaryPadding, summaryPadding, -summaryPadding, -summaryPadding);
    MaterialIcons::paint(painter, QRectF(content.left(), content.top(), summaryIconSize, summaryIconSize), icon_,
                         summaryIconSize, theme.colors.onPrimaryContainer);
    QFont valueFont = theme.font(TextRole::headlineSmall);
    // The weight is set before the metrics are taken, so the box height fits the bold font that is
    // drawn.
    valueFont.setWeight(QFont::Bold);
    const QFontMetricsF valueMetrics(valueFont);
    const QRectF valueBox(content.left(), content.top() + summaryIconSize + 4, content.width(), valueMetrics.height());
    painter.setFont(valueFont);
    // Text is drawn with the pen, which was switched off above to leave the box without an
    // outline.
    painter.setPen(theme.colors.onPrimaryContainer);
    painter.drawText(valueBox, Qt::AlignLeft | Qt::AlignVCenter, value_);
    const QFont labelFont = theme.font(TextRole::bodySmall);
    const QRectF labelBox(content.left(), valueBox.bottom() + 2, content.width(),
                          content.bottom() - valueBox.bottom() - 2);
    painter.setFont(labelFont);
    painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label_);
}

TimetableCalendarDashboardScreen::TimetableCalendarDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();

    column->addWidget(sectionHeading(QStringLiteral("Dashboard Overview"), 18));
    auto* summaries = new QWidget;
    auto* summaryFlow = new FlowLayout(HubDashboardCard::spacing, summaries);
    // The table stores addresses of the providers, which are namespace-scope objects and so
    // outlive this constructor.
    const struct {
        const char* label;
        const char* icon;
        const Provider<AsyncValue<int>>* count;
    } figures[] = {
        {"Today's Classes", "schedule", &todaysClassCountProvider},
        {"Upcoming Events", "event", &upcomingEventCountProvider},
        {"Upcoming Holidays", "beach_access", &upcomingHolidayCountProvider},
        {"Upcoming Exams", "assignment", &upcomingExamCountProvider},
    };
    for (const auto& figure : figures) {
        auto* card = new CalendarSummaryCard(QString::fromLatin1(figure.label), QString::fromLatin1(figure.icon));
        // The card joins the layout before its visibility is set, because showing a widget that
        // has no parent would open it as a window of its own.
        summaryFlow->addWidget(card);
        // A figure that cannot be read is left out rather than shown wrong.
        const auto show = [card](const AsyncValue<int>& count) {
            // A failure hides the card and a later good result brings it back. While loading it
            // stays visible with an ellipsis; a count of 7 shows as "7", and a count of 0 is shown
            // too.
            card->setVisible(!count.hasError());
            card->setValue(count.hasValue() ? QString::number(count.value()) : QStringLiteral("…"));
        };
        // The callback keeps a bare pointer to the card. As a member, scope_ is destroyed before
        // the QWidget base deletes its child cards.
        scope_.watch(*figure.count, show);
        show(container.read(*figure.count));
    }
    column->addWidget(summaries);
    column->addSpacing(24);

    // Makes one callback per path: the path is copied into it, while the container stays a
    // reference and must outlive the tiles.
    const auto goTo = [&container](const QString& path) {
        return [&container, path] { container.read(appRouterProvider)->go(path); };
    };
    const auto advanced = [this, &container] {
        FeatureNavigation::go(container, QStringLiteral("Advanced Timetable & Sync"), *this);
    };

    column->addWidget(sectionHeading(QStringLiteral("Academic Calendar"), 18));
    column->addWidget(tileRow({{"Calendar view", "calendar_month", goTo(CalendarPaths::view)}}));
    column->addSpacing(24);

    column->addWidget(sectionHeading(QStringLiteral("Timetable Management"), 18));
    column->addWidget(tileRow({{"Class Timetable", "class", goTo(CalendarPaths::classTimetable)},
                               {"Teacher Timetable", "person", goTo(CalendarPaths::teacherTimetable)},
                               {"Student Timetable", "school", goTo(CalendarPaths::student)},
                               {"Timetable Builder", "build", goTo(CalendarPaths::builder)},
                               {"Reports", "bar_chart", goTo(CalendarPaths::reports)}}));
    column->addSpacing(24);

    column->addWidget(sectionHeading(QStringLiteral("AI & Integrations"), 18));
    column->addWidget(tileRow({{"AI Generator", "smart_button", advanced},
                               {"AI Optimizer", "auto_fix_high", advanced},
                               {"Conflict Engine", "warning", advanced},
                               {"Teacher Sub", "people", advanced},
                               {"Push Notifs", "notifications", advanced},
                               {"Google Sync", "sync", advanced},
                               {"Outlook Sync", "sync_alt", advanced}}));
    // Takes up the spare height, so the sections stay together at the top of a tall window.
    column->addStretch();
}

} // namespace morvik
