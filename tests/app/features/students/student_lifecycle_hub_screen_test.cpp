/*
 * Drives the student lifecycle hub as a user would and checks both what the screen shows and what
 * ends up in the in-memory database. The harness stores a small school structure, starts a
 * container with a fixed clock and a settable school, and opens the hub behind the route gate. The
 * free helpers choose entries by their visible names, press buttons, answer the confirmation and
 * let the event loop settle. The tests then compare messages, rosters and stored documents. A hook
 * in the audit database lets some tests look at the controls in the middle of a repository call.
 */
#include "app/features/students/presentation/screens/student_lifecycle_hub_screen.h"

#include "app/core/logging/audit_logger_providers.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/registers/register_list_screen.h"
#include "app/core/presentation/widgets/selection_bar.h"
#include "app/core/router/redirect_gate.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/tenancy/tenancy_providers.h"
#include "app/features/certificates/presentation/screens/certificate_preview_screen.h"
#include "app/features/certificates/presentation/widgets/certificate_sheet.h"
#include "app/features/auth/presentation/auth_notifier.h"
#include "app/features/school_structure/data/structure_dto.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/presentation/screens/student_list_screen.h"
#include "app/features/students/presentation/student_lifecycle_providers.h"
#include "app/features/students/presentation/student_paths.h"
#include "app/features/students/presentation/student_providers.h"
#include "app/features/students/presentation/widgets/student_departure_dialog.h"
#include "app/shell/routes/dashboard_areas.h"
#include "morvik/platform/clock.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/features/students/data/student_collections.h"

#include "document_database/memory_document_database.h"
#include "student_fixtures.h"
#include "support/confirming.h"
#include "support/event_loop.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace morvik::testing {
namespace {

// The one id that ties the fixtures together: the signed-in user, the structure and the stored
// students carry it, and it is the school in effect until a test sets another. The assignment test
// compares the stored school with the literal "A", so a change here has to be made there too.
const QString lifecycleHubSchoolA = QStringLiteral("A");

// The school in effect, as the test sets it.
const StateProvider<std::optional<QString>>
    lifecycleHubSchool([](Ref&) -> std::optional<QString> { return lifecycleHubSchoolA; }, "lifecycleHubSchool");

// Lets a test look at the screen from inside a repository call: the audit trail's writes go through
// these rules, and every lifecycle step writes its audit record before it returns.
class LifecycleHubProbe final : public DocumentAccessRules {
public:
    // Empty unless a test installs a look, and then the rules simply allow the request. Once set
    // it runs at each request to the audit database until it is replaced, so a look that wants
    // just the first moment has to keep its own flag.
    std::function<void()> inside;
    // The answer is always yes, so the probe watches the audit writes without changing how a
    // lifecycle step ends. Calling the hook from a const method works because std::function's call
    // operator is itself const.
    bool allows(const DocumentAccessRequest&) const override {
        if (inside) inside();
        return true;
    }
};

// The uid is built from the role, so users of different roles are different users, while school
// and email stay the same. A role test therefore varies the role and nothing about the school.
AppUser lifecycleHubUser(UserRole role) {
    return AppUser{.uid = QStringLiteral("u-") + userRoleString(role),
                   .email = QStringLiteral("staff@school.in"),
                   .role = role,
                   .schoolId = lifecycleHubSchoolA};
}

// School A's structure: this year (2026-27) with Class 6 and Class 7, sections A and B each, and next
// year (2027-28) with Class 8, section A. School B has a year of its own.
struct LifecycleHubStructure {
    // The ids differ on purpose from the names on screen: tests choose "Class 7" in a box and then
    // look for "c-7" in the stored documents, which shows that the screen turned the name into the
    // right id.
    static inline const QString thisYear = QStringLiteral("ay-2026");
    static inline const QString nextYear = QStringLiteral("ay-2027");
    static inline const QString otherSchoolsYear = QStringLiteral("ay-b");
    static inline const QString class6 = QStringLiteral("c-6");
    static inline const QString class7 = QStringLiteral("c-7");
    static inline const QString class8 = QStringLiteral("c-8");
    static inline const QString class6A = QStringLiteral("s-6a");
    static inline const QString class7A = QStringLiteral("s-7a");
    static inline const QString class7B = QStringLiteral("s-7b");
    static inline const QString class8A = QStringLiteral("s-8a");
};
using HubPlace = LifecycleHubStructure;

// The hub under the students' routes, behind the program's route gate, with `role` signed in to school A
// over an in-memory database under the application's access rules: the real lifecycle, student and
// structure registers, a standing clock in June 2026 and no offline stack.
class LifecycleHubHarness : public RuledDocuments, public RoutedScreens {
public:
    // The same user goes to both bases: one puts the database under that user's access rules, the
    // other signs the user in on the screens. A test that changed just one of them would have a
    // screen and a database that disagree about who is acting.
    explicit LifecycleHubHarness(UserRole role = UserRole::schoolAdmin)
        : RuledDocuments(lifecycleHubUser(role)), RoutedScreens(lifecycleHubUser(role), asSignedInUser()) {
        // The probe sits on the audit trail's own database, apart from the one that holds students
        // and structure. Ordinary reads by the screen therefore do not trigger it; an audit record
        // does.
        auditBackend_->setAccessRules(probe_);
        // The structure has to be stored before the screens start, so that the years, classes and
        // sections are there when the hub first asks for them.
        storeStructure();
        // The effective school is watched rather than read, so setting lifecycleHubSchool later
        // recomputes it in the running container. The cases that take the school away from an open
        // hub depend on this.
        start({effectiveSchoolIdProvider.overrideWith(
                   [](Ref& ref) -> std::optional<QString> { return ref.watch(lifecycleHubSchool); }),
               hybridOfflineBootstrapProvider.overrideWithValue(nullptr),
               auditLoggerProvider.overrideWith([this](Ref&) { return audit_; }),
               tenantBrandingContextProvider.overrideWith([](Ref&) {
                   return AsyncValue<std::optional<TenantBrandingContext>>::data(
                       TenantBrandingContext{.displayName = QStringLiteral("Hill View School")});
               }),
               clockProvider.overrideWithValue(&hubClock_), appRouterProvider.overrideWith([](Ref& ref) {
                   ProviderContainer& container = ref.container();
                   // Besides the two real areas there are two label routes, so that the gate's
                   // redirect and the starting location have a page to land on. The teacher test
                   // reads the location "/unauthorized" after such a redirect.
                   std::vector<Route> routes{studentsArea(container), certificatesArea(container),
                                             locationLabelRoute(QStringLiteral("/unauthorized")),
                                             locationLabelRoute(QStringLiteral("/dashboard/home"))};
                   // The gate reads the sign-in state at the moment of each redirect check, not
                   // once at start, so a changed user counts from the next navigation on. It holds
                   // the container by reference, which ties the router's use to the container's
                   // lifetime.
                   AppRouter::Redirect gate = [&container](const RouteState& state) {
                       return redirectFor(container.read(authProvider), TenantSession{}, state.matchedLocation);
                   };
                   return std::make_shared<AppRouter>(std::move(routes), std::move(gate),
                                                      QStringLiteral("/dashboard/home"));
               })});
        // The window is really shown because Qt's isVisible() is true only when the ancestors are
        // shown as well. Without this the checks on the banner, the error label and the list note
        // would fail even with correct code.
        showWindow();
    }

    // Goes to the hub's route and hands out the page found there. The reference belongs to that
    // visit: a test that has gone to another route calls open() again instead of keeping the old
    // one, as the student list test does.
    StudentLifecycleHubScreen& open() {
        go(StudentPaths::lifecycle);
        StudentLifecycleHubScreen* hub = page<StudentLifecycleHubScreen>();
        if (!hub) ADD_FAILURE() << "the hub did not open: " << location().toStdString();
        return *hub;
    }

