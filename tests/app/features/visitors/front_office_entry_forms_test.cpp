/*
 * Drives the visitor and helpdesk registers through their widgets and checks both what the user
 * sees and what is stored. Each row of entryFormCases runs on a memory and an SQLite backend: the
 * test opens the list, presses its add button, fills the dialog by field key and submits, once as
 * a role that may write and once as a teacher who may not. GateReturns presses the action on a
 * stored record twice, and the search test narrows a list by typed text. Records a page needs are
 * stored before its route is opened.
 */
#include "app/core/presentation/registers/register_entry_dialog.h"
#include "app/features/helpdesk/presentation/helpdesk_register_screens.h"
#include "app/features/staff/data/staff_dto.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/visitors/presentation/visitor_register_screens.h"

#include "front_office_screens_harness.h"
#include "support/school_classes.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

namespace morvik {
namespace {

using namespace morvik::testing;

// Belongs to the same school as the seeded people, so it is the role that gets the write refused
// and not the school.
const AppUser entryFormsTeacher{.uid = "teacher-a", .role = UserRole::teacher, .schoolId = QStringLiteral("A")};

// One register's entry form: where it is, what a good entry types, the bad text that one field refuses
// with its message, and the card the good entry makes.
struct EntryFormCase {
    const char* name;
    const char* route;
    const char* collection;
    // The role the application's rules let write the register.
    UserRole writer;
    // Field key and text. The first entry must be a required field, because the test looks there
    // for the "Required" message and, after a refused write, for the text that was kept.
    std::vector<std::pair<QString, QString>> typed;
    // Picked from the choices and picks: key and value.
    std::vector<std::pair<QString, QString>> picked;
    // Has to be one of the typed keys: the good text is put back by looking this key up there.
    QString badKey;
    QString badText;
    QString badMessage;
    // "%1" stands for the new record's id.
    QString card;
    // The stored field that holds the record's time.
    QString timeKey;
};

// One form on one backend, the unit the parameterized tests run on.
struct EntryFormRun {
    EntryFormCase form;
    BackendKind backend;

