/*
 * Drives the student hub, list and archive screens with mouse and key events, then checks what
 * they show, the route they lead to and the calls that reach the register. Most tests run over a
 * fake register that records queries and writes and can be made to fail; one runs the list over
 * stored documents under access rules. A harness sets up the providers, the class and section
 * records and the window, and a test then goes to a route. Selection and query parameters live in
 * providers, so tests read or change them there as well as through the widgets. Pages and cards
 * are looked up again after a step that may have replaced them.
 */
#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/archived_list.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/selection_bar.h"
#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/features/students/presentation/screens/archived_students_screen.h"
#include "app/features/students/presentation/screens/student_dashboard_screen.h"
#include "app/features/students/presentation/screens/student_list_screen.h"
#include "app/features/students/presentation/student_providers.h"
#include "app/features/students/presentation/student_routes.h"
#include "app/features/students/presentation/widgets/student_filters_drawer.h"

#include "app/core/presentation/widgets/photo_avatar.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/data/student_collections.h"

#include "student_fixtures.h"
#include "student_structure_records.h"
#include "support/event_loop.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"
#include "support/student_register_fake.h"
#include "support/temporary_folder.h"

#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

// The surname Rao and the admission number "ADM-" plus the id, which the expected texts below rely
// on, come from sampleStudent. School A is also the school of the signed-in user, so the list's
// school filter lets these students through.
Student studentScreensStudent(const QString& id, const QString& firstName, bool archived = false) {
    Student s = sampleStudent(id, QStringLiteral("A"));
    s.firstName = firstName;
    s.archived = archived;
    return s;
}

// The student screens under their routes with `role` signed in (none: nobody) and the register above;
// the pages they lead to are labels.
class StudentScreensHarness : public RoutedScreens {
public:
    // The role is checked before it is read, so no role means no user at all, not a user without a
    // role. The register is handed over in start() from the body because register_, a member of
    // this class, does not exist yet while the base is being built.
    explicit StudentScreensHarness(std::optional<UserRole> role)
        : RoutedScreens(role ? std::optional(AppUser{.uid = QStringLiteral("u1"),
                                                     .email = QStringLiteral("u1@school.in"),
                                                     .role = *role,
                                                     .schoolId = QStringLiteral("A")})
                             : std::nullopt) {
        start(
            {studentRepositoryProvider.overrideWithValue(std::shared_ptr<StudentRepository>(register_)),
             appRouterProvider.overrideWith([](Ref& ref) {
                 ProviderContainer& container = ref.container();
                 // The fixed segments stand before ":id", which would also fit a path such as
                 // /dashboard/students/new if routes are tried in order. Only the hub, the list
                 // and the archive are real screens here.
                 std::vector<Route> routes{
                     Route{
                         .pattern = QStringLiteral("/dashboard/students"),
                         .page = studentHubPage(container),
                         .children = {{.pattern = QStringLiteral("list"), .page = studentListPage(container)},
                                      {.pattern = QStringLiteral("archived"), .page = archivedStudentsPage(container)},
                                      {.pattern = QStringLiteral("new"), .page = locationLabelPage},
                                      {.pattern = QStringLiteral("lifecycle"), .page = locationLabelPage},
                                      {.pattern = QStringLiteral(":id"),
                                       .page = locationLabelPage,
                                       .children = {{.pattern = QStringLiteral("edit"), .page = locationLabelPage}}}}},
                     locationLabelRoute(QStringLiteral("/dashboard/admissions")),
                     locationLabelRoute(QStringLiteral("/dashboard/home"))};
                 // With an empty redirect, what a role can do in these tests is decided by the
                 // screens and not by a route guard.
                 return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                    QStringLiteral("/dashboard/home"));
             })});
        // The class and section the sample students are in.
        storeStudentClass(documents(), QStringLiteral("class-5"), QStringLiteral("A"), QStringLiteral("ay-2026"),
                          QStringLiteral("Class 5"));
        storeStudentSection(documents(), QStringLiteral("sec-a"), QStringLiteral("A"), QStringLiteral("class-5"),
                            QStringLiteral("A"));
        // Shown last, when the overrides and both records are in place, so that cards can turn
        // class-5 and sec-a into "Class 5 - A".
        showWindow();
    }

    // Reads the provider and not the screen, so it tells the selection even when no selection bar
    // is shown.
    QStringList selected() { return container().read(selectedStudentsProvider); }
    // Null while the window holds no confirm dialog.
    ConfirmDialog* dialog() { return window->findChild<ConfirmDialog*>(); }

    StudentRegisterFake& students() { return *register_; }

private:
    // The provider override shares this very object, so what a test seeds, clears or makes fail
    // here is what the screens meet, and their calls can be read back from it.
    std::shared_ptr<StudentRegisterFake> register_ = std::make_shared<StudentRegisterFake>();
};

