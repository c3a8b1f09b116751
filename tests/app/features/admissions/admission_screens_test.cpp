/*
 * Drives the admission dashboard, list, details and enquiry form through clicks, and checks both
 * what the screens show and what ends up stored. Each test builds its own harness, so no
 * admission, message or page carries over from another test. The usual path is to store
 * admissions, open a page by its route, press a button, then compare the message, the location and
 * the stored status. Tests of running or failing changes set a hook or a failure on the watched
 * repository before the press. Page pointers are looked up after navigation, and comparing one
 * with a later lookup shows whether the same screen stayed open.
 */
#include "app/features/admissions/presentation/screens/admission_dashboard_screen.h"
#include "app/features/admissions/presentation/screens/admission_details_screen.h"
#include "app/features/admissions/presentation/screens/admission_form_screen.h"
#include "app/features/admissions/presentation/screens/admission_list_screen.h"
#include "app/features/admissions/presentation/widgets/admission_placement_dialog.h"

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/primary_container_tile.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/features/students/presentation/screens/student_form_screen.h"

#include "admission_screens_harness.h"
#include "support/class_section_choosing.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

// An empty `first` makes an admission without a first name, which the list test uses for its
// fallbacks.
Admission admissionScreensSample(const char* id, AdmissionStatus status, const char* first = "Asha") {
    Admission admission = sampleAdmission(QString::fromLatin1(id), status);
    admission.firstName = QString::fromLatin1(first);
    return admission;
}

// Collects the labels that would show if the root were shown, so the result does not depend on the
// window itself. Labels hidden within the root are left out.
QStringList admissionShownTexts(const QWidget& root) {
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->isVisibleTo(&root)) texts << label->text();
    return texts;
}

// The counts follow the statuses; rejected and cancelled admissions are counted nowhere.
struct AdmissionCountCase {
    // Becomes part of the test's name, so it must be unique and hold no spaces or punctuation.
    const char* name;
    std::vector<AdmissionStatus> statuses;
    // The counts are texts because they are compared with the text the dashboard shows.
    const char* enquiries;
    const char* pending;
    const char* approved;
};

class AdmissionDashboardCounts : public ::testing::TestWithParam<AdmissionCountCase> {};

// Stores one admission for each status in the case, then compares the three counts the dashboard
// shows.
TEST_P(AdmissionDashboardCounts, CountEnquiriesPendingAndApprovedOnly) {
    const AdmissionCountCase& c = GetParam();
    AdmissionScreensHarness env;
    // Numbers the documents "ad-1", "ad-2" and so on. With one id for all, each would overwrite
    // the one before, and two enquiries would count as one.
    int n = 0;
    for (AdmissionStatus status : c.statuses)
        env.store(admissionScreensSample(QByteArray::number(++n).prepend("ad-").constData(), status));
    // Opened after the storing, so the page's first read already finds all of them.
    env.go(AdmissionPaths::dashboard);
    auto* dashboard = env.page<AdmissionDashboardScreen>();
    ASSERT_NE(dashboard, nullptr);
    EXPECT_EQ(dashboard->countOf("Enquiries"), QString::fromLatin1(c.enquiries));
    EXPECT_EQ(dashboard->countOf("Pending"), QString::fromLatin1(c.pending));
    EXPECT_EQ(dashboard->countOf("Approved"), QString::fromLatin1(c.approved));
}