    friend void PrintTo(const EntryFormRun& run, std::ostream* out) {
        *out << run.form.name << " on " << run.backend.name;
    }
};

// Stores the one student and the one staff member that the pass forms pick from, under the ids st1
// and sf1 used in the cases. The class and section are stored too, because the student holds only
// their ids while the gate pass card shows their names: class-10 and sec-b become "10-B" in "Meena
// Iyer (10-B)".
void entryFormsSeedPeople(FrontOfficeEnvironment& env) {
    Student student;
    student.admissionNumber = QStringLiteral("ADM-7");
    student.firstName = QStringLiteral("Meena");
    student.lastName = QStringLiteral("Iyer");
    student.gender = QStringLiteral("Female");
    student.schoolId = QStringLiteral("A");
    student.classId = QStringLiteral("class-10");
    student.sectionId = QStringLiteral("sec-b");
    storeClass(env.service(), "A", "class-10", "10");
    storeSection(env.service(), "A", "class-10", "sec-b", "B");
    DocumentMap studentDocument = studentToDocument(student);
    env.store("students", "st1", studentDocument);
    Staff member;
    member.employeeId = QStringLiteral("E-1");
    member.firstName = QStringLiteral("Ravi");
    member.lastName = QStringLiteral("Rao");
    member.role = QStringLiteral("Accounts");
    DocumentMap staffDocument = staffToDocument(member);
    // Set on the document because the Staff value above carries no school. The signed-in users of
    // these tests belong to school A.
    staffDocument["schoolId"] = QStringLiteral("A");
    env.store("staff", "sf1", staffDocument);
}

// Looks the list up afresh on the current page, so callers need not hold a pointer across
// navigation or a rebuild. Null when the page has no register list.
RegisterListScreen* entryFormsList(FrontOfficeEnvironment& env) {
    return env.window->currentPage()->findChild<RegisterListScreen*>();
}

// Presses the list's add button and returns the dialog found under the page. Null when there is no
// list, no add button or no dialog, so callers assert on the result before using it.
RegisterEntryDialog* entryFormsOpen(FrontOfficeEnvironment& env) {
    RegisterListScreen* list = entryFormsList(env);
    if (!list || !list->addButton()) return nullptr;
    list->addButton()->click();
    drainEvents();
    return env.window->currentPage()->findChild<RegisterEntryDialog*>();
}

// Replaces what the field holds, which lets a test type bad text over good and then good over bad.
// A failed assertion leaves only this helper, not the test that called it.
void entryFormsType(RegisterEntryDialog& dialog, const QString& key, const QString& text) {
    MorvikTextField* field = dialog.textField(key);
    ASSERT_NE(field, nullptr) << key.toStdString();
    // A field has either a one-line or a multi-line editor. The one-line editor gets real key
    // presses, so it handles the text as it would a user's typing. An empty text presses no key
    // and leaves the field cleared, which is how the cases with empty bad text work.
    if (field->lineEdit()) {
        field->lineEdit()->clear();
        QTest::keyClicks(field->lineEdit(), text);
    } else {
        field->plainTextEdit()->setPlainText(text);
    }
}

// Fills in a complete good entry. Picked values are keys and not labels, for instance st1 for the
// student Meena Iyer.
void entryFormsFill(RegisterEntryDialog& dialog, const EntryFormCase& c) {
    for (const auto& [key, text] : c.typed)
        entryFormsType(dialog, key, text);
    for (const auto& [key, value] : c.picked) {
        AppDropdownField<QString>* choice = dialog.choiceField(key);
        // A choice field can be absent when its choices could not be loaded, so the form's own
        // error for that key is added to the message.
        ASSERT_NE(choice, nullptr) << key.toStdString() << ": " << dialog.errorOf(key).toStdString();
        choice->setValue(value);
    }
}

class FrontOfficeEntryForms : public ::testing::TestWithParam<EntryFormRun> {};

// Takes one dialog through three attempts: empty, with one bad field, and good. The collection is
// checked after both refusals, so the single record at the end can only come from the last
// attempt.
TEST_P(FrontOfficeEntryForms, RefuseBadInputThenListAGoodEntryWithItsTime) {
    const EntryFormCase& c = GetParam().form;
    skipWhereBackendCannotStart(GetParam().backend);
    FrontOfficeEnvironment env(AppUser{.uid = "writer-a", .role = c.writer, .schoolId = QStringLiteral("A")},
                               std::nullopt, {1000, 700}, GetParam().backend);
    entryFormsSeedPeople(env);
    env.go(c.route);
    RegisterEntryDialog* dialog = entryFormsOpen(env);
    ASSERT_NE(dialog, nullptr);

    // Nothing typed: every required field says so and nothing is written.
    dialog->saveButton()->click();
    drainEvents();
    EXPECT_EQ(dialog->errorOf(c.typed.front().first), "Required");
    EXPECT_TRUE(env.storedIds(c.collection).isEmpty());

    entryFormsFill(*dialog, c);
    // Everything else is already valid, so the message can only be due to this field. For the
    // visitor form, 98765 replaces the ten-digit number and is refused for its length.
    entryFormsType(*dialog, c.badKey, c.badText);
    dialog->saveButton()->click();
    drainEvents();
    EXPECT_EQ(dialog->errorOf(c.badKey), c.badMessage);
    EXPECT_TRUE(dialog->isVisible()) << "the form stays with what was typed";
    EXPECT_TRUE(env.storedIds(c.collection).isEmpty());

    // Puts back only the refused field. The others must still hold what was typed before the
    // refusal, or the submit below would fail.
    for (const auto& [key, text] : c.typed)
        if (key == c.badKey) entryFormsType(*dialog, key, text);
    // The dialog may be deleted once it closes and the events are drained. QPointer then turns
    // null, where the plain pointer would dangle.
    QPointer<RegisterEntryDialog> open = dialog;
    EXPECT_TRUE(dialog->submit());
    // No events are drained between the two calls, so this meets the dialog while it is still
    // there, as a quick double press would.
    EXPECT_FALSE(dialog->submit()) << "a second press writes nothing more";
    drainEvents();
    EXPECT_TRUE(open.isNull() || !open->isVisible());

    // The record's id is the clock's time in milliseconds. The clock has not been moved since the
    // save, so the same number can be worked out here, and a list of exactly this id also shows
    // that the second submit stored nothing.
    const QString id = QString::number(env.clock.now().toMSecsSinceEpoch());
    ASSERT_EQ(env.storedIds(c.collection), QStringList({id}));
    auto stored = env.service().collection(c.collection).doc(id).get();
    ASSERT_TRUE(stored);
    // The time comes from the environment's clock, which stands at 10:15, and the school from the
    // signed-in user. Neither is among the fields the test typed.
    EXPECT_EQ(stored->data().value(c.timeKey), DocumentValue(QStringLiteral("2026-06-01T10:15:00.000")));
    EXPECT_EQ(stored->data().value("schoolId"), DocumentValue(QStringLiteral("A")));
    // Only the complaint card shows the id. QString::arg warns when the text has no place marker,
    // so the other cards are used as they are.
    const QString card = c.card.contains("%1") ? c.card.arg(id) : c.card;
    EXPECT_EQ(shownCards(*entryFormsList(env)), QStringList({card})) << "listed at once";
}

// The refusal can come at two points, depending on the form: when the people to pick from are
// loaded, or when the finished entry is written. Both must leave the dialog open and the
// collection empty.
TEST_P(FrontOfficeEntryForms, ATeacherIsRefusedAndTheFormKeepsTheEntry) {
    const EntryFormCase& c = GetParam().form;
    skipWhereBackendCannotStart(GetParam().backend);
    FrontOfficeEnvironment env(entryFormsTeacher, std::nullopt, {1000, 700}, GetParam().backend);
    entryFormsSeedPeople(env);
    env.go(c.route);
    RegisterEntryDialog* dialog = entryFormsOpen(env);
    ASSERT_NE(dialog, nullptr);
    // The null choice field tells which way this form goes. Forms with nothing to pick go straight
    // on to the write.
    if (!c.picked.empty() && dialog->choiceField(c.picked.front().first) == nullptr) {
        // A teacher may not read the people a pass is picked from: the form says so and saves nothing.
        dialog->saveButton()->click();
        drainEvents();
        EXPECT_FALSE(dialog->errorOf(c.picked.front().first).isEmpty());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(env.storedIds(c.collection).isEmpty());
        return;
    }
    // The entry is the same one the permitted role saves, so the input cannot be the cause of the
    // failure.
    entryFormsFill(*dialog, c);
    EXPECT_FALSE(dialog->submit());
    drainEvents();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->failureText().isEmpty()) << "the write's error shows in the form";
    // The first field stands for the whole entry here: its text must survive the failed write so
    // that the user can try again.
    EXPECT_EQ(dialog->textField(c.typed.front().first)->text(), c.typed.front().second);
    EXPECT_TRUE(env.storedIds(c.collection).isEmpty());
}

// Where a field has a format, the bad text is too short, such as 900 for a ten-digit mobile
// number. Elsewhere it is empty, and the expected message is the one for a missing value. A card
// reads as its title, a slash and then its details. A new row needs a route, a collection and a
// role that may write to it, and its name must be unique because it becomes part of the test name.
const EntryFormCase entryFormCases[] = {
    {"visitor",
     "/dashboard/facilities/visitors/register",
     "visitor_entries",
     UserRole::receptionist,
     {{"name", "Asha"}, {"mobile", "9876543210"}, {"purpose", "Admission Enquiry"}, {"personToMeet", "Principal"}},
     {},
     "mobile",
     "98765",
     "Mobile number must be exactly 10 digits",
     "Asha - Admission Enquiry / Mobile: 9876543210 | To Meet: Principal | Status: In Campus",
     "entryTime"},
    {"gatepass",
     "/dashboard/facilities/visitors/gate-pass",
     "visitor_gatepasses",
     UserRole::receptionist,
     {{"reason", "Fever"},
      {"approvedBy", "Class Teacher"},
      {"guardianName", "Suresh"},
      {"guardianMobile", "9000000000"}},
     {{"student", "st1"}},
     "guardianMobile",
     "900",
     "Mobile number must be exactly 10 digits",
     "Meena Iyer (10-B) / Reason: Fever | Approved By: Class Teacher",
     "exitTime"},
    {"staffexit",
     "/dashboard/facilities/visitors/staff-exit",
     "visitor_staffexits",
     UserRole::receptionist,
     {{"purpose", "Bank Work"}, {"approvedBy", "Principal"}},
     {{"staff", "sf1"}},
     "purpose",
     "",
     "Required",
     "Ravi Rao (Accounts) / Purpose: Bank Work | Approved By: Principal",
     "exitTime"},
    {"complaint",
     "/dashboard/helpdesk/complaints",
     "helpdesk_complaints",
     UserRole::schoolAdmin,
     {{"category", "Transport"}, {"submittedBy", "Mrs. Das"}, {"title", "Bus late"}, {"description", "Late daily."}},
     {{"priority", "Medium"}},
     "title",
     "",
     "Required",
     "[CMP-%1] Bus late / By: Mrs. Das | Type: Transport | Status: Pending",
     "createdDate"},
    {"servicerequest",
     "/dashboard/helpdesk/service-requests",
     "helpdesk_service_requests",
     UserRole::schoolAdmin,
     {{"title", "Projector"}, {"category", "Electricity"}, {"description", "Room 102"}, {"submittedBy", "Mr. Jain"}},
     {},
     "category",
     "",
     "Required",
     "Projector / Category: Electricity | By: Mr. Jain | Status: Pending",
     "date"},
    {"suggestion",
     "/dashboard/helpdesk/suggestions",
     "helpdesk_suggestions",
     UserRole::schoolAdmin,
     {{"title", "More books"}, {"description", "Reference books"}, {"submittedBy", "Anu"}, {"department", "Library"}},
     {},
     "department",
     "",
     "Required",
     "More books / By: Anu | Dept: Library | Status: Pending",
     "date"},
};

// Pairs every form with both backends: 6 forms on 2 backends make 12 runs of each test.
std::vector<EntryFormRun> entryFormRuns() {
    std::vector<EntryFormRun> runs;
    for (const BackendKind& backend : {memoryBackend(), sqliteBackend()})
        for (const EntryFormCase& form : entryFormCases)
            runs.push_back({form, backend});
    return runs;
}

// Joins form and backend into names like visitor_ followed by the backend's name. GoogleTest
// accepts only letters, digits and underscores here, and no duplicates.
INSTANTIATE_TEST_SUITE_P(Registers, FrontOfficeEntryForms, ::testing::ValuesIn(entryFormRuns()), [](const auto& info) {
    return std::string(info.param.form.name) + "_" + info.param.backend.name;
});

// Marking a return: the first press sets the time and status, the second says so and changes nothing.
struct GateReturnCase {
    const char* route;
    const char* collection;
    // The document as it stands before the first press, without the field named by timeKey and
    // without a status.
    DocumentMap record;
    // Which field marks the end depends on the register: a visitor ends with exitTime, while a
    // pass already has its exitTime from leaving and ends with returnTime.
    const char* timeKey;
    const char* status;
    const char* done;
    const char* already;
};

class GateReturns : public ::testing::TestWithParam<GateReturnCase> {};

TEST_P(GateReturns, SetTheTimeOnceAndSayWhenAlreadyDone) {
    const GateReturnCase& c = GetParam();
    // Runs as the receptionist and stores a single record, so index 0 below can only mean that
    // record's card.
    FrontOfficeEnvironment env(frontOfficeReceptionist);
    env.store(c.collection, "r1", c.record);
    env.go(c.route);
    RegisterListScreen* list = entryFormsList(env);
    ASSERT_NE(list, nullptr);
    clickTrailing(*list, 0);
    EXPECT_EQ(env.snackMessage(), c.done);
    auto stored = env.service().collection(c.collection).doc("r1").get();
    ASSERT_TRUE(stored);
    // The seeded times are 09:00, so 10:15 can only have come from the press.
    EXPECT_EQ(stored->data().value(c.timeKey), DocumentValue(QStringLiteral("2026-06-01T10:15:00.000")));
    EXPECT_EQ(stored->data().value("status"), DocumentValue(QString::fromLatin1(c.status)));

    // Ten minutes on, a second write would store 10:25 and the comparison of the whole documents
    // below would show it.
    env.clock.advanceSeconds(600);
    // Found again because the first press changed the record and the page may have been rebuilt
    // since.
    list = entryFormsList(env);
    clickTrailing(*list, 0);
    EXPECT_EQ(env.snackMessage(), c.already);
    auto again = env.service().collection(c.collection).doc("r1").get();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->data(), stored->data()) << "nothing changed";
}

