/*
 * Builds the homework start page once in the constructor and afterwards changes only the values on
 * its figure cards. A watch on the unfiltered homework list leads each change to a fresh count by
 * due day, which is written into the cards by position. The card order set up in the constructor
 * and the value order used when refreshing must therefore stay the same. What the signed-in user
 * may do is read once while building, so a later change of permission does not alter a page
 * already open.
 */
#include "app/features/homework/presentation/screens/homework_dashboard_screen.h"

#include "app/core/navigation/feature_navigation.h"
#include "app/core/presentation/dashboard_card.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/kpi_card.h"
#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/active_theme.h"
#include "morvik/platform/clock.h"
#include "app/features/homework/presentation/homework_paths.h"
#include "app/features/homework/presentation/homework_providers.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

// Sorts by due day alone, ignoring time of day and submissions. Pending and completed split the
// total between them, and a homework due today counts as both dueToday and pending. With today the
// 10th and due days 9, 10 and 12, the result is total 3, dueToday 1, pending 2 and completed 1.
HomeworkFigures homeworkFiguresOf(const std::vector<Homework>& homework, const QDate& today) {
    HomeworkFigures figures;
    for (const Homework& item : homework) {
        const QDate due = item.dueDate.dateTime.date();
        ++figures.total;
        if (due == today) ++figures.dueToday;
        if (due >= today)
            ++figures.pending;
        else
            ++figures.completed;
    }
    return figures;
}

HomeworkDashboardScreen::HomeworkDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    // Returns a click handler rather than navigating at once. The path is captured by copy because
    // the handler runs long after the constructor's local tables are gone, and the router is read
    // only at the click.
    const auto goTo = [&container](const QString& path) {
        return [&container, path] { container.read(appRouterProvider)->go(path); };
    };
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    // Without a signed-in user this is false, so the page still opens but offers no way to create
    // homework.
    const bool mayWrite = user && user->hasPermission(AppPermission::homeworkManage);
    auto* heading = new QHBoxLayout;
    heading->addWidget(sectionHeading(QStringLiteral("Homework & Assignments"), 22), 1);
    if (mayWrite) {
        auto* create =
            new FilledIconButton(QStringLiteral("add"), QStringLiteral("Create Homework"), goTo(HomeworkPaths::create));
        create->setObjectName(QStringLiteral("homeworkCreate"));
        heading->addWidget(create);
    }
    column->addLayout(heading);
    column->addSpacing(16);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(HubDashboardCard::spacing);
    const struct {
        const char* title;
        const char* icon;
        const QString& path;
    } cards[] = {{"Teacher Homework", "assignment_ind", HomeworkPaths::teacher},
                 {"Student View", "school", HomeworkPaths::student},
                 {"Parent View", "family_restroom", HomeworkPaths::parent},
                 {"Reports", "bar_chart", HomeworkPaths::reports}};
    for (const auto& card : cards) {
        auto* tile = new DashboardCard({.title = QString::fromLatin1(card.title),
                                        .icon = QString::fromLatin1(card.icon),
                                        .color = ActiveTheme::data().colors.primary,
                                        .onTap = goTo(card.path)});
        tile->setMinimumHeight(120);
        actions->addWidget(tile, 1);
    }
    column->addLayout(actions);
    column->addSpacing(24);

    auto* figures = new QHBoxLayout;
    figures->setSpacing(HubDashboardCard::spacing);
    const struct {
        const char* title;
        const char* icon;
    } labels[] = {{"Total Homework", "assignment"},
                  {"Pending", "pending_actions"},
                  {"Completed", "task_alt"},
                  {"Due Today", "today"}};
    for (const auto& label : labels) {
        auto* card = new KpiCard({.title = QString::fromLatin1(label.title),
                                  .value = QStringLiteral("…"),
                                  .icon = QString::fromLatin1(label.icon)});
        card->setMinimumHeight(130);
        // The position in figures_ is the only link between a card and its number: showFigures()
        // fills index 0 with the total, 1 with pending, 2 with completed and 3 with due today.
        // Reordering the labels means reordering the values there.
        figures_.push_back(card);
        figures->addWidget(card, 1);
    }
    column->addLayout(figures);
    column->addSpacing(24);

    column->addWidget(sectionHeading(QStringLiteral("Integrations"), 18));
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(8, chips);
    for (const QString& label : integrationLabels) {
        // The attachment chip is recognised by its text. It alone depends on the permission and
        // opens the new homework's form; the other eight hand their label to FeatureNavigation.
        const bool attaches = label == attachmentLabel;
        if (attaches && !mayWrite) continue;
        auto* chip = new QPushButton(label);
        chip->setObjectName(QStringLiteral("integrationChip"));
        chip->setCursor(Qt::PointingHandCursor);
        if (attaches)
            connect(chip, &QPushButton::clicked, this, goTo(HomeworkPaths::create));
        else
            connect(chip, &QPushButton::clicked, this,
                    [this, &container, label] { FeatureNavigation::go(container, label, *this); });
        flow->addWidget(chip);
    }
    column->addWidget(chips);
    column->addStretch();

    scope_.watch(homeworkListProvider(HomeworkListKey{}), [this](const auto&) { showFigures(); });
    // Fills the cards straight away, in case the list was loaded before this page opened and no
    // change follows.
    showFigures();
}

void HomeworkDashboardScreen::showFigures() {
    ProviderContainer& container = scope_.container();
    const AsyncValue<std::vector<Homework>> list = container.read(homeworkListProvider(HomeworkListKey{}));
    const Clock* clock = container.read(clockProvider);
    const QDate today = (clock ? clock->now() : QDateTime::currentDateTime()).date();
    const std::vector<Homework>* homework = list.valueOrNull();
    const HomeworkFigures counted = homework ? homeworkFiguresOf(*homework, today) : HomeworkFigures{};
    // Follows the order of the card labels, not the field order of HomeworkFigures, where dueToday
    // comes second.
    const int values[] = {counted.total, counted.pending, counted.completed, counted.dueToday};
    for (std::size_t i = 0; i < figures_.size(); ++i) {
        // Starting from the card's present options keeps its title and icon, as only the value is
        // replaced. A loaded but empty list shows 0; the ellipsis stands for a list with neither a
        // value nor an error.
        KpiCardOptions options = figures_[i]->options();
        // A figure that cannot be read shows a dash rather than a wrong count.
        options.value =
            homework ? QString::number(values[i]) : (list.hasError() ? QStringLiteral("–") : QStringLiteral("…"));
        figures_[i]->setOptions(options);
    }
}

} // namespace morvik
