/*
 * Opens the structure hub and the lists of schools, academic years, classes, sections and subjects
 * as different users, and checks what they show and where their tiles, cards and buttons lead.
 * Records are written straight to the store, a list is opened by its route, and its cards are read
 * back as titles and subtitles in the order shown, so that checking an order means comparing
 * string lists. Other tests follow a search, a failed load and a delete through its dialog. An
 * open list does not notice a record written behind it, so a test that does this has to press
 * refresh.
 */
#include "app/core/presentation/hub_dashboard_card.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/school_structure/presentation/school_structure_hub_screen.h"
#include "app/features/school_structure/presentation/widgets/delete_dialog.h"

#include "structure_screen_test_support.h"

#include <QtWidgets/QPushButton>

#include <tuple>

namespace morvik::testing {
namespace {

// Looks for the label by object name inside whatever the content slot holds at the moment. The
// result is empty when there is no content or no such label in it. Both the text of an empty list
// and that of a failed load are read through this.
QString shownMessage(StructureListScreen& screen) {
    QWidget* content = screen.contentSlot()->content();
    if (!content) return {};
    auto* label = content->findChild<QLabel*>(QStringLiteral("centredMessage"));
    return label ? label->text() : QString();
}

// Keeps the order of cards(), so an index into the titles is also an index into the cards; the
// test of the form routes relies on that. The static_cast holds only as long as the cards of these
// lists are ListTile objects.
QStringList cardTitles(StructureListScreen& screen) {
    QStringList titles;
    for (QWidget* card : screen.cards())
        titles << static_cast<ListTile*>(card)->title();
    return titles;
}

// Runs over the cards in the same order as cardTitles, so entry n of both lists belongs to the
// same card.
QStringList cardSubtitles(StructureListScreen& screen) {
    QStringList subtitles;
    for (QWidget* card : screen.cards())
        subtitles << static_cast<ListTile*>(card)->subtitle();
    return subtitles;
}

using StructureHub = StructureScreensTest;

TEST_F(StructureHub, FiveTilesInOrderEachGoingToItsList) {
    ASSERT_TRUE(initialized);
    const std::vector<std::pair<QString, QString>> expected{{"Schools", "/dashboard/structure/schools"},
                                                            {"Academic Years", "/dashboard/structure/academic-years"},
                                                            {"Classes", "/dashboard/structure/classes"},
                                                            {"Sections", "/dashboard/structure/sections"},
                                                            {"Subjects", "/dashboard/structure/subjects"}};
    // A click leaves the hub, so it is opened and its tiles are looked up afresh for each one.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        open(QStringLiteral("/dashboard/structure"));
        auto* hub = page<SchoolStructureHubScreen>();
        ASSERT_NE(hub, nullptr);
        const QList<HubDashboardCard*> tiles = hub->findChildren<HubDashboardCard*>();
        // Fatal, as the lines below index the tiles with i, which runs up to 4.
        ASSERT_EQ(tiles.size(), 5);
        EXPECT_EQ(tiles[int(i)]->options().title, expected[i].first);
        EXPECT_EQ(tiles[int(i)]->size(), QSize(HubDashboardCard::tileWidth, HubDashboardCard::tileHeight));
        QTest::mouseClick(tiles[int(i)], Qt::LeftButton);
        drainEvents();
        EXPECT_EQ(location(), expected[i].second);
        // A push would keep the hub beneath the list and give a stack of 2.
        EXPECT_EQ(router().stack().size(), 1u) << "a tile goes, it does not push";
    }
}

// A school's administrator cannot open the platform's school rows: the hub offers no tile that leads there.
TEST_F(StructureHub, ASchoolAdministratorGetsNoSchoolsTile) {
    ASSERT_TRUE(initialized);
    open(QStringLiteral("/dashboard/structure"), adminEmail, accountPassword);
    auto* hub = page<SchoolStructureHubScreen>();
    ASSERT_NE(hub, nullptr);
    QStringList titles;
    for (HubDashboardCard* tile : hub->findChildren<HubDashboardCard*>())
        titles << tile->options().title;
    // Compared as a whole list, so a missing, additional or misplaced tile fails as well as a
    // Schools tile.
    EXPECT_EQ(titles, QStringList({"Academic Years", "Classes", "Sections", "Subjects"}));
}

using StructureLists = StructureScreensTest;

// Each member's texts and cards, for the school administrator of s1 (the school in effect).
TEST_F(StructureLists, EachListShowsItsRecordsEmptyTextAndHint) {
    ASSERT_TRUE(initialized);
    putClass(QStringLiteral("c1"), schoolOne, QStringLiteral("Class I"), 3);
    // Belongs to the other school: its absence from the class titles below shows that the list
    // keeps to the school in effect.
    putClass(QStringLiteral("c2"), schoolTwo, QStringLiteral("Class of two"));
    ASSERT_TRUE(
        inspector.collection(collections::subjects)
            .doc(QStringLiteral("m1"))
            .set({{"schoolId", schoolOne}, {"name", "Maths"}, {"code", "M"}, {"displayOrder", 1}, {"optional", true}}));
    ASSERT_TRUE(inspector.collection(collections::academicYears)
                    .doc(QStringLiteral("y1"))
                    .set({{"schoolId", schoolOne},
                          {"name", "2025-26"},
                          {"startDate", Timestamp::fromDateTime(QDateTime(QDate(2025, 4, 1), QTime(0, 0)))},
                          {"endDate", Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 31), QTime(0, 0)))}}));
    ASSERT_TRUE(inspector.collection(collections::sections)
                    .doc(QStringLiteral("sa"))
                    .set({{"schoolId", schoolOne}, {"classId", "c1"}, {"name", "A"}, {"active", true}}));
    // What one list must show: titles and subtitles hold the expected cards in order, and empty is
    // the text for a list with nothing in it, which the search without hits brings up.
    struct Case {
        QString location;
        QString hint;
        QStringList titles;
        QStringList subtitles;
        QString empty;
    };
    // Subtitles give a reader's words for stored values: the section is stored with classId c1 and
    // shows "Class: Class I", the subject's optional flag shows as "Yes", and the timestamps of a
    // year show as plain days without a time.
    const std::vector<Case> cases{
        {"/dashboard/structure/academic-years",
         "Search years...",
         {"2025-26"},
         {"2025-04-01 to 2026-03-31"},
         "No academic years found."},
        {"/dashboard/structure/classes",
         "Search classes...",
         {"Class I"},
         {"Academic Year: 2025-26 | Display Order: 3"},
         "No classes found."},
        {"/dashboard/structure/sections", "Search sections...", {"A"}, {"Class: Class I"}, "No sections found."},
        {"/dashboard/structure/subjects",
         "Search subjects...",
         {"Maths"},
         {"Code: M | Optional: Yes"},
         "No subjects found."},
    };
    open(QStringLiteral("/dashboard/home"), adminEmail, accountPassword);
    for (const Case& c : cases) {
        go(c.location);
        auto* list = page<StructureListScreen>();
        ASSERT_NE(list, nullptr) << c.location.toStdString();
        EXPECT_EQ(list->searchField()->lineEdit()->placeholderText(), c.hint);
        EXPECT_EQ(cardTitles(*list), c.titles) << c.location.toStdString();
        EXPECT_EQ(cardSubtitles(*list), c.subtitles);
        if (c.titles.isEmpty()) {
            EXPECT_EQ(shownMessage(*list), c.empty);
        }
        // A search without hits shows the empty text too.
        type(*list->searchField(), QStringLiteral("zzz"));
        // The search starts on Enter, and drainEvents lets its result arrive before the cards are
        // read.
        QTest::keyClick(list->searchField()->lineEdit(), Qt::Key_Return);
        drainEvents();
        EXPECT_TRUE(list->cards().empty());
        EXPECT_EQ(shownMessage(*list), c.empty);
    }
}

