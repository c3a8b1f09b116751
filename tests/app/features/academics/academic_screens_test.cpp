/*
 * Drives the academics pages as a user would, from the dashboard through the lists to the forms,
 * and checks what is shown and what is stored. The fixture opens a location for a signed-in user,
 * with a manual clock and a router that holds just these routes. Tests store records directly,
 * navigate, find the page by its type, then type, click and save. Queued events have to be drained
 * before a result can be read, and the helpers for going and saving take care of that. Stored
 * documents are read back to confirm what a save wrote or that it wrote nothing.
 */
#include "app/features/academics/presentation/academic_dashboard_screen.h"
#include "app/features/academics/presentation/academic_form_screens.h"
#include "app/features/academics/presentation/academic_list_screens.h"
#include "app/features/academics/presentation/academic_routes.h"

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/date_time_text.h"
#include "app/features/academics/data/academic_dto.h"

#include "support/event_loop.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace morvik {
namespace {

using testing::drainEvents;

// The moment the forms open, which sets their starting values. It lies in the year from April 2026
// to March 2027, so a new term is offered "2026-27".
const QDateTime academicOpened(QDate(2026, 6, 1), QTime(9, 30), Qt::LocalTime);

// The academics pages under their routes, for a school administrator of school A (or another user).
class AcademicScreensTest : public ::testing::Test {
protected:
    // Has to come first in a test, since the other helpers work on the environment created here.
    // The clock belongs to the fixture, so a test can move it after the pages are open.
    void open(const QString& location, UserRole role = UserRole::schoolAdmin) {
        env_ = std::make_unique<Environment>(role, clock_);
        go(location);
    }

    AppRouter& router() { return env_->router(); }
    QString location() { return env_->location(); }
    void go(const QString& to) { env_->go(to); }
    template <class Screen> Screen* page() { return env_->page<Screen>(); }
    QString snackMessage() { return env_->snackMessage(); }

    // The span from April to September 2026 lies in "2026-27", but the term names ay-25. An edit
    // that worked the year out again from the dates would therefore show. The archived flag is set
    // for the same reason: an edit has to carry it along.
    void storeTerm(const QString& id, const QString& name, const QString& school = QStringLiteral("A")) {
        const PreciseDateTime start(QDateTime(QDate(2026, 4, 1), QTime(0, 0), Qt::LocalTime));
        const PreciseDateTime end(QDateTime(QDate(2026, 9, 30), QTime(0, 0), Qt::LocalTime));
        DocumentMap data = termToDocument(Term{
            .id = id, .academicYearId = "ay-25", .name = name, .startDate = start, .endDate = end, .archived = true});
        data.set("schoolId", school);
        // Stored directly and not through a form, so the record can belong to a school other than
        // the user's.
        ASSERT_TRUE(env_->service().collection("terms").doc(id).set(data));
    }
    // The school's academic years "2025-26" (ay-25 for school A) and "2026-27" (ay-26), April to March.
    void storeYears(const QString& school = QStringLiteral("A")) {
        // A start of 2025 gives the id ay-25, the name "2025-26" and the span 1 April 2025 to 31
        // March 2026. Other schools get their name as a prefix, such as B-ay-25, because the
        // schools share one collection and equal ids would overwrite each other.
        for (int start : {2025, 2026}) {
            const QString id = (school == QStringLiteral("A") ? QString() : school + QLatin1Char('-')) +
                               QStringLiteral("ay-%1").arg(start % 100);
            ASSERT_TRUE(env_->service()
                            .collection("academic_years")
                            .doc(id)
                            .set({{"schoolId", school},
                                  {"name", QStringLiteral("%1-%2").arg(start).arg((start + 1) % 100)},
                                  {"startDate", Timestamp::fromDateTime(QDateTime(QDate(start, 4, 1), QTime(0, 0)))},
                                  {"endDate", Timestamp::fromDateTime(QDateTime(QDate(start + 1, 3, 31), QTime(0, 0)))},
                                  {"active", true}}));
        }
    }
    // Returns the documents of all schools, so a count taken from it also notices a record written
    // to the wrong one. A failed read is reported and gives an empty list.
    std::vector<DocumentSnapshot> stored(const QString& collection) {
        auto all = env_->service().collection(collection).get();
        EXPECT_TRUE(all);
        std::vector<DocumentSnapshot> documents;
        if (all)
            for (const DocumentSnapshot& document : *all)
                documents.push_back(document);
        return documents;
    }

