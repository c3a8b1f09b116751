/*
 * Builds the calendar and timetable screens from a few local helpers. The data screens put one
 * content slot in a scrolling page, watch a provider and hand each new state to showList, which
 * replaces the slot's whole content with a busy indicator, a message or rows. The slot must exist
 * before the first render, so each constructor sets up the page, then the watch, then draws the
 * current state. The remaining screens show fixed content and watch nothing.
 */
#include "app/features/timetable_calendar/presentation/timetable_calendar_screens.h"

#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/utils/date_time_text.h"
#include "app/features/timetable_calendar/presentation/calendar_paths.h"
#include "app/features/timetable_calendar/presentation/timetable_calendar_providers.h"

#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <functional>

namespace morvik {

namespace {

// The router is looked up when the callback runs, not when it is made. The container is captured
// by reference and must outlive the widgets holding the callback.
std::function<void()> goingTo(ProviderContainer& container, const QString& path) {
    return [&container, path] { container.read(appRouterProvider)->go(path); };
}

// A scrolling page whose body is one slot.
ContentSlot* slotPage(QWidget& screen, ScreenScaffold** scaffoldOut = nullptr) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(screen);
    auto* slot = new ContentSlot;
    // The stretch factor lets the slot take the column's spare height.
    scaffold->column()->addWidget(slot, 1);
    // Only a page that adds something outside the slot, such as a floating button, needs the
    // scaffold back.
    if (scaffoldOut) *scaffoldOut = scaffold;
    return slot;
}

// The list's rows, the empty text, or "Error: " with the failure's text.
template <class T, class Row>
void showList(ContentSlot& slot, const AsyncValue<std::vector<T>>& value, const QString& emptyText, Row row) {
    // Exactly one of the three handlers suits the current state. They borrow the slot, the empty
    // text and the row builder by reference, so they must not be kept beyond this call.
    value.when([&slot] { slot.setContent(centredBusyIndicator()); },
               [&slot](const Failure& failure) {
                   slot.setContent(centredMessage(QStringLiteral("Error: ") + failure.message));
               },
               [&slot, &emptyText, &row](const std::vector<T>& list) {
                   // Without this branch an empty result would be a blank page, which looks the
                   // same as one that failed to draw.
                   if (list.empty()) {
                       slot.setContent(centredMessage(emptyText));
                       return;
                   }
                   // The rows are gathered in a holder of their own and given to the slot in one
                   // step, so the previous content stays until the new list is complete.
                   auto* rows = new QWidget;
                   auto* column = new QVBoxLayout(rows);
                   column->setContentsMargins(0, 0, 0, 0);
                   column->setSpacing(8);
                   for (const T& item : list)
                       column->addWidget(row(item));
                   // Keeps a short list at the top instead of spreading its rows over the height.
                   column->addStretch();
                   slot.setContent(rows);
               });
}

const QString noPeriods = QStringLiteral("No periods scheduled.");

// The calendar day of the moment in local time.
QString localDayText(const PreciseDateTime& moment) {
    // The conversion must come before the day is taken: 20:30 UTC on the 1st is 02:00 on the 2nd
    // in a zone five and a half hours ahead, and the 2nd is what is shown.
    return calendarDateText(moment.dateTime.toLocalTime());
}

// The title uses the subject id as it is stored, so an id of MATH on Monday reads "MATH - Monday".
// The caller supplies the subtitle, because each timetable shows different details.
QWidget* periodRow(const QString& subtitle, const TimetablePeriod& period) {
    return new ListTile({.leading = iconLabel(QStringLiteral("schedule"), 24),
                         .title = period.subjectId + QStringLiteral(" - ") + period.dayOfWeek,
                         .subtitle = subtitle});
}

void centredTextPage(QWidget& screen, const QString& text) {
    // Passing the screen to the layout installs it there. A widget can have only one layout, so
    // this is to be called once, on a screen that has none.
    auto* layout = new QVBoxLayout(&screen);
    layout->addWidget(centredMessage(text));
}

} // namespace

