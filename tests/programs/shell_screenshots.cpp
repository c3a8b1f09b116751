// Renders the dashboard frame to PNG files, for a person to look at.
// Usage: shell_screenshots <output folder>
//   writes frame_light_1280.png, frame_dark_1280.png, frame_collapsed_1280.png, frame_narrow_700.png,
//   frame_drawer_700.png and frame_palette_1280.png (a school administrator's command palette, opened from
//   the top bar and filtered by "fee")
#include "app/core/desktop/application_desktop.h"
#include "app/core/presentation/kpi_card.h"
#include "app/shell/dashboard/command_palette_popup.h"
#include "app/shell/dashboard/desktop_frame_binding.h"
#include "app/shell/dashboard/dashboard_shell.h"
#include "app/shell/dashboard/navigation_drawer.h"
#include "app/core/presentation/section_header.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/theme/animation_policy.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/core/theme/appearance_providers.h"
#include "app/core/desktop/desktop_bootstrap_fixture.h"
#include "app/shell/dashboard/shell_test_support.h"
#include "support/event_loop.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLineEdit>

#include <cstdio>

namespace {

using namespace morvik;

// A dashboard-like page inside the frame.
QWidget* samplePage() {
    // Created without a parent and handed straight to a DashboardShell. Each frame needs a new
    // page, as a widget can have only one parent at a time.
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setSpacing(16);
    // The header spans all three columns of the first row, and the cards take one column each in
    // the second.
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
    // The three cards show different forms: a rising trend, a highlighted card without a trend,
    // and a falling trend.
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
    // The empty third row takes the spare height, which keeps the header and the cards together at
    // the top.
    grid->setRowStretch(2, 1);
    return page;
}

// Runs the waiting events first, so that pending layout and repaint work is in the picture. The
// file name's ending decides the image format. A failure is reported and returned, and the caller
// decides whether to go on.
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

// A school administrator's frame with the desktop up: the palette opened with the top bar's button and
// "fee" typed into it, as a user does.
bool savePalette(const QDir& folder) {
    // Needed because main's loop ends on the dark theme, which would otherwise still be applied
    // here.
    AppThemeApplier::apply(AppTheme::lightTheme());
    // Declared before the environment and the shell, so it is destroyed after them. The container
    // holds a plain pointer to this desktop's bootstrap.
    morvik::testing::TestDesktop desktop;
    if (!desktop.start()) {
        std::fprintf(stderr, "the desktop did not start\n");
        return false;
    }
    AppUser admin = morvik::testing::userWithRole(UserRole::schoolAdmin);
    admin.schoolId = QStringLiteral("s1");
    morvik::testing::ShellEnvironment env(admin, QStringLiteral("/dashboard/home"));
    env.container().notifier(appearanceControllerProvider).setThemeMode(ThemeMode::light);
    // Set before the shell is built, so the desktop is already in the container when the shell's
    // constructor runs.
    env.container().set(readyDesktopProvider, desktop.bootstrap.get());
    DashboardShell shell(env.container(), samplePage());
    shell.resize(1280, 800);
    shell.show();
    // The condition is never true, so this simply lets the event loop run until the limit of 50 is
    // used up.
    morvik::testing::processEventsUntil([] { return false; }, 50);
    auto* button = shell.findChild<QWidget*>(QStringLiteral("topBarCommandPalette"));
    // isVisible is also false when a parent is hidden, so the shell must have been shown by now.
    // The binding is checked here because the popup is fetched through it below.
    if (!button || !button->isVisible() || !shell.desktopBinding()) {
        std::fprintf(stderr, "the top bar shows no command palette button\n");
        return false;
    }
    // The click position is in the button's own coordinates, so the centre of its rect hits it
    // wherever the top bar places it.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    morvik::testing::drainEvents();
    CommandPalettePopup* popup = shell.desktopBinding()->popup();
    if (!popup->isVisible()) {
        std::fprintf(stderr, "the command palette did not open\n");
        return false;
    }
    // Sends the three letters as separate key events, so the filter is driven by typing and not by
    // setting the text. The events are then run before the list is read.
    QTest::keyClicks(popup->queryField(), QStringLiteral("fee"));
    morvik::testing::drainEvents();
    // An empty list ends the run here, so no picture of an unfiltered or empty palette passes as a
    // good one.
    if (popup->listedTitles().isEmpty()) {
        std::fprintf(stderr, "the command palette lists nothing for \"fee\"\n");
        return false;
    }
    // The whole frame is grabbed, not the popup. QWidget::grab draws a widget with its children,
    // so the palette has to be a child of the shell to appear.
    return save(shell, folder, "frame_palette_1280.png");
}

} // namespace

// Exits with 2 without a folder argument, and with 1 when the folder cannot be created or any
// picture fails.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: shell_screenshots <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // The path "." stands for the folder itself, so this creates it with any missing parents and
    // also succeeds when it exists.
    if (!folder.mkpath(QStringLiteral("."))) return 1;
    AnimationPolicy::setEnabled(false);

    morvik::testing::ShellEnvironment env(morvik::testing::userWithRole(UserRole::principal),
                                          QStringLiteral("/dashboard/library/books"));
    // The twelve unread entries are added before any shell is built, so the collection is already
    // filled when the first frame appears.
    for (int i = 0; i < 12; ++i) {
        (void)env.documents()
            .collection(QStringLiteral("notifications"))
            .add({{QStringLiteral("userId"), QStringLiteral("u-principal")}, {QStringLiteral("isRead"), false}});
    }
    // Each failed save adds 1, as the negated bool converts to an int, and the remaining pictures
    // are still tried.
    int failures = 0;
    for (const bool dark : {false, true}) {
        AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        // The theme is set in two places: the applier styles the application, and the controller
        // holds the mode that code reading the container sees. They have to agree.
        env.container().notifier(appearanceControllerProvider).setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
        DashboardShell shell(env.container(), samplePage());
        shell.resize(1280, 800);
        shell.show();
        morvik::testing::processEventsUntil([] { return false; }, 50);
        failures += !save(shell, folder, dark ? "frame_dark_1280.png" : "frame_light_1280.png");
    }

    // Set before the shell is built, so the sidebar starts out collapsed. The loop has left the
    // dark theme on, so this picture and the two narrow ones are dark.
    env.container().notifier(appearanceControllerProvider).setSidebarCollapsed(true);
    {
        DashboardShell collapsed(env.container(), samplePage());
        collapsed.resize(1280, 800);
        collapsed.show();
        failures += !save(collapsed, folder, "frame_collapsed_1280.png");
    }
    // The setting lives in the container, not in the shell, so it outlasts the block and must be
    // put back before the narrow frame is built.
    env.container().notifier(appearanceControllerProvider).setSidebarCollapsed(false);

    DashboardShell narrow(env.container(), samplePage());
    narrow.resize(700, 800);
    narrow.show();
    morvik::testing::processEventsUntil([] { return false; }, 50);
    failures += !save(narrow, folder, "frame_narrow_700.png");
    // The drawer opens on the same shell, so the two narrow pictures differ by the drawer alone.
    narrow.openDrawer();
    failures += !save(narrow, folder, "frame_drawer_700.png");
    // Comes last because it switches the application back to the light theme and works with an
    // environment of its own.
    failures += !savePalette(folder);
    return failures == 0 ? 0 : 1;
}
