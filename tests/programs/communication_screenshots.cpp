// Renders the communication screens to PNG files, for a person to look at.
// Usage: communication_screenshots <output folder>
//   communication_<screen>_<width>_<theme>.png for the notice board, the notice board with a notice
//   open (and its dialog alone) and circular management, at 1000 and 600 pixels wide in the light and
//   dark themes, over a school's notices and circulars.
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/communication/presentation/communication_platform_providers.h"
#include "app/features/communication/presentation/screens/circular_workflow_screen.h"
#include "app/features/communication/presentation/screens/notice_board_screen.h"
#include "app/features/communication/presentation/widgets/notice_card.h"

#include "app/features/communication/notice_screens_harness.h"
#include "support/screenshots.h"

#include <QtCore/QDir>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

using namespace morvik;
using morvik::testing::NoticeDesk;
using morvik::testing::noticeDeskUser;
using morvik::testing::saveScreenshot;

namespace {

// The notice board and circular management.

void storeSchoolNotices(NoticeDesk& desk) {
    desk.addNotice(QStringLiteral("Fire drill on Friday"), QStringLiteral("Notice"), QStringLiteral("High"), 28, {},
                   morvik::testing::noticeDeskSchool,
                   QStringLiteral("All classes assemble on the sports field at 10:00. Teachers lead their classes "
                                  "out by the nearest exit and take the register once outside."));
    desk.addNotice(QStringLiteral("Parent-teacher meeting"), QStringLiteral("Circular"), QStringLiteral("Normal"), 26,
                   {QStringLiteral("u-reader")}, morvik::testing::noticeDeskSchool,
                   QStringLiteral("Meetings run from 9:00 to 13:00 in the classrooms."));
    desk.addNotice(QStringLiteral("Library books due"), QStringLiteral("Notice"), QStringLiteral("high"), 24, {},
                   morvik::testing::noticeDeskSchool, QStringLiteral("Return borrowed books before the holidays."));
    desk.addNotice(QStringLiteral("Bus route 4 changes"), QStringLiteral("Announcement"), QStringLiteral("Normal"), 20,
                   {QStringLiteral("u-reader")}, morvik::testing::noticeDeskSchool,
                   QStringLiteral("From Monday the bus stops at the new market gate."));
}

bool shootNoticeScreens(const QDir& out, const QString& suffix, int width) {
    bool ok = true;
    NoticeDesk desk(noticeDeskUser(UserRole::schoolAdmin), QSize(width, 760));
    storeSchoolNotices(desk);
    const auto service = desk.container().read(communicationPlatformServiceProvider);
    for (const auto& [title, status] : std::vector<std::pair<QString, NoticeLifecycleStatus>>{
             {QStringLiteral("Term dates 2026-27"), NoticeLifecycleStatus::published},
             {QStringLiteral("Uniform policy"), NoticeLifecycleStatus::pendingApproval},
             {QStringLiteral("Annual day rehearsal"), NoticeLifecycleStatus::draft}}) {
        const Notice circular{.title = title,
                              .content = QStringLiteral("Please read the attached schedule and share it with your "
                                                        "ward. Questions go to the class teacher."),
                              .date = PreciseDateTime(desk.now()),
                              .priority = QStringLiteral("Normal"),
                              .audience = QStringLiteral("All"),
                              .type = QStringLiteral("Circular")};
        if (!service->createWithLifecycle(
                NoticeLifecycle{.schoolId = morvik::testing::noticeDeskSchool, .status = status}, circular))
            return false;
    }

    desk.go(QStringLiteral("/dashboard/communications/notices"));
    ok &= saveScreenshot(*desk.window, out.filePath(QStringLiteral("communication_notices_") + suffix));
    auto* board = desk.page<NoticeBoardScreen>();
    if (!board) return false;
    // The fire drill's card tapped, as a reader opens it.
    for (NoticeCard* card : board->cards()) {
        if (card->title() != QStringLiteral("[Notice] Fire drill on Friday")) continue;
        card->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(card, &press);
        QCoreApplication::sendEvent(card, &release);
    }
    morvik::testing::drainEvents();
    if (QDialog* dialog = board->openDialog()) {
        ok &= saveScreenshot(*desk.window, out.filePath(QStringLiteral("communication_notices_open_") + suffix));
        ok &= saveScreenshot(*dialog, out.filePath(QStringLiteral("communication_notice_dialog_") + suffix));
        dialog->reject();
        morvik::testing::drainEvents();
    } else {
        ok = false;
    }

    desk.go(QStringLiteral("/dashboard/communications/circulars"));
    auto* circulars = desk.page<CircularWorkflowScreen>();
    if (!circulars) return false;
    circulars->changeStatus(circulars->circulars().front().id, NoticeLifecycleStatus::published);
    circulars->titleField()->setText(QStringLiteral("Sports week"));
    circulars->bodyField()->setText(QStringLiteral("Events run from Monday to Friday."));
    ok &= saveScreenshot(*desk.window, out.filePath(QStringLiteral("communication_circulars_") + suffix));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    bool ok = true;
    for (const bool dark : {false, true}) {
        AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        for (const int width : {1000, 600}) {
            const QString suffix = QStringLiteral("%1_%2.png").arg(width).arg(dark ? "dark" : "light");
            ok &= shootNoticeScreens(*outputFolder, suffix, width);
        }
    }
    return ok ? 0 : 1;
}