    // Relies on the cards being ListTile widgets; the cast gives null for another kind of widget,
    // and the title call would then fail.
    static QStringList cardTitles(RegisterListScreen& list) {
        QStringList titles;
        for (QWidget* card : list.cards())
            titles << qobject_cast<ListTile*>(card)->title();
        return titles;
    }

    // The fatal check leaves this helper but not the calling test, which goes on with the field
    // unfilled.
    void type(RecordFormScreen& form, const QString& label, const QString& text) {
        MorvikTextField* field = form.textField(label);
        ASSERT_NE(field, nullptr) << label.toStdString();
        field->setText(text);
    }
    // The drain after the click lets the queued work of the save run, so the caller can look at
    // the stored records and the new location at once.
    void save(RecordFormScreen& form) {
        form.saveButton()->click();
        drainEvents();
    }

private:
    // The signed-in user of school A under the application's access rules.
    class Environment : public testing::RuledMemoryDocuments, public testing::RoutedScreens {
    public:
        // Builds the user once and delegates, because both bases need it.
        Environment(UserRole role, const Clock& clock)
            : Environment(AppUser{.uid = "user-a", .role = role, .schoolId = QStringLiteral("A")}, clock) {}
        Environment(const AppUser& user, const Clock& clock)
            : RuledMemoryDocuments(user), RoutedScreens(user, asSignedInUser()) {
            // Hands out the address of the fixture's clock, so advancing that clock is seen by
            // whatever reads the provider later.
            start({clockProvider.overrideWith([&clock](Ref&) -> const Clock* { return &clock; }),
                   appRouterProvider.overrideWith([](Ref& ref) {
                       ProviderContainer& container = ref.container();
                       // The paths "new" and ":id" lead to the same form page, which serves for
                       // creating and for editing. The structure pages are replaced by a route
                       // that shows its location, enough to give the dashboard's tile a target.
                       std::vector<Route> routes{
                           {.pattern = "/dashboard/academics",
                            .page = academicDashboardPage(container),
                            .children = {{.pattern = "terms",
                                          .page = termListPage(container),
                                          .children = {{.pattern = "new", .page = termFormPage(container)},
                                                       {.pattern = ":id", .page = termFormPage(container)}}},
                                         {.pattern = "exams",
                                          .page = examListPage(container),
                                          .children = {{.pattern = "new", .page = examFormPage(container)},
                                                       {.pattern = ":id", .page = examFormPage(container)}}}}},
                           testing::locationLabelRoute("/dashboard/structure/:list")};
                       // The redirect is empty, so no location is diverted, and the dashboard is
                       // where the router starts.
                       return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                          QStringLiteral("/dashboard/academics"));
                   })});
            showWindow({900, 700});
        }
    };

    // Created by open, null before that, and replaced if open is called again.
    std::unique_ptr<Environment> env_;

protected:
    Environment& env() { return *env_; }
    ManualClock clock_{academicOpened};
};

TEST_F(AcademicScreensTest, TheDashboardsTilesLeadToTheirPages) {
    open("/dashboard/academics");
    auto* dashboard = page<AcademicDashboardScreen>();
    ASSERT_NE(dashboard, nullptr);
    QStringList titles;
    // The titles are compared as an ordered list, so a tile that is added, renamed or moved fails
    // here.
    for (HubDashboardCard* tile : dashboard->findChildren<HubDashboardCard*>())
        titles << tile->options().title;
    EXPECT_EQ(titles, QStringList({"Academic Years", "Classes & Sections", "Subjects", "Terms", "Exams", "Timetable"}));
    for (const auto& [title, target] :
         {std::pair{"Classes & Sections", "/dashboard/structure/classes"},
          std::pair{"Terms", "/dashboard/academics/terms"}, std::pair{"Exams", "/dashboard/academics/exams"}}) {
        // The click of the round before has left the dashboard, so it is opened again and its
        // tiles are looked up anew.
        go("/dashboard/academics");
        for (HubDashboardCard* tile : page<AcademicDashboardScreen>()->findChildren<HubDashboardCard*>())
            if (tile->options().title == title) QTest::mouseClick(tile, Qt::LeftButton);
        drainEvents();
        EXPECT_EQ(location(), target) << title;
    }
}