// In "everyStatus" six admissions are stored but the counts add up to four: 2 enquiries, 1 pending
// and 1 approved, with the rejected and the cancelled one left out.
INSTANTIATE_TEST_SUITE_P(Cases, AdmissionDashboardCounts,
                         ::testing::Values(AdmissionCountCase{"rejectedAndCancelledOnly",
                                                              {AdmissionStatus::rejected, AdmissionStatus::cancelled,
                                                               AdmissionStatus::rejected},
                                                              "0",
                                                              "0",
                                                              "0"},
                                           AdmissionCountCase{"none", {}, "0", "0", "0"},
                                           AdmissionCountCase{"everyStatus",
                                                              {AdmissionStatus::enquiry, AdmissionStatus::enquiry,
                                                               AdmissionStatus::pending, AdmissionStatus::approved,
                                                               AdmissionStatus::rejected, AdmissionStatus::cancelled},
                                                              "2",
                                                              "1",
                                                              "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A failed read replaces the counts but leaves the action tiles working, so the user can still
// move on.
TEST(AdmissionDashboardScreen, ShowsAFailedListAsItsErrorAndItsTilesLeadOn) {
    AdmissionScreensHarness env;
    // A stored admission that cannot be read fails the whole list.
    DocumentMap broken = admissionToDocument(sampleAdmission("ad-bad"));
    broken.set("schoolId", "A");
    // A number where the first name should be text makes this one document unreadable.
    broken.set("firstName", 7);
    // Written through documents(), the database the repositories use, and so as the signed-in
    // user.
    ASSERT_TRUE(env.documents().collection(QStringLiteral("admissions")).doc("ad-bad").set(broken));
    env.go(AdmissionPaths::dashboard);
    auto* dashboard = env.page<AdmissionDashboardScreen>();
    ASSERT_NE(dashboard, nullptr);
    const QStringList shown = admissionShownTexts(*dashboard->overview());
    // Exactly one label, so no count stands beside the error.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Error: "))) << shown.first().toStdString();
    // An empty text and not "0": a list that could not be read must not look like a school without
    // enquiries.
    EXPECT_EQ(dashboard->countOf("Enquiries"), QString());

    // Creating an admission comes first and the list second, and the clicks below rely on that
    // order.
    const auto tiles = dashboard->findChildren<QWidget*>(QStringLiteral("admissionActionTile"));
    ASSERT_EQ(tiles.size(), 2);
    admissionScreensClick(*tiles[0]);
    EXPECT_EQ(env.location(), AdmissionPaths::create);
    // The first click left the dashboard, so the page and its tiles are looked up again instead of
    // using the old pointers.
    env.go(AdmissionPaths::dashboard);
    admissionScreensClick(
        *env.page<AdmissionDashboardScreen>()->findChildren<QWidget*>(QStringLiteral("admissionActionTile"))[1]);
    EXPECT_EQ(env.location(), AdmissionPaths::list);
}

// The tile titles expected for one role, in the order in which they stand.
struct AdmissionTilesCase {
    UserRole role;
    std::vector<const char*> shown;

    // The test library finds this by the argument's type and prints the role's name on a failure,
    // in place of the raw bytes of the struct.
    friend void PrintTo(const AdmissionTilesCase& c, std::ostream* os) { *os << userRoleString(c.role).toStdString(); }
};

class AdmissionDashboardTilesByRole : public ::testing::TestWithParam<AdmissionTilesCase> {};

// The dashboard offers a tile only where the route gate lets the role in, so that no tile leads to
// "/unauthorized".
TEST_P(AdmissionDashboardTilesByRole, ShowOnlyThePagesTheRoleMayOpen) {
    // The role is the only thing that differs between the cases; no admission is stored, as the
    // tiles do not need one.
    const AdmissionTilesCase& c = GetParam();
    AdmissionScreensHarness env(c.role);
    env.go(AdmissionPaths::dashboard);
    auto* dashboard = env.page<AdmissionDashboardScreen>();
    ASSERT_NE(dashboard, nullptr);
    QStringList titles;
    for (const PrimaryContainerTile* tile :
         dashboard->findChildren<PrimaryContainerTile*>(QStringLiteral("admissionActionTile")))
        titles << tile->title();
    QStringList expected;
    for (const char* title : c.shown)
        expected << QString::fromLatin1(title);
    // Compares the whole list, so an extra tile or a changed order fails as well as a missing one.
    EXPECT_EQ(titles, expected);
}

// The receptionist may see the admissions but not add one, so the first tile is gone. Without a
// name function, these cases are simply numbered.
INSTANTIATE_TEST_SUITE_P(Cases, AdmissionDashboardTilesByRole,
                         ::testing::Values(AdmissionTilesCase{UserRole::schoolAdmin,
                                                              {"New Admission / Enquiry", "View Admissions List"}},
                                           AdmissionTilesCase{UserRole::receptionist, {"View Admissions List"}}));

// Covers the empty list, the texts of a row with and without a name and number, and the way from a
// row to its details.
TEST(AdmissionListScreen, ShowsEachAdmissionAndOpensItsDetailsWithTheAdmission) {
    {
        // The block ends this harness before the next one opens its window.
        AdmissionScreensHarness empty;
        empty.go(AdmissionPaths::list);
        EXPECT_EQ(admissionShownTexts(*empty.page<AdmissionListScreen>()), QStringList{"No admissions found."});
    }
    AdmissionScreensHarness env;

    // Without a first name the title keeps the space before the last name, giving " Rao", and the
    // leading letter falls back to "U".
    Admission nameless = admissionScreensSample("ad-2", AdmissionStatus::pending, "");
    // With no admission number, the title shows the enquiry number in the brackets instead.
    nameless.admissionNumber.clear();
    nameless.enquiryNumber = QStringLiteral("ENQ-77");
    env.store(admissionScreensSample("ad-1", AdmissionStatus::rejected));
    env.store(nameless);
    env.go(AdmissionPaths::list);
    auto* list = env.page<AdmissionListScreen>();
    ASSERT_NE(list, nullptr);
    const auto rows = list->findChildren<ListTile*>(QStringLiteral("admissionRow"));
    ASSERT_EQ(rows.size(), 2);
    QStringList titles;
    QStringList subtitles;
    QStringList letters;
    for (const ListTile* row : rows) {
        titles << row->title();
        subtitles << row->subtitle();
        letters << row->leading()->accessibleName();
    }
    // Sorted because the test does not depend on the order of the rows. The space in " Rao
    // (ENQ-77)" puts it before "Asha Rao (ADM-1)".
    titles.sort();
    subtitles.sort();
    letters.sort();
    EXPECT_EQ(titles, (QStringList{" Rao (ENQ-77)", "Asha Rao (ADM-1)"}));
    EXPECT_EQ(subtitles, (QStringList{"Class: Class 3 | Status: Pending", "Class: Class 3 | Status: Rejected"}));
    EXPECT_EQ(letters, (QStringList{"A", "U"}));

    // Either admission may stand first, so the expected id is worked out from the title of the row
    // that is clicked.
    ListTile* first = rows[0];
    const QString id =
        first->title().startsWith(QStringLiteral("Asha")) ? QStringLiteral("ad-1") : QStringLiteral("ad-2");
    admissionScreensClick(*first->card());
    auto* details = env.page<AdmissionDetailsScreen>();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(env.location(), AdmissionPaths::details(id));
    // The screen holds the admission itself, handed over with the route, not just an id in its
    // path.
    EXPECT_EQ(details->admission().id, id);
    EXPECT_EQ(env.router().stack().size(), 2u) << "pushed over the list";
}

// Which workflow buttons the details offer, by the admission's status and the user's permission.
struct AdmissionButtonsCase {
    // The status is used both for the stored document and for the copy handed to the screen.
    AdmissionStatus status;
    UserRole role;
    // True expects all four workflow buttons, false expects none; there is no case with some of
    // them.
    bool offered;
};

class AdmissionDetailsButtons : public ::testing::TestWithParam<AdmissionButtonsCase> {};

TEST_P(AdmissionDetailsButtons, FollowStatusAndPermission) {
    const AdmissionButtonsCase& c = GetParam();
    AdmissionScreensHarness env(c.role);
    const Admission admission = admissionScreensSample("ad-1", c.status);
    env.store(admission);
    env.openDetails(admission);
    auto* details = env.page<AdmissionDetailsScreen>();
    ASSERT_NE(details, nullptr);
    // The name and status are checked for both roles, since a user who may not manage admissions
    // can still read them.
    const QStringList shown = admissionShownTexts(*details);
    EXPECT_TRUE(shown.contains(QStringLiteral("Name: Asha Rao")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Status: ") + admissionStatusLabel(c.status)));
    const QStringList all{"Verify Documents", "Confirm / Create Student", "Reject Admission", "Cancel Admission"};
    // Compares labels and order together; an empty list stands for a closed admission or a role
    // without the permission.
    EXPECT_EQ(details->stepLabels(), c.offered ? all : QStringList());
    // The document buttons show always.
    EXPECT_EQ(details->findChild<QWidget*>(QStringLiteral("admissionDocuments"))->findChildren<QPushButton*>().size(),
              6);
}

// Pairs five statuses with two roles, which makes ten cases, of which two offer buttons: enquiry
// and pending for the school admin.
std::vector<AdmissionButtonsCase> admissionButtonsCases() {
    std::vector<AdmissionButtonsCase> cases;
    for (AdmissionStatus status : {AdmissionStatus::enquiry, AdmissionStatus::pending, AdmissionStatus::approved,
                                   AdmissionStatus::rejected, AdmissionStatus::cancelled}) {
        // The other three statuses end the workflow, so even the admin gets no steps there.
        const bool open = status == AdmissionStatus::enquiry || status == AdmissionStatus::pending;
        cases.push_back({status, UserRole::schoolAdmin, open});
        // Sees the admissions, may not manage them.
        cases.push_back({status, UserRole::receptionist, false});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, AdmissionDetailsButtons, ::testing::ValuesIn(admissionButtonsCases()),
                         [](const auto& info) {
                             // Joins status and role, which is unique because each pair occurs
                             // once. The underscore is the one mark allowed in a test name.
                             return admissionStatusName(info.param.status).toStdString() + "_" +
                                    userRoleString(info.param.role).toStdString();
                         });

// Presses the same button twice, first with a failure and then with success, and follows the
// buttons, the message and the stored status through both.
TEST(AdmissionDetailsScreen, VerifyingKeepsTheScreenOpenWithItsButtonsHeldWhileItRuns) {
    AdmissionScreensHarness env;
    const Admission admission = admissionScreensSample("ad-1", AdmissionStatus::enquiry);
    env.store(admission);
    env.openDetails(admission);
    auto* details = env.page<AdmissionDetailsScreen>();
    ASSERT_NE(details, nullptr);
    // Gathers over both presses any button found enabled during a change, and has to be empty at
    // the end.
    QStringList enabledWhileRunning;
    // Runs inside the click, after the screen has started the change and before the repository
    // makes it. This is the one moment when the held buttons can be seen, as they are free again
    // once the click returns.
    env.admissions().whileChanging = [&] {
        for (const QString& label : details->stepLabels())
            if (details->stepButton(label)->isEnabled()) enabledWhileRunning << label;
    };

    // Used up by the first press, so the second one reaches the real repository without any reset.
    env.admissions().failNextChange = ServerFailure(QStringLiteral("The school is offline"));
    admissionScreensClick(*details->stepButton("Verify Documents"));
    EXPECT_EQ(env.snackMessage(), QStringLiteral("The school is offline"));
    EXPECT_EQ(env.page<AdmissionDetailsScreen>(), details) << "a failure keeps the screen open";
    EXPECT_TRUE(details->stepButton("Verify Documents")->isEnabled()) << "and the step can be pressed again";
    // The refusal came before the real repository was called, so the stored admission is still an
    // enquiry.
    EXPECT_EQ(env.storedAdmission("ad-1")->status, AdmissionStatus::enquiry);

    admissionScreensClick(*details->stepButton("Verify Documents"));
    EXPECT_EQ(env.snackMessage(), QStringLiteral("Documents marked verified (audit logged)"));
    // Verifying moves an enquiry to pending, while the screen goes on showing its own copy.
    EXPECT_EQ(env.storedAdmission("ad-1")->status, AdmissionStatus::pending);
    EXPECT_EQ(env.page<AdmissionDetailsScreen>(), details);
    EXPECT_TRUE(admissionShownTexts(*details).contains(QStringLiteral("Status: Enquiry")))
        << "the screen shows the admission as it was handed over";
    // One refused attempt and one that went through.
    EXPECT_EQ(env.admissions().changes, 2);
    EXPECT_TRUE(enabledWhileRunning.isEmpty()) << enabledWhileRunning.join(", ").toStdString();
    EXPECT_FALSE(details->isBusy());
}

// The approval asks where the student is enrolled: "Class 3" (the class applied for) has two sections,
// so the dialog opens on it and the section is chosen by name. The student shows in the list at once,
// in the class, section and year chosen, and its own form opens and saves it.
TEST(AdmissionDetailsScreen, ConfirmingAsksTheSectionOfTheNamedClassAndTheStudentListsAtOnce) {
    AdmissionScreensHarness env;
    const Admission admission = admissionScreensSample("ad-1", AdmissionStatus::pending);
    env.store(admission);
    // The list was read before the approval: it has to show the new student without a restart.
    const AsyncValue<std::vector<Student>> before = env.container().read(studentListProvider);
    // This read also puts the empty list into the container, so the later read can only show the
    // student if the approval refreshes it.
    ASSERT_TRUE(before.hasValue());
    EXPECT_TRUE(before.value().empty());
    env.openDetails(admission);
    auto* details = env.page<AdmissionDetailsScreen>();
    ASSERT_NE(details, nullptr);
    admissionScreensClick(*details->stepButton("Confirm / Create Student"));
    // The click has returned while the dialog is still open, so the test can go on to use it. It
    // is found as a child of the details screen.
    auto* dialog = details->findChild<AdmissionPlacementDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->classField()->currentText(), QStringLiteral("Class 3"));
    EXPECT_EQ(dialog->sectionField()->entries(), (QStringList{"A", "B"}));
    EXPECT_EQ(dialog->sectionField()->currentIndex(), -1) << "of two sections none is assumed";
    // The screen counts as busy from the moment the dialog opens, before any change is made.
    EXPECT_TRUE(details->isBusy());

    // Starts as false, so the check below also fails if the hook never runs.
    bool heldWhileRunning = false;
    env.admissions().whileChanging = [&] {
        heldWhileRunning = !details->stepButton("Confirm / Create Student")->isEnabled() &&
                           !details->stepButton("Reject Admission")->isEnabled();
    };
    // The first press has a class but no section. The dialog answers with an error under the field
    // and stays open for the second press.
    dialog->button(QStringLiteral("Create Student"))->click();
    drainEvents();
    EXPECT_EQ(dialog->sectionField()->errorText(), QStringLiteral("Section is required"));
    EXPECT_EQ(env.admissions().changes, 0) << "nothing is approved without a section";
    // Asserted, because the steps below need a section to have been chosen.
    ASSERT_TRUE(testing::pickChoiceShown(*dialog->sectionField(), QStringLiteral("B")));
    dialog->button(QStringLiteral("Create Student"))->click();
    drainEvents();
    EXPECT_TRUE(heldWhileRunning);
    EXPECT_EQ(env.snackMessage(), QStringLiteral("Confirmed \u2014 student record created"));
    EXPECT_EQ(env.location(), AdmissionPaths::list) << "the screen closes";
    EXPECT_EQ(env.storedAdmission("ad-1")->status, AdmissionStatus::approved);

    // Read from the same container as before the approval, where the list was empty.
    const AsyncValue<std::vector<Student>> students = env.container().read(studentListProvider);
    ASSERT_TRUE(students.hasValue());
    // One student from one approval, although "Create Student" was pressed twice.
    ASSERT_EQ(students.value().size(), 1u);
    const Student& student = students.value().front();
    EXPECT_EQ(student.firstName, QStringLiteral("Asha"));
    EXPECT_EQ(student.admissionNumber, QStringLiteral("ADM-1"));
    EXPECT_EQ(student.schoolId, QStringLiteral("A"));
    // The year is expected to be filled in too, though no step of this test picks one.
    EXPECT_EQ(student.academicYearId, QStringLiteral("ay-1"));
    EXPECT_EQ(student.classId, QStringLiteral("c-3"));
    // "B" of "Class 3" was stored by the harness as "s-3b"; "s-3a" here would mean that the choice
    // was ignored.
    EXPECT_EQ(student.sectionId, QStringLiteral("s-3b"));

    // Built directly and not through its route, but on the same container, so it loads the student
    // the approval has just stored.
    StudentFormScreen form(env.container(), student.id);
    form.resize(1000, 800);
    form.show();
    drainEvents(); // the record loads
    ASSERT_TRUE(form.loadedStudent().has_value());
    // value_or turns a missing value into an empty text, so the comparison fails cleanly where
    // reading an empty optional would not.
    EXPECT_EQ(form.academicYearId().value_or(QString()), QStringLiteral("ay-1"));
    EXPECT_EQ(form.classId().value_or(QString()), QStringLiteral("c-3"));
    EXPECT_EQ(form.sectionId().value_or(QString()), QStringLiteral("s-3b"));
}

// The admission names its place: "Class 4" has one section, so no dialog asks; a class applied for that
// names no class of the school opens the dialog with nothing chosen, and cancelling it approves nothing.
TEST(AdmissionDetailsScreen, ConfirmingPlacesInTheNamedClassesOnlySectionAndAsksWhenNoClassIsNamed) {
    AdmissionScreensHarness env;
    Admission named = admissionScreensSample("ad-4", AdmissionStatus::enquiry);
    // Blanks around the name and small letters must not matter: " class 4 " still finds "Class 4".
    named.classAppliedFor = QStringLiteral(" class 4 ");
    env.store(named);
    env.openDetails(named);
    admissionScreensClick(*env.page<AdmissionDetailsScreen>()->stepButton("Confirm / Create Student"));
    // One click was enough: had a dialog opened, the admission would still be an enquiry here.
    EXPECT_EQ(env.storedAdmission("ad-4")->status, AdmissionStatus::approved);
    // The student's document has the same id as its admission. It is read through service(), so
    // the signed-in role plays no part in the check.
    auto placed = env.service().collection(QStringLiteral("students")).doc(QStringLiteral("ad-4")).get();
    ASSERT_TRUE(placed && placed->exists());
    EXPECT_EQ(placed->get("classId").toText(), QStringLiteral("c-4"));
    EXPECT_EQ(placed->get("sectionId").toText(), QStringLiteral("s-4a"));

    Admission unnamed = admissionScreensSample("ad-n", AdmissionStatus::enquiry);
    // Neither "Class 3" nor "Class 4" matches, so the dialog has no class to start from.
    unnamed.classAppliedFor = QStringLiteral("Nursery");
    env.store(unnamed);
    env.openDetails(unnamed);
    auto* details = env.page<AdmissionDetailsScreen>();
    admissionScreensClick(*details->stepButton("Confirm / Create Student"));
    auto* dialog = details->findChild<AdmissionPlacementDialog*>();
    ASSERT_NE(dialog, nullptr);
    // Every class of the school is offered, with its name and not its id.
    EXPECT_EQ(dialog->classField()->entries(), (QStringList{"Class 3", "Class 4"}));
    EXPECT_EQ(dialog->classField()->currentIndex(), -1);
    // Pressing with nothing chosen reports the class first and leaves the dialog open.
    dialog->button(QStringLiteral("Create Student"))->click();
    drainEvents();
    EXPECT_EQ(dialog->classField()->errorText(), QStringLiteral("Class is required"));
    ASSERT_TRUE(testing::pickChoiceShown(*dialog->classField(), QStringLiteral("Class 4")));
    EXPECT_EQ(dialog->sectionField()->currentText(), QStringLiteral("A")) << "a class's only section is the one";
    // With the class and its section known the dialog has a full placement, so the cancel below
    // drops a choice that could have been approved.
    ASSERT_TRUE(dialog->placement().has_value());
    EXPECT_EQ(dialog->placement()->sectionId, QStringLiteral("s-4a"));
    // Closes the dialog as a cancel would. The screen has to give up its busy state by itself, as
    // no change follows to end it.
    dialog->reject();
    drainEvents();
    EXPECT_FALSE(details->isBusy());
    EXPECT_EQ(env.storedAdmission("ad-n")->status, AdmissionStatus::enquiry);
    // The details stay open, so the user can try again or choose another step.
    EXPECT_EQ(env.location(), AdmissionPaths::details(QStringLiteral("ad-n")));
}

// A details screen opened before another desk approved the admission: each of its steps is refused with
// the stored status, the admission stays approved with its one student, and the screen stays open.
TEST(AdmissionDetailsScreen, AStaleScreenCannotUndoAnotherDesksApproval) {
    // A new harness for each button, so every step meets an admission approved just once and a
    // message left by one button cannot pass for the next.
    for (const char* button :
         {"Verify Documents", "Confirm / Create Student", "Reject Admission", "Cancel Admission"}) {
        AdmissionScreensHarness env;
        Admission admission = admissionScreensSample("ad-1", AdmissionStatus::pending);
        // "Class 4" has one section, so the confirm button goes straight to the repository like
        // the other three, with no dialog between.
        admission.classAppliedFor = QStringLiteral("Class 4");
        env.store(admission);
        env.openDetails(admission);
        auto* details = env.page<AdmissionDetailsScreen>();
        // Plays the other desk by calling the repository directly. The screen was opened before
        // and still holds the pending copy, which is why its buttons are still offered.
        ASSERT_TRUE(env.admissions().approveAdmissionAndCreateStudent(admission, {"c-4", "s-4a"})) << button;
        admissionScreensClick(*details->stepButton(button));
        EXPECT_EQ(env.snackMessage(), QStringLiteral("Admission already approved")) << button;
        EXPECT_EQ(env.storedAdmission("ad-1")->status, AdmissionStatus::approved) << button;
        // For the confirm button this shows that a second approval adds no second student; for the
        // others, that the first student is kept.
        EXPECT_EQ(testing::idsOf(env.service().collection(QStringLiteral("students")).get()), QStringList({"ad-1"}))
            << button;
        EXPECT_EQ(env.location(), AdmissionPaths::details(QStringLiteral("ad-1"))) << button;
        EXPECT_FALSE(details->isBusy()) << button;
    }
}

// Rejecting and cancelling change the stored status and close the screen; a failed cancel keeps it open.
struct AdmissionClosingCase {
    const char* name;
    const char* button;
    // The status expected in the database after the button was pressed.
    AdmissionStatus stored;
};

class AdmissionClosingSteps : public ::testing::TestWithParam<AdmissionClosingCase> {};

// The admission starts as pending, a status that still offers both closing buttons.
TEST_P(AdmissionClosingSteps, StoreTheStatusAndClose) {
    const AdmissionClosingCase& c = GetParam();
    AdmissionScreensHarness env;
    const Admission admission = admissionScreensSample("ad-1", AdmissionStatus::pending);
    env.store(admission);
    env.openDetails(admission);
    admissionScreensClick(*env.page<AdmissionDetailsScreen>()->stepButton(c.button));
    // The details were pushed over the list, so closing them brings the list back.
    EXPECT_EQ(env.location(), AdmissionPaths::list);
    const std::optional<Admission> stored = env.storedAdmission("ad-1");
    // Asserted before the fields are read, as the lookup gives nothing when the admission is not
    // found.
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, c.stored);
    // The harness's clock stands still, so the time of the change can be compared exactly. The
    // time of creation must not move with it.
    EXPECT_EQ(stored->updatedAt.dateTime, env.clock.now());
    EXPECT_EQ(stored->createdAt, admission.createdAt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdmissionClosingSteps,
    ::testing::Values(AdmissionClosingCase{"reject", "Reject Admission", AdmissionStatus::rejected},
                      AdmissionClosingCase{"cancel", "Cancel Admission", AdmissionStatus::cancelled}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the closing steps: the same button, but the change is refused, so the screen
// has to stay and stay usable.
TEST(AdmissionDetailsScreen, AFailedCancelKeepsTheScreenOpen) {
    AdmissionScreensHarness env;
    const Admission admission = admissionScreensSample("ad-1", AdmissionStatus::enquiry);
    env.store(admission);
    env.openDetails(admission);
    auto* details = env.page<AdmissionDetailsScreen>();
    env.admissions().failNextChange = ServerFailure(QStringLiteral("Admission not found"));
    admissionScreensClick(*details->stepButton("Cancel Admission"));
    EXPECT_EQ(env.snackMessage(), QStringLiteral("Admission not found"));
    // The same pointer as before the press, so the screen was not closed and opened anew.
    EXPECT_EQ(env.page<AdmissionDetailsScreen>(), details);
    EXPECT_TRUE(details->stepButton("Cancel Admission")->isEnabled());
    // Read from the database, where the refused change never arrived.
    EXPECT_EQ(env.storedAdmission("ad-1")->status, AdmissionStatus::enquiry);
}

TEST(AdmissionDetailsScreen, DocumentButtonsLeadWhereTheirLabelsResolve) {
    AdmissionScreensHarness env;
    // Not stored, only handed to the screen: the details and their document buttons work from that
    // copy. It is approved, so these buttons do not depend on an open admission.
    const Admission admission = admissionScreensSample("ad-1", AdmissionStatus::approved);
    // Pairs a button's label with the page it leads to; an empty route stands for a button without
    // a page.
    const std::vector<std::pair<QString, QString>> expected{
        {"Student Photo", ""}, // no page: stays on the details and says so
        {"Aadhaar Upload", ""},
        {"Birth Certificate", "/dashboard/certificates"},
        {"Transfer Certificate", "/dashboard/certificates"},
        {"Previous Report Card", "/dashboard/academics/examination"},
        {"Medical Documents", "/dashboard/documents"},
    };
    for (const auto& [label, route] : expected) {
        // Opens the details afresh in each round, which also takes away the page pushed by the
        // round before and brings the stack back to two.
        env.openDetails(admission);
        auto* documents = env.page<AdmissionDetailsScreen>()->findChild<QWidget*>(QStringLiteral("admissionDocuments"));
        ASSERT_NE(documents, nullptr);
        QPushButton* pressed = nullptr;
        // Looks for the label within the button's text, so the text may hold more than the label.
        for (QPushButton* button : documents->findChildren<QPushButton*>())
            if (button->text().contains(label)) pressed = button;
        ASSERT_NE(pressed, nullptr) << label.toStdString();
        // Taken before the press, to show that a button without a page leaves the location alone.
        const QString before = env.location();
        admissionScreensClick(*pressed);
        EXPECT_EQ(env.location(), route.isEmpty() ? before : route) << label.toStdString();
        // Two pages are the list and the details; the third is the page the button opened.
        EXPECT_EQ(env.router().stack().size(), route.isEmpty() ? 2u : 3u) << "pushed over the details";
        // Compares two truth values: the notice must show for a button without a page and must not
        // show for one with a page. A notice left from an earlier round would fail here.
        EXPECT_EQ(env.snackMessage() == QStringLiteral("Not available in this program"), route.isEmpty())
            << label.toStdString();
    }
}

// Saves twice: first without a date of birth, which is refused, then with one, and compares the
// stored enquiry field by field.
TEST(AdmissionFormScreen, AsksTheDateOfBirthAndSavesTheEnquiryAsTyped) {
    AdmissionScreensHarness env;
    // The dashboard is opened first so that the form lies over it and has a page to return to when
    // it closes.
    env.go(AdmissionPaths::dashboard);
    env.router().push(AdmissionPaths::create);
    drainEvents();
    auto* form = env.page<AdmissionFormScreen>();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->dateOfBirth()->value().isValid()) << "no date of birth is assumed";
    EXPECT_EQ(form->gender()->comboBox()->currentText(), QStringLiteral("Male"));
    // The blanks are there on purpose: the name is stored with them, though a name made of blanks
    // alone is refused.
    form->field("First Name")->setText(QStringLiteral(" Kiran "));
    form->field("Class Applied For")->setText(QStringLiteral("Class 1"));
    form->field("Mobile")->setText(QStringLiteral("9876543210"));

    // Everything required but the date of birth is filled in, so that is what holds this save
    // back.
    admissionScreensClick(*form->saveButton());
    EXPECT_TRUE(form->dateOfBirthError()->isVisibleTo(form));
    EXPECT_EQ(form->dateOfBirthError()->text(), QStringLiteral("Date of Birth is required"));
    EXPECT_EQ(env.admissions().changes, 0) << "nothing is saved without a date of birth";
    EXPECT_EQ(env.page<AdmissionFormScreen>(), form);

    // 29 February 2020 is a real date in a leap year and has to come back unchanged.
    form->dateOfBirth()->setValue(QDateTime(QDate(2020, 2, 29), QTime(0, 0), Qt::LocalTime));
    form->gender()->comboBox()->setCurrentIndex(1);
    // Setting the index in code does not emit `activated`, which Qt sends for a user's choice, so
    // the test sends it itself.
    Q_EMIT form->gender()->comboBox()->activated(1);
    admissionScreensClick(*form->saveButton());
    EXPECT_EQ(env.location(), AdmissionPaths::dashboard) << "closed, back to the dashboard";
    const FailureOr<std::vector<Admission>> stored = env.stored();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    const Admission& saved = stored->front();
    EXPECT_EQ(saved.firstName, QStringLiteral(" Kiran ")) << "as typed";
    // The last name and the emergency contact were left alone: both are optional and are stored as
    // empty texts.
    EXPECT_EQ(saved.lastName, QString());
    EXPECT_EQ(saved.classAppliedFor, QStringLiteral("Class 1"));
    EXPECT_EQ(saved.dateOfBirth.dateTime, QDateTime(QDate(2020, 2, 29), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(saved.gender, QStringLiteral("Female"));
    EXPECT_EQ(saved.emergencyContact, QString());
    // No field was filled in for the session. 2026-27 is the school year in which the clock's 1
    // July 2026 falls.
    EXPECT_EQ(saved.academicSession, QStringLiteral("2026-27"));
    EXPECT_EQ(saved.status, AdmissionStatus::enquiry);
    EXPECT_EQ(saved.createdAt.dateTime, env.clock.now());
    // Just the prefixes are checked, so the test does not depend on how the rest of the numbers is
    // made.
    EXPECT_TRUE(saved.admissionNumber.startsWith(QStringLiteral("ADM-")));
    EXPECT_TRUE(saved.enquiryNumber.startsWith(QStringLiteral("ENQ-")));
}

// The enquiry form refuses an enquiry without the child's name, a mobile that is not 10 digits and a date
// of birth of today or later, with the message under the field, and saves nothing.
TEST(AdmissionFormScreen, RefusesNoNameABadMobileOrAFutureDateOfBirthUnderTheField) {
    const QDate today(2026, 7, 1); // the harness's clock
    // An empty error text means that the field must show no message. The dates are set around the
    // clock's day: 1 July 2026 is refused, 30 June 2026 is the latest one accepted.
    const struct {
        const char* name;
        const char* firstName;
        const char* mobile;
        QDate born;
        const char* nameError;
        const char* mobileError;
        const char* birthError;
    } cases[] = {
        {"letters", "Kiran", "abc", QDate(2019, 5, 1), "",
         "Mobile number must contain digits only (no letters or symbols)", ""},
        {"eight digits", "Kiran", "98765432", QDate(2019, 5, 1), "", "Mobile number must be exactly 10 digits", ""},
        {"no mobile", "Kiran", "", QDate(2019, 5, 1), "", "Mobile number is required", ""},
        {"born tomorrow", "Kiran", "9876543210", today.addDays(1), "", "", "Date of Birth cannot be in the future"},
        {"born today", "Kiran", "9876543210", today, "", "", "Date of Birth cannot be in the future"},
        {"no date of birth", "Kiran", "9876543210", QDate(), "", "", "Date of Birth is required"},
        {"both wrong", "Kiran", "12", today.addYears(1), "", "Mobile number must be exactly 10 digits",
         "Date of Birth cannot be in the future"},
        {"no child's name", "", "9876543210", QDate(2019, 5, 1), "First Name is required", "", ""},
        {"a name of blanks", "   ", "9876543210", QDate(2019, 5, 1), "First Name is required", "", ""},
        {"born yesterday", "Kiran", "9876543210", today.addDays(-1), "", "", ""},
    };
    // Each case starts with a new database and form, so a count of changes or a message belongs to
    // that case alone.
    for (const auto& c : cases) {
        AdmissionScreensHarness env;
        env.go(AdmissionPaths::dashboard);
        env.router().push(AdmissionPaths::create);
        drainEvents();
        auto* form = env.page<AdmissionFormScreen>();
        ASSERT_NE(form, nullptr) << c.name;
        form->field("First Name")->setText(QString::fromLatin1(c.firstName));
        form->field("Mobile")->setText(QString::fromLatin1(c.mobile));
        // An invalid date stands for "not picked" and is passed on as an empty date and time; the
        // others become the start of their day.
        form->dateOfBirth()->setValue(c.born.isValid() ? c.born.startOfDay() : QDateTime());
        admissionScreensClick(*form->saveButton());
        // A case with no expected error has to save. Of the cases above that is "born yesterday".
        const bool valid = QString::fromLatin1(c.nameError).isEmpty() && QString::fromLatin1(c.mobileError).isEmpty() &&
                           QString::fromLatin1(c.birthError).isEmpty();
        // A saved form has closed, so its fields are not read again and the loop goes on with the
        // next case.
        if (valid) {
            EXPECT_EQ(env.location(), AdmissionPaths::dashboard) << c.name;
            EXPECT_EQ(env.stored()->size(), 1u) << c.name;
            continue;
        }
        // All three fields are compared in each refused case, so "both wrong" has to show two
        // messages at once and the others just one.
        EXPECT_EQ(form->field("First Name")->errorText(), QString::fromLatin1(c.nameError)) << c.name;
        EXPECT_EQ(form->field("Mobile")->errorText(), QString::fromLatin1(c.mobileError)) << c.name;
        // A hidden label may still hold an old text, so a message that is not shown counts as
        // empty.
        EXPECT_EQ(form->dateOfBirthError()->isVisibleTo(form) ? form->dateOfBirthError()->text() : QString(),
                  QString::fromLatin1(c.birthError))
            << c.name;
        EXPECT_EQ(env.admissions().changes, 0) << c.name;
        EXPECT_EQ(env.page<AdmissionFormScreen>(), form) << c.name << ": the form stays";
    }
}

// The date of birth's message goes once a valid date is picked, without another press of Save.
TEST(AdmissionFormScreen, TheDateOfBirthMessageGoesWhenTheDateBecomesValid) {
    AdmissionScreensHarness env;
    env.go(AdmissionPaths::dashboard);
    env.router().push(AdmissionPaths::create);
    drainEvents();
    auto* form = env.page<AdmissionFormScreen>();
    ASSERT_NE(form, nullptr);
    form->field("First Name")->setText(QStringLiteral("Kiran"));
    form->field("Mobile")->setText(QStringLiteral("9876543210"));
    // The clock's own day, which the form refuses as a date of birth.
    form->dateOfBirth()->setValue(QDate(2026, 7, 1).startOfDay());
    admissionScreensClick(*form->saveButton());
    ASSERT_TRUE(form->dateOfBirthError()->isVisibleTo(form));
    // Ten years earlier and valid. The events are not drained before the next check, so the
    // message has to go as soon as the value is set.
    form->dateOfBirth()->setValue(QDate(2016, 7, 1).startOfDay());
    EXPECT_FALSE(form->dateOfBirthError()->isVisibleTo(form)) << "the stale message is cleared";
    EXPECT_EQ(env.admissions().changes, 0) << "nothing saved until Save";
}

// The input is valid, so the form lets it through and the failure comes from the repository, which
// is where a missing permission would be reported.
TEST(AdmissionFormScreen, AFailedSaveShowsItsMessageAndKeepsTheInput) {
    AdmissionScreensHarness env;
    env.go(AdmissionPaths::dashboard);
    env.router().push(AdmissionPaths::create);
    drainEvents();
    auto* form = env.page<AdmissionFormScreen>();
    ASSERT_NE(form, nullptr);
    form->field("First Name")->setText(QStringLiteral("Kiran"));
    form->field("Mobile")->setText(QStringLiteral("9000000002"));
    form->dateOfBirth()->setValue(QDateTime(QDate(2019, 6, 1), QTime(0, 0), Qt::LocalTime));
    // Empty until the hook runs, so the check below can tell a button that was held from a hook
    // that never ran.
    std::optional<bool> saveEnabledWhileSaving;
    env.admissions().whileChanging = [&] { saveEnabledWhileSaving = form->saveButton()->isEnabled(); };
    env.admissions().failNextChange = ServerFailure(QStringLiteral("Permission denied: admissionsManage"));

    admissionScreensClick(*form->saveButton());
    EXPECT_EQ(saveEnabledWhileSaving, std::optional<bool>(false));
    EXPECT_EQ(env.snackMessage(), QStringLiteral("Permission denied: admissionsManage"));
    EXPECT_EQ(env.page<AdmissionFormScreen>(), form) << "the form stays";
    // The typed values are still in the fields, so the user can press Save again without filling
    // in the form anew.
    EXPECT_EQ(form->field("First Name")->text(), QStringLiteral("Kiran"));
    EXPECT_EQ(form->field("Mobile")->text(), QStringLiteral("9000000002"));
    EXPECT_TRUE(form->dateOfBirth()->value().isValid());
    // Save was held during the change and has to be free again after the failure.
    EXPECT_TRUE(form->saveButton()->isEnabled());
    EXPECT_EQ(env.stored()->size(), 0u);

    // Pressed while the form still holds a complete enquiry, so a save hidden behind printing
    // would show in the count. The failure was used up by the save before and would not stop it.
    admissionScreensClick(*form->printButton());
    EXPECT_EQ(env.snackMessage(), QStringLiteral("Preparing document for desktop/web printing..."));
    EXPECT_EQ(env.stored()->size(), 0u) << "printing saves nothing";
}

} // namespace
} // namespace morvik::testing