// All three records are of school A and start at 09:00. The expected messages name the person from
// the record, so the name in a record and in its two messages must change together.
INSTANTIATE_TEST_SUITE_P(Registers, GateReturns,
                         ::testing::Values(GateReturnCase{"/dashboard/facilities/visitors/gate-pass",
                                                          "visitor_gatepasses",
                                                          {{"schoolId", "A"},
                                                           {"studentName", "Meena"},
                                                           {"className", "10"},
                                                           {"section", "A"},
                                                           {"reason", "Fever"},
                                                           {"approvedBy", "Class Teacher"},
                                                           {"exitTime", "2026-06-01T09:00:00.000"},
                                                           {"guardianName", "Suresh"},
                                                           {"guardianMobile", "9000000000"}},
                                                          "returnTime",
                                                          "Returned",
                                                          "Return marked for Meena",
                                                          "Meena was already returned; nothing was changed."},
                                           GateReturnCase{"/dashboard/facilities/visitors/staff-exit",
                                                          "visitor_staffexits",
                                                          {{"schoolId", "A"},
                                                           {"staffName", "Mr. Rao"},
                                                           {"department", "Science"},
                                                           {"purpose", "Bank Work"},
                                                           {"exitTime", "2026-06-01T09:00:00.000"},
                                                           {"approvedBy", "Principal"}},
                                                          "returnTime",
                                                          "Returned",
                                                          "Return marked for Mr. Rao",
                                                          "Mr. Rao was already returned; nothing was changed."},
                                           GateReturnCase{"/dashboard/facilities/visitors/register",
                                                          "visitor_entries",
                                                          {{"schoolId", "A"},
                                                           {"name", "Asha"},
                                                           {"mobile", "9876543210"},
                                                           {"purpose", "Delivery"},
                                                           {"personToMeet", "Office"},
                                                           {"entryTime", "2026-06-01T09:00:00.000"}},
                                                          "exitTime",
                                                          "Exited",
                                                          "Exit marked for Asha",
                                                          "Asha has already exited; nothing was changed."}),
                         [](const auto& info) {
                             // Drops the underscores to make the test name, so visitor_gatepasses
                             // becomes visitorgatepasses. The names stay unique because each case
                             // uses a collection of its own.
                             return std::string(QString(info.param.collection).remove('_').toStdString());
                         });