TEST_F(AcademicScreensTest, TheTermListShowsTheSchoolsTermsWithTheirSpanAndEditsOne) {
    open("/dashboard/academics/terms");
    auto* list = page<TermListScreen>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->cards().empty());
    auto* empty = list->contentSlot()->content()->findChild<QLabel*>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), "No terms found.");
    // The list is already open and does not know of these records; F5 makes it read again. The
    // second term belongs to school B and must stay out.
    storeTerm("t-1", "Term 1");
    storeTerm("t-other", "Other school", "B");
    QTest::keyClick(list, Qt::Key_F5);
    drainEvents();
    ASSERT_EQ(cardTitles(*list), QStringList({"Term 1"}));
    // Terms offer neither a search nor a delete button, and both are expected to be null rather
    // than hidden.
    EXPECT_EQ(list->searchField(), nullptr);
    EXPECT_EQ(RegisterListScreen::deleteButtonOf(*list->cards()[0]), nullptr);
    EXPECT_EQ(qobject_cast<ListTile*>(list->cards()[0])->subtitle(), "2026-04-01 to 2026-09-30");
    RegisterListScreen::editButtonOf(*list->cards()[0])->click();
    drainEvents();
    EXPECT_EQ(location(), "/dashboard/academics/terms/t-1");

    // Both lists share the base RegisterListScreen, so the lookup by that type serves terms and
    // exams alike.
    for (const auto& [listed, label, created] :
         {std::tuple{"/dashboard/academics/terms", "Add Term", "/dashboard/academics/terms/new"},
          std::tuple{"/dashboard/academics/exams", "Add Exam", "/dashboard/academics/exams/new"}}) {
        go(listed);
        QAbstractButton* add = page<RegisterListScreen>()->addButton();
        ASSERT_NE(add, nullptr) << listed;
        EXPECT_EQ(add->text(), label);
        add->click();
        drainEvents();
        EXPECT_EQ(location(), created);
    }
}

TEST_F(AcademicScreensTest, ANewTermNeedsANameKeepsBlanksAndTakesTheOpeningSpanAndYear) {
    open("/dashboard/academics");
    storeYears();
    go("/dashboard/academics/terms/new");
    auto* form = page<TermFormScreen>();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->saveButton()->isEnabled());
    // The button is enabled although the name is empty; the check happens on saving, which marks
    // the field and stores nothing.
    save(*form);
    EXPECT_EQ(form->textField("Term Name")->errorText(), "Required");
    EXPECT_TRUE(stored("terms").empty());

    clock_.advanceSeconds(3600); // the span is the opening moment's, not the save's
    // Three blanks count as a name: the field is required to be non-empty, and its text is stored
    // untrimmed.
    type(*form, "Term Name", "   ");
    save(*form);
    const std::vector<DocumentSnapshot> terms = stored("terms");
    ASSERT_EQ(terms.size(), 1u);
    const auto term = termFromDocument(terms[0]);
    ASSERT_TRUE(term) << term.failure().message.toStdString();
    EXPECT_EQ(term->name, "   ");
    // The form opened on 1 June 2026, which falls between 1 April 2026 and 31 March 2027, the span
    // of ay-26.
    EXPECT_EQ(term->academicYearId, "ay-26") << "the year of the day the form opened";
    EXPECT_EQ(term->startDate.dateTime, academicOpened);
    // The offered span is 180 days, here to 28 November 2026 at 9:30. The hour the clock was moved
    // on before the save must not appear in it.
    EXPECT_EQ(term->endDate.dateTime, academicOpened.addDays(180));
    EXPECT_EQ(location(), "/dashboard/academics/terms");
    EXPECT_EQ(cardTitles(*page<TermListScreen>()), QStringList({"   "})) << "the list reads again";
}

