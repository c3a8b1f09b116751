/*
 * Checks the command palette on its own: the built-in list, the scoring and ordering of a search,
 * and the events a run publishes. Search tests feed a query in and compare titles and scores,
 * while run tests register listeners, call the palette and compare the recorded events. The event
 * loop is drained before recorded events are compared, so deliveries still queued are counted.
 * Each test has its own palette, so commands put by one test do not reach another.
 */
#include "app/core/desktop/desktop_command_palette.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

QStringList ids(const std::vector<DesktopCommand>& commands) {
    QStringList list;
    for (const auto& command : commands)
        list << command.id;
    return list;
}

QStringList titles(const std::vector<DesktopCommand>& commands) {
    QStringList list;
    for (const auto& command : commands)
        list << command.title;
    return list;
}

// The positions are part of what is checked, so adding or moving a built-in means updating the
// indexes here. The size is asserted first because indexing a shorter vector would be undefined. A
// bare palette has no actions: putting a command with the same id supplies one.
TEST(DesktopCommandPalette, StartsWithTheBuiltInsInOrderWithoutActions) {
    const DesktopCommandPalette palette;
    const auto& commands = palette.commands();
    ASSERT_EQ(commands.size(), 52u);
    EXPECT_EQ(commands.front().id, "nav.students");
    EXPECT_EQ(commands[4].id, "nav.fees.workflow");
    EXPECT_EQ(commands[4].keywords, (QStringList{"collect fees", "receipt", "late fee", "concession"}));
    EXPECT_EQ(commands[27].title, "Process Monthly Payroll");
    EXPECT_EQ(commands[27].category, "HR Actions");
    EXPECT_EQ(commands[43].id, "workspace.default");
    EXPECT_EQ(commands.back().id, "palette.close");
    EXPECT_EQ(commands.back().title, "Close Command Palette");
    for (const auto& command : commands)
        EXPECT_FALSE(command.action) << command.id.toStdString();
}

// One row of the search table: the query, how the results begin and, where given, how many there
// are and what one command scores.
struct DesktopCommandPaletteSearchCase {
    const char* name;
    const char* query;
    QStringList firstTitles; // the results begin so
    // Left unset where only the head of the list or a score matters, so the total is not compared.
    std::optional<qsizetype> resultCount;
    // Must point to a string, since the test reads its first character to decide whether to check
    // a score. An empty string skips that check, a null pointer would crash.
    const char* scoredCommand; // a command whose score is checked, or empty
    int score;

    // GoogleTest finds this through argument-dependent lookup and prints the case name. Without it
    // a failing case would be shown as the raw bytes of the struct.
    friend void PrintTo(const DesktopCommandPaletteSearchCase& c, std::ostream* os) { *os << c.name; }
};

class PaletteSearch : public ::testing::TestWithParam<DesktopCommandPaletteSearchCase> {
protected:
    // The extra command makes 53 in total beside the 52 built-ins, which is the count the blank
    // queries expect.
    void SetUp() override {
        // A command whose first keyword contains "bus" and whose second starts with it.
        palette.put({"report.transport", "Route Sheet", "Reports", {"school bus", "bus stops"}, {}});
    }
    DesktopCommandPalette palette;
};

// The head of the result list is compared, then the total if one is given, then one score. The
// score is computed from the normalized query, because score() is called directly here and not
// through search().
TEST_P(PaletteSearch, ScoresAndOrders) {
    const auto& c = GetParam();
    const auto results = palette.search(c.query);
    const QStringList found = titles(results);
    ASSERT_GE(found.size(), c.firstTitles.size()) << found.join(", ").toStdString();
    EXPECT_EQ(found.mid(0, c.firstTitles.size()), c.firstTitles) << found.join(", ").toStdString();
    if (c.resultCount) {
        EXPECT_EQ(found.size(), *c.resultCount) << found.join(", ").toStdString();
    }
    if (*c.scoredCommand) {
        const auto* command = palette.find(c.scoredCommand);
        ASSERT_TRUE(command);
        EXPECT_EQ(DesktopCommandPalette::score(*command, DesktopCommandPalette::normalizedQuery(c.query)), c.score);
    }
}