    // The assertion macros need a function that returns void, which shapes this helper and others
    // like it. A failed write is reported as a fatal failure, but it returns from the helper and
    // not from the calling test.
    void storeStudent(const Student& student) {
        ASSERT_TRUE(service().collection(collections::students).doc(student.id).set(studentToDocument(student)));
    }
    // Students <prefix>-01, <prefix>-02, ... of school A in the class and section, this year, active.
    void storeStudents(int count, const QString& prefix, const QString& classId, const QString& sectionId) {
        // For prefix "seven" and i = 1 this gives the id "seven-01", the first name "seven1" and
        // the roll number "1". The id is padded to two digits so that sorting ids as text agrees
        // with the numbers up to 99; the roll number is left unpadded, so a roster sorted as text
        // would put 10 before 2 and be noticed.
        for (int i = 1; i <= count; ++i) {
            Student student =
                sampleStudent(QStringLiteral("%1-%2").arg(prefix).arg(i, 2, 10, QChar('0')), lifecycleHubSchoolA);
            student.firstName = prefix + QString::number(i);
            student.rollNumber = QString::number(i);
            student.academicYearId = HubPlace::thisYear;
            student.classId = classId;
            student.sectionId = sectionId;
            storeStudent(student);
        }
    }
    // The state is stored under the year's own id and sets just the lock, leaving current and
    // closed unsaid. It is meant to be called before the hub opens, so that the screen and
    // repository meet an already prepared session.
    void storeSession(const QString& yearId, bool locked) {
        ASSERT_TRUE(service()
                        .collection(collections::academicSessionState)
                        .doc(yearId)
                        .set({{"academicYearId", yearId}, {"schoolId", lifecycleHubSchoolA}, {"isLocked", locked}}));
    }
    // Copies the snapshots into a vector so that tests can index and count them. A failed read
    // yields an empty vector, just like an empty collection, and the order is whatever the
    // database returns; a test that cares about order has to sort or pick for itself.
    std::vector<DocumentSnapshot> storedIn(const QString& collection) {
        auto all = service().collection(collection).get();
        std::vector<DocumentSnapshot> documents;
        if (all)
            for (const DocumentSnapshot& document : *all)
                documents.push_back(document);
        return documents;
    }
    // A missing document and a failed read both give an empty map. The session test uses this to
    // show that the refused year has no state document.
    DocumentMap stored(const QString& collection, const QString& id) {
        auto snapshot = service().collection(collection).doc(id).get();
        return snapshot && snapshot->exists() ? snapshot->data() : DocumentMap();
    }
    // The ids of the stored students that stand in the class.
    QStringList studentsIn(const QString& classId) {
        // The class id alone decides, so archived students and students of any section are
        // included; the large class test counts on finding its archived student here. Sorting
        // makes the result independent of the database's order: "seven-01" comes before "six-02".
        QStringList ids;
        for (const DocumentSnapshot& student : storedIn(collections::students))
            if (student.get("classId") == DocumentValue(classId)) ids << student.id();
        ids.sort();
        return ids;
    }
    // Runs `look` inside each repository call the screen makes (at its audit record).
    void whileCalling(std::function<void()> look) { probe_->inside = std::move(look); }

private:
    void storeStructure() {
        // Builds a year from its name, so the dates cannot drift from the label the tests choose
        // by.
        const auto year = [&](const QString& id, const QString& school, const QString& name) {
            AcademicYear record;
            record.id = id;
            record.schoolId = school;
            record.name = name;
            // "2026-27" starts in April 2026.
            record.startDate = QDateTime(QDate(name.left(4).toInt(), 4, 1), QTime(0, 0));
            // One year on and one day back: a year that starts on 1 April 2026 ends on 31 March
            // 2027, so it does not overlap the next one.
            record.endDate = record.startDate.addYears(1).addDays(-1);
            ASSERT_TRUE(service().collection(collections::academicYears).doc(id).set(academicYearToDocument(record)));
        };
        // Classes stored here belong to school A in every case; the year id decides under which
        // year the hub offers them, which is what the target and assignment lists are tested on.
        const auto schoolClass = [&](const QString& id, const QString& yearId, const QString& name, qint64 order) {
            ClassEntity record;
            record.id = id;
            record.schoolId = lifecycleHubSchoolA;
            record.academicYearId = yearId;
            record.name = name;
            // Class 6, 7 and 8 get 6, 7 and 8 here, and the source list is expected in exactly
            // that order.
            record.displayOrder = order;
            ASSERT_TRUE(service().collection(collections::classes).doc(id).set(classToDocument(record)));
        };
        const auto section = [&](const QString& id, const QString& classId, const QString& name) {
            const Section record{id, classId, name, true};
            // The school is handed over beside the section record, whereas the year and class
            // records above carry it in a field of their own.
            ASSERT_TRUE(service()
                            .collection(collections::sections)
                            .doc(id)
                            .set(sectionToDocument(record, lifecycleHubSchoolA)));
        };
        year(HubPlace::thisYear, lifecycleHubSchoolA, QStringLiteral("2026-27"));
        year(HubPlace::nextYear, lifecycleHubSchoolA, QStringLiteral("2027-28"));
        // A year that exists in the database but belongs to school B. The hub's year lists are
        // expected to hold exactly two entries, so this one would show up at once if the school
        // filter were lost, and the session test asks the repository for it directly.
        year(HubPlace::otherSchoolsYear, QStringLiteral("B"), QStringLiteral("B 2026-27"));
        schoolClass(HubPlace::class6, HubPlace::thisYear, QStringLiteral("Class 6"), 6);
        schoolClass(HubPlace::class7, HubPlace::thisYear, QStringLiteral("Class 7"), 7);
        schoolClass(HubPlace::class8, HubPlace::nextYear, QStringLiteral("Class 8"), 8);
        section(HubPlace::class6A, HubPlace::class6, QStringLiteral("A"));
        section(HubPlace::class7A, HubPlace::class7, QStringLiteral("A"));
        section(HubPlace::class7B, HubPlace::class7, QStringLiteral("B"));
        section(HubPlace::class8A, HubPlace::class8, QStringLiteral("A"));
    }

