/*
 * Checks how a typed question becomes an intent, filters, a route, a confidence and sample rows,
 * first on the service alone and then through the search screen. The table also pins which rule
 * wins where several could match. The screen tests start a search, drain the event loop and then
 * read the widgets by their object names. Opening a result pushes a page that the harness pops
 * again, so that the next search starts from the search screen.
 */
#include "app/features/ai/domain/nl_search_service.h"

#include "app/features/ai/presentation/ai_routes.h"
#include "app/features/ai/presentation/screens/ai_nl_search_screen.h"

#include "app/core/presentation/morvik_text_field.h"

#include "support/routed_screens.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using Intent = NlSearchIntent;

struct NlSearchCase {
    const char* query;
    Intent intent;
    int threshold; // the "threshold" filter; -1 where the result has none
    // The filters as the text shown to the user, which also fixes their order.
    const char* filters;
    const char* route;
    // The table uses three levels: 0.88 where a rule matched, 0.35 for a text that no rule knows,
    // and 0 for a blank query.
    double confidence;
};

class NlSearchQuery : public ::testing::TestWithParam<NlSearchCase> {};

TEST_P(NlSearchQuery, MapsToTheIntentItsRulesGive) {
    const NlSearchCase& c = GetParam();
    const NlSearchResult result = NlSearchService().parse(QString::fromUtf8(c.query));
    EXPECT_EQ(result.intent, c.intent);
    // Text alone can't tell the number 75 from the string "75", which is why the threshold is
    // looked up separately below.
    EXPECT_EQ(nlSearchFiltersText(result.filters), QString::fromUtf8(c.filters));
    EXPECT_EQ(result.route, QString::fromUtf8(c.route));
    EXPECT_DOUBLE_EQ(result.confidence, c.confidence);
    // The filters are a list of key and value pairs, so the key is found by a linear search.
    const auto threshold = std::find_if(result.filters.begin(), result.filters.end(),
                                        [](const auto& filter) { return filter.first == QLatin1String("threshold"); });
    if (c.threshold < 0) {
        EXPECT_EQ(threshold, result.filters.end());
    } else {
        // Must stop the test here, since the next lines dereference the iterator.
        ASSERT_NE(threshold, result.filters.end());
        EXPECT_EQ(threshold->second.typeId(), QMetaType::LongLong) << "a whole number, not text";
        EXPECT_EQ(threshold->second.toLongLong(), c.threshold);
    }
    // A blank query is the one with confidence 0. It has a message of its own, which the preview
    // test checks, so the mapped wording is not expected of it.
    if (c.confidence > 0)
        EXPECT_EQ(result.message, QStringLiteral("Mapped to **") + nlSearchIntentLabel(c.intent) +
                                      QStringLiteral("** with ERP filters: `") + QString::fromUtf8(c.filters) +
                                      QStringLiteral("`."));
}