// Scores rank before titles. For "nav.fees" the equal id gives "Open Fees" 100 points and puts it
// ahead of "Open Fee Collection Workflow", although by title alone the space would sort before the
// "s". Equal scores fall back to the title, so the "open" case lists its 80-point titles
// alphabetically by code unit. In "trial open" the words stand in the other order than in the
// title, so only the token rule applies, for 25. For "bus", the keyword "school bus" is met first
// and gives 30, and the later "bus stops" cannot raise it to 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaletteSearch,
    ::testing::Values(
        DesktopCommandPaletteSearchCase{
            "blank: every command by title", "", {"Close Command Palette", "Create Backup"}, 53, "", 0},
        DesktopCommandPaletteSearchCase{
            "spaces: like blank", "   ", {"Close Command Palette", "Create Backup"}, 53, "", 0},
        DesktopCommandPaletteSearchCase{"title equality", "Open Fees", {"Open Fees"}, std::nullopt, "nav.fees", 100},
        DesktopCommandPaletteSearchCase{
            "id equality", "nav.fees", {"Open Fees", "Open Fee Collection Workflow"}, 2, "nav.fees", 100},
        DesktopCommandPaletteSearchCase{
            "title prefix: 80 on every Open title, by title",
            "open",
            {"Open AI Decision Support", "Open Accounting GL", "Open Attendance", "Open Backup"},
            35,
            "nav.accounting.trial",
            80},
        DesktopCommandPaletteSearchCase{
            "every token somewhere", "trial open", {"Open Trial Balance"}, 1, "nav.accounting.trial", 25},
        DesktopCommandPaletteSearchCase{"id or category containing the query",
                                        "workspace",
                                        {"Layout: Accounts", "Layout: Admin", "Layout: Default"},
                                        8,
                                        "workspace.teacher",
                                        40},
        DesktopCommandPaletteSearchCase{"the first keyword that holds decides: contains before starts",
                                        "bus",
                                        {},
                                        std::nullopt,
                                        "report.transport",
                                        30},
        DesktopCommandPaletteSearchCase{"a keyword prefix", "pupil", {"Open Student"}, 1, "nav.students", 50},
        DesktopCommandPaletteSearchCase{"an id match comes before a keyword prefix",
                                        "coa",
                                        {"Open Chart of Accounts"},
                                        1,
                                        "nav.accounting.coa",
                                        40},
        DesktopCommandPaletteSearchCase{"nothing matches", "zzz", {}, 0, "nav.fees", 0}));

// Titles are compared by code unit, without folding case: "O" is 0x4F and "o" is 0x6F, so "open
// lower" comes after every capitalized title. "Open" is a prefix of "Open AI Decision Support" and
// therefore stands directly before it.
TEST(DesktopCommandPalette, TitlesSortByCodeUnitWithCapitalsFirst) {
    DesktopCommandPalette palette;
    palette.put({"x.lower", "open lower", "Tests", {}, {}});
    palette.put({"x.prefix", "Open", "Tests", {}, {}});
    const QStringList found = titles(palette.search(""));
    EXPECT_EQ(found.indexOf("Open AI Decision Support"), found.indexOf("Open") + 1) << "a prefix sorts first";
    EXPECT_EQ(found.last(), "open lower") << "small letters after capitals";
}

// Records what the palette publishes on its three streams, so a test can compare whole event
// sequences and notice a missing or doubled event.
class PaletteRun : public ::testing::Test {
protected:
    void SetUp() override {
        subscriptions.push_back(palette.openChanges().listen([this](bool open) { openEvents.push_back(open); }));
        subscriptions.push_back(palette.queryChanges().listen([this](const QString& q) { queryEvents.push_back(q); }));
        subscriptions.push_back(palette.executed().listen([this](const DesktopCommand& c) { executedIds << c.id; }));
    }
    DesktopCommandPalette palette;
    std::vector<bool> openEvents;
    std::vector<QString> queryEvents;
    QStringList executedIds;
    // Declared last and so destroyed first, before the lists the listeners write to and before the
    // palette.
    std::vector<Subscription> subscriptions;
};

TEST_F(PaletteRun, UnknownIdRunsNothingAndPublishesNothing) {
    palette.open();
    testing::drainEvents();
    // Drops the event of opening, so that anything recorded later comes from the two failed calls.
    openEvents.clear();
    EXPECT_FALSE(palette.execute("nav.nowhere"));
    // Position 500 lies far past the end of the results, and the answer is false, as for an
    // unknown id.
    EXPECT_FALSE(palette.executeAt(500));
    testing::drainEvents();
    EXPECT_TRUE(palette.isOpen());
    EXPECT_TRUE(openEvents.empty());
    EXPECT_TRUE(executedIds.isEmpty());
}

TEST_F(PaletteRun, RunningACommandPublishesItAndLeavesThePaletteClosed) {
    int runs = 0;
    palette.put({"nav.attendance", "Open Attendance", "Navigation", {"attendance"}, [&] { ++runs; }});
    palette.open();
    EXPECT_TRUE(palette.execute("nav.attendance"));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(palette.isOpen());

    EXPECT_TRUE(palette.execute("action.restore")) << "a command without an action still runs";
    testing::drainEvents();
    EXPECT_EQ(executedIds, (QStringList{"nav.attendance", "action.restore"}));
    // One true from open(), one false from the first run and another false from the second. The
    // second run closes a palette that is closed already, and that is still published.
    EXPECT_EQ(openEvents, (std::vector<bool>{true, false, false}));
    // Opening publishes the emptied query once. Running a command adds no query event.
    EXPECT_EQ(queryEvents, (std::vector<QString>{""}));
}

// For this id execute() leaves the closing to the action. If it also closed the palette itself, a
// second false would follow, as it does when an already closed palette is closed again.
TEST_F(PaletteRun, PaletteCloseClosesOnlyThroughItsAction) {
    palette.put({"palette.close", "Close Command Palette", "System", {"close", "esc"}, [this] { palette.close(); }});
    palette.open();
    EXPECT_TRUE(palette.execute("palette.close"));
    testing::drainEvents();
    EXPECT_FALSE(palette.isOpen());
    EXPECT_EQ(openEvents, (std::vector<bool>{true, false}));
    EXPECT_EQ(executedIds, QStringList{"palette.close"});
}