// Every list offers its form for a new record, and each card opens its record's form.
TEST_F(StructureLists, EveryListAddsAndEditsThroughItsFormRoutes) {
    ASSERT_TRUE(initialized);
    putYear(QStringLiteral("y1"), schoolOne, QStringLiteral("2026-27"), 2026);
    putClass(QStringLiteral("c1"), schoolOne, QStringLiteral("Class I"));
    ASSERT_TRUE(inspector.collection(collections::sections)
                    .doc(QStringLiteral("sa"))
                    .set({{"schoolId", schoolOne}, {"classId", "c1"}, {"name", "A"}, {"active", true}}));
    ASSERT_TRUE(inspector.collection(collections::subjects)
                    .doc(QStringLiteral("m1"))
                    .set({{"schoolId", schoolOne}, {"name", "Maths"}, {"code", "M"}, {"displayOrder", 1}}));
    struct Case {
        QString list;
        QString label;
        QString created;
        QString editedTitle;
        QString edited;
    };
    // The schools row differs from the others: its list lies below the structure area, but its
    // forms open below /dashboard/schools.
    const std::vector<Case> cases{
        {"/dashboard/structure/schools", "Add School", "/dashboard/schools/new", "One School", "/dashboard/schools/s1"},
        {"/dashboard/structure/academic-years", "Add Academic Year", "/dashboard/structure/academic-years/new",
         "2026-27", "/dashboard/structure/academic-years/y1"},
        {"/dashboard/structure/classes", "Add Class", "/dashboard/structure/classes/new", "Class I",
         "/dashboard/structure/classes/c1"},
        {"/dashboard/structure/sections", "Add Section", "/dashboard/structure/sections/new", "A",
         "/dashboard/structure/sections/sa"},
        {"/dashboard/structure/subjects", "Add Subject", "/dashboard/structure/subjects/new", "Maths",
         "/dashboard/structure/subjects/m1"},
    };
    // The platform operator, previewing nothing, sees s1's records among every school's.
    open(QStringLiteral("/dashboard/home"));
    for (const Case& c : cases) {
        // Adds the list's route to the message of a failed check in this pass; the checks on the
        // form would not say by themselves which list they came from.
        SCOPED_TRACE(c.list.toStdString());
        go(c.list);
        auto* list = page<StructureListScreen>();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->addButton(), nullptr);
        EXPECT_EQ(list->addButton()->text(), c.label);
        press(*list->addButton());
        EXPECT_EQ(location(), c.created);
        EXPECT_NE(page<RecordFormScreen>(), nullptr);
        // The add button has left the list for the form, so the list is opened again and its
        // pointer fetched anew instead of using the old one.
        go(c.list);
        list = page<StructureListScreen>();
        const QStringList titles = cardTitles(*list);
        // Fatal, because indexOf gives -1 for a title that is not there, and turned into a size_t
        // that would index far past the last card.
        ASSERT_TRUE(titles.contains(c.editedTitle)) << titles.join(',').toStdString();
        QWidget* card = list->cards()[std::size_t(titles.indexOf(c.editedTitle))];
        press(*RegisterListScreen::editButtonOf(*card));
        EXPECT_EQ(location(), c.edited);
        // A form can open at the right route and still be one for a new record; this shows that it
        // is in edit mode.
        EXPECT_TRUE(page<RecordFormScreen>()->isEditing());

        go(c.list);
        list = page<StructureListScreen>();
        QTest::mouseClick(list->cards()[std::size_t(cardTitles(*list).indexOf(c.editedTitle))]->card(), Qt::LeftButton);
        drainEvents();
        EXPECT_EQ(location(), c.edited) << "a tap on the card opens its form too";
    }
}