    // Members are initialised in the order they stand here, and the audit logger at the end is
    // built from the database and the clock, so both must stay above it. The June 2026 date also
    // reaches the expected results, for instance the "202606" in a certificate number.
    ManualClock hubClock_{localTime(2026, 6, 15, 10, 0)};
    // Shared with the audit database, which keeps using the same object. That is why a test can
    // install its look long after the rules were set.
    std::shared_ptr<LifecycleHubProbe> probe_ = std::make_shared<LifecycleHubProbe>();
    std::shared_ptr<MemoryDocumentDatabase> auditBackend_ = std::make_shared<MemoryDocumentDatabase>();
    std::shared_ptr<AuditLogger> audit_ = std::make_shared<AuditLogger>(DocumentDatabase(auditBackend_), hubClock_);
};

// Keeps the stored order, so a test can check that students were handled in the order they were
// chosen.
QStringList lifecycleHubTexts(const DocumentValue& list) {
    QStringList texts;
    for (const DocumentValue& value : list.toList())
        texts << value.toText();
    return texts;
}

// Reads the entries in display order; comparing the whole list catches a wrong order and an entry
// too many as well as a missing one.
QStringList lifecycleHubEntries(const QComboBox& box) {
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

// Finds the entry by its exact visible text and fails with the name when it is not offered. The
// events are drained after the change so that lists and rosters depending on this choice are up to
// date before the next step looks at them.
void lifecycleHubChoose(QComboBox* box, const QString& name) {
    const int index = box->findText(name);
    ASSERT_GE(index, 0) << name.toStdString() << " is not offered";
    box->setCurrentIndex(index);
    drainEvents();
}

// Class first, then section: all three classes have a section "A", so the section's name means
// something only once the class is settled.
void lifecycleHubSource(StudentLifecycleHubScreen& hub, const QString& className, const QString& section) {
    lifecycleHubChoose(hub.sourceClassChoice(), className);
    lifecycleHubChoose(hub.sourceSectionChoice(), section);
}

// Class 8 / A of 2027-28, or as far as the names given.
void lifecycleHubTarget(StudentLifecycleHubScreen& hub, const QString& year = QStringLiteral("2027-28"),
                        const QString& className = QStringLiteral("Class 8"),
                        const QString& section = QStringLiteral("A")) {
    // The year comes first because the class list holds just that year's classes, and the section
    // comes last. An empty name skips its step, which lets a test stop early: with "Class 8" and
    // an empty section the target stays incomplete.
    lifecycleHubChoose(hub.targetYearChoice(), year);
    if (!className.isEmpty()) lifecycleHubChoose(hub.targetClassChoice(), className);
    if (!section.isEmpty()) lifecycleHubChoose(hub.targetSectionChoice(), section);
}

// Reads the ids in the order of the rows, ticked or not. Tests sort the result first when they
// care about who is listed and not about the order.
QStringList lifecycleHubRoster(const StudentLifecycleHubScreen& hub) {
    QStringList ids;
    for (const QCheckBox* check : hub.rosterChecks())
        ids << check->property("studentId").toString();
    return ids;
}

// Presses the button and confirms what it asks (a promotion asks first).
void lifecycleHubPress(QPushButton* button) {
    // The button may go with its page (the list's "Promote" leads to the hub); its window stays.
    const QPointer<QWidget> window(button->window());
    // The button is not touched again after this click, since the page that owns it may be gone by
    // the time the events have run.
    button->click();
    drainEvents();
    // Answers yes if a question is open and goes on if there is none. That lets the same helper
    // press buttons that ask nothing, such as the session actions, the assignment or the banner's
    // dismissal.
    if (window && answerConfirmation(*window, true)) drainEvents();
    // A promotion goes on a student per turn.
    const QPointer<StudentLifecycleHubScreen> hub = window ? window->findChild<StudentLifecycleHubScreen*>() : nullptr;
    // Waits for the hub to finish, because later checks read the database and would otherwise see
    // a half-done promotion. A window without a hub, or a hub closed meanwhile, ends the wait at
    // once; a hub that stays busy makes the expectation fail.
    EXPECT_TRUE(processEventsUntil([&hub] { return !hub || !hub->isBusy(); }));
}

// The departure dialog open over the hub, or null.
StudentDepartureDialog* lifecycleHubDeparture(const StudentLifecycleHubScreen& hub) {
    // The visibility check matters because findChildren also returns hidden dialogs. One that was
    // closed but still hangs under the hub must not be mistaken for an open question.
    for (StudentDepartureDialog* dialog : hub.findChildren<StudentDepartureDialog*>())
        if (dialog->isVisible()) return dialog;
    return nullptr;
}

// Fills the open departure dialog and presses its confirming button `kind`.
void lifecycleHubDepart(const StudentLifecycleHubScreen& hub, const QString& kind, const QString& reason,
                        const QString& destination, const QDate& leaving = {}) {
    // Looks up the dialog the preceding menu choice opened, so the events must have been drained
    // between the two. With no dialog open the helper fails and returns before touching a field.
    StudentDepartureDialog* dialog = lifecycleHubDeparture(hub);
    ASSERT_NE(dialog, nullptr);
    // A default QDate is invalid and means "keep what the dialog proposes"; a valid one replaces
    // the leaving date.
    if (leaving.isValid()) dialog->findChild<QDateEdit*>(QStringLiteral("departureDate"))->setDate(leaving);
    dialog->findChild<MorvikTextField*>(QStringLiteral("departureReason"))->setText(reason);
    // The destination field is filled if the dialog has one and skipped otherwise, so withdrawals
    // can go through the same helper with an empty destination.
    if (auto* field = dialog->findChild<MorvikTextField*>(QStringLiteral("departureDestination")))
        field->setText(destination);
    dialog->button(kind)->click();
    drainEvents();
}

// The menu item labelled `label` of one transfer row.
QAction* lifecycleHubMenuItem(QToolButton& menu, const QString& label) {
    // Compares the whole label, so "Transfer" cannot pick a longer entry that merely contains the
    // word. Null means that the row offers no such item.
    for (QAction* action : menu.menu()->actions())
        if (action->text() == label) return action;
    return nullptr;
}

// Runs the same three tests once per role listed in the instantiation below, each with a harness
// signed in as that role. A role that loses a permission in the screen, the rules or the
// repository fails under its own name.
class StudentLifecycleHubRoles : public ::testing::TestWithParam<UserRole> {};

TEST_P(StudentLifecycleHubRoles, PromotingClass7AMovesExactlyItsFifteenStudentsAndASecondPressMovesNone) {
    LifecycleHubHarness env(GetParam());
    env.storeStudents(15, QStringLiteral("seven"), HubPlace::class7, HubPlace::class7A);
    // The second class is there to be left alone: with as many students as the first, it shows
    // that neither the roster nor the promotion reaches beyond the chosen class.
    env.storeStudents(15, QStringLiteral("six"), HubPlace::class6, HubPlace::class6A);
    StudentLifecycleHubScreen& hub = env.open();
    EXPECT_EQ(lifecycleHubEntries(*hub.sourceClassChoice()), (QStringList{"Class 6", "Class 7", "Class 8"}))
        << "by display order, named by the year only where a name repeats";
    EXPECT_EQ(hub.promoteButton()->text(), QStringLiteral("Promote 0 of 0 students"));

    lifecycleHubSource(hub, QStringLiteral("Class 7"), QStringLiteral("A"));
    // Taken before the promotion and used again after it: the same fifteen ids must be offered in
    // the roster and later be found in Class 8.
    const QStringList seven = env.studentsIn(HubPlace::class7);
    QStringList offered = lifecycleHubRoster(hub);
    offered.sort();
    EXPECT_EQ(offered, seven);
    EXPECT_EQ(hub.promoteButton()->text(), QStringLiteral("Promote 15 of 15 students"));
    // The later year comes first, and school B's year is absent.
    EXPECT_EQ(lifecycleHubEntries(*hub.targetYearChoice()), (QStringList{"2027-28", "2026-27"}));
    // The year is chosen on its own first, to check the class list it leads to; the helper
    // afterwards completes the class and section.
    lifecycleHubChoose(hub.targetYearChoice(), QStringLiteral("2027-28"));
    EXPECT_EQ(lifecycleHubEntries(*hub.targetClassChoice()), QStringList{"Class 8"}) << "the year's classes only";
    lifecycleHubTarget(hub);

    lifecycleHubPress(hub.promoteButton());
    const auto runs = env.storedIn(collections::studentPromotionRuns);
    // Fatal, because the checks that follow read the first run.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(hub.message(), QStringLiteral("Run %1: promoted 15, detained 0, failed 0").arg(runs[0].id()));
    EXPECT_EQ(env.studentsIn(HubPlace::class8), seven);
    EXPECT_EQ(env.studentsIn(HubPlace::class6).size(), 15) << "the other class stays";
    // One student stands for the rest: the class alone was compared above, here the year and
    // section must have moved along with it.
    const DocumentMap moved = env.stored(collections::students, seven[0]);
    EXPECT_EQ(moved.value("academicYearId"), DocumentValue(HubPlace::nextYear));
    EXPECT_EQ(moved.value("sectionId"), DocumentValue(HubPlace::class8A));
    EXPECT_EQ(runs[0].get("targetClassId"), DocumentValue(HubPlace::class8));
    // One history record per student, so fifteen moves leave fifteen records. The same count after
    // the second press shows that nothing more was recorded.
    EXPECT_EQ(env.storedIn(collections::studentStatusHistory).size(), 15u);

    // Class 7 A has nobody left to promote: a second press moves nobody and says so.
    EXPECT_TRUE(hub.rosterChecks().empty());
    EXPECT_EQ(hub.promoteButton()->text(), QStringLiteral("Promote 0 of 0 students"));
    lifecycleHubPress(hub.promoteButton());
    EXPECT_EQ(hub.message(), QStringLiteral("No students selected"));
    // An empty selection stores no run at all. This differs from a run in which the students are
    // refused, which is stored with its failures, as the student list test shows.
    EXPECT_EQ(env.storedIn(collections::studentPromotionRuns).size(), 1u);
    EXPECT_EQ(env.storedIn(collections::studentStatusHistory).size(), 15u);
}

TEST_P(StudentLifecycleHubRoles, TransferFindsAStudentOfAnotherClassByNameAndWithdrawsThem) {
    LifecycleHubHarness env(GetParam());
    env.storeStudents(3, QStringLiteral("seven"), HubPlace::class7, HubPlace::class7A);
    // Kiran stands in Class 6 while the promotion tab is set to Class 7 A below, so finding the
    // child shows that the transfer search does not depend on the promotion's source.
    Student kiran = sampleStudent(QStringLiteral("st-kiran"), lifecycleHubSchoolA);
    kiran.firstName = QStringLiteral("Kiran");
    kiran.lastName = QStringLiteral("Mehta");
    kiran.classId = HubPlace::class6;
    kiran.sectionId = HubPlace::class6A;
    env.storeStudent(kiran);
    StudentLifecycleHubScreen& hub = env.open();
    lifecycleHubSource(hub, QStringLiteral("Class 7"), QStringLiteral("A"));
    hub.tabBar()->setCurrentIndex(1);
    EXPECT_TRUE(hub.transferMenus().empty()) << "nothing listed before a search";
    // Two blanks and not an empty text, to show that the search trims what was typed before
    // deciding that there is nothing to look for.
    hub.transferSearchField()->setText(QStringLiteral("  "));
    hub.findChild<QPushButton*>(QStringLiteral("transferSearchButton"))->click();
    drainEvents();
    EXPECT_TRUE(hub.transferMenus().empty()) << "an empty search lists nobody";

    // Typed in lower case against the stored "Kiran", so the match must ignore case. The three
    // students of Class 7 must stay out of the result.
    hub.transferSearchField()->setText(QStringLiteral("kiran"));
    hub.findChild<QPushButton*>(QStringLiteral("transferSearchButton"))->click();
    drainEvents();
    const auto rows = hub.findChildren<QWidget*>(QStringLiteral("lifecycleTransferRow"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->property("studentId").toString(), kiran.id);
    // The row shows class and section by name although the student document holds the ids "c-6"
    // and "s-6a".
    EXPECT_EQ(rows[0]->findChild<QLabel*>(QStringLiteral("lifecycleTransferDetail"))->text(),
              QStringLiteral("ADM-st-kiran \u00b7 Class 6 / A"));

    lifecycleHubMenuItem(*hub.transferMenus()[0], QStringLiteral("Withdraw"))->trigger();
    drainEvents();
    lifecycleHubDepart(hub, QStringLiteral("Withdraw"), QStringLiteral("Parent request"), QString());
    drainEvents();
    // The number is made of the clock's year and month and the last six characters of the student
    // id in upper case. For "st-kiran" these are "-KIRAN", so the full number reads
    // "TC-202606--KIRAN", with two hyphens.
    EXPECT_EQ(hub.message(), QStringLiteral("withdrawal complete TC=TC-202606-") + kiran.id.right(6).toUpper());
    EXPECT_EQ(env.stored(collections::students, kiran.id).value("archived"), DocumentValue(true));
    EXPECT_TRUE(hub.transferMenus().empty()) << "the withdrawn student leaves the results";
    const auto transfers = env.storedIn(collections::studentTransfers);
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].get("reason"), DocumentValue("Parent request"));
    // The helper passed an empty destination, and the record keeps null for it and not an empty
    // text.
    EXPECT_TRUE(transfers[0].get("destinationSchool").isNull());
}

TEST_P(StudentLifecycleHubRoles, SessionActionsOfferTheSchoolsYearsByNameAndRefuseAnotherSchoolsYear) {
    LifecycleHubHarness env(GetParam());
    StudentLifecycleHubScreen& hub = env.open();
    hub.tabBar()->setCurrentIndex(2);
    // Just school A's two years, the later one first; the exact comparison would reveal school B's
    // year.
    EXPECT_EQ(lifecycleHubEntries(*hub.sessionYearChoice()), (QStringList{"2027-28", "2026-27"}));
    lifecycleHubChoose(hub.sessionYearChoice(), QStringLiteral("2026-27"));
    lifecycleHubPress(hub.sessionButton(QStringLiteral("lock")));
    EXPECT_EQ(hub.message(), QStringLiteral("Session 2026-27: current no, locked yes, closed no"));

    // The screen cannot choose the other school's year because it never offers it. The repository
    // is therefore called directly, to show that the refusal does not rest on the list alone.
    const auto repository = env.container().read(studentLifecycleRepositoryProvider);
    ASSERT_TRUE(repository);
    const Failure notFound = ServerFailure(QStringLiteral("Academic year not found"));
    // Changing and reading are refused with the same "not found", so the answer does not tell that
    // the year exists in another school. The check on the stored state afterwards shows that the
    // refused lock wrote nothing.
    EXPECT_EQ(repository->mutateSession(HubPlace::otherSchoolsYear, "lock", lifecycleHubSchoolA).failure(), notFound);
    EXPECT_EQ(repository->getSessionState(lifecycleHubSchoolA, HubPlace::otherSchoolsYear).failure(), notFound);
    EXPECT_TRUE(env.stored(collections::academicSessionState, HubPlace::otherSchoolsYear).isEmpty());
}

// The role's text becomes the end of the test's name, so a failing run says which role it was.
// GoogleTest accepts letters, digits and underscores there and needs the names to differ.
INSTANTIATE_TEST_SUITE_P(RolesThatUseTheHub, StudentLifecycleHubRoles,
                         ::testing::Values(UserRole::schoolAdmin, UserRole::campusAdmin, UserRole::principal,
                                           UserRole::vicePrincipal),
                         [](const auto& info) { return userRoleString(info.param).toStdString(); });

TEST(StudentLifecycleHub, TheSelectionMadeOnTheStudentListReachesTheHubAndASecondPressMovesNone) {
    LifecycleHubHarness env;
    env.storeStudents(3, QStringLiteral("seven"), HubPlace::class7, HubPlace::class7A);
    env.storeStudents(2, QStringLiteral("six"), HubPlace::class6, HubPlace::class6A);
    env.go(StudentPaths::list);
    auto* list = env.page<StudentListScreen>();
    ASSERT_NE(list, nullptr);
    // The selection is made through its notifier, not by clicking rows. "six-02" goes first on
    // purpose: the order chosen then differs from the sorted order, and the roster check below can
    // tell them apart.
    env.container().notifier(selectedStudentsProvider).toggle(QStringLiteral("six-02"));
    env.container().notifier(selectedStudentsProvider).toggle(QStringLiteral("seven-01"));
    drainEvents();
    ASSERT_NE(list->selectionBar(), nullptr);
    // This press leads from the list to the hub, so the button disappears with its page while the
    // helper is still running.
    lifecycleHubPress(list->selectionBar()->action(QStringLiteral("Promote")));

    ASSERT_EQ(env.location(), StudentPaths::lifecycle);
    StudentLifecycleHubScreen* hub = env.page<StudentLifecycleHubScreen>();
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(hub->chosenOnListNote()->isVisible());
    EXPECT_EQ(hub->chosenOnListNote()->text(), QStringLiteral("2 students chosen on the student list"));
    // While the students come from the list, the class choice is out of use, since two sources for
    // one roster would contradict each other.
    EXPECT_FALSE(hub->sourceClassChoice()->isEnabled());
    EXPECT_EQ(lifecycleHubRoster(*hub), (QStringList{"six-02", "seven-01"})) << "in the order chosen";
    EXPECT_EQ(hub->promoteButton()->text(), QStringLiteral("Promote 2 of 2 students"));

    // The choice outlives the pages: it is still there when the hub is opened again.
    env.go(StudentPaths::hub);
    hub = &env.open();
    EXPECT_EQ(lifecycleHubRoster(*hub), (QStringList{"six-02", "seven-01"}));

    lifecycleHubTarget(*hub);
    lifecycleHubPress(hub->promoteButton());
    auto runs = env.storedIn(collections::studentPromotionRuns);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(lifecycleHubTexts(runs[0].get("promoted")), (QStringList{"six-02", "seven-01"}));
    // The same two students as in the run's record, but in sorted order, because studentsIn()
    // sorts while the run keeps the order chosen.
    EXPECT_EQ(env.studentsIn(HubPlace::class8), (QStringList{"seven-01", "six-02"}));

    // Unlike a class roster, the selection from the list still names both students after they
    // moved. The second press therefore starts a real run, and the students are refused one by one
    // for being in the target year already.
    lifecycleHubPress(hub->promoteButton());
    runs = env.storedIn(collections::studentPromotionRuns);
    ASSERT_EQ(runs.size(), 2u);
    // The order of the two stored runs is not relied on. The first run promoted two students and
    // the second none, so the one with an empty "promoted" list is the second.
    const DocumentSnapshot& second = runs[0].get("promoted").toList().empty() ? runs[0] : runs[1];
    EXPECT_EQ(lifecycleHubTexts(second.get("failed")), (QStringList{"six-02", "seven-01"}));
    // The names come from the fixture: prefix "six" and number 2 give the first name "six2", and
    // the sample student supplies "Rao". The message lists them in the order chosen.
    EXPECT_EQ(hub->message(), QStringLiteral("Run %1: promoted 0, detained 0, failed 2\n"
                                             "Already in the target academic session: six2 Rao, seven1 Rao")
                                  .arg(second.id()));
    EXPECT_EQ(env.storedIn(collections::studentStatusHistory).size(), 2u) << "no second promotion recorded";

    // Going back to choosing a class clears the shared selection itself, not just the view of it.
    // Otherwise the old choice would return the next time the hub is opened.
    lifecycleHubPress(hub->chooseClassInsteadButton());
    EXPECT_TRUE(env.container().read(selectedStudentsProvider).isEmpty());
    EXPECT_FALSE(hub->chosenOnListNote()->isVisible());
    EXPECT_TRUE(hub->sourceClassChoice()->isEnabled());
    EXPECT_TRUE(hub->rosterChecks().empty());
}

TEST(StudentLifecycleHub, EveryStudentOfALargeClassIsOfferedAndAnUntickedOneStaysBehind) {
    LifecycleHubHarness env;
    env.storeStudents(45, QStringLiteral("seven"), HubPlace::class7, HubPlace::class7B);
    // Same class and section as the others but archived, so it differs from an offered student in
    // that one flag.
    Student archived = sampleStudent(QStringLiteral("st-archived"), lifecycleHubSchoolA);
    archived.classId = HubPlace::class7;
    archived.sectionId = HubPlace::class7B;
    archived.archived = true;
    env.storeStudent(archived);
    StudentLifecycleHubScreen& hub = env.open();
    lifecycleHubSource(hub, QStringLiteral("Class 7"), QStringLiteral("B"));
    const std::vector<QCheckBox*> checks = hub.rosterChecks();
    ASSERT_EQ(checks.size(), 45u) << "every student, not the first page";
    EXPECT_FALSE(lifecycleHubRoster(hub).contains(archived.id));
    // Row 0 must hold roll 1, row 1 roll 2, and so on up to 45. The blank after the number in the
    // searched text keeps "Roll 1" from matching "Roll 10".
    for (int roll = 1; roll <= 45; ++roll) // roll 2 before roll 10, as the class reads its roll
        EXPECT_TRUE(
            checks[static_cast<std::size_t>(roll - 1)]->text().contains(QStringLiteral(" \u00b7 Roll %1 ").arg(roll)))
            << checks[static_cast<std::size_t>(roll - 1)]->text().toStdString();
    // Index 10 is the student with roll 11. The id is read now because the roster changes after
    // the promotion and this checkbox should not be relied on then.
    const QString left = checks[10]->property("studentId").toString();
    checks[10]->setChecked(false);
    EXPECT_EQ(hub.promoteButton()->text(), QStringLiteral("Promote 44 of 45 students"));

    lifecycleHubTarget(hub);
    // The blanks around the reason are deliberate: the run must store it trimmed.
    hub.reasonField()->setText(QStringLiteral(" Annual promotion 2027 "));
    lifecycleHubPress(hub.promoteButton());
    const auto runs = env.storedIn(collections::studentPromotionRuns);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(lifecycleHubTexts(runs[0].get("promoted")).size(), 44);
    EXPECT_EQ(runs[0].get("reason"), DocumentValue("Annual promotion 2027"));
    // The archived student was never offered and the unticked one was left out, so these two
    // remain in Class 7. They are sorted to match the order studentsIn() returns.
    QStringList stayed{archived.id, left};
    stayed.sort();
    EXPECT_EQ(env.studentsIn(HubPlace::class7), stayed);
    // The roster was read again after the run: the 44 promoted students are gone and the one left
    // behind is offered once more.
    EXPECT_EQ(lifecycleHubRoster(hub), QStringList{left});
}

TEST(StudentLifecycleHub, AFailedReadOfTheClassShowsItsErrorInsteadOfAnEmptyRoster) {
    LifecycleHubHarness env;
    env.storeStudents(3, QStringLiteral("seven"), HubPlace::class7, HubPlace::class7A);
    StudentLifecycleHubScreen& hub = env.open();
    lifecycleHubChoose(hub.sourceClassChoice(), QStringLiteral("Class 7"));
    // The failure is armed between the two choices so that it hits the read that the section's
    // choice starts. Armed before the hub opened, the single failure would be spent on an earlier
    // read and the roster would load normally.
    env.ruledBackend()->failNextOperations(1, errorCodes::unavailable, QStringLiteral("the cloud is away"));
    lifecycleHubChoose(hub.sourceSectionChoice(), QStringLiteral("A"));
    const auto* error = hub.findChild<QLabel*>(QStringLiteral("lifecyclePromotionError"));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_TRUE(error->text().contains(QStringLiteral("the cloud is away"))) << error->text().toStdString();
    // With the class unread there is no roster to count, so the button is hidden and cannot offer
    // to promote "0 of 0" as if the class were empty.
    EXPECT_FALSE(hub.promoteButton()->isVisible());
    EXPECT_TRUE(hub.rosterChecks().empty());
}

// One action on a prepared hub and the banner it leaves (empty: no banner).
struct LifecycleHubMessageCase {
    // Serves as the hint in failures and, with blanks turned into underscores, as the test's name.
    // It must therefore stay unique and hold just letters and blanks.
    const char* name;
    // Runs after the two students are stored and before the hub opens; an empty function is
    // skipped.
    std::function<void(LifecycleHubHarness&)> arrange;
    // Works on the open hub and gets the harness too, because some cases change the school in
    // between.
    std::function<void(LifecycleHubHarness&, StudentLifecycleHubScreen&)> act;
    QString message;
};

// An empty year leaves the choice as the hub opened it, which is how the case without an academic
// year is made.
void lifecycleHubSession(StudentLifecycleHubScreen& hub, const QString& year, const QString& action) {
    if (!year.isEmpty()) lifecycleHubChoose(hub.sessionYearChoice(), year);
    lifecycleHubPress(hub.sessionButton(action));
}

// The source is always Class 7 A and the year 2027-28; the caller varies how far the target is
// filled in. An empty section is passed on and skipped there.
void lifecycleHubPromoteClass7A(StudentLifecycleHubScreen& hub, const QString& className, const QString& section) {
    lifecycleHubSource(hub, QStringLiteral("Class 7"), QStringLiteral("A"));
    lifecycleHubTarget(hub, QStringLiteral("2027-28"), className, section);
    lifecycleHubPress(hub.promoteButton());
}

class StudentLifecycleHubMessages : public ::testing::TestWithParam<LifecycleHubMessageCase> {};

TEST_P(StudentLifecycleHubMessages, ShowTheOutcomeInTheBannerAndLeaveTheButtonsEnabled) {
    const LifecycleHubMessageCase& c = GetParam();
    LifecycleHubHarness env;
    env.storeStudents(2, QStringLiteral("seven"), HubPlace::class7, HubPlace::class7A);
    if (c.arrange) c.arrange(env);
    StudentLifecycleHubScreen& hub = env.open();
    c.act(env, hub);
    EXPECT_EQ(hub.message(), c.message) << c.name;
    // Ties the banner to the message in both directions: an outcome must be seen, and a case that
    // does nothing must not leave an empty banner behind.
    EXPECT_EQ(hub.banner()->isVisible(), !c.message.isEmpty()) << c.name;
    // The buttons must be usable again after each outcome. An early return that forgot to end the
    // busy state would show here.
    EXPECT_TRUE(hub.promoteButton()->isEnabled()) << c.name;
    EXPECT_TRUE(hub.sessionButton(QStringLiteral("close"))->isEnabled()) << c.name;
    // Holds for every case in the table, since each is refused, does nothing or acts on a session.
    // A new case that really promotes would not fit this check.
    EXPECT_TRUE(env.studentsIn(HubPlace::class8).isEmpty()) << c.name;
}

void lifecycleHubWithoutSchool(LifecycleHubHarness& env) {
    // Takes the school away from the running container; the overridden effective school watches
    // this state and follows. Draining the events lets the open hub react before the next press.
    env.container().set(lifecycleHubSchool, std::nullopt);
    drainEvents();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StudentLifecycleHubMessages,
    ::testing::Values(
        LifecycleHubMessageCase{"a missing target section",
                                {},
                                [](auto&, auto& hub) { lifecycleHubPromoteClass7A(hub, "Class 8", ""); },
                                "Target section required"},
        LifecycleHubMessageCase{"a locked target session",
                                [](LifecycleHubHarness& env) { env.storeSession(HubPlace::nextYear, true); },
                                [](auto&, auto& hub) { lifecycleHubPromoteClass7A(hub, "Class 8", "A"); },
                                "Target academic session is locked"},
        LifecycleHubMessageCase{"a promotion without a school does nothing",
                                {},
                                [](auto& env, auto& hub) {
                                    // Source and target are chosen while the school is still in
                                    // effect and the school is removed last. The press then fails
                                    // to act for want of a school, not for want of a selection.
                                    lifecycleHubSource(hub, "Class 7", "A");
                                    lifecycleHubTarget(hub);
                                    lifecycleHubWithoutSchool(env);
                                    lifecycleHubPress(hub.promoteButton());
                                },
                                ""},
        LifecycleHubMessageCase{"lock without an academic year",
                                {},
                                [](auto&, auto& hub) { lifecycleHubSession(hub, "", "lock"); },
                                "Choose an academic year"},
        LifecycleHubMessageCase{"lock without a school",
                                {},
                                [](auto& env, auto& hub) {
                                    // Same order as above, the year first and the school removed
                                    // after it. Here the hub reports the missing school, whereas a
                                    // promotion or an assignment stays silent.
                                    lifecycleHubChoose(hub.sessionYearChoice(), "2026-27");
                                    lifecycleHubWithoutSchool(env);
                                    lifecycleHubPress(hub.sessionButton("lock"));
                                },
                                "No school is in effect"},
        LifecycleHubMessageCase{"open a locked session",
                                [](LifecycleHubHarness& env) { env.storeSession(HubPlace::thisYear, true); },
                                [](auto&, auto& hub) { lifecycleHubSession(hub, "2026-27", "open"); },
                                "Session 2026-27: current yes, locked no, closed no"},
        LifecycleHubMessageCase{"unlock what is not locked",
                                {},
                                [](auto&, auto& hub) { lifecycleHubSession(hub, "2026-27", "unlock"); },
                                "Action unlock is not allowed for this session"},
        LifecycleHubMessageCase{"an assignment without a school does nothing",
                                {},
                                [](auto& env, auto& hub) {
                                    // Nothing is filled in on the assignment tab, yet no message
                                    // about missing entries is expected: the missing school ends
                                    // the action before that.
                                    lifecycleHubWithoutSchool(env);
                                    lifecycleHubPress(hub.assignButton());
                                },
                                ""}),
    [](const auto& info) {
        // Turns "open a locked session" into "open_a_locked_session", since GoogleTest does not
        // allow blanks in a test's name.
        QString name = QString::fromLatin1(info.param.name);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

TEST(StudentLifecycleHub, TheTabsSessionButtonsAndTheDismissedBannerSpeakTheSchoolsWords) {
    LifecycleHubHarness env;
    StudentLifecycleHubScreen& hub = env.open();
    QStringList tabs;
    for (int i = 0; i < hub.tabBar()->count(); ++i)
        tabs << hub.tabBar()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Promotion", "Transfer / Withdraw", "Session", "Assignments"}));
    QStringList buttons;
    // These keys are how the code addresses the buttons; the expected texts next to them are what
    // the user reads. "set_current" must never appear as a label.
    for (const char* action : {"open", "set_current", "lock", "unlock", "close", "archive"})
        buttons << hub.sessionButton(QString::fromLatin1(action))->text();
    EXPECT_EQ(buttons, (QStringList{"Open", "Set as current", "Lock", "Unlock", "Close", "Archive"}));
    // Goes through the labels of all tabs, including those not on show. A label fails if it
    // contains one of the internal words, unless it is the banner's text or begins with "Teacher
    // ID". The blank in " ID" makes it match a separate word and not the end of another one.
    for (const QLabel* label : hub.findChildren<QLabel*>())
        for (const char* internal : {"StudentRepository", "updateStudent", "set_current", "masters", " ID"})
            EXPECT_FALSE(label->text().contains(QString::fromLatin1(internal)) &&
                         label->objectName() != QStringLiteral("lifecycleBannerText") &&
                         !label->text().startsWith(QStringLiteral("Teacher ID")))
                << label->text().toStdString();
    EXPECT_EQ(hub.reasonField()->text(), QStringLiteral("Annual promotion"));

    // Pressing without a roster is the shortest way to a message, which the rest of the test needs
    // in order to have a banner to keep and to dismiss.
    lifecycleHubPress(hub.promoteButton());
    EXPECT_EQ(hub.message(), QStringLiteral("No students selected"));
    hub.tabBar()->setCurrentIndex(2);
    EXPECT_TRUE(hub.banner()->isVisible()) << "the message stays across tabs";
    lifecycleHubPress(hub.dismissButton());
    EXPECT_FALSE(hub.banner()->isVisible());
    // Dismissing clears the message as well as hiding the banner, so the old text cannot come back
    // with the next one.
    EXPECT_EQ(hub.message(), QString());
}

TEST(StudentLifecycleHub, AnAssignmentIsSavedWithTheChosenYearAndClassAndTheTeacherFieldStartsAgain) {
    LifecycleHubHarness env;
    StudentLifecycleHubScreen& hub = env.open();
    // Typed with blanks around it; the message and the stored teacher id must both hold the
    // trimmed "t-7".
    hub.teacherField()->setText(QStringLiteral(" t-7 "));
    lifecycleHubChoose(hub.assignmentYearChoice(), QStringLiteral("2026-27"));
    // Class 8 is missing because it belongs to 2027-28. As with the target, the year has to be
    // chosen before the class.
    EXPECT_EQ(lifecycleHubEntries(*hub.assignmentClassChoice()), (QStringList{"Class 6", "Class 7"}));
    lifecycleHubChoose(hub.assignmentClassChoice(), QStringLiteral("Class 7"));
    lifecycleHubPress(hub.assignButton());
    EXPECT_EQ(hub.message(), QStringLiteral("Assigned class teacher t-7"));
    // An emptied field keeps a second press from saving the same teacher again, while the stored
    // record below still holds the id.
    EXPECT_EQ(hub.teacherField()->text(), QString());

    const auto saved = env.storedIn(collections::teacherAssignments);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].get("teacherId"), DocumentValue("t-7"));
    EXPECT_EQ(saved[0].get("classId"), DocumentValue(HubPlace::class7));
    EXPECT_EQ(saved[0].get("academicYearId"), DocumentValue(HubPlace::thisYear));
    EXPECT_EQ(saved[0].get("schoolId"), DocumentValue("A"));
    // The test chooses no role and no section, so these lines fix what the hub saves by default: a
    // class teacher for the whole class, with the section stored as null.
    EXPECT_EQ(saved[0].get("role"), DocumentValue("classTeacher"));
    EXPECT_TRUE(saved[0].get("sectionId").isNull());
    EXPECT_EQ(saved[0].get("active"), DocumentValue(true));
}

TEST(StudentLifecycleHub, ATeacherIsKeptOffTheHubByTheRouteGate) {
    LifecycleHubHarness env(UserRole::teacher);
    env.go(StudentPaths::lifecycle);
    // Both halves matter: no hub was built, and the user was sent to the page for refused routes,
    // not simply left where they were.
    EXPECT_EQ(env.page<StudentLifecycleHubScreen>(), nullptr);
    EXPECT_EQ(env.location(), QStringLiteral("/unauthorized"));
}

// What the controls looked like while a call ran.
struct LifecycleHubBusyLook {
    // The defaults are the opposite of what a busy hub should show, so a look that was never taken
    // cannot pass as a good one.
    bool seen = false;
    bool busy = false;
    bool promoteEnabled = true;
    QString promoteText;
    bool anySessionEnabled = true;
    bool anyMenuEnabled = true;
};

// Sets the two "any" fields to false before collecting, because the loops below can only turn them
// on.
LifecycleHubBusyLook lifecycleHubLook(const StudentLifecycleHubScreen& hub) {
    LifecycleHubBusyLook look{.seen = true,
                              .busy = hub.isBusy(),
                              .promoteEnabled = hub.promoteButton()->isEnabled(),
                              .promoteText = hub.promoteButton()->text(),
                              .anySessionEnabled = false,
                              .anyMenuEnabled = false};
    for (const char* action : {"open", "set_current", "lock", "unlock", "close", "archive"})
        look.anySessionEnabled |= hub.sessionButton(QString::fromLatin1(action))->isEnabled();
    // Without rows in the transfer results this stays false, which would look like disabled menus.
    // The tests therefore make sure of two rows before they use it.
    for (QToolButton* menu : hub.transferMenus())
        look.anyMenuEnabled |= menu->isEnabled();
    return look;
}

void lifecycleHubExpectBusy(const LifecycleHubBusyLook& look, const char* during) {
    // Fatal and first: if the hook never ran, the remaining checks would be about the defaults and
    // say nothing about the hub.
    ASSERT_TRUE(look.seen) << during;
    EXPECT_TRUE(look.busy) << during;
    EXPECT_FALSE(look.promoteEnabled) << during;
    // The same text is expected during a session action or a transfer too, since the hub has one
    // busy state for all its actions.
    EXPECT_EQ(look.promoteText, QStringLiteral("Working\u2026")) << during;
    EXPECT_FALSE(look.anySessionEnabled) << during;
    EXPECT_FALSE(look.anyMenuEnabled) << during;
}

// The hub with the two students of Class 7 A found on the transfer tab.
StudentLifecycleHubScreen& lifecycleHubWithTwoFound(LifecycleHubHarness& env) {
    env.storeStudents(2, QStringLiteral("seven"), HubPlace::class7, HubPlace::class7A);
    StudentLifecycleHubScreen& hub = env.open();
    // The search text matches the first names "seven1" and "seven2". The tab bar is not moved: the
    // widgets of the transfer tab are used directly, and the promotion tab can be worked next
    // without switching back.
    hub.transferSearchField()->setText(QStringLiteral("seven"));
    hub.findChild<QPushButton*>(QStringLiteral("transferSearchButton"))->click();
    drainEvents();
    return hub;
}

TEST(StudentLifecycleHub, WhileAPromotionOrASessionActionRunsItsButtonsAndTheTransferMenusAreDisabled) {
    LifecycleHubHarness env;
    StudentLifecycleHubScreen& hub = lifecycleHubWithTwoFound(env);
    ASSERT_EQ(hub.transferMenus().size(), 2u);
    LifecycleHubBusyLook look;
    // The hook sees the hub while the repository is still inside the call. One action may write
    // several audit records, so the flag keeps the first look and ignores the later ones.
    env.whileCalling([&] {
        if (!look.seen) look = lifecycleHubLook(hub);
    });

    lifecycleHubSource(hub, QStringLiteral("Class 7"), QStringLiteral("A"));
    lifecycleHubTarget(hub);
    lifecycleHubPress(hub.promoteButton());
    lifecycleHubExpectBusy(look, "a promotion");
    ASSERT_TRUE(hub.message().startsWith(QStringLiteral("Run PROM-"))) << hub.message().toStdString();
    // The same look taken after the call must show the reverse, which proves that the disabled
    // state belonged to the call and was lifted again.
    LifecycleHubBusyLook after = lifecycleHubLook(hub);
    EXPECT_FALSE(after.busy);
    EXPECT_TRUE(after.promoteEnabled && after.anySessionEnabled && after.anyMenuEnabled);

    // Resetting the look also resets its flag, so the hook that is still installed records once
    // more for the session action.
    look = {};
    lifecycleHubSession(hub, QStringLiteral("2026-27"), QStringLiteral("lock"));
    lifecycleHubExpectBusy(look, "a session action");
    after = lifecycleHubLook(hub);
    EXPECT_TRUE(after.promoteEnabled && after.anySessionEnabled && after.anyMenuEnabled);
}

TEST(StudentLifecycleHub, WhileATransferRunsASecondChoiceGivesTheStudentNoSecondCertificate) {
    LifecycleHubHarness env;
    StudentLifecycleHubScreen& hub = lifecycleHubWithTwoFound(env);
    const std::vector<QToolButton*> menus = hub.transferMenus();
    ASSERT_EQ(menus.size(), 2u);
    LifecycleHubBusyLook look;
    env.whileCalling([&] {
        if (look.seen) return;
        // The flag is set by this assignment before the second press is made. If that press did
        // start another call, its audit record would re-enter the hook and return at once, so the
        // test cannot go round in circles.
        look = lifecycleHubLook(hub);
        // A second press of the same row while the first call runs.
        lifecycleHubMenuItem(*menus[0], QStringLiteral("Transfer"))->trigger();
    });

    lifecycleHubMenuItem(*menus[0], QStringLiteral("Transfer"))->trigger();
    drainEvents();
    lifecycleHubDepart(hub, QStringLiteral("Transfer"), QStringLiteral("Family moved"), QStringLiteral("Hill School"));
    lifecycleHubExpectBusy(look, "a transfer");
    const auto transfers = env.storedIn(collections::studentTransfers);
    // One stored transfer means one certificate: the press made during the call was ignored and
    // not queued for later.
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].get("destinationSchool"), DocumentValue("Hill School"));
    EXPECT_TRUE(hub.message().startsWith(QStringLiteral("transfer complete TC="))) << hub.message().toStdString();
    EXPECT_FALSE(hub.isBusy());
    for (QToolButton* menu : hub.transferMenus())
        EXPECT_TRUE(menu->isEnabled());
}

