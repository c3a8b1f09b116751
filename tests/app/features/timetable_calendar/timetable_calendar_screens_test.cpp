/*
 * Opens the calendar pages in a real window through a router and compares the texts they show with
 * documents seeded beforehand. A test stores documents, opens a location and then reads the cards,
 * rows or message of the current page. Pages take their data when they are opened, so a test that
 * changes a document or the clock goes to another page and back before it looks again. The clock
 * starts on a Monday morning, and the dashboard's figures are worked out from that day. The
 * parameterised cases show the same event page under three time zones.
 */
#include "app/features/timetable_calendar/presentation/timetable_calendar_dashboard_screen.h"
#include "app/features/timetable_calendar/presentation/timetable_calendar_routes.h"
#include "app/features/timetable_calendar/presentation/timetable_calendar_screens.h"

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
#include "app/features/timetable_calendar/data/timetable_calendar_dto.h"

#include "support/event_loop.h"
#include "support/scoped_time_zone.h"
#include "support/signed_in_container.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

namespace morvik {
namespace {

using testing::drainEvents;

// A Monday morning.
const QDateTime timetableCalendarOpened(QDate(2026, 6, 1), QTime(9, 30), Qt::LocalTime);

// The calendar pages under their routes for teacher "teacher-7" of school A.
class TimetableCalendarScreensTest : public ::testing::Test {
protected:
    TimetableCalendarScreensTest() : env_(clock_) {}

    // Builds the window first and then moves the router, so the window sees the change. page()
    // can't be used before this, as window_ is still null.
    void open(const QString& location) {
        window_ = std::make_unique<RouterPageStack>(router_());
        window_->resize(1000, 800);
        window_->show();
        go(location);
    }
    AppRouter& router() { return *router_(); }
    QString location() { return router().current().state.matchedLocation; }
    // The events are run here, so the page and its content are in place when the call returns.
    void go(const QString& to) {
        router().go(to);
        drainEvents();
    }
    // A page of another type gives null, not a wrong cast.
    template <class Screen> Screen* page() { return qobject_cast<Screen*>(window_->currentPage()); }

    // Sets the school after the rest, so it wins over a "schoolId" that a DTO has already written.
    void store(const QString& collection, const QString& id, DocumentMap data, const QString& school = "A") {
        data.set("schoolId", school);
        ASSERT_TRUE(env_.documents().collection(collection).doc(id).set(data));
    }
    void storePeriod(const QString& id, const QString& classId, const QString& sectionId, const QString& day,
                     const QString& teacherId = "teacher-7", const QString& school = "A") {
        // The id is repeated in the subject and the room, which is why the expected rows read
        // "math-p-1" and "Room: Rp-1".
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
        // The dates go in as plain texts. A "Z" at the end makes one a UTC instant, and without it
        // the text is a local time.
        store("academic_events", id,
              DocumentMap{{"id", id},
                          {"title", "Event " + id},
                          {"type", type},
                          {"startDate", start},
                          {"endDate", end},
                          {"description", ""}},
              school);
    }
    void storeExam(const QString& id, const QDate& end) {
        const PreciseDateTime day(QDateTime(end, QTime(0, 0), Qt::LocalTime));
        // Start and end are the same midnight, so an exam is to come or over by the one date
        // given.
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
        // The section's document gets its school from sectionToDocument and so is written
        // directly, without store().
        ASSERT_TRUE(env_.documents()
                        .collection("sections")
                        .doc(id)
                        .set(sectionToDocument(Section{.id = id, .classId = classId, .name = "Section " + id}, "A")));
    }

    // The texts follow the order of the tiles in the widget tree, and the tests compare that order
    // too.
    static QStringList rowTexts(const ContentSlot& slot) {
        QStringList texts;
        for (ListTile* tile : slot.content()->findChildren<ListTile*>())
            texts << tile->title() + " / " + tile->subtitle();
        return texts;
    }
    // Reads the first label in the slot, which is the message when there are no rows.
    static QString slotMessage(const ContentSlot& slot) {
        auto* label = slot.content()->findChild<QLabel*>();
        return label ? label->text() : QString();
    }