// Events are drained after the click so that navigation, dialogs and reloads have happened before
// the next check. The target itself may be gone by then, so callers fetch cards and buttons anew
// instead of keeping a reference.
void studentScreensClick(QWidget& target, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(&target, Qt::LeftButton, modifiers, target.rect().center());
    drainEvents();
}

// A press held past the hold time, told by the events' own times.
void studentScreensHold(QWidget& target) {
    QTest::mousePress(&target, Qt::LeftButton, {}, target.rect().center());
    // The release comes 50 ms beyond the hold time, so the press is clear of the limit and not
    // right on it.
    QTest::mouseRelease(&target, Qt::LeftButton, {}, target.rect().center(), TappableSurface::holdMs + 50);
    drainEvents();
}

// Gives the card inside the tile, which takes the presses and carries the highlight. The index is
// the position on screen, not the number in the student's id.
MorvikCard& studentScreensCard(StudentListScreen& screen, int index) {
    return *screen.cards().at(std::size_t(index))->card();
}

TEST(StudentScreensHub, TilesFollowThePermissionsOfTheRole) {
    struct Case {
        std::optional<UserRole> role;
        QStringList titles;
    };
    const QStringList everyManaged{"Active Students", "Add Student", "Lifecycle", "Archived Students"};
    // Admission Enquiry shows for the receptionist and HR manager but not for the two admins, so
    // the admins' tiles are not simply a larger set of the others'. Signed out, the hub still
    // shows the same single tile as for a teacher.
    const std::vector<Case> cases{
        {std::nullopt, {"Active Students"}},
        {UserRole::teacher, {"Active Students"}},
        {UserRole::receptionist, {"Active Students", "Admission Enquiry"}},
        {UserRole::hrManager, {"Active Students", "Admission Enquiry"}},
        {UserRole::schoolAdmin, everyManaged},
        {UserRole::superAdmin, everyManaged},
    };
    for (const Case& c : cases) {
        const std::string name = c.role ? userRoleName(*c.role).toStdString() : "nobody";
        StudentScreensHarness env(c.role);
        env.go(QStringLiteral("/dashboard/students"));
        auto* hub = env.page<StudentDashboardScreen>();
        ASSERT_NE(hub, nullptr) << name;
        QStringList titles;
        for (HubDashboardCard* tile : hub->findChildren<HubDashboardCard*>())
            titles << tile->options().title;
        // The lists are compared whole, so a tile in the wrong place fails just as a missing or
        // extra one does.
        EXPECT_EQ(titles, c.titles) << name;
    }
}

TEST(StudentScreensHub, EachTileGoesToItsPage) {
    const std::vector<std::pair<std::optional<UserRole>, std::vector<std::pair<QString, QString>>>> cases{
        {UserRole::schoolAdmin,
         {{"Active Students", "/dashboard/students/list"},
          {"Add Student", "/dashboard/students/new"},
          {"Lifecycle", "/dashboard/students/lifecycle"},
          {"Archived Students", "/dashboard/students/archived"}}},
        {UserRole::receptionist, {{"Admission Enquiry", "/dashboard/admissions"}}},
    };
    for (const auto& [role, tiles] : cases) {
        StudentScreensHarness env(role);
        for (const auto& [title, destination] : tiles) {
            // Each click leaves the hub, so the test returns to it and finds the tile again on the
            // page now shown.
            env.go(QStringLiteral("/dashboard/students"));
            HubDashboardCard* tile = nullptr;
            for (HubDashboardCard* candidate : env.page<StudentDashboardScreen>()->findChildren<HubDashboardCard*>())
                if (candidate->options().title == title) tile = candidate;
            ASSERT_NE(tile, nullptr) << title.toStdString();
            studentScreensClick(*tile);
            EXPECT_EQ(env.location(), destination);
        }
    }
}

// Opens the list over a fixed register. open() is called by each test and not by SetUp, because
// the role differs between tests; until it has run, env is null and the other helpers cannot be
// used.
class StudentScreensList : public ::testing::Test {
protected:
    void open(std::optional<UserRole> role = UserRole::schoolAdmin) {
        env = std::make_unique<StudentScreensHarness>(role);
        // Seeded before the route is opened, so the first load already finds the students. st-9 is
        // archived and must stay off the list. A failed ASSERT in here leaves only open(), not the
        // calling test.
        env->students().seed({studentScreensStudent("st-1", "Asha"), studentScreensStudent("st-2", "Bina"),
                              studentScreensStudent("st-3", "Chitra"), studentScreensStudent("st-9", "Old", true)});
        env->go(QStringLiteral("/dashboard/students/list"));
        screen = env->page<StudentListScreen>();
        ASSERT_NE(screen, nullptr);
    }
    // Asks for the page on each call, because going away and back may build a new one. It is valid
    // only while the list route is open, as the pointer is not checked before use.
    StudentListScreen& list() {
        screen = env->page<StudentListScreen>();
        return *screen;
    }
    QStringList titles() {
        QStringList shown;
        for (ListTile* card : list().cards())
            shown << card->title();
        return shown;
    }
    // One mark for each card in screen order, so a test can check that the right cards are lit and
    // that the others are not.
    std::vector<bool> highlights() {
        std::vector<bool> marks;
        for (ListTile* card : list().cards())
            marks.push_back(card->card()->isHighlighted());
        return marks;
    }
    // The held press has to come first: it starts the selection, and only then does a plain click
    // add a card instead of opening the student. It needs a role that may select, and starts from
    // an empty selection.
    void selectFirstTwo() {
        studentScreensHold(studentScreensCard(list(), 0));
        studentScreensClick(studentScreensCard(list(), 1));
        ASSERT_EQ(env->selected(), (QStringList{"st-1", "st-2"}));
    }