// Classes by display order (then name), sections by their class's place (then name), whatever order the
// database returns them in.
TEST_F(StructureLists, ClassesAndSectionsAreListedInDisplayOrder) {
    // Written in the order 7, 5, 6 with display orders 3, 1, 2, so a list that kept the order of
    // writing would come out wrong.
    ASSERT_TRUE(initialized);
    putClass(QStringLiteral("c7"), schoolOne, QStringLiteral("Class 7"), 3);
    putClass(QStringLiteral("c5"), schoolOne, QStringLiteral("Class 5"), 1);
    putClass(QStringLiteral("c6"), schoolOne, QStringLiteral("Class 6"), 2);
    // Class 5 has display order 1, so its sections s4 "A" and s2 "B" come first, followed by s3 of
    // Class 6 and s1 of Class 7. Sorting by the section's name alone would instead put the three
    // sections called A before B.
    for (const auto& [id, classId, name] : {std::tuple{"s1", "c7", "A"}, std::tuple{"s2", "c5", "B"},
                                            std::tuple{"s3", "c6", "A"}, std::tuple{"s4", "c5", "A"}})
        EXPECT_TRUE(inspector.collection(collections::sections)
                        .doc(QString::fromLatin1(id))
                        .set({{"schoolId", schoolOne}, {"classId", classId}, {"name", name}, {"active", true}}));
    open(QStringLiteral("/dashboard/structure/classes"), adminEmail, accountPassword);
    auto* classes = page<ClassListScreen>();
    ASSERT_NE(classes, nullptr);
    EXPECT_EQ(cardTitles(*classes), (QStringList{"Class 5", "Class 6", "Class 7"}));
    open(QStringLiteral("/dashboard/structure/sections"), adminEmail, accountPassword);
    auto* sections = page<SectionListScreen>();
    ASSERT_NE(sections, nullptr);
    EXPECT_EQ(cardSubtitles(*sections),
              (QStringList{"Class: Class 5", "Class: Class 5", "Class: Class 6", "Class: Class 7"}));
    // The subtitles cannot tell the two sections of Class 5 apart; the titles show that A comes
    // before B within the class.
    EXPECT_EQ(cardTitles(*sections), (QStringList{"A", "B", "A", "A"}));
}

