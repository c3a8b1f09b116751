/*
 * Builds the examination home page once, in its constructor, from the permissions of the user
 * signed in at that moment. Tiles are chosen from one table and lead on through the router or the
 * feature navigation. For a user who manages examinations the page also holds a row of figures and
 * a set of integration chips. Only the figures change afterwards: the watch on their provider
 * passes each value read to showFigures(), which refills the row.
 */
#include "app/features/examination/presentation/screens/examination_dashboard_screen.h"

#include "app/core/navigation/feature_navigation.h"
#include "app/core/presentation/kpi_card.h"
#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/examination/presentation/examination_figures.h"
#include "app/core/session/session_providers.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Ends in a slash, so page names and ids are appended to it directly.
const QString examinationHome = QStringLiteral("/dashboard/academics/examination/");

// The figures' cards in `row`, in place of those it held.
void showFigures(QHBoxLayout& row, const ExaminationFigures& figures) {
    // takeAt() hands the layout item to the caller but leaves its widget alive, so both are
    // deleted here. The closing stretch has no widget, and deleting its null pointer does nothing.
    // Without this loop a second reading would add its cards beside the old ones.
    while (QLayoutItem* item = row.takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const struct {
        const char* title;
        const char* icon;
        std::optional<int> value;
        const char* suffix;
    } statistics[] = {{"Upcoming Exams", "event", figures.upcomingExams, ""},
                      {"Published Results", "verified", figures.publishedResults, ""},
                      {"Pending Marks", "pending_actions", figures.pendingMarks, ""},
                      {"Class Average", "percent", figures.classAverage, "%"}};
    for (const auto& statistic : statistics) {
        // A figure that cannot be read is left out rather than shown wrong.
        if (!statistic.value) continue;
        // The suffix follows the number directly: a class average of 72 reads "72%", while 3
        // upcoming exams read "3".
        auto* card = new KpiCard({.title = QString::fromLatin1(statistic.title),
                                  .value = QString::number(*statistic.value) + QString::fromLatin1(statistic.suffix),
                                  .icon = QString::fromLatin1(statistic.icon)});
        card->setMinimumHeight(130);
        row.addWidget(card, 1);
    }
    // Added on each call, as the loop above has taken away the previous one along with the cards.
    row.addStretch();
}

} // namespace

// The container is captured by reference in the click handlers and read again on each click, so it
// must outlive this screen.
ExaminationDashboardScreen::ExaminationDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container) {
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    // With nobody signed in both flags are false, and the page falls back to what a user without
    // these permissions sees.
    const bool manager = user && user->hasPermission(AppPermission::examManage);
    const bool entersMarks = user && user->hasPermission(AppPermission::marksEnter);

    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->addWidget(
        sectionHeading(manager ? QStringLiteral("Examination & Marks") : QStringLiteral("My Examinations"), 22));
    column->addSpacing(16);

    auto* tiles = new QWidget;
    auto* tileFlow = new FlowLayout(HubDashboardCard::spacing, tiles);
    // Returns a handler that holds its own copy of the path, because the strings joined in the
    // table below are gone by the time of a click. The router too is looked up only then.
    const auto goTo = [&container](const QString& path) {
        return [&container, path] { container.read(appRouterProvider)->go(path); };
    };
    // The third column decides who sees a tile. A manager gets Exam Management, Marks Entry,
    // Result Engine, Student Results and Reports; a user who only enters marks gets My Exams,
    // Marks Entry and My Results; without either permission Marks Entry drops out as well. "My
    // Exams" and "Exam Management" lead to the same list page.
    const struct {
        const char* title;
        const char* icon;
        bool shown;
        std::function<void()> onTap;
    } cards[] = {
        {"Exam Management", "assignment", manager, goTo(examinationHome + QStringLiteral("list"))},
        {"My Exams", "assignment", !manager, goTo(examinationHome + QStringLiteral("list"))},
        {"Marks Entry", "edit_note", entersMarks || manager, goTo(examinationHome + QStringLiteral("marks-entry"))},
        {"Result Engine", "settings_suggest", manager, goTo(examinationHome + QStringLiteral("result-engine"))},
        {"Student Results", "leaderboard", manager, goTo(examinationHome + QStringLiteral("results"))},
        {"My Results", "grade", !manager,
         goTo(examinationHome + QStringLiteral("student-report-cards/") + (user ? user->uid : QString()))},
        // The school's reports, where the feature navigation leads "Reports".
        {"Reports", "bar_chart", manager,
         [this, &container] { FeatureNavigation::go(container, QStringLiteral("Reports"), *this); }},
    };
    for (const auto& card : cards) {
        if (!card.shown) continue;
        tileFlow->addWidget(new HubDashboardCard(
            {.title = QString::fromLatin1(card.title), .icon = QString::fromLatin1(card.icon), .onTap = card.onTap}));
    }
    column->addWidget(tiles);

    if (manager) {
        column->addSpacing(24);
        auto* row = new QHBoxLayout;
        row->setSpacing(HubDashboardCard::spacing);
        column->addLayout(row);
        // The figures arrive once read, a step per turn of the event loop.
        scope_.watch(examinationFiguresProvider, [row](const AsyncValue<ExaminationFigures>& figures) {
            if (const ExaminationFigures* read = figures.valueOrNull()) showFigures(*row, *read);
        });
        // Covers figures that are there already when the page opens; otherwise the row stays empty
        // until the watch brings them. Drawing the same value twice does no harm, since
        // showFigures() replaces the row's content. While there is no value, the cards already
        // shown are left as they are.
        const AsyncValue<ExaminationFigures> current = container.read(examinationFiguresProvider);
        if (const ExaminationFigures* read = current.valueOrNull()) showFigures(*row, *read);

        column->addSpacing(24);
        column->addWidget(sectionHeading(QStringLiteral("Integrations"), 18));
        auto* chips = new QWidget;
        auto* chipFlow = new FlowLayout(8, chips);
        // The label is both the chip's text and the destination handed to FeatureNavigation, so
        // rewording one also changes where its chip leads. "PDF Marksheet" is matched by its exact
        // text in the same way.
        for (const QString& label : integrationLabels) {
            auto* chip = new QPushButton(label);
            chip->setObjectName(QStringLiteral("integrationChip"));
            chip->setCursor(Qt::PointingHandCursor);
            // The marksheets are exported from the results page, where the examination is chosen.
            if (label == QStringLiteral("PDF Marksheet"))
                connect(chip, &QPushButton::clicked, this, goTo(examinationHome + QStringLiteral("results")));
            else
                connect(chip, &QPushButton::clicked, this,
                        [this, &container, label] { FeatureNavigation::go(container, label, *this); });
            chipFlow->addWidget(chip);
        }
        column->addWidget(chips);
    }
    column->addStretch();
}

} // namespace morvik