    // The container refers to this clock, so it has to be built before env_ and outlive it, which
    // the order of the members ensures.
    ManualClock clock_{timetableCalendarOpened};

private:
    class Environment : public testing::SignedInContainer {
    public:
        // The uid equals storePeriod's default teacher id, which ties the default periods to the
        // signed-in user.
        explicit Environment(const Clock& clock)
            : SignedInContainer(
                  AppUser{.uid = "teacher-7", .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("A")}) {
            // The provider returns a pointer to the fixture's clock, so clock_.set() in a test is
            // seen by the pages.
            start({clockProvider.overrideWith([&clock](Ref&) -> const Clock* { return &clock; }),
                   appRouterProvider.overrideWith([](Ref& ref) {
                       ProviderContainer& container = ref.container();
                       // Built inside the override because the page factories need the container.
                       // Child patterns are added to the parent's, so "class" becomes
                       // "/dashboard/calendar/class".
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

    std::shared_ptr<AppRouter> router_() { return env_.container().read(appRouterProvider); }

protected:
    // Stands between the clock and the window: the window goes first when the fixture is
    // destroyed, then the container, then the clock.
    Environment env_;
    std::unique_ptr<RouterPageStack> window_;
};

// Lists the cards as "label value". Visibility is asked relative to the dashboard, so a card
// counts as hidden when it or a parent below the dashboard is hidden, whatever the state of the
// window.
QStringList timetableCalendarFigures(const QWidget& dashboard) {
    QStringList figures;
    for (CalendarSummaryCard* card : dashboard.findChildren<CalendarSummaryCard*>())
        if (card->isVisibleTo(&dashboard)) figures << card->label() + " " + card->value();
    return figures;
}

TEST_F(TimetableCalendarScreensTest, TheDashboardCountsTodaysClassesAndWhatIsToCome) {
    // Today is Monday. "Monday", "mon" and "MONDAY" count, whoever teaches, which makes 3.
    // Tuesday, the half-written "Mond" and the period of school B don't.
    storePeriod("p-1", "cls-1", "sec-a", "Monday");
    storePeriod("p-2", "cls-1", "sec-b", "mon", "teacher-2");
    storePeriod("p-3", "cls-2", "sec-a", "MONDAY");
    storePeriod("p-4", "cls-2", "sec-a", "Tuesday");
    storePeriod("p-5", "cls-2", "sec-a", "Mond");
    storePeriod("p-6", "cls-1", "sec-a", "Monday", "teacher-7", "B");
    // e-1 ends at today's midnight and still counts at 9:30, so the day decides and not the hour.
    // With e-3 and e-4 that makes 3 events. The holidays are e-1 and e-4, because the type is
    // matched in either case and as part of a longer text.
    storeEvent("e-1", "Holiday", "2026-05-25T00:00:00", "2026-06-01T00:00:00");        // ends today
    storeEvent("e-2", "School holiday", "2026-05-20T00:00:00", "2026-05-31T23:00:00"); // over
    storeEvent("e-3", "Exam week", "2026-06-20T00:00:00", "2026-06-27T00:00:00");
    storeEvent("e-4", "Public HOLIDAY", "2026-08-15T00:00:00", "2026-08-15T00:00:00");
    storeEvent("e-5", "Holiday", "2026-06-02T00:00:00", "2026-06-02T00:00:00", "B");
    // x-1 lies ahead and x-2 is over, which leaves 1 exam.
    storeExam("x-1", QDate(2026, 6, 10));
    storeExam("x-2", QDate(2026, 5, 1));
    open("/dashboard/calendar");
    auto* dashboard = page<TimetableCalendarDashboardScreen>();
    ASSERT_NE(dashboard, nullptr);
    EXPECT_EQ(timetableCalendarFigures(*dashboard),
              QStringList({"Today's Classes 3", "Upcoming Events 3", "Upcoming Holidays 2", "Upcoming Exams 1"}));

    clock_.set(timetableCalendarOpened.addDays(1)); // the figures are of the day the page is opened
    // Leaving and coming back opens the dashboard anew. The page is then fetched again, since
    // `dashboard` points to the one left behind. On Tuesday p-4 is the one class, e-1 has ended,
    // and so 2 events and 1 holiday remain.
    go("/dashboard/calendar/view");
    go("/dashboard/calendar");
    EXPECT_EQ(timetableCalendarFigures(*page<TimetableCalendarDashboardScreen>()),
              QStringList({"Today's Classes 1", "Upcoming Events 2", "Upcoming Holidays 1", "Upcoming Exams 1"}));
}

TEST_F(TimetableCalendarScreensTest, AFigureWhoseReadFailsIsLeftOut) {
    storeEvent("e-1", "Holiday", "2026-06-01T00:00:00", "2026-06-01T00:00:00");
    // This exam has a name and a school but no dates, so the read of the exams fails. Its card
    // disappears while the other three stay. "Today's Classes 0" shows that a count of zero is
    // still displayed, so a missing card means a failure and not an empty result.
    store("exams", "x-bad", DocumentMap{{"name", "No dates"}});
    open("/dashboard/calendar");
    EXPECT_EQ(timetableCalendarFigures(*page<TimetableCalendarDashboardScreen>()),
              QStringList({"Today's Classes 0", "Upcoming Events 1", "Upcoming Holidays 1"}));
}

TEST_F(TimetableCalendarScreensTest, TheDashboardsTilesLeadToTheirPagesAndTheToolsToTheAdvancedPage) {
    open("/dashboard/calendar");
    QStringList titles;
    for (HubDashboardCard* tile : page<TimetableCalendarDashboardScreen>()->findChildren<HubDashboardCard*>())
        titles << tile->options().title;
    // The order counts as well as the titles: first the five tiles with a page of their own, then
    // the seven tools.
    EXPECT_EQ(titles, QStringList({"Calendar view", "Class Timetable", "Teacher Timetable", "Timetable Builder",
                                   "Reports", "AI Generator", "AI Optimizer", "Conflict Engine", "Teacher Sub",
                                   "Push Notifs", "Google Sync", "Outlook Sync"}));
    // For the seven tools the expected location is the dashboard's own, so their check is that a
    // click leaves the router where it was.
    const std::vector<std::pair<QString, QString>> targets{{"Calendar view", "/dashboard/calendar/view"},
                                                           {"Class Timetable", "/dashboard/calendar/class"},
                                                           {"Teacher Timetable", "/dashboard/calendar/teacher"},
                                                           {"Timetable Builder", "/dashboard/calendar/builder"},
                                                           {"Reports", "/dashboard/calendar/reports"},
                                                           {"AI Generator", "/dashboard/calendar"},
                                                           {"AI Optimizer", "/dashboard/calendar"},
                                                           {"Conflict Engine", "/dashboard/calendar"},
                                                           {"Teacher Sub", "/dashboard/calendar"},
                                                           {"Push Notifs", "/dashboard/calendar"},
                                                           {"Google Sync", "/dashboard/calendar"},
                                                           {"Outlook Sync", "/dashboard/calendar"}};
    for (const auto& [title, target] : targets) {
        // The way through the student page makes the return a real change of location, even when
        // the last click left the router on the dashboard. Each tile is thus clicked on a newly
        // opened page.
        go("/dashboard/calendar/student");
        go("/dashboard/calendar");
        for (HubDashboardCard* tile : page<TimetableCalendarDashboardScreen>()->findChildren<HubDashboardCard*>())
            if (tile->options().title == title) QTest::mouseClick(tile, Qt::LeftButton);
        drainEvents();
        // The title is added to the message because a failure inside the loop wouldn't otherwise
        // say which tile it was.
        EXPECT_EQ(location(), target) << title.toStdString();
    }
}

// cls-0 would come first by id but belongs to school B, and sec-a comes before sec-b but belongs
// to cls-2. That leaves cls-1 with sec-b, so p-3 and p-4 aren't shown.
TEST_F(TimetableCalendarScreensTest, TheClassTimetableIsOfTheSchoolsFirstClassAndThatClassesFirstSection) {
    storeClass("cls-1");
    storeClass("cls-2");
    storeClass("cls-0", "B");
    storeSection("sec-a", "cls-2");
    storeSection("sec-b", "cls-1");
    storeSection("sec-c", "cls-1");
    // Stored before p-1 but expected after it, so the rows don't simply follow the order of
    // writing.
    storePeriod("p-2", "cls-1", "sec-b", "Tuesday", "teacher-2");
    storePeriod("p-1", "cls-1", "sec-b", "Monday", "teacher-3");
    storePeriod("p-3", "cls-1", "sec-c", "Monday");
    storePeriod("p-4", "cls-2", "sec-a", "Monday");
    open("/dashboard/calendar/class");
    auto* screen = page<ClassTimetableScreen>();
    ASSERT_NE(screen, nullptr);
    // Subject and teacher appear by their ids. No documents for them are stored in this test.
    EXPECT_EQ(rowTexts(*screen->contentSlot()),
              QStringList({"math-p-1 - Monday / 09:00 to 09:45 | Room: Rp-1 | Teacher: teacher-3",
                           "math-p-2 - Tuesday / 09:00 to 09:45 | Room: Rp-2 | Teacher: teacher-2"}));
}

TEST_F(TimetableCalendarScreensTest, TheClassTimetableHasNoPeriodsWithoutAClassOrASection) {
    // The period names a class and a section, but neither has a document. The page picks its class
    // from the stored classes and not from the periods, so this one isn't shown.
    storePeriod("p-1", "cls-1", "sec-a", "Monday");
    open("/dashboard/calendar/class");
    EXPECT_EQ(slotMessage(*page<ClassTimetableScreen>()->contentSlot()), "No periods scheduled.");
    storeClass("cls-1");
    // The class was stored after the page was opened, so the page is left and opened again to take
    // it in.
    go("/dashboard/calendar/student");
    go("/dashboard/calendar/class");
    EXPECT_EQ(slotMessage(*page<ClassTimetableScreen>()->contentSlot()), "No periods scheduled.")
        << "a class without a section";
}

// p-2 is of another teacher and p-3 has the right teacher in another school. What remains is the
// period whose teacher id is the user's uid.
TEST_F(TimetableCalendarScreensTest, TheTeacherTimetableIsOfTheSignedInUser) {
    storePeriod("p-1", "cls-1", "sec-a", "Monday");
    storePeriod("p-2", "cls-2", "sec-b", "Friday", "teacher_1");
    storePeriod("p-3", "cls-3", "sec-c", "Friday", "teacher-7", "B");
    open("/dashboard/calendar/teacher");
    auto* screen = page<TeacherTimetableScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(rowTexts(*screen->contentSlot()),
              QStringList({"math-p-1 - Monday / 09:00 to 09:45 | Class: cls-1 sec-a | Room: Rp-1"}));
}

TEST_F(TimetableCalendarScreensTest, AnUnreadablePeriodIsTheTimetablesError) {
    // The teacher id, with the school that store() adds, is enough for the query to find this
    // document, but without an "id" it can't be turned into a period. The failure's message is
    // shown in place of the rows.
    store("timetable_periods", "p-bad", DocumentMap{{"teacherId", "teacher-7"}});
    open("/dashboard/calendar/teacher");
    EXPECT_EQ(slotMessage(*page<TeacherTimetableScreen>()->contentSlot()), "Error: \"id\" is not a text");
}

// One case: the time zone to run in, the event's two dates as UTC texts, and the subtitle its row
// should then have.
struct TimetableCalendarZoneCase {
    const char* zone;
    const char* start;
    const char* end;
    const char* subtitle;
};

// WithParamInterface adds the parameter to a fixture that is already a gtest Test. TestWithParam
// would bring in that base a second time.
class TimetableCalendarEventDays : public TimetableCalendarScreensTest,
                                   public ::testing::WithParamInterface<TimetableCalendarZoneCase> {};

TEST_P(TimetableCalendarEventDays, AnEventAtAUtcInstantShowsItsLocalDays) {
    // Set before the page is opened, because the days shown depend on the local zone at that
    // moment. It lasts until the end of the test.
    const testing::ScopedTimeZone zone(GetParam().zone);
    storeEvent("e-1", "Holiday", GetParam().start, GetParam().end);
    open("/dashboard/calendar/view");
    auto* screen = page<AcademicCalendarScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(rowTexts(*screen->contentSlot()), QStringList({QString("Event e-1 / ") + GetParam().subtitle}));
}

// Kolkata is 5:30 ahead of UTC: 20:00 on the 10th is 01:30 on the 11th, and 18:29 on the 12th is
// 23:59 that same day. New York is 4 hours behind in June: 02:00 on the 10th is 22:00 on the 9th,
// and 04:30 on the 12th is 00:30 that day. In UTC the days stay as written, even one minute before
// midnight. Each case has an end close to a change of day, where a wrong offset would show.
INSTANTIATE_TEST_SUITE_P(
    Zones, TimetableCalendarEventDays,
    ::testing::Values(TimetableCalendarZoneCase{"Asia/Kolkata", "2026-06-10T20:00:00Z", "2026-06-12T18:29:00Z",
                                                "Holiday - 2026-06-11 to 2026-06-12"},
                      TimetableCalendarZoneCase{"America/New_York", "2026-06-10T02:00:00Z", "2026-06-12T04:30:00Z",
                                                "Holiday - 2026-06-09 to 2026-06-12"},
                      TimetableCalendarZoneCase{"UTC", "2026-06-10T00:00:00Z", "2026-06-12T23:59:00Z",
                                                "Holiday - 2026-06-10 to 2026-06-12"}));

// Also covers the empty calendar, which shows a message instead of rows.
TEST_F(TimetableCalendarScreensTest, TheAcademicCalendarsButtonsOnlyOpenTheEventsCalendar) {
    open("/dashboard/calendar/view");
    EXPECT_EQ(slotMessage(*page<AcademicCalendarScreen>()->contentSlot()), "No events found.");
    storeEvent("e-1", "Holiday", "2026-06-10T00:00:00", "2026-06-11T00:00:00");
    // The event was stored while the calendar was open, so the page is left and opened again to
    // list it.
    go("/dashboard/calendar");
    go("/dashboard/calendar/view");
    // Found by its object name. With one event stored there is one row that can hold the button.
    auto* remove = page<AcademicCalendarScreen>()->findChild<QToolButton*>("calendarEventDelete");
    ASSERT_NE(remove, nullptr);
    remove->click();
    drainEvents();
    EXPECT_EQ(location(), "/dashboard/events");
    // The delete button leads to the events page, and the event is still in the database after the
    // click.
    EXPECT_TRUE(env_.documents().collection("academic_events").doc("e-1").get()->exists());

    // The click moved to the events page, so the calendar has to be opened again before its other
    // button can be looked up.
    go("/dashboard/calendar/view");
    QAbstractButton* add = nullptr;
    // This button is found by its text. `add` stays null when there is none, and the assertion
    // below then stops the test before the click.
    for (QAbstractButton* button : page<AcademicCalendarScreen>()->findChildren<QAbstractButton*>())
        if (button->text() == "Add") add = button;
    ASSERT_NE(add, nullptr);
    add->click();
    drainEvents();
    EXPECT_EQ(location(), "/dashboard/events");
}

// These pages show a fixed text, so no documents are stored here.
TEST_F(TimetableCalendarScreensTest, TheStandInPagesShowTheirTextsAndTheReportsLeadBack) {
    open("/dashboard/calendar/student");
    EXPECT_EQ(page<StudentTimetableScreen>()->findChild<QLabel*>()->text(),
              "Student / Parent view of the class timetable goes here.");
    go("/dashboard/calendar/builder");
    EXPECT_EQ(page<TimetableBuilderScreen>()->findChild<QLabel*>()->text(),
              "Drag and drop timetable builder interface goes here.\n(Create/Edit/Delete Periods)");
    for (const char* title : {"Export Class Schedule (PDF)", "Teacher Workload Report", "Master Timetable Report"}) {
        // Inside the loop because each click leads back to the dashboard, so the reports page has
        // to be opened again for the next row.
        go("/dashboard/calendar/reports");
        ListTile* row = nullptr;
        for (ListTile* tile : page<TimetableReportsScreen>()->findChildren<ListTile*>())
            if (tile->title() == title) row = tile;
        ASSERT_NE(row, nullptr) << title;
        // The click is sent to the card inside the row and not to the row itself.
        QTest::mouseClick(row->card(), Qt::LeftButton);
        drainEvents();
        EXPECT_EQ(location(), "/dashboard/calendar") << title;
    }
}

} // namespace
} // namespace morvik