// A delete names the record it removes: a section with its class.
TEST_F(StructureLists, ADeleteNamesItsRecord) {
    ASSERT_TRUE(initialized);
    putClass(QStringLiteral("c5"), schoolOne, QStringLiteral("Class 5"), 1);
    EXPECT_TRUE(inspector.collection(collections::sections)
                    .doc(QStringLiteral("s1"))
                    .set({{"schoolId", schoolOne}, {"classId", "c5"}, {"name", "A"}, {"active", true}}));
    // The classId names no stored class, so there is no class name or place to take from it. The
    // section must still be listed, after the one whose class is known, and its delete must still
    // ask for it by name.
    EXPECT_TRUE(inspector.collection(collections::sections)
                    .doc(QStringLiteral("s2"))
                    .set({{"schoolId", schoolOne}, {"classId", "c-gone"}, {"name", "B"}, {"active", true}}));
    open(QStringLiteral("/dashboard/structure/sections"), adminEmail, accountPassword);
    auto* sections = page<SectionListScreen>();
    ASSERT_NE(sections, nullptr);
    ASSERT_EQ(cardTitles(*sections), (QStringList{"A", "B"}));
    QStringList asked;
    // Each dialog is cancelled, so the cards stay as they are while the loop runs over them; a
    // confirmed delete would change the list in the middle of it.
    for (ListTile* card : sections->cards()) {
        press(*StructureListScreen::deleteButtonOf(*card));
        auto* dialog = openDialog<DeleteDialog>();
        ASSERT_NE(dialog, nullptr);
        // Read before Cancel is clicked, while the dialog and its label are still open.
        asked << dialog->findChild<QLabel*>(QStringLiteral("deleteMessage"))->text();
        dialog->button(QStringLiteral("Cancel"))->click();
        drainEvents();
    }
    EXPECT_EQ(asked, (QStringList{"Delete Class 5 - A?", "Delete B?"})) << "a section without its class by its name";
    EXPECT_EQ(storedIds(collections::sections).size(), 2) << "a cancelled delete keeps the record";
}

