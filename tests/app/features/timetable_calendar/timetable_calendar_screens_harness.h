/*
 * Puts a signed-in container, a router with the calendar pages and a real window together, so that
 * a test can seed documents, open a location and read what the page shows. Documents go into the
 * container's own database, and the pages get their data and clock from that same container.
 * Opening a location builds the window on the container's router and runs the pending events,
 * after which the current page can be asked for its rows or message. The clock belongs to the
 * fixture, so a test can move the day while the container is running.
 */
#pragma once

#include "app/features/timetable_calendar/presentation/timetable_calendar_routes.h"

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/features/academics/data/academic_dto.h"
#include "app/features/school_structure/data/structure_dto.h"
#include "app/features/teachers/data/teacher_dto.h"
#include "app/features/timetable_calendar/data/timetable_calendar_dto.h"

#include "support/event_loop.h"
#include "support/scoped_time_zone.h"
#include "support/signed_in_container.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

// Header only: the timetable and calendar screen tests share this harness.
namespace morvik::testing {

// A Monday morning.
inline const QDateTime timetableCalendarOpened(QDate(2026, 6, 1), QTime(9, 30), Qt::LocalTime);

// The calendar pages under their routes for teacher "teacher-7" of school A.
class TimetableCalendarScreensTest : public ::testing::Test {
protected:
    TimetableCalendarScreensTest() : env_(clock_) {}

    // Has to come before page(), because window_ is null until then. The window is made before the
    // router moves, so it is there to follow the change. A second call replaces the window.
    void open(const QString& location) {
        window_ = std::make_unique<RouterPageStack>(router_());
        window_->resize(1000, 800);
        window_->show();
        go(location);
    }
    // Returns a reference to what a temporary shared pointer points at, so it relies on the
    // container holding on to the router.
    AppRouter& router() { return *router_(); }
    QString location() { return router().current().state.matchedLocation; }
    // Runs the pending events before it returns, so that a caller can look at the new page at
    // once.
    void go(const QString& to) {
        router().go(to);
        drainEvents();
    }
    // Gives null when the current page is of another type, which is how a test notices that it
    // landed on the wrong page.
    template <class Screen> Screen* page() { return qobject_cast<Screen*>(window_->currentPage()); }

    // The school is written last and replaces a "schoolId" already in the data. The map is taken
    // by value, so the caller's copy stays as it was.
    void store(const QString& collection, const QString& id, DocumentMap data, const QString& school = "A") {
        data.set("schoolId", school);
        ASSERT_TRUE(env_.documents().collection(collection).doc(id).set(data));
    }
    void storePeriod(const QString& id, const QString& classId, const QString& sectionId, const QString& day,
                     const QString& teacherId = "teacher-7", const QString& school = "A") {
        // Subject and room are made from the id: "p-1" gives "math-p-1" and "Rp-1", so a row on a
        // page can be traced to its period.
        store("timetable_periods", id,
              documentMapFromJson(timetablePeriodToJson(TimetablePeriod{.id = id,
                                                                        .classId = classId,
                                                                        .sectionId = sectionId,
                                                                        .subjectId = "math-" + id,
                                                                        .teacherId = teacherId,
                                                                        .roomNumber = "R" + id,
                                                                        .dayOfWeek = day,
                                                                        .startTime = "09:00",
                                                                        .endTime = "09:45"})),
              school);
    }
    // An event whose dates are the given ISO-8601 texts.
    void storeEvent(const QString& id, const QString& type, const QString& start, const QString& end,
                    const QString& school = "A") {
        // Written field by field and not through the event DTO, so the date texts reach the
        // database exactly as given, with or without a "Z".
        store("academic_events", id,
              DocumentMap{{"id", id},
                          {"title", "Event " + id},
                          {"type", type},
                          {"startDate", start},
                          {"endDate", end},
                          {"description", ""}},
              school);
    }
    // The exam lasts one day, with both dates at its local midnight, so `end` alone decides
    // whether it is over.
    void storeExam(const QString& id, const QDate& end) {
        const PreciseDateTime day(QDateTime(end, QTime(0, 0), Qt::LocalTime));
        store("exams", id,
              examToDocument(
                  Exam{.id = id, .termId = "t", .name = "Exam", .startDate = day, .endDate = day, .description = "d"}));
    }
    void storeClass(const QString& id, const QString& school = "A") {
        store("classes", id,
              classToDocument(ClassEntity{.id = id, .schoolId = school, .academicYearId = "ay", .name = "Class " + id}),
              school);
    }
    void storeSection(const QString& id, const QString& classId) {
        // Doesn't go through store(): sectionToDocument takes the school itself, and here it is
        // fixed to A.
        ASSERT_TRUE(env_.documents()
                        .collection("sections")
                        .doc(id)
                        .set(sectionToDocument(Section{.id = id, .classId = classId, .name = "Section " + id}, "A")));
    }