// The low-attendance rule needs "below" or a per-cent sign: "attendance 60%" meets it, while
// "attendance under 80" has neither and falls through to the global search with the whole text as
// q. The rows have no name function, so gtest names them by index, and a row put in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Queries, NlSearchQuery,
    ::testing::Values(
        NlSearchCase{"Show today's attendance", Intent::attendanceToday, -1, "{module: attendance, date: today}",
                     "/dashboard/attendance", 0.88},
        NlSearchCase{"Students below 75%", Intent::attendanceLow, 75,
                     "{module: attendance, metric: percentage_below, threshold: 75}", "/dashboard/attendance", 0.88},
        NlSearchCase{"Pending fees", Intent::feesPending, -1, "{module: fees, status: pending}",
                     "/dashboard/financials", 0.88},
        NlSearchCase{"Today's homework", Intent::homeworkToday, -1, "{module: homework, date: today}",
                     "/dashboard/academics", 0.88},
        NlSearchCase{"Today's timetable", Intent::timetableToday, -1, "{module: timetable, date: today}",
                     "/dashboard/calendar", 0.88},
        NlSearchCase{"Teacher workload", Intent::teacherWorkload, -1, "{module: timetable, metric: periods_per_day}",
                     "/dashboard/calendar", 0.88},
        NlSearchCase{"Transport routes", Intent::transportRoutes, -1, "{module: transport, entity: routes}",
                     "/dashboard/transport", 0.88},
        NlSearchCase{"Library overdue books", Intent::libraryOverdue, -1, "{module: library, status: overdue}",
                     "/dashboard/library", 0.88},
        NlSearchCase{"Inventory stock", Intent::inventoryStock, -1, "{module: inventory, status: stock}",
                     "/dashboard/inventory", 0.88},
        // "absent" with "today" decides before the rule of "teacher" with "absent".
        NlSearchCase{"which teachers are absent today", Intent::teachersAbsent, -1,
                     "{module: attendance, audience: teachers, status: absent}", "/dashboard/attendance", 0.88},
        // "below" decides before the fee rule; the number after it is the threshold.
        NlSearchCase{"fees due below 500", Intent::attendanceLow, 500,
                     "{module: attendance, metric: percentage_below, threshold: 500}", "/dashboard/attendance", 0.88},
        NlSearchCase{"attendance 60%", Intent::attendanceLow, 60,
                     "{module: attendance, metric: percentage_below, threshold: 60}", "/dashboard/attendance", 0.88},
        NlSearchCase{"attendance under 80", Intent::unknown, -1, "{module: global, q: attendance under 80}",
                     "/dashboard/ai/decision-support", 0.35},
        // The pattern takes the last three digits before the per-cent sign.
        NlSearchCase{"1234% attendance", Intent::attendanceLow, 234,
                     "{module: attendance, metric: percentage_below, threshold: 234}", "/dashboard/attendance", 0.88},
        NlSearchCase{"bus summary", Intent::transportUtilizationSummary, -1,
                     "{module: transport, metric: utilization, mode: advisory_summary}", "/dashboard/transport", 0.88},
        NlSearchCase{"class pass rate", Intent::academicSummary, -1,
                     "{module: examination, metric: pass_fail, mode: advisory_summary}", "/dashboard/academics", 0.88},
        NlSearchCase{"hello", Intent::unknown, -1, "{module: global, q: hello}", "/dashboard/ai/decision-support",
                     0.35},
        // The query filter keeps the text as typed, capitals included.
        NlSearchCase{"Students in 9-B", Intent::students, -1, "{module: students, q: Students in 9-B}",
                     "/dashboard/students", 0.88},
        NlSearchCase{"  \t ", Intent::unknown, -1, "{}", "/dashboard/search", 0.0}));

TEST(NlSearchPreview, FollowsTheThresholdOrNotesThatTheQueryIsTooVague) {
    const NlSearchService search;
    // Takes the last pair of each row, which for the attendance rows holds the percentage.
    const auto attendance = [](const NlSearchResult& result) {
        QStringList values;
        for (const NlSearchRow& row : result.rows)
            values << row.back().second;
        return values;
    };
    // The sample values are derived from the threshold and lie 8 and 3 below it: 75 gives 67 and
    // 72, and 500 gives 492 and 497, although no attendance can be that high.
    EXPECT_EQ(attendance(search.parse("Students below 75%")), QStringList({"67%", "72%"}));
    EXPECT_EQ(attendance(search.parse("fees due below 500")), QStringList({"492%", "497%"}));

    const NlSearchResult vague = search.parse("hello");
    ASSERT_EQ(vague.rows.size(), 1u);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(vague.rows[0], (NlSearchRow{{"note", "Refine your query for structured ERP results."}}));
    const NlSearchResult absent = search.parse("which teachers are absent today");
    ASSERT_EQ(absent.rows.size(), 1u);
    EXPECT_EQ(absent.rows[0][0].second, search.parse("Teacher workload").rows[0][0].second)
        << "the absent teacher is the first of the workload rows";

    // One space counts as blank: it gives a prompt instead of a mapped message and no rows at all,
    // not even the note that "hello" gets.
    const NlSearchResult blank = search.parse(" ");
    EXPECT_EQ(blank.message, "Enter a natural language query.");
    EXPECT_TRUE(blank.rows.empty());
    EXPECT_EQ(nlSearchIntentLabel(blank.intent), "General search");
}