// The text in the field and the search in effect are two things. Typing changes the first; Enter
// makes it the query held by classQueryParamsProvider, and an empty text entered the same way
// lifts the search again.
TEST_F(StructureLists, SearchRunsOnEnterOnlyAndAnEmptySearchShowsAllAgain) {
    ASSERT_TRUE(initialized);
    putClass(QStringLiteral("c1"), schoolOne, QStringLiteral("Class I"));
    putClass(QStringLiteral("c2"), schoolOne, QStringLiteral("Class II"));
    open(QStringLiteral("/dashboard/structure/classes"), adminEmail, accountPassword);
    auto* list = page<ClassListScreen>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(cardTitles(*list).size(), 2);

    // "ii" in small letters finds "Class II", so case is ignored, and it leaves out "Class I",
    // which has a single i.
    type(*list->searchField(), QStringLiteral("ii"));
    drainEvents();
    EXPECT_EQ(cardTitles(*list).size(), 2) << "typing alone searches nothing";
    QTest::keyClick(list->searchField()->lineEdit(), Qt::Key_Return);
    drainEvents();
    EXPECT_EQ(cardTitles(*list), QStringList{"Class II"});
    // The provider holds the text as typed, and the other parameters are still at their defaults:
    // the search changes nothing else in the query.
    EXPECT_EQ(container->read(classQueryParamsProvider), (StructureQueryParams{.searchQuery = QStringLiteral("ii")}));

    type(*list->searchField(), QString());
    QTest::keyClick(list->searchField()->lineEdit(), Qt::Key_Return);
    drainEvents();
    EXPECT_EQ(cardTitles(*list).size(), 2);
}

TEST_F(StructureLists, AFailedLoadShowsTheFailureKindAndRefreshLoadsAgain) {
    ASSERT_TRUE(initialized);
    // Puts a text where the display order should be a number. One such record makes the whole load
    // fail and brings up the error text; it is not just left out of the list.
    putClass(QStringLiteral("c1"), schoolOne, QStringLiteral("Class I"), QStringLiteral("first"));
    open(QStringLiteral("/dashboard/structure/classes"), adminEmail, accountPassword);
    auto* list = page<ClassListScreen>();
    ASSERT_NE(list, nullptr);
    // Fixes the start of the message, which names the kind of failure, and leaves the detail after
    // it open.
    EXPECT_TRUE(shownMessage(*list).startsWith(QStringLiteral("Error: ServerFailure: ")))
        << shownMessage(*list).toStdString();

    // Writes the class again under the same id, now with a number, while the list still shows the
    // failure.
    putClass(QStringLiteral("c1"), schoolOne, QStringLiteral("Class I"), 1);
    EXPECT_TRUE(list->cards().empty()) << "nothing loads again by itself";
    // The button is there although the load has failed, which gives the user a way back without
    // leaving the page.
    list->findChild<QPushButton*>(QStringLiteral("refreshButton"))->click();
    drainEvents();
    EXPECT_EQ(cardTitles(*list), QStringList{"Class I"});
}

// The school list edits below the schools area from both of its routes, and its subtitle is the code.
TEST_F(StructureLists, TheSchoolListEditsBelowTheSchoolsArea) {
    ASSERT_TRUE(initialized);
    for (const QString& at : {QStringLiteral("/dashboard/structure/schools"), QStringLiteral("/dashboard/schools")}) {
        open(at);
        auto* list = page<SchoolListScreen>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(cardTitles(*list), (QStringList{"One School", "Two School"})) << shownMessage(*list).toStdString();
        EXPECT_EQ(cardSubtitles(*list), (QStringList{"ONE", "TWO"}));
        // Takes the second card so that a button tied to the wrong record would lead to s1 and be
        // noticed. at checks its range, which matters because the title check above lets the test
        // go on when it fails.
        press(*StructureListScreen::editButtonOf(*list->cards().at(1)));
        EXPECT_EQ(location(), QStringLiteral("/dashboard/schools/s2"));
        auto* form = page<SchoolFormScreen>();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->recordId(), schoolTwo);
    }
}