TEST(StudentLifecycleHub, ARefusedDepartureShowsTheRepositorysMessage) {
    LifecycleHubHarness env;
    StudentLifecycleHubScreen& hub = lifecycleHubWithTwoFound(env);
    // Signed out: the repository refuses, and its refusal is the message.
    const QPointer<StudentLifecycleHubScreen> open(&hub);
    env.auth().signOut();
    drainEvents();
    // Signing out does not by itself replace the page, and the reference taken earlier is used
    // below. The guarded pointer makes sure that the hub is still there first.
    ASSERT_TRUE(open);
    const std::vector<QToolButton*> menus = hub.transferMenus();
    ASSERT_FALSE(menus.empty());
    lifecycleHubMenuItem(*menus[0], QStringLiteral("Migration"))->trigger();
    drainEvents();
    lifecycleHubDepart(hub, QStringLiteral("Migration"), QStringLiteral("Moving abroad"), QStringLiteral("Oak School"));
    EXPECT_EQ(hub.message(), QStringLiteral("Permission denied: studentManage"));
    EXPECT_TRUE(env.storedIn(collections::studentTransfers).empty());
}

// A transfer asks for the leaving date, reason and destination and names the child; cancelled it changes
// nothing, confirmed it archives the child with the certificate's number, which the archived list shows.
TEST(StudentLifecycleHub, ATransferAsksAndNamesTheChildAndArchivesThemWithTheirCertificate) {
    LifecycleHubHarness env;
    StudentLifecycleHubScreen& hub = lifecycleHubWithTwoFound(env);
    // The first id in sorted order, "seven-01", is taken to be the first row of the transfer
    // results, whose menu is used below. The name check in the dialog would fail if the rows came
    // in another order.
    const QString child = env.studentsIn(HubPlace::class7).front();
    // The whole document is kept, so the check after cancelling covers every field and not just
    // the archived flag.
    const DocumentMap before = env.stored(collections::students, child);
    const QString name = before.value("firstName").toText() + QStringLiteral(" Rao");

    lifecycleHubMenuItem(*hub.transferMenus()[0], QStringLiteral("Transfer"))->trigger();
    drainEvents();
    StudentDepartureDialog* dialog = lifecycleHubDeparture(hub);
    ASSERT_NE(dialog, nullptr);
    // For this child the question begins "Transfer seven1 Rao (Adm: ADM-seven-01)?", so the name
    // and the admission number both have to come from the chosen row.
    EXPECT_TRUE(dialog->message().startsWith(QStringLiteral("Transfer %1 (Adm: ADM-%2)?").arg(name, child)))
        << dialog->message().toStdString();
    // The proposed date is today by the harness's clock, 15 June 2026, and not by the computer's.
    EXPECT_EQ(dialog->findChild<QDateEdit*>(QStringLiteral("departureDate"))->date(),
              env.container().read(clockProvider)->now().date());
    // Pressed with the reason still empty: the dialog must refuse by itself and say what is
    // missing, before the repository is asked.
    dialog->button(QStringLiteral("Transfer"))->click();
    drainEvents();
    EXPECT_EQ(lifecycleHubDeparture(hub), dialog) << "no reason given: it stays open";
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("departureMissing"))->text(),
              QStringLiteral("Enter the reason"));
    dialog->button(QStringLiteral("Cancel"))->click();
    drainEvents();
    EXPECT_EQ(env.stored(collections::students, child), before) << "cancelled: nothing changes";
    EXPECT_TRUE(env.storedIn(collections::studentTransfers).empty());

    lifecycleHubMenuItem(*hub.transferMenus()[0], QStringLiteral("Transfer"))->trigger();
    drainEvents();
    // Three days on, 18 June 2026, so that the stored date can be told apart from the proposed
    // one. The record's text is compared by its beginning, which leaves room for a time after the
    // date.
    lifecycleHubDepart(hub, QStringLiteral("Transfer"), QStringLiteral("Family moved"), QStringLiteral("Hill School"),
                       env.container().read(clockProvider)->now().date().addDays(3));
    const auto transfers = env.storedIn(collections::studentTransfers);
    ASSERT_EQ(transfers.size(), 1u);
    const QString tc = transfers[0].get("tcNumber").toText();
    EXPECT_EQ(transfers[0].get("reason"), DocumentValue("Family moved"));
    EXPECT_TRUE(transfers[0]
                    .get("effectiveDate")
                    .toText()
                    .startsWith(env.container().read(clockProvider)->now().date().addDays(3).toString(Qt::ISODate)))
        << "the leaving date";
    const DocumentMap after = env.stored(collections::students, child);
    EXPECT_EQ(after.value("archived"), DocumentValue(true));
    // The number is read from the transfer record and must appear unchanged on the student and in
    // the message, so that all three speak of the same certificate.
    EXPECT_EQ(after.value("tcNumber"), DocumentValue(tc));
    EXPECT_EQ(hub.message(), QStringLiteral("transfer complete TC=") + tc);
}