// The year is chosen by name among the school's, newest first; the dates are picked on their rows.
TEST_F(AcademicScreensTest, ATermsYearIsChosenByNameAndItsDatesArePicked) {
    open("/dashboard/academics");
    storeYears();
    // School B's years have the same names, so if they leaked in, the list of entries would be
    // longer than two.
    storeYears(QStringLiteral("B"));
    go("/dashboard/academics/terms/new");
    auto* form = page<TermFormScreen>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->academicYearField()->entries(), QStringList({"2026-27", "2025-26"})) << "school A's only";
    // Index 1 is "2025-26", the older year. Choosing it shows that the selection replaces the
    // "2026-27" offered at the start.
    form->academicYearField()->comboBox()->setCurrentIndex(1);
    // The picked date takes effect when the dialog is accepted, so each picker is opened, set and
    // accepted in turn.
    DatePickerDialog* start = form->startRow()->openPicker();
    start->calendar()->setSelectedDate(QDate(2025, 10, 1));
    start->accept();
    DatePickerDialog* end = form->endRow()->openPicker();
    end->calendar()->setSelectedDate(QDate(2026, 3, 15));
    end->accept();
    drainEvents();
    type(*form, "Term Name", "Term 2");
    save(*form);
    const std::vector<DocumentSnapshot> terms = stored("terms");
    ASSERT_EQ(terms.size(), 1u);
    const auto term = termFromDocument(terms[0]);
    ASSERT_TRUE(term);
    EXPECT_EQ(term->academicYearId, "ay-25");
    // A picked day starts at midnight, unlike the span offered at the start, which keeps the
    // opening time of 9:30.
    EXPECT_EQ(term->startDate.dateTime, QDateTime(QDate(2025, 10, 1), QTime(0, 0)));
    EXPECT_EQ(term->endDate.dateTime, QDateTime(QDate(2026, 3, 15), QTime(0, 0)));
}

TEST_F(AcademicScreensTest, ATermWithoutAnAcademicYearIsNotSaved) {
    // No years are stored here, so the field has nothing to offer. The name is filled in, which
    // leaves the year as the one reason for the refusal.
    open("/dashboard/academics/terms/new");
    auto* form = page<TermFormScreen>();
    ASSERT_NE(form, nullptr);
    type(*form, "Term Name", "Term 1");
    save(*form);
    EXPECT_EQ(form->academicYearField()->errorText(), "Required") << "the school has no academic year yet";
    EXPECT_TRUE(stored("terms").empty());
}

TEST_F(AcademicScreensTest, AnEditWaitsForItsTermAndKeepsItsYearSpanAndArchivedFlag) {
    open("/dashboard/academics");
    storeYears();
    storeTerm("t-1", "Term 1");
    // Navigates on the router itself and leaves the events undrained, so the form can be seen
    // before its term has loaded. Saving at that point would write blank values over the term,
    // which is why the button has to be disabled.
    router().go("/dashboard/academics/terms/t-1");
    auto* form = page<TermFormScreen>();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->saveButton()->isEnabled()) << "before the term has loaded";
    drainEvents();
    EXPECT_TRUE(form->saveButton()->isEnabled());
    EXPECT_EQ(form->textField("Term Name")->text(), "Term 1");
    // The year comes from the stored ay-25, although the term's dates lie in "2026-27".
    EXPECT_EQ(form->academicYearField()->currentText(), "2025-26");
    EXPECT_EQ(form->startRow()->shownText(), "2026-04-01");
    type(*form, "Term Name", "Autumn");
    // A stored term is active unless told otherwise, so one click turns the flag off.
    form->switchField("Active")->click();
    save(*form);
    const auto term = termFromDocument(*env().service().collection("terms").doc("t-1").get());
    ASSERT_TRUE(term) << term.failure().message.toStdString();
    EXPECT_EQ(term->name, "Autumn");
    EXPECT_FALSE(term->active);
    // The test never touches this flag, so it has to come through from the loaded term.
    EXPECT_TRUE(term->archived);
    EXPECT_EQ(term->academicYearId, "ay-25");
    EXPECT_EQ(calendarDateText(term->startDate.dateTime), "2026-04-01");
    // The edit has replaced the document and not added a second one.
    EXPECT_EQ(stored("terms").size(), 1u);
}