// How the delete dialog closes, and what that does to the class.
struct DeleteCase {
    const char* name;
    // Ends the dialog in one particular way. The second argument is the window around it, which
    // the "click outside" case needs.
    std::function<void(DeleteDialog&, QWidget& outside)> close;
    // True for Delete and false for Cancel; empty when the dialog was closed without either
    // button.
    std::optional<bool> answer;
    // Kept apart from answer because false and no answer at all have the same effect: the class
    // stays.
    bool deleted;

    friend void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }
};

class StructureListDelete : public StructureScreensTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(StructureListDelete, OnlyConfirmingDeletes) {
    ASSERT_TRUE(initialized);
    putClass(QStringLiteral("c1"), schoolOne, QStringLiteral("Class I"));
    open(QStringLiteral("/dashboard/structure/classes"), adminEmail, accountPassword);
    auto* list = page<ClassListScreen>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->cards().size(), 1u);
    press(*StructureListScreen::deleteButtonOf(*list->cards().front()));
    auto* dialog = openDialog<DeleteDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Delete"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("deleteMessage"))->text(), QStringLiteral("Delete Class I?"));
    // Stands for no code received yet; QDialog's own codes are 0 for Rejected and 1 for Accepted.
    int answered = -1;
    // Has to be connected before the dialog is closed, as finished is emitted on closing. The code
    // is kept in a local variable because the dialog itself may be gone by the time it is checked.
    QObject::connect(dialog, &QDialog::finished, [&answered](int code) { answered = code; });
    GetParam().close(*dialog, *window);
    drainEvents();
    EXPECT_EQ(openDialog<DeleteDialog>(), nullptr);
    EXPECT_EQ(DeleteDialog::answerOf(answered), GetParam().answer);
    // The store and the list are checked separately: after a confirmed delete the card must go as
    // well, without a press on refresh, and in the other cases both must stay.
    EXPECT_EQ(storedIds(collections::classes).contains(QStringLiteral("c1")), !GetParam().deleted);
    EXPECT_EQ(list->cards().size(), GetParam().deleted ? 0u : 1u);
}

// The buttons are looked up by their label, so these texts must change along with the dialog's.
// Escape is sent to the dialog itself, the click outside to the window passed in.
INSTANTIATE_TEST_SUITE_P(
    Closes, StructureListDelete,
    ::testing::Values(DeleteCase{"confirm",
                                 [](DeleteDialog& d, QWidget&) { d.button(QStringLiteral("Delete"))->click(); }, true,
                                 true},
                      DeleteCase{"cancel",
                                 [](DeleteDialog& d, QWidget&) { d.button(QStringLiteral("Cancel"))->click(); }, false,
                                 false},
                      DeleteCase{"escape", [](DeleteDialog& d, QWidget&) { QTest::keyClick(&d, Qt::Key_Escape); },
                                 std::nullopt, false},
                      DeleteCase{"click outside", [](DeleteDialog&, QWidget& outside) { clickOutside(outside); },
                                 std::nullopt, false}));

TEST_F(StructureLists, AFailedDeleteSaysWhyAndKeepsTheRecord) {
    ASSERT_TRUE(initialized);
    putClass(QStringLiteral("c1"), schoolOne, QStringLiteral("Class I"));
    // A teacher can open the list and is offered the delete button, but the delete itself is
    // refused. The answer therefore comes after the confirmation, as a snack message.
    open(QStringLiteral("/dashboard/structure/classes"), teacherEmail, accountPassword);
    auto* list = page<ClassListScreen>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->cards().size(), 1u);
    press(*StructureListScreen::deleteButtonOf(*list->cards().front()));
    openDialog<DeleteDialog>()->button(QStringLiteral("Delete"))->click();
    drainEvents();
    EXPECT_TRUE(snackMessage().startsWith(QStringLiteral("Permission denied"))) << snackMessage().toStdString();
    EXPECT_TRUE(storedIds(collections::classes).contains(QStringLiteral("c1")));
    // The card must stay along with the record: a list that took it away before the answer came
    // would show a class as deleted that still exists.
    EXPECT_EQ(cardTitles(*list), QStringList{"Class I"});
}

} // namespace
} // namespace morvik::testing