// The text of the certificate sheet's label `name`.
QString lifecycleHubSheetText(const CertificatePreviewScreen& preview, const char* name) {
    // A missing label gives a text such as "(no certificateTitle)", so a comparison fails with the
    // name of what is absent and does not crash on null.
    const auto* label = preview.sheet()->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("(no %1)").arg(QString::fromLatin1(name));
}

// After a confirmed transfer the banner offers the child's transfer certificate: it opens filled with the
// child, their class, the leaving date, the reason and the stored TC number as its number. A withdrawal
// offers none, and a dismissed banner takes the offer away.
TEST(StudentLifecycleHub, AConfirmedTransferOffersTheChildsTransferCertificate) {
    LifecycleHubHarness env;
    StudentLifecycleHubScreen& hub = lifecycleHubWithTwoFound(env);
    // isVisibleTo() asks whether the button would show if the hub itself were shown, so a hidden
    // banner counts and the state of the window does not.
    EXPECT_FALSE(hub.certificateButton()->isVisibleTo(&hub));
    const QString child = env.studentsIn(HubPlace::class7).front();
    const QString name = env.stored(collections::students, child).value("firstName").toText() + QStringLiteral(" Rao");
    // Fifteen days after the clock's date, so the certificate cannot pass by printing today.
    const QDate leaving(2026, 6, 30);
    lifecycleHubMenuItem(*hub.transferMenus()[0], QStringLiteral("Transfer"))->trigger();
    drainEvents();
    lifecycleHubDepart(hub, QStringLiteral("Transfer"), QStringLiteral("Family moved"), QStringLiteral("Hill School"),
                       leaving);
    const auto transfers = env.storedIn(collections::studentTransfers);
    ASSERT_EQ(transfers.size(), 1u);
    const QString tc = transfers[0].get("tcNumber").toText();
    ASSERT_FALSE(tc.isEmpty());
    ASSERT_TRUE(hub.certificateButton()->isVisibleTo(&hub));
    EXPECT_EQ(hub.certificateButton()->text(), QStringLiteral("Print Transfer Certificate"));

    hub.certificateButton()->click();
    drainEvents();
    const CertificatePreviewScreen* preview = env.page<CertificatePreviewScreen>();
    ASSERT_TRUE(preview) << env.location().toStdString();
    EXPECT_EQ(preview->request().type, CertificateType::transfer);
    EXPECT_EQ(lifecycleHubSheetText(*preview, "certificateTitle"), QStringLiteral("TRANSFER CERTIFICATE"));
    // The certificate takes over the number stored with the transfer; a newly made one would leave
    // the paper and the records in disagreement.
    EXPECT_EQ(lifecycleHubSheetText(*preview, "certificateNumber"), QStringLiteral("Certificate No: ") + tc);
    // The body is searched for its parts and not compared as a whole, so its wording may change
    // around them. The class is expected by name although the child is archived by now.
    const QString body = lifecycleHubSheetText(*preview, "certificateBody");
    for (const QString& wanted :
         {name, QStringLiteral("(Admission No: ADM-%1)").arg(child), QStringLiteral("Class 7 Section A"),
          QStringLiteral("Date of leaving: 30-Jun-2026."), QStringLiteral("Reason for leaving: Family moved.")})
        EXPECT_TRUE(body.contains(wanted)) << wanted.toStdString() << "\n" << body.toStdString();

    ASSERT_TRUE(env.router().pop());
    drainEvents();
    // The page is fetched again after going back, and the test goes on with this pointer instead
    // of the earlier reference.
    StudentLifecycleHubScreen* back = env.page<StudentLifecycleHubScreen>();
    ASSERT_TRUE(back);
    back->dismissButton()->click();
    EXPECT_FALSE(back->certificateButton()->isVisibleTo(back)) << "dismissed with its banner";
    back->transferSearchField()->setText(QStringLiteral("seven"));
    back->findChild<QPushButton*>(QStringLiteral("transferSearchButton"))->click();
    drainEvents();
    // One row is left of the two, since the child transferred above is archived and no longer
    // found. The remaining one is used for the withdrawal.
    ASSERT_EQ(back->transferMenus().size(), 1u);
    lifecycleHubMenuItem(*back->transferMenus()[0], QStringLiteral("Withdraw"))->trigger();
    drainEvents();
    lifecycleHubDepart(*back, QStringLiteral("Withdraw"), QStringLiteral("Moved abroad"), {});
    EXPECT_TRUE(back->message().startsWith(QStringLiteral("withdrawal complete"))) << back->message().toStdString();
    // Checked after a new banner has appeared, so the button is absent because of the kind of
    // departure and not because there is no banner.
    EXPECT_FALSE(back->certificateButton()->isVisibleTo(back)) << "a withdrawal has no transfer certificate";
}