// The search screen of a teacher, with every module page a label showing its location.
class AiNlSearchHarness : public testing::RoutedScreens {
public:
    AiNlSearchHarness()
        : RoutedScreens(AppUser{.uid = "teacher-1", .role = UserRole::teacher, .schoolId = QStringLiteral("A")}) {
        // The router opens on the search route. The transport page is registered under both of its
        // paths, so the location tells which of the two a result really opened.
        start({appRouterProvider.overrideWith([](Ref& ref) {
            std::vector<Route> routes{{.pattern = "/dashboard/ai/search", .page = aiNlSearchPage(ref.container())}};
            for (const char* path :
                 {"/dashboard/attendance", "/dashboard/financials", "/dashboard/facilities/transport",
                  "/dashboard/academics", "/dashboard/calendar", "/dashboard/library", "/dashboard/inventory",
                  "/dashboard/search", "/dashboard/transport"})
                routes.push_back(testing::locationLabelRoute(QString::fromLatin1(path)));
            return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                               QStringLiteral("/dashboard/ai/search"));
        })});
        showWindow();
    }

    // Looked up anew on each call instead of being kept, because the tests push and pop pages
    // between uses.
    AiNlSearchScreen* screen() { return page<AiNlSearchScreen>(); }
    // Returns null if no chip has exactly this label; callers check before they click.
    QPushButton* chip(const QString& label) {
        for (QPushButton* chip : screen()->findChildren<QPushButton*>(QStringLiteral("aiNlSearchChip")))
            if (chip->text() == label) return chip;
        return nullptr;
    }
    // A missing label reads as empty text, so the comparison in the test fails instead of the
    // program crashing.
    QString labelText(const char* name) {
        const auto* label = screen()->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
    // Looks at each label, since several may share a text. isVisibleTo leaves out a label that is
    // hidden within the screen, even if its text still matches.
    bool showsLabel(const QString& text) {
        for (const QLabel* label : screen()->findChildren<QLabel*>())
            if (label->text() == text && label->isVisibleTo(screen())) return true;
        return false;
    }
    // Opens the module of the shown result and tells where it went, then comes back.
    QString openedModule() {
        // Without a button nothing was pushed, so nothing may be popped either; the empty result
        // matches no path.
        auto* open = screen()->findChild<QPushButton*>(QStringLiteral("aiNlSearchOpenModule"));
        if (!open) return {};
        open->click();
        testing::drainEvents();
        // Two entries mean the module page lies on top of the search screen. The location has to
        // be read before the pop, and any other depth gives a text that equals no path.
        const QString shown = router().stack().size() == 2 ? location() : QStringLiteral("(not pushed)");
        router().pop();
        testing::drainEvents();
        return shown;
    }
};

