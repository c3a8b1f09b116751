/*
 * Fills two timetable pages with a single fixed message each, through one shared helper.
 */
#include "app/features/timetable_calendar/presentation/timetable_placeholder_screens.h"

#include "app/core/presentation/widgets/screen_states.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

void centredTextPage(QWidget& screen, const QString& text) {
    // Giving the screen to the layout's constructor installs the layout there, so the screen owns
    // it and becomes the parent of the message widget added next.
    auto* layout = new QVBoxLayout(&screen);
    layout->addWidget(centredMessage(text));
}

} // namespace

StudentTimetableScreen::StudentTimetableScreen(QWidget* parent) : QWidget(parent) {
    centredTextPage(*this, QStringLiteral("Student / Parent view of the class timetable goes here."));
}

TimetableBuilderScreen::TimetableBuilderScreen(QWidget* parent) : QWidget(parent) {
    centredTextPage(*this, QStringLiteral("Drag and drop timetable builder interface goes here.\n"
                                          "(Create/Edit/Delete Periods)"));
}

} // namespace morvik