// Typing keeps the cards holding the text in the fields the label names, the record's time among them.
TEST(FrontOfficeSearch, KeepsTheCardsHoldingTheTypedText) {
    FrontOfficeEnvironment env(frontOfficeReceptionist);
    // The mobile number and the person to meet are the same in both records, so only the name,
    // purpose and time can tell the cards apart.
    const auto visitor = [](const char* name, const char* purpose, const char* time) {
        return DocumentMap{{"schoolId", "A"},
                           {"name", name},
                           {"mobile", "9876543210"},
                           {"purpose", purpose},
                           {"personToMeet", "Principal"},
                           {"entryTime", time}};
    };
    env.store("visitor_entries", "1", visitor("Asha", "Delivery", "2026-05-30T09:00:00.000"));
    env.store("visitor_entries", "2", visitor("Bala", "Admission", "2026-06-01T09:00:00.000"));
    env.go("/dashboard/facilities/visitors/register");
    RegisterListScreen* list = entryFormsList(env);
    ASSERT_NE(list, nullptr);
    // The searches run in turn on one list. "asha" and "admission" are lower case to show that
    // case does not matter, and 2026-06-01 leaves out Asha, whose entry is from 30 May. The empty
    // search comes last, when the list is still narrowed, so both cards have to come back.
    const struct {
        const char* typed;
        QStringList titles;
    } searches[] = {{"asha", {"Asha - Delivery"}},
                    {"admission", {"Bala - Admission"}},
                    {"2026-06-01", {"Bala - Admission"}},
                    {"", {"Asha - Delivery", "Bala - Admission"}}};
    for (const auto& search : searches) {
        // Cleared first, since key presses add to what is there. For the empty search this is the
        // only change the field sees.
        list->searchField()->lineEdit()->clear();
        QTest::keyClicks(list->searchField()->lineEdit(), search.typed);
        drainEvents();
        EXPECT_EQ(shownTitles(*list), search.titles) << search.typed;
    }
}

} // namespace
} // namespace morvik