// The palette need not be open. With no query set, the results are all commands by title, and
// position 0 is the first of them.
TEST_F(PaletteRun, ExecuteAtRunsThePositionOfTheCurrentResults) {
    EXPECT_TRUE(palette.executeAt(0));
    testing::drainEvents();
    EXPECT_EQ(executedIds, QStringList{"palette.close"}) << "\"Close Command Palette\" sorts first";
}

TEST_F(PaletteRun, ToggleOpensAndClosesAndEachChangeIsPublished) {
    palette.toggle();
    EXPECT_TRUE(palette.isOpen());
    palette.toggle();
    palette.close();
    testing::drainEvents();
    EXPECT_FALSE(palette.isOpen());
    // The third event comes from close() on a palette that toggle() had just closed, so repeated
    // closing is not filtered out.
    EXPECT_EQ(openEvents, (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(palette.query().isEmpty());
}

// Putting a known id replaces the command where it stands, so "nav.fees" stays at index 3. A new
// id is appended, which takes the 52 built-ins to 53.
TEST(DesktopCommandPalette, AReplacedCommandKeepsItsPlace) {
    DesktopCommandPalette palette;
    int runs = 0;
    palette.put({"nav.fees", "Open Fees", "Navigation", {"fees"}, [&] { ++runs; }});
    palette.put({"report.students", "Generate Student Report", "Reports", {"report"}, {}});

    const QStringList order = ids(palette.commands());
    EXPECT_EQ(order.size(), 53);
    EXPECT_EQ(order.indexOf("nav.fees"), 3);
    EXPECT_EQ(order.last(), "report.students");
    EXPECT_TRUE(palette.execute("nav.fees"));
    EXPECT_EQ(runs, 1);
}

// The action runs before the palette closes. When it throws, execute() passes the exception on and
// the closing step is not reached, so the single true from open() is the only event.
TEST(DesktopCommandPalette, AnActionErrorReachesTheCallerAndStopsTheRun) {
    DesktopCommandPalette palette;
    palette.put({"action.sync", "Sync Now", "Actions", {"sync"}, [] { throw std::runtime_error("offline"); }});
    std::vector<bool> openEvents;
    const auto subscription = palette.openChanges().listen([&](bool open) { openEvents.push_back(open); });
    palette.open();
    EXPECT_THROW(palette.execute("action.sync"), std::runtime_error);
    testing::drainEvents();
    EXPECT_TRUE(palette.isOpen());
    EXPECT_EQ(openEvents, std::vector<bool>{true});
}

TEST(DesktopCommandPalette, ListsAndRunsOnlyTheAvailableCommands) {
    DesktopCommandPalette palette;
    QStringList ran;
    for (const char* id : {"nav.payroll", "nav.fees"})
        palette.put({QString::fromLatin1(id), QString::fromLatin1(id), QStringLiteral("Navigation"), {}, [&ran, id] {
                         ran << QString::fromLatin1(id);
                     }});
    // The predicate is consulted both by search() and by execute(), so a hidden command cannot be
    // run by its id either.
    palette.setAvailability([](const DesktopCommand& command) { return command.id != u"nav.payroll"; });

    EXPECT_FALSE(ids(palette.search(QString())).contains(QStringLiteral("nav.payroll")));
    EXPECT_TRUE(ids(palette.search(QString())).contains(QStringLiteral("nav.fees")));
    EXPECT_FALSE(ids(palette.search(QStringLiteral("payroll"))).contains(QStringLiteral("nav.payroll")));
    EXPECT_FALSE(palette.execute(QStringLiteral("nav.payroll")));
    EXPECT_TRUE(palette.execute(QStringLiteral("nav.fees")));
    EXPECT_EQ(ran, QStringList{QStringLiteral("nav.fees")});
}

TEST(DesktopCommandPalette, TheTypedQueryChoosesTheCommandEnterRuns) {
    DesktopCommandPalette palette;
    QStringList queries;
    const auto watch = palette.queryChanges().listen([&](const QString& query) { queries << query; });
    QString ran;
    palette.put(
        {QStringLiteral("nav.library"), QStringLiteral("Open Library"), QStringLiteral("Navigation"), {}, [&ran] {
             ran = QStringLiteral("library");
         }});
    palette.open();
    // A prefix of "Open Library", worth 80 points. Any longer title that begins with "Open
    // Library" sorts after it, so position 0 is the command put above.
    palette.setQuery(QStringLiteral("open libr"));
    palette.setQuery(QStringLiteral("open libr"));
    EXPECT_EQ(palette.query(), QStringLiteral("open libr"));
    ASSERT_TRUE(palette.executeAt(0));
    EXPECT_EQ(ran, QStringLiteral("library"));
    EXPECT_FALSE(palette.isOpen());
    testing::drainEvents();
    EXPECT_EQ(queries, (QStringList{QString(), QStringLiteral("open libr")})) << "a repeated query is published once";
}

} // namespace
} // namespace morvik