    std::unique_ptr<StudentScreensHarness> env;
    // Not owned; list() points it at the current page again.
    StudentListScreen* screen = nullptr;
};

TEST_F(StudentScreensList, ShowsTheUnarchivedStudentsWithTheirLine) {
    open();
    EXPECT_EQ(titles(), (QStringList{"Asha Rao", "Bina Rao", "Chitra Rao"}));
    EXPECT_EQ(list().cards()[0]->subtitle(), QStringLiteral("Adm: ADM-st-1 | Class: Class 5 - A"));
    Student numbered = studentScreensStudent("st-4", "Dev");
    numbered.penNumber = QStringLiteral("P1");
    // An empty register number is left out of the line just like a missing one, so only PEN and
    // NIC follow the class in the expected text.
    numbered.schoolRegisterNumber = QStringLiteral("");
    numbered.nicNumber = QStringLiteral("N7");
    EXPECT_EQ(studentCardLine(numbered, QStringLiteral("Class 5 - A")),
              QStringLiteral("Adm: ADM-st-4 | Class: Class 5 - A | PEN: P1 | NIC: N7"));
    EXPECT_EQ(list().selectionBar(), nullptr);
}

// A card names the class and section; a photo shows where the record has one, the person icon otherwise.
TEST_F(StudentScreensList, CardsNameThePlacementAndShowThePhoto) {
    TemporaryFolder photos;
    // A real image file is written, because the photo state is reached only when the address leads
    // to a picture that loads. The folder is a local of the test and so lasts until the last
    // check.
    QImage photo(4, 4, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    ASSERT_TRUE(photo.save(photos.filePath(QStringLiteral("st-4.png"))));
    open();
    Student pictured = studentScreensStudent("st-4", "Dev");
    pictured.photoUrl = QUrl::fromLocalFile(photos.filePath(QStringLiteral("st-4.png"))).toString();
    Student elsewhere = studentScreensStudent("st-5", "Esha");
    // The two broken references end differently. Without its class the whole placement becomes a
    // dash, even though sec-a exists; without its section the class name is still shown alone.
    elsewhere.classId = QStringLiteral("class-gone");
    Student noSection = studentScreensStudent("st-6", "Farah");
    noSection.sectionId = QStringLiteral("sec-gone");
    env->students().seed({pictured, elsewhere, noSection});
    // open() has already loaded the list, so the new students show only after the provider is made
    // to read the register again. Seeding adds to the register: the first three students are still
    // there.
    env->container().invalidate(studentListProvider);
    drainEvents();

    ASSERT_EQ(titles(), (QStringList{"Asha Rao", "Bina Rao", "Chitra Rao", "Dev Rao", "Esha Rao", "Farah Rao"}));
    EXPECT_EQ(list().cards()[4]->subtitle(), QStringLiteral("Adm: ADM-st-5 | Class: \u2014")) << "a class not found";
    EXPECT_EQ(list().cards()[5]->subtitle(), QStringLiteral("Adm: ADM-st-6 | Class: Class 5"));
    auto* avatar = qobject_cast<PhotoAvatar*>(list().cards()[3]->leading());
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->shown(), PhotoAvatar::Shown::photo);
    // A card without a photo has a plain label in the leading place, so the cast to PhotoAvatar
    // gives null there.
    EXPECT_EQ(qobject_cast<PhotoAvatar*>(list().cards()[0]->leading()), nullptr);
    EXPECT_NE(qobject_cast<QLabel*>(list().cards()[0]->leading()), nullptr) << "the person icon";
}