    void storeSubject(const QString& id, const QString& name) {
        store("subjects", id, subjectToDocument(Subject{.id = id, .schoolId = "A", .name = name}));
    }
    // Just the names and the ids vary. The employee id follows from the id, as "E-t-1" does from
    // "t-1".
    void storeTeacher(const QString& id, const QString& firstName, const QString& lastName) {
        store("teachers", id,
              teacherToDocument(Teacher{.id = id,
                                        .employeeId = "E-" + id,
                                        .firstName = firstName,
                                        .lastName = lastName,
                                        .joiningDate = PreciseDateTime(QDateTime(QDate(2020, 6, 1), QTime(0, 0)))}));
    }

    // Gives one "title / subtitle" text per row, in the order of the widget tree, so a test can
    // check the order of the rows as well.
    static QStringList rowTexts(const ContentSlot& slot) {
        QStringList texts;
        for (ListTile* tile : slot.content()->findChildren<ListTile*>())
            texts << tile->title() + " / " + tile->subtitle();
        return texts;
    }
    // Takes the first label found, so it suits a slot that shows a message and no rows. Without a
    // label the text is null.
    static QString slotMessage(const ContentSlot& slot) {
        auto* label = slot.content()->findChild<QLabel*>();
        return label ? label->text() : QString();
    }

    // Declared before env_, whose container keeps a reference to it: members are built in this
    // order and destroyed in reverse.
    ManualClock clock_{timetableCalendarOpened};

private:
    // Signs in with the role schoolAdmin. The uid is the teacher id that storePeriod uses by
    // default, so such periods count as the user's own.
    class Environment : public testing::SignedInContainer {
    public:
        explicit Environment(const Clock& clock)
            : SignedInContainer(
                  AppUser{.uid = "teacher-7", .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("A")}) {
            // Hands out the address of the fixture's clock and not a copy, so a later change of
            // the time reaches the pages.
            start({clockProvider.overrideWith([&clock](Ref&) -> const Clock* { return &clock; }),
                   appRouterProvider.overrideWith([](Ref& ref) {
                       ProviderContainer& container = ref.container();
                       // A child's pattern is relative to its parent: "view" is reached as
                       // "/dashboard/calendar/view". The events page is a bare label, there to be
                       // arrived at.
                       std::vector<Route> routes{
                           {.pattern = "/dashboard/calendar",
                            .page = timetableCalendarDashboardPage(container),
                            .children = {{.pattern = "view", .page = academicCalendarPage(container)},
                                         {.pattern = "class", .page = classTimetablePage(container)},
                                         {.pattern = "teacher", .page = teacherTimetablePage(container)},
                                         {.pattern = "builder", .page = timetableBuilderPage()},
                                         {.pattern = "reports", .page = timetableReportsPage(container)},
                                         {.pattern = "student", .page = studentTimetablePage()}}},
                           {.pattern = "/dashboard/events",
                            .page = [](const RouteState&) -> QWidget* { return new QLabel("events"); }}};
                       return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                          QStringLiteral("/dashboard/calendar"));
                   })});
        }
    };

    // Read from the container on each call, so the window and the tests work with the router that
    // the override made.
    std::shared_ptr<AppRouter> router_() { return env_.container().read(appRouterProvider); }

protected:
    // Declared before window_, so the window and its pages are destroyed while the container and
    // its router still exist.
    Environment env_;
    std::unique_ptr<RouterPageStack> window_;
};

} // namespace morvik::testing