// "Promote" says how many students go where before it moves anyone; cancelled, nobody moves.
TEST(StudentLifecycleHub, APromotionConfirmsWithTheCountAndCancelledMovesNobody) {
    LifecycleHubHarness env;
    env.storeStudents(3, QStringLiteral("seven"), HubPlace::class7, HubPlace::class7A);
    StudentLifecycleHubScreen& hub = env.open();
    lifecycleHubSource(hub, QStringLiteral("Class 7"), QStringLiteral("A"));
    lifecycleHubTarget(hub);
    // Clicked directly, because lifecycleHubPress() would answer the question with yes before it
    // could be read.
    hub.promoteButton()->click();
    drainEvents();
    ConfirmDialog* asked = openConfirmation(hub);
    ASSERT_NE(asked, nullptr);
    // The question puts together the count and the target's year, class and section, so a wrong
    // choice can be noticed before anyone moves.
    EXPECT_TRUE(asked->message().startsWith(QStringLiteral("Promote 3 students into 2027-28 Class 8 A?")))
        << asked->message().toStdString();
    ASSERT_TRUE(answerConfirmation(hub, false));
    drainEvents();
    EXPECT_TRUE(env.storedIn(collections::studentPromotionRuns).empty());
    EXPECT_EQ(env.studentsIn(HubPlace::class7).size(), 3);
    // Pressed again without choosing anything anew: cancelling must leave the roster and the
    // target as they were, and this time the answer is yes.
    lifecycleHubPress(hub.promoteButton());
    EXPECT_EQ(env.storedIn(collections::studentPromotionRuns).size(), 1u);
    EXPECT_EQ(env.studentsIn(HubPlace::class8).size(), 3);
}

} // namespace
} // namespace morvik::testing