TEST_F(AcademicScreensTest, AnUnknownOrForeignTermSaysSoAndCannotBeSavedAsANewOne) {
    open("/dashboard/academics");
    storeTerm("t-b", "Theirs", "B");
    // One id is not stored at all and the other belongs to school B; the user gets the same
    // message for both.
    for (const char* id : {"t-none", "t-b"}) {
        go(QStringLiteral("/dashboard/academics/terms/") + id);
        auto* form = page<TermFormScreen>();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(snackMessage(), "Term not found") << id;
        EXPECT_FALSE(form->saveButton()->isEnabled()) << id;
    }
    // The one document left is school B's own, so neither visit has created a term.
    EXPECT_EQ(stored("terms").size(), 1u);
}

TEST_F(AcademicScreensTest, ANewExamNeedsNameDescriptionAndATermChosenByName) {
    open("/dashboard/academics");
    storeTerm("t-1", "Term 1");
    storeTerm("t-2", "Term 2");
    storeTerm("t-other", "Other school", "B");
    go("/dashboard/academics/exams/new");
    auto* form = page<ExamFormScreen>();
    ASSERT_NE(form, nullptr);
    // Three terms are stored, but the one of school B is not offered.
    EXPECT_EQ(form->termField()->entries().size(), 2) << "the school's terms";
    EXPECT_TRUE(form->termField()->entries().contains("Term 2"));
    type(*form, "Exam Name", "Mid-term");
    // Both missing entries are marked by the same save, so the user does not find them one at a
    // time.
    save(*form);
    EXPECT_EQ(form->textField("Description")->errorText(), "Required");
    EXPECT_EQ(form->termField()->errorText(), "Required");
    EXPECT_TRUE(stored("exams").empty());
    type(*form, "Description", "Written papers");
    // The position is looked up by name because the test assumes no order among the two terms.
    form->termField()->comboBox()->setCurrentIndex(int(form->termField()->entries().indexOf("Term 2")));
    save(*form);
    ASSERT_EQ(stored("exams").size(), 1u);
    const auto exam = examFromDocument(stored("exams")[0]);
    ASSERT_TRUE(exam) << exam.failure().message.toStdString();
    EXPECT_EQ(exam->termId, "t-2");
    // An exam is offered 10 days from the opening moment, so 1 June leads to 11 June, as the
    // card's subtitle shows below.
    EXPECT_EQ(exam->endDate.dateTime, academicOpened.addDays(10));
    auto* list = page<ExamListScreen>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->cards().size(), 1u);
    EXPECT_EQ(qobject_cast<ListTile*>(list->cards()[0])->subtitle(), "Written papers\n2026-06-01 to 2026-06-11");
}

TEST_F(AcademicScreensTest, WritesOfAUserWhoMayNotAdministerTheSchoolAreRefused) {
    open("/dashboard/academics", UserRole::teacher);
    // With the years present, the form has a valid year to offer. The refusal then comes from the
    // user's rights and not from a required field.
    storeYears();
    go("/dashboard/academics/terms/new");
    auto* form = page<TermFormScreen>();
    ASSERT_NE(form, nullptr);
    type(*form, "Term Name", "Term 1");
    save(*form);
    EXPECT_EQ(snackMessage(), "Permission denied: dashboardAdminView");
    EXPECT_TRUE(form->saveButton()->isEnabled()) << "the entries stay for another try";
    EXPECT_TRUE(stored("terms").empty());
}

} // namespace
} // namespace morvik