// The row's Archive asks first; cancelled nothing changes, confirmed the student leaves the list. Only
// a manager sees it.
TEST_F(StudentScreensList, TheRowsArchiveAsksThenArchivesOneStudent) {
    open();
    // Looks the button up by row on each call, since the cards may be rebuilt between steps. Null
    // means that the row offers no Archive.
    const auto archiveOf = [this](int index) {
        return list().cards().at(std::size_t(index))->findChild<QAbstractButton*>(QStringLiteral("archiveButton"));
    };
    ASSERT_NE(archiveOf(1), nullptr);
    studentScreensClick(*archiveOf(1));
    ASSERT_NE(env->dialog(), nullptr);
    EXPECT_EQ(env->dialog()->title(), QStringLiteral("Archive Student"));
    EXPECT_EQ(env->dialog()->message(), QStringLiteral("Archive Bina Rao (ADM-st-2)?")) << "names the student";
    env->dialog()->button(QStringLiteral("Cancel"))->click();
    drainEvents();
    EXPECT_TRUE(env->students().writes().empty());

    // The same row again, this time confirmed. A single write at the end shows that the cancelled
    // round sent nothing, even late.
    studentScreensClick(*archiveOf(1));
    env->dialog()->button(QStringLiteral("Confirm"))->click();
    drainEvents();
    ASSERT_EQ(env->students().writes().size(), 1u);
    EXPECT_EQ(env->students().writes()[0].line(), QStringLiteral("archiveStudent:st-2"));
    EXPECT_EQ(titles(), (QStringList{"Asha Rao", "Chitra Rao"}));
    // The button lies on a card that opens the student when tapped. The unchanged route shows that
    // pressing the button does not count as a tap on the card.
    EXPECT_EQ(env->location(), QStringLiteral("/dashboard/students/list"));
}

// The student list under its route over the real student register, on a database under the
// application's access rules, for a user of school A with `role`.
class StudentListUnderRules : public RuledDocuments, public RoutedScreens {
public:
    // Bases are built in the order they are listed, so RuledDocuments must stay first:
    // RoutedScreens is given what asSignedInUser() returns. Both get the same user, so the rules
    // and the screens judge the same role.
    explicit StudentListUnderRules(UserRole role)
        : RuledDocuments(userOf(role)), RoutedScreens(userOf(role), asSignedInUser()) {
        // The student repository is not overridden here, unlike in the harness above, so reads and
        // writes go the application's own way to the documents. The offline bootstrap is replaced
        // by null.
        start({hybridOfflineBootstrapProvider.overrideWithValue(nullptr), appRouterProvider.overrideWith([](Ref& ref) {
                   std::vector<Route> routes{
                       Route{.pattern = QStringLiteral("/dashboard/students"),
                             .page = locationLabelPage,
                             .children = {{.pattern = QStringLiteral("list"), .page = studentListPage(ref.container())},
                                          {.pattern = QStringLiteral(":id"), .page = locationLabelPage}}}};
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/students"));
               })});
        showWindow();
    }
    // Static because it is called for the base initialisers, before there is an object to call it
    // on.
    static AppUser userOf(UserRole role) {
        return AppUser{.uid = QStringLiteral("u1"), .role = role, .schoolId = QStringLiteral("A")};
    }
};

TEST(StudentListRoles, OnlyAManagerArchivesFromTheRowAndTheArchiveIsStored) {
    // Each role gets a fresh environment with one student, so the archive done by one role cannot
    // empty the list of the next.
    for (const auto& [role, archives] : std::vector<std::pair<UserRole, bool>>{
             {UserRole::schoolAdmin, true}, {UserRole::principal, true}, {UserRole::teacher, false}}) {
        SCOPED_TRACE(userRoleName(role).toStdString());
        StudentListUnderRules env(role);
        const Student student = studentScreensStudent("st-1", "Asha");
        ASSERT_TRUE(env.service().collection(collections::students).doc(student.id).set(studentToDocument(student)));
        env.go(QStringLiteral("/dashboard/students/list"));
        auto* list = env.page<StudentListScreen>();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->cards().size(), 1u) << "the student is read";
        auto* archive = list->cards()[0]->findChild<QAbstractButton*>(QStringLiteral("archiveButton"));
        EXPECT_EQ(archive != nullptr, archives);
        // For the teacher the missing button is the expected result, already checked above, and
        // there is nothing to press.
        if (!archive) continue;
        studentScreensClick(*archive);
        auto* dialog = env.window->findChild<ConfirmDialog*>();
        ASSERT_NE(dialog, nullptr);
        dialog->button(QStringLiteral("Confirm"))->click();
        drainEvents();
        // Read from the stored document and not from the screen, so the test fails if the card
        // only disappears from view while the write is refused.
        const auto stored = env.service().collection(collections::students).doc(student.id).get();
        ASSERT_TRUE(stored);
        EXPECT_TRUE(studentFromDocument(*stored)->archived);
        EXPECT_TRUE(env.page<StudentListScreen>()->cards().empty());
    }
}