AcademicCalendarScreen::AcademicCalendarScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container) {
    ScreenScaffold* scaffold = nullptr;
    // slot_ is set in the body rather than the initialiser list because the same call also returns
    // the scaffold, which the floating button needs.
    slot_ = slotPage(*this, &scaffold);
    scaffold->addFloatingButton(
        new FilledIconButton(QStringLiteral("add"), QStringLiteral("Add"), goingTo(container, CalendarPaths::events)));
    // The closure is kept by the watch and so runs after the constructor has returned; it may hold
    // the container by reference only because that object is not local to the constructor.
    const auto render = [this, &container](const AsyncValue<std::vector<AcademicEvent>>& events) {
        showList(*slot_, events, QStringLiteral("No events found."), [&container](const AcademicEvent& event) {
            QToolButton* remove = iconToolButton(QStringLiteral("delete"), QStringLiteral("Delete"),
                                                 QStringLiteral("calendarEventDelete"));
            // The button is its own context object, so the connection ends with the button when
            // its row is destroyed.
            QObject::connect(remove, &QToolButton::clicked, remove, goingTo(container, CalendarPaths::events));
            // An event of type Exam gives "Exam - ", its first day, " to " and its last day. An
            // event within a single day shows that day on both sides.
            return new ListTile({.leading = iconLabel(QStringLiteral("event"), 24),
                                 .title = event.title,
                                 .subtitle = event.type + QStringLiteral(" - ") + localDayText(event.startDate) +
                                             QStringLiteral(" to ") + localDayText(event.endDate),
                                 .trailing = remove});
        });
    };
    scope_.watch(academicEventsProvider, render);
    // Draws the state known now; later ones arrive through the watch.
    render(container.read(academicEventsProvider));
}

ClassTimetableScreen::ClassTimetableScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), slot_(slotPage(*this)) {
    const auto render = [this](const AsyncValue<std::vector<TimetablePeriod>>& periods) {
        // The row builder captures nothing, since every text comes from the period itself; the
        // teacher appears by id.
        showList(*slot_, periods, noPeriods, [](const TimetablePeriod& period) {
            return periodRow(period.startTime + QStringLiteral(" to ") + period.endTime + QStringLiteral(" | Room: ") +
                                 period.roomNumber + QStringLiteral(" | Teacher: ") + period.teacherId,
                             period);
        });
    };
    scope_.watch(firstClassTimetableProvider, render);
    render(container.read(firstClassTimetableProvider));
}

TeacherTimetableScreen::TeacherTimetableScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), slot_(slotPage(*this)) {
    const auto render = [this](const AsyncValue<std::vector<TimetablePeriod>>& periods) {
        showList(*slot_, periods, noPeriods, [](const TimetablePeriod& period) {
            // For class 7, section B and room 12 this gives "09:00 to 09:45 | Class: 7 B | Room:
            // 12".
            return periodRow(period.startTime + QStringLiteral(" to ") + period.endTime + QStringLiteral(" | Class: ") +
                                 period.classId + QLatin1Char(' ') + period.sectionId + QStringLiteral(" | Room: ") +
                                 period.roomNumber,
                             period);
        });
    };
    scope_.watch(ownTeacherTimetableProvider, render);
    render(container.read(ownTeacherTimetableProvider));
}

StudentTimetableScreen::StudentTimetableScreen(QWidget* parent) : QWidget(parent) {
    centredTextPage(*this, QStringLiteral("Student / Parent view of the class timetable goes here."));
}

TimetableBuilderScreen::TimetableBuilderScreen(QWidget* parent) : QWidget(parent) {
    centredTextPage(*this, QStringLiteral("Drag and drop timetable builder interface goes here.\n"
                                          "(Create/Edit/Delete Periods)"));
}

TimetableReportsScreen::TimetableReportsScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    // Each std::pair deduces to two const char pointers whatever the lengths of its literals,
    // which gives the braced list the single element type it needs.
    for (const auto& [title, icon] :
         {std::pair{"Export Class Schedule (PDF)", "picture_as_pdf"}, std::pair{"Teacher Workload Report", "work"},
          std::pair{"Master Timetable Report", "table_chart"}})
        scaffold->column()->addWidget(new ListTile({.leading = iconLabel(QString::fromLatin1(icon), 24),
                                                    .title = QString::fromLatin1(title),
                                                    .onTap = goingTo(container, CalendarPaths::dashboard)}));
    // Leaves the spare height below the last tile.
    scaffold->column()->addStretch();
}

} // namespace morvik