TEST(AiNlSearchScreen, EachChipSearchesItsLabelAndOpensTheModulesLandedPage) {
    AiNlSearchHarness harness;
    ASSERT_NE(harness.screen(), nullptr);
    QStringList chips;
    for (const QPushButton* chip : harness.screen()->findChildren<QPushButton*>(QStringLiteral("aiNlSearchChip")))
        chips << chip->text();
    // Compares as lists, so the order of the chips counts as well as their labels.
    EXPECT_EQ(chips, AiNlSearchScreen::exampleQueries());
    // The table below has one row for each of the nine chips, so a chip added without a row fails
    // here.
    ASSERT_EQ(chips.size(), 9);

    const struct {
        const char* chip;
        const char* label;
        const char* opens;
    } cases[] = {
        {"Show today's attendance", "Today's attendance", "/dashboard/attendance"},
        {"Students below 75%", "Students below attendance threshold", "/dashboard/attendance"},
        {"Pending fees", "Pending fees", "/dashboard/financials"},
        {"Today's homework", "Today's homework", "/dashboard/academics"},
        {"Today's timetable", "Today's timetable", "/dashboard/calendar"},
        {"Teacher workload", "Teacher workload", "/dashboard/calendar"},
        // The result keeps "/dashboard/transport"; the button opens the transport module's page.
        {"Transport routes", "Transport routes", "/dashboard/facilities/transport"},
        {"Library overdue books", "Library overdue books", "/dashboard/library"},
        {"Inventory stock", "Inventory stock", "/dashboard/inventory"},
    };
    // One harness serves all the rows, so each search must also replace what the one before it
    // showed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chip);
        QPushButton* chip = harness.chip(QString::fromUtf8(c.chip));
        ASSERT_NE(chip, nullptr);
        chip->click();
        testing::drainEvents();
        EXPECT_EQ(harness.screen()->findChild<MorvikTextField*>("aiNlSearchQuery")->text(), chip->text());
        EXPECT_EQ(harness.labelText("aiNlSearchLabel"), QString::fromUtf8(c.label));
        // The confidence of 0.88 is shown as a whole per cent. Only the start is compared, because
        // the rest names the intent and filters, which the service tests cover.
        EXPECT_TRUE(harness.labelText("aiNlSearchSubtitle").startsWith("Confidence: 88%\nMapped to **"));
        EXPECT_TRUE(harness.showsLabel(AiNlSearchScreen::previewHeading)) << "sample rows are labelled as examples";
        // Must hold before the route is read through the result.
        ASSERT_TRUE(harness.screen()->lastResult());
        if (QString::fromUtf8(c.chip) == QLatin1String("Transport routes"))
            EXPECT_EQ(harness.screen()->lastResult()->route, "/dashboard/transport");
        EXPECT_EQ(harness.openedModule(), QString::fromUtf8(c.opens));
    }
}

// Starts a search in three ways: by the button, by a direct call of search(), and by the Return
// key in the field.
TEST(AiNlSearchScreen, ShowsTheFiltersAndRowsOfATypedQueryAndTheGlobalSearchForABlankOne) {
    AiNlSearchHarness harness;
    auto* field = harness.screen()->findChild<MorvikTextField*>("aiNlSearchQuery");
    field->setText("Students below 75%");
    harness.screen()->findChild<QPushButton*>("aiNlSearchButton")->click();
    testing::drainEvents();
    EXPECT_EQ(harness.labelText("aiNlSearchFilters"), "{module: attendance, metric: percentage_below, threshold: 75}");
    QStringList rows;
    // Each subtitle joins fields of one row with a middle dot; the percentages are the ones the
    // service derives from 75.
    for (const QLabel* subtitle : harness.screen()->findChildren<QLabel*>("aiNlSearchRowSubtitle"))
        rows << subtitle->text();
    EXPECT_EQ(rows, QStringList({"class: 8-A · attendance: 67%", "class: 9-C · attendance: 72%"}));

    // Spaces alone must clear the earlier result: the two attendance rows, their heading and the
    // filters all have to go.
    field->setText("   ");
    harness.screen()->search();
    testing::drainEvents();
    EXPECT_EQ(harness.labelText("aiNlSearchLabel"), "General search");
    EXPECT_EQ(harness.labelText("aiNlSearchSubtitle"), "Confidence: 0%\nEnter a natural language query.");
    EXPECT_EQ(harness.labelText("aiNlSearchFilters"), "{}");
    // There are no sample rows for a blank query, so the heading that marks them as examples must
    // not show either.
    EXPECT_FALSE(harness.showsLabel(AiNlSearchScreen::previewHeading));
    EXPECT_EQ(harness.openedModule(), "/dashboard/search");

    // The module page was opened and closed since the field was last found, so it is looked up
    // again.
    field = harness.screen()->findChild<MorvikTextField*>("aiNlSearchQuery");
    QTest::keyClicks(field->lineEdit(), "hello");
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    testing::drainEvents();
    EXPECT_EQ(harness.labelText("aiNlSearchLabel"), "General search") << "submitting the field searches it";
    // The blank query is also labelled "General search", so it is 35% in place of 0% that proves
    // the typed text was searched.
    EXPECT_TRUE(harness.labelText("aiNlSearchSubtitle").startsWith("Confidence: 35%\n"));
    EXPECT_EQ(harness.openedModule(), "/dashboard/ai/decision-support");
}

} // namespace
} // namespace morvik