TEST_F(StudentScreensList, SearchRunsOnEnterWithTheTextAsTyped) {
    open();
    EXPECT_TRUE(list().searchField()->lineEdit()->placeholderText().startsWith(QStringLiteral("Press Enter to search")))
        << "the field says how it searches";
    // Counting the queries before typing tells "no new query" apart from a query that happened to
    // ask for the same thing.
    const std::size_t before = env->students().asked.size();
    QTest::keyClicks(list().searchField()->lineEdit(), QStringLiteral("rao "));
    drainEvents();
    EXPECT_EQ(env->students().asked.size(), before) << "typing alone searches nothing";
    QTest::keyClick(list().searchField()->lineEdit(), Qt::Key_Return);
    drainEvents();
    const StudentQueryParams asked = env->students().asked.back();
    EXPECT_EQ(asked.searchQuery, std::optional<QString>(QStringLiteral("rao ")));
    // A new search starts from the first page and keeps the school of the signed-in user.
    EXPECT_EQ(asked.offset, 0);
    EXPECT_EQ(asked.schoolId, std::optional<QString>(QStringLiteral("A")));
    EXPECT_TRUE(titles().isEmpty()) << "the blank is part of the search";

    // Enter on an empty field removes the search: the parameter becomes no value, not an empty
    // text, and the three students return.
    list().searchField()->lineEdit()->clear();
    QTest::keyClick(list().searchField()->lineEdit(), Qt::Key_Return);
    drainEvents();
    EXPECT_EQ(env->students().asked.back().searchQuery, std::nullopt);
    EXPECT_EQ(titles().size(), 3);
}

// A full page may have more behind it: "Load more" asks for the next page with the rest of the query
// kept, and goes once the list comes back short of what it asked for.
TEST_F(StudentScreensList, AFullPageOffersTheNextOne) {
    open();
    EXPECT_EQ(list().loadMoreButton(), nullptr) << "three of twenty: nothing left out";
    // i runs from 4 to 23, which makes twenty students called Kid, exactly one full page. st-9 is
    // among them, seeded again as not archived.
    for (int i = 4; i <= 23; ++i)
        env->students().seed(studentScreensStudent(QStringLiteral("st-%1").arg(i), QStringLiteral("Kid")));
    QTest::keyClicks(list().searchField()->lineEdit(), QStringLiteral("Kid"));
    QTest::keyClick(list().searchField()->lineEdit(), Qt::Key_Return);
    drainEvents();
    ASSERT_EQ(list().cards().size(), 20u);
    ASSERT_NE(list().loadMoreButton(), nullptr);
    studentScreensClick(*list().loadMoreButton());
    const StudentQueryParams asked = env->students().asked.back();
    // The next page is fetched by raising the limit from 20 to 40 and keeping the offset at 0, so
    // the whole list is read again. It returns 20 of the 40 asked for, which is short, so the
    // button goes.
    EXPECT_EQ(asked.limit, 40);
    EXPECT_EQ(asked.offset, 0);
    EXPECT_EQ(asked.searchQuery, std::optional<QString>(QStringLiteral("Kid")));
    EXPECT_EQ(list().cards().size(), 20u);
    EXPECT_EQ(list().loadMoreButton(), nullptr);
}

TEST_F(StudentScreensList, FiltersResetChangesNothingUntilApplied) {
    open();
    // Starts from the current parameters and changes three of them, so the school and the paging
    // stay as the screen set them.
    StudentQueryParams filtered = env->container().read(studentQueryParamsProvider);
    filtered.gender = QStringLiteral("Female");
    filtered.sortBy = QStringLiteral("name");
    filtered.sortAscending = false;
    env->container().notifier(studentQueryParamsProvider).setParams(filtered);
    drainEvents();
    // Taken after the filtered query has run, so any later increase can only come from the drawer.
    const std::size_t before = env->students().asked.size();

    studentScreensClick(*list().filterButton());
    StudentFiltersDrawer* drawer = list().filtersDrawer();
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->choices(), (StudentFilterChoices{"Female", std::nullopt, "name", false}));
    studentScreensClick(*drawer->resetButton());
    // Reset clears only what the drawer itself holds. The parameters still say Female and name,
    // descending, as the checks after closing show.
    EXPECT_EQ(drawer->choices(), StudentFilterChoices{});
    EXPECT_EQ(drawer->genderChoice()->currentText(), QStringLiteral("All"));
    EXPECT_EQ(drawer->sortChoice()->currentText(), QStringLiteral("None"));
    studentScreensClick(*drawer->closeButton());
    EXPECT_EQ(list().filtersDrawer(), nullptr);
    EXPECT_EQ(env->container().read(studentQueryParamsProvider), filtered);
    EXPECT_EQ(env->students().asked.size(), before);

    // Opened again it starts from the parameters; Apply hands its choices on and closes.
    studentScreensClick(*list().filterButton());
    drawer = list().filtersDrawer();
    ASSERT_NE(drawer, nullptr);
    // Female is back although the drawer was last seen reset, so closing it without Apply dropped
    // those choices.
    EXPECT_EQ(drawer->choices().gender, std::optional<QString>(QStringLiteral("Female")));
    // Choices are found by their visible text. findText gives -1 for an unknown text, which would
    // leave the box with no choice and fail the checks on the applied query.
    drawer->genderChoice()->setCurrentIndex(drawer->genderChoice()->findText(QStringLiteral("Male")));
    drawer->categoryChoice()->setCurrentIndex(drawer->categoryChoice()->findText(QStringLiteral("OBC")));
    drawer->sortChoice()->setCurrentIndex(drawer->sortChoice()->findText(QStringLiteral("Roll Number")));
    drawer->ascendingSwitch()->setChecked(true);
    studentScreensClick(*drawer->applyButton());
    EXPECT_EQ(list().filtersDrawer(), nullptr);
    const StudentQueryParams applied = env->students().asked.back();
    EXPECT_EQ(applied.gender, std::optional<QString>(QStringLiteral("Male")));
    EXPECT_EQ(applied.category, std::optional<QString>(QStringLiteral("OBC")));
    // The query carries the field's key, rollNumber, and not the label Roll Number that the user
    // picks.
    EXPECT_EQ(applied.sortBy, std::optional<QString>(QStringLiteral("rollNumber")));
    EXPECT_TRUE(applied.sortAscending);
    // Applying filters goes back to the start of the list, as a search does.
    EXPECT_EQ(applied.offset, 0);
}

