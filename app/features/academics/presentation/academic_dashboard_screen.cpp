/*
 * Builds the page from a local table of headed tile groups. The constructor walks that table once,
 * adding a heading, a flow of cards and a gap per group to the scaffold's column, and a tap on a
 * card asks the router to go to the tile's route. The page watches no provider, so its tiles stay
 * as built.
 */
#include "app/features/academics/presentation/academic_dashboard_screen.h"

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/academics/presentation/academic_paths.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The title and icon point at string literals, so copying a tile copies only the pointers; the
// route is a QString because it comes from AcademicPaths as well.
struct AcademicTile {
    const char* title;
    const char* icon;
    QString route;
};

} // namespace

AcademicDashboardScreen::AcademicDashboardScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    const struct {
        const char* heading;
        std::vector<AcademicTile> tiles;
    } groups[] = {
        {"School Structure (Foundation)",
         {{"Academic Years", "calendar_month", QStringLiteral("/dashboard/structure/academic-years")},
          {"Classes & Sections", "class", QStringLiteral("/dashboard/structure/classes")},
          {"Subjects", "book", QStringLiteral("/dashboard/structure/subjects")}}},
        {"Academics & Examinations",
         {{"Terms", "view_timeline", AcademicPaths::terms},
          {"Exams", "assignment", AcademicPaths::exams},
          {"Timetable", "schedule", AcademicPaths::timetable}}},
    };

    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    for (const auto& group : groups) {
        scaffold->column()->addWidget(sectionHeading(QString::fromLatin1(group.heading), 18));
        auto* holder = new QWidget;
        auto* flow = new FlowLayout(HubDashboardCard::spacing, holder);
        for (const AcademicTile& tile : group.tiles) {
            // The tap handler outlives the local table, so it captures this copy by value; a
            // reference to the tile would dangle once the constructor returns. The container is
            // captured by reference and must outlive the card.
            const QString route = tile.route;
            flow->addWidget(
                new HubDashboardCard({.title = QString::fromLatin1(tile.title),
                                      .icon = QString::fromLatin1(tile.icon),
                                      .onTap = [&container, route] { container.read(appRouterProvider)->go(route); }}));
        }
        scaffold->column()->addWidget(holder);
        scaffold->column()->addSpacing(24);
    }
    // Takes the spare height at the bottom, so the groups stay together at the top.
    scaffold->column()->addStretch();
}

} // namespace morvik
