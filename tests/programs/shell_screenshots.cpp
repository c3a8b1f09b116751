// Renders the dashboard frame to PNG files, for a person to look at.
// Usage: shell_screenshots <output folder>
//   writes frame_light_1280.png, frame_dark_1280.png, frame_collapsed_1280.png, frame_narrow_700.png and
//   frame_drawer_700.png
#include "app/core/presentation/kpi_card.h"
#include "app/shell/dashboard/dashboard_shell.h"
#include "app/shell/dashboard/navigation_drawer.h"
#include "app/core/presentation/section_header.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/theme/animation_policy.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/core/theme/appearance_providers.h"
#include "app/shell/dashboard/shell_test_support.h"
#include "support/event_loop.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>

#include <cstdio>

namespace {

using namespace morvik;

// A dashboard-like page inside the frame.
QWidget* samplePage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setSpacing(16);
    grid->addWidget(new SectionHeader({.title = QStringLiteral("Library overview"),
                                       .subtitle = QStringLiteral("Books, issues and returns this month"),
                                       .actionLabel = QStringLiteral("View all"),
                                       .onAction = [] {}}),
                    0, 0, 1, 3);
    grid->addWidget(new KpiCard({.title = QStringLiteral("Books"),
                                 .value = QStringLiteral("12,480"),
                                 .icon = QStringLiteral("local_library"),
                                 .trendText = QStringLiteral("+2.1%"),
                                 .subtitle = QStringLiteral("In the catalogue")}),
                    1, 0);
    grid->addWidget(new KpiCard({.title = QStringLiteral("Issued"),
                                 .value = QStringLiteral("342"),
                                 .icon = QStringLiteral("assignment"),
                                 .subtitle = QStringLiteral("Out on loan"),
                                 .highlighted = true}),
                    1, 1);
    grid->addWidget(new KpiCard({.title = QStringLiteral("Overdue"),
                                 .value = QStringLiteral("17"),
                                 .icon = QStringLiteral("schedule"),
                                 .trendText = QStringLiteral("-8%"),
                                 .trendUp = false,
                                 .subtitle = QStringLiteral("Past their due date")}),
                    1, 2);
    grid->setRowStretch(2, 1);
    return page;
}

bool save(QWidget& widget, const QDir& folder, const char* name) {
    morvik::testing::drainEvents();
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: shell_screenshots <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) return 1;
    AnimationPolicy::setEnabled(false);

    morvik::testing::ShellEnvironment env(morvik::testing::userWithRole(UserRole::principal),
                                          QStringLiteral("/dashboard/library/books"));
    for (int i = 0; i < 12; ++i) {
        (void)env.documents()
            .collection(QStringLiteral("notifications"))
            .add({{QStringLiteral("userId"), QStringLiteral("u-principal")}, {QStringLiteral("isRead"), false}});
    }
    int failures = 0;
    for (const bool dark : {false, true}) {
        AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        env.container().notifier(appearanceControllerProvider).setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
        DashboardShell shell(env.container(), samplePage());
        shell.resize(1280, 800);
        shell.show();
        morvik::testing::processEventsUntil([] { return false; }, 50);
        failures += !save(shell, folder, dark ? "frame_dark_1280.png" : "frame_light_1280.png");
    }

    env.container().notifier(appearanceControllerProvider).setSidebarCollapsed(true);
    {
        DashboardShell collapsed(env.container(), samplePage());
        collapsed.resize(1280, 800);
        collapsed.show();
        failures += !save(collapsed, folder, "frame_collapsed_1280.png");
    }
    env.container().notifier(appearanceControllerProvider).setSidebarCollapsed(false);

    DashboardShell narrow(env.container(), samplePage());
    narrow.resize(700, 800);
    narrow.show();
    morvik::testing::processEventsUntil([] { return false; }, 50);
    failures += !save(narrow, folder, "frame_narrow_700.png");
    narrow.openDrawer();
    failures += !save(narrow, folder, "frame_drawer_700.png");
    return failures == 0 ? 0 : 1;
}