TEST_F(StudentScreensList, HeldPressCtrlClickAndTapWhileSelectingToggle) {
    open();
    studentScreensClick(studentScreensCard(list(), 0));
    EXPECT_EQ(env->location(), QStringLiteral("/dashboard/students/st-1")) << "a tap with nothing chosen opens";
    // The tap has left the list, so the test returns to it before it starts a selection.
    env->go(QStringLiteral("/dashboard/students/list"));

    studentScreensHold(studentScreensCard(list(), 0));
    EXPECT_EQ(env->selected(), QStringList{"st-1"});
    ASSERT_NE(list().selectionBar(), nullptr);
    EXPECT_EQ(list().selectionBar()->countText(), QStringLiteral("1 selected"));
    EXPECT_EQ(highlights(), (std::vector<bool>{true, false, false}));

    // From here the selection goes from st-1 to st-1 and st-3, then to st-3 when Ctrl+click drops
    // the first, then to none. A plain tap and a Ctrl+click do the same while anything is chosen.
    studentScreensClick(studentScreensCard(list(), 2));
    EXPECT_EQ(env->selected(), (QStringList{"st-1", "st-3"})) << "a tap while choosing toggles";
    studentScreensClick(studentScreensCard(list(), 0), Qt::ControlModifier);
    EXPECT_EQ(env->selected(), QStringList{"st-3"});
    EXPECT_EQ(highlights(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(env->location(), QStringLiteral("/dashboard/students/list"));

    // Dropping the last student ends the selection by itself: the bar goes, and the next plain tap
    // opens a student again.
    studentScreensClick(studentScreensCard(list(), 2));
    EXPECT_TRUE(env->selected().isEmpty());
    EXPECT_EQ(list().selectionBar(), nullptr);
    studentScreensClick(studentScreensCard(list(), 1));
    EXPECT_EQ(env->location(), QStringLiteral("/dashboard/students/st-2")) << "with none chosen a tap opens again";
}

TEST_F(StudentScreensList, CtrlClickWithNothingChosenStartsTheSelection) {
    open();
    // Ctrl+click needs no held press before it, while a plain click here would have opened st-2.
    studentScreensClick(studentScreensCard(list(), 1), Qt::ControlModifier);
    EXPECT_EQ(env->selected(), QStringList{"st-2"});
    EXPECT_EQ(env->location(), QStringLiteral("/dashboard/students/list"));
    // Closing the bar clears the selection and does not merely hide the bar.
    studentScreensClick(*list().selectionBar()->closeButton());
    EXPECT_TRUE(env->selected().isEmpty());
}

TEST_F(StudentScreensList, ACancelledBulkDeleteKeepsTheSelection) {
    open();
    selectFirstTwo();
    studentScreensClick(*list().selectionBar()->action(QStringLiteral("Delete")));
    ConfirmDialog* dialog = env->dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Bulk Delete"));
    EXPECT_EQ(dialog->message(),
              QStringLiteral("Delete 2 students permanently: Asha Rao (ADM-st-1), Bina Rao (ADM-st-2)?"));
    // Delete is marked destructive in the dialog; the bulk archive, which can be undone by a
    // restore, is not.
    EXPECT_TRUE(dialog->options().destructive);
    ASSERT_NE(dialog->button(QStringLiteral("Confirm")), nullptr);
    dialog->button(QStringLiteral("Cancel"))->click();
    drainEvents();
    EXPECT_EQ(env->selected(), (QStringList{"st-1", "st-2"}));
    EXPECT_TRUE(env->students().writes().empty());

    // Escape is no confirmation either.
    studentScreensClick(*list().selectionBar()->action(QStringLiteral("Delete")));
    ASSERT_NE(env->dialog(), nullptr);
    env->dialog()->reject();
    drainEvents();
    EXPECT_EQ(env->selected(), (QStringList{"st-1", "st-2"}));
    EXPECT_TRUE(env->students().writes().empty());

    // Confirmed at last. The one write carries both ids in the order they were chosen, and shows
    // that neither refusal before it reached the register.
    studentScreensClick(*list().selectionBar()->action(QStringLiteral("Delete")));
    env->dialog()->button(QStringLiteral("Confirm"))->click();
    drainEvents();
    ASSERT_EQ(env->students().writes().size(), 1u);
    EXPECT_EQ(env->students().writes()[0].line(), QStringLiteral("bulkDelete:st-1:st-2"));
    EXPECT_TRUE(env->selected().isEmpty());
    EXPECT_EQ(titles(), QStringList{"Chitra Rao"});
}

TEST_F(StudentScreensList, AFailedBulkArchiveShowsItsMessageClearsAndReloads) {
    open();
    // Only bulkArchive is made to fail. Loading still works, which is why the list can come back
    // with its three students afterwards.
    env->students().failEveryCall(QStringLiteral("bulkArchive"), ServerFailure(QStringLiteral("commit refused")));
    selectFirstTwo();
    studentScreensClick(*list().selectionBar()->action(QStringLiteral("Archive")));
    ASSERT_NE(env->dialog(), nullptr);
    EXPECT_EQ(env->dialog()->title(), QStringLiteral("Bulk Archive"));
    EXPECT_EQ(env->dialog()->message(),
              QStringLiteral("Archive 2 students: Asha Rao (ADM-st-1), Bina Rao (ADM-st-2)?"));
    EXPECT_FALSE(env->dialog()->options().destructive);
    const std::size_t before = env->students().asked.size();
    env->dialog()->button(QStringLiteral("Confirm"))->click();
    drainEvents();
    // The fake records a call even when it fails, so this shows that the archive was tried, not
    // that it worked.
    ASSERT_EQ(env->students().writes().size(), 1u);
    EXPECT_EQ(env->students().writes()[0].operation, QStringLiteral("bulkArchive"));
    EXPECT_EQ(env->snackMessage(), QStringLiteral("commit refused"));
    // Unlike a cancelled dialog, a failed action does clear the selection: the user has to choose
    // again before another try.
    EXPECT_TRUE(env->selected().isEmpty());
    EXPECT_GT(env->students().asked.size(), before) << "the list loads again";
    EXPECT_EQ(titles().size(), 3);
}

TEST_F(StudentScreensList, ATeacherCannotChooseStudents) {
    open(UserRole::teacher);
    EXPECT_EQ(titles().size(), 3);
    studentScreensHold(studentScreensCard(list(), 0));
    EXPECT_TRUE(env->selected().isEmpty());
    EXPECT_EQ(env->location(), QStringLiteral("/dashboard/students/st-1")) << "a held press is a tap for them";
    env->go(QStringLiteral("/dashboard/students/list"));
    EXPECT_EQ(list().selectionBar(), nullptr);
    // A selection made elsewhere offers no bulk action either.
    env->container().notifier(selectedStudentsProvider).toggle(QStringLiteral("st-2"));
    drainEvents();
    EXPECT_EQ(list().selectionBar(), nullptr);
    EXPECT_FALSE(studentScreensCard(list(), 1).isHighlighted());
    // st-2 is still selected in the provider here, yet for a teacher even a Ctrl+click opens the
    // student instead of toggling.
    studentScreensClick(studentScreensCard(list(), 0), Qt::ControlModifier);
    EXPECT_EQ(env->location(), QStringLiteral("/dashboard/students/st-1"));
}

TEST_F(StudentScreensList, FailureAndEmptyTexts) {
    open();
    // Gives an empty text when there is no message label, so a missing message fails the
    // comparison instead of reading through a null pointer. The content is looked up on each call
    // because it changes with the state of the list.
    const auto shown = [this]() -> QString {
        auto* label = list().contentSlot()->content()->findChild<QLabel*>(QStringLiteral("centredMessage"));
        return label ? label->text() : QString();
    };
    env->students().failEveryCall(QStringLiteral("getStudents"), ServerFailure(QStringLiteral("offline")));
    // The list is already loaded and nothing else would ask the register again, so the failure
    // shows only once the provider is invalidated.
    env->container().invalidate(studentListProvider);
    drainEvents();
    EXPECT_EQ(shown(), QStringLiteral("Error: ServerFailure: offline"));
    // The cards loaded before the failure are not kept beside the error text.
    EXPECT_TRUE(list().cards().empty());

    // The failure has to be lifted before the reload, or the error text would show again instead
    // of the one for an empty list.
    env->students().stopFailing();
    env->students().clear();
    env->container().invalidate(studentListProvider);
    drainEvents();
    EXPECT_EQ(shown(), QStringLiteral("No students found."));
}

// Shares the list fixture, whose open() ends on the student list; each test here then goes on to
// the archive route itself.
class StudentScreensArchived : public StudentScreensList {
protected:
    ArchivedStudentsScreen& archived() { return *env->page<ArchivedStudentsScreen>(); }
    std::vector<ListTile*> archivedCards() {
        ArchivedList* shown = archived().list();
        // With nothing archived the page shows a message and has no list, which counts here as no
        // cards.
        return shown ? shown->cards() : std::vector<ListTile*>{};
    }
};

TEST_F(StudentScreensArchived, RestoreBringsAStudentBackAndAFailureIsShown) {
    open();
    // The register lists by id: st-90 comes after st-9.
    env->students().seed(studentScreensStudent("st-90", "Esha", true));
    env->go(QStringLiteral("/dashboard/students/archived"));
    ASSERT_NE(env->page<ArchivedStudentsScreen>(), nullptr);
    // The archive page puts the same kind of query as the list, with the archived flag set.
    EXPECT_TRUE(env->students().asked.back().archived);
    ASSERT_EQ(archivedCards().size(), 2u);
    EXPECT_EQ(archivedCards()[0]->title(), QStringLiteral("Old Rao"));
    EXPECT_EQ(archivedCards()[0]->subtitle(), QStringLiteral("Adm: ADM-st-9"));

    // Each restore asks first.
    const auto restoreFirst = [this](const char* answer) {
        studentScreensClick(*ArchivedList::restoreButtonOf(*archivedCards()[0]));
        ConfirmDialog* dialog = env->dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title(), QStringLiteral("Restore Student"));
        EXPECT_EQ(dialog->message(), QStringLiteral("Restore Old Rao?")) << "names the student";
        dialog->button(QString::fromLatin1(answer))->click();
        drainEvents();
    };
    restoreFirst("Cancel");
    EXPECT_TRUE(env->students().writes().empty());

    env->students().failEveryCall(QStringLiteral("restoreStudent"), ServerFailure(QStringLiteral("not allowed")));
    restoreFirst("Confirm");
    EXPECT_EQ(env->snackMessage(), QStringLiteral("not allowed"));
    // After the refusal the student stays on the page, so the restore can be tried again.
    EXPECT_EQ(archivedCards().size(), 2u);

    env->students().stopFailing();
    restoreFirst("Confirm");
    EXPECT_EQ(env->students().writes().back().line(), QStringLiteral("restoreStudent:st-9"));
    ASSERT_EQ(archivedCards().size(), 1u);
    EXPECT_EQ(archivedCards()[0]->title(), QStringLiteral("Esha Rao"));

    // Straight to the list: the students that are not archived, the restored one among them.
    env->go(QStringLiteral("/dashboard/students/list"));
    // The archived flag must not carry over from the page before, or the list would show archived
    // students. Old Rao comes last because st-9 follows st-3 in the register's order.
    EXPECT_FALSE(env->students().asked.back().archived);
    EXPECT_EQ(titles(), (QStringList{"Asha Rao", "Bina Rao", "Chitra Rao", "Old Rao"}));
}

TEST_F(StudentScreensArchived, BulkRestoreOfTheChosenAndTapsThatOnlyToggle) {
    open();
    env->students().seed(studentScreensStudent("st-90", "Esha", true));
    env->go(QStringLiteral("/dashboard/students/archived"));
    // On the student list the same tap would open the student; here the route stays as it is.
    studentScreensClick(*archivedCards()[0]->card());
    EXPECT_TRUE(env->selected().isEmpty()) << "a tap with nothing chosen does nothing";
    EXPECT_EQ(env->location(), QStringLiteral("/dashboard/students/archived"));
    studentScreensHold(*archivedCards()[0]->card());
    studentScreensClick(*archivedCards()[1]->card());
    EXPECT_EQ(env->selected(), (QStringList{"st-9", "st-90"}));
    EXPECT_TRUE(archivedCards()[1]->card()->isHighlighted());
    ASSERT_NE(archived().selectionBar(), nullptr);
    // The bar offers only what suits its page: no Archive for students who are already archived.
    EXPECT_EQ(archived().selectionBar()->action(QStringLiteral("Archive")), nullptr);
    studentScreensClick(*archived().selectionBar()->action(QStringLiteral("Restore")));
    ASSERT_NE(env->dialog(), nullptr);
    EXPECT_EQ(env->dialog()->message(),
              QStringLiteral("Restore 2 students: Old Rao (ADM-st-9), Esha Rao (ADM-st-90)?"));
    env->dialog()->button(QStringLiteral("Confirm"))->click();
    drainEvents();
    EXPECT_EQ(env->students().writes().back().line(), QStringLiteral("bulkRestore:st-9:st-90"));
    EXPECT_TRUE(env->selected().isEmpty());
    // Both archived students were restored, so the page has reloaded and its message takes the
    // place of the list.
    auto* empty = archived().contentSlot()->content()->findChild<QLabel*>(QStringLiteral("centredMessage"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), QStringLiteral("No archived students."));
}

} // namespace
} // namespace morvik::testing
