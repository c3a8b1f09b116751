/*
 * Drives the forms that create or edit schools, academic years, classes, sections and subjects
 * through their routes, and checks both what a form shows and what is stored afterwards. A test
 * first puts the records it needs, then opens a route as some user, fills in fields by their label
 * and presses Save. The result is read back through storedIds and storedData, so a form that
 * merely looks right does not pass. One parameterised suite holds the name rule the forms share,
 * the StructureForms tests take the rules of single forms, and SchoolProvisioning adds helpers for
 * the new-school form, whose save ends in a dialog.
 */
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/session/core_collections.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/features/tenant_console/data/tenant_console_collections.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/widgets/class_section_choice.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/school_structure/presentation/widgets/structure_choice_fields.h"
#include "app/features/school_structure/presentation/widgets/provisioned_school_dialog.h"

#include "structure_screen_test_support.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QPushButton>

namespace morvik::testing {
namespace {

// A field's label and what goes into it: typed if the form has a text field of that label,
// otherwise picked by that text from a choice. The pointers are to string literals here, so
// entries can be copied freely.
struct Entry {
    const char* label;
    const char* text;
};

// One form for a new record: what it needs filled in or chosen besides its name, and where its records go.
struct RequiredCase {
    const char* location;
    const char* nameLabel;
    std::vector<Entry> others;
    QString collection;
    // True for a form that trims the name before checking it, so that three spaces count as empty.
    // The test then ends after the second refusal instead of looking for a new record.
    bool spacesRefused;

    // GoogleTest finds this by argument-dependent lookup and prints the route of a failing
    // parameter; without it the struct would be shown as raw bytes.
    friend void PrintTo(const RequiredCase& c, std::ostream* os) { *os << c.location; }
};

// Joins the parameter to the shared screen fixture, so that GetParam can be used beside open, type
// and press.
class StructureFormRequired : public StructureScreensTest, public ::testing::WithParamInterface<RequiredCase> {};

// An empty name is refused by every form; a name of spaces only by the school form, which trims.
TEST_P(StructureFormRequired, EmptyIsRefusedAndSpacesPassWhereTheFormDoesNotTrim) {
    // A fatal check, so that a fixture that is not ready ends the test here rather than failing
    // again at each later step.
    ASSERT_TRUE(initialized);
    const RequiredCase& c = GetParam();
    // Its days lie years back, clear of a new year's, which starts today: a year over another's is refused.
    putYear(QStringLiteral("y1"), schoolOne, QStringLiteral("2026-27"), 2020);
    putClass(QStringLiteral("c1"), schoolOne, QStringLiteral("Class I"));
    // Taken after the records above are put, so it already holds y1 in the academic year case and
    // c1 in the section case's parent collection stays apart from it. Later checks compare against
    // this list, not against an empty collection.
    const QStringList before = storedIds(c.collection);
    open(QString::fromLatin1(c.location), adminEmail, accountPassword);
    auto* form = page<StructureFormScreen>();
    ASSERT_NE(form, nullptr);
    // Fills in what the form needs besides its name, so that the name is the one reason left for a
    // refusal. textField gives null for a label that belongs to a choice: "School Code" is typed,
    // while "Academic Year" falls through to choiceField and is picked by its text.
    for (const Entry& entry : c.others) {
        const QString label = QString::fromLatin1(entry.label);
        if (MorvikTextField* field = form->textField(label))
            type(*field, QString::fromLatin1(entry.text));
        else
            ASSERT_TRUE(choose(*choiceField(*form, label), QString::fromLatin1(entry.text))) << entry.label;
    }
    MorvikTextField* name = form->textField(QString::fromLatin1(c.nameLabel));
    ASSERT_NE(name, nullptr);

    // The first press leaves the name untouched; the second, below, has three spaces in it. Both
    // go through the same form, so the refusal must also leave it usable.
    press(*form->saveButton());
    EXPECT_EQ(name->errorText(), QStringLiteral("Required"));
    EXPECT_EQ(storedIds(c.collection), before);

    type(*name, QStringLiteral("   "));
    press(*form->saveButton());
    // The trimming form sees an empty string again and stays open, so there is no new record to
    // look for and the test returns.
    if (c.spacesRefused) {
        EXPECT_EQ(name->errorText(), QStringLiteral("Required"));
        EXPECT_EQ(storedIds(c.collection), before);
        return;
    }
    EXPECT_NE(location(), QString::fromLatin1(c.location)) << "saved, the form has closed";
    // The form does not hand back the new id, so the new record is the one whose id is missing
    // from before. The size check has to come first: with no new id the loop would compare nothing
    // and the test would pass.
    const QStringList after = storedIds(c.collection);
    ASSERT_EQ(after.size(), before.size() + 1) << snackMessage().toStdString();
    for (const QString& id : after) {
        if (before.contains(id)) continue;
        EXPECT_EQ(storedData(c.collection, id)->value("name"), DocumentValue(QStringLiteral("   ")))
            << "saved as typed";
    }
}

// One row for each form. The labels must match the form's texts exactly, and "2026-27" and "Class
// I" must match the names the test puts, since choices are picked by name. The academic year row
// needs no further entries because its dates come filled in.
INSTANTIATE_TEST_SUITE_P(
    Forms, StructureFormRequired,
    ::testing::Values(
        RequiredCase{
            "/dashboard/structure/schools/new", "School Name", {{"School Code", "NEW"}}, collections::schools, true},
        RequiredCase{
            "/dashboard/structure/academic-years/new", "Name (e.g. 2025-2026)", {}, collections::academicYears, false},
        RequiredCase{"/dashboard/structure/classes/new",
                     "Name (e.g. Class 1)",
                     {{"Academic Year", "2026-27"}},
                     collections::classes,
                     false},
        RequiredCase{
            "/dashboard/structure/sections/new", "Name (e.g. A)", {{"Class", "Class I"}}, collections::sections, false},
        RequiredCase{"/dashboard/structure/subjects/new",
                     "Subject Name",
                     {{"Subject Code", "M"}},
                     collections::subjects,
                     false}));

using StructureForms = StructureScreensTest;

// References are chosen by name: a new class starts in the academic year of today, a new section with no
// class; "School" is the school in effect, by name, and cannot be changed.
TEST_F(StructureForms, DefaultsOfTheClassAndSectionForms) {
    ASSERT_TRUE(initialized);
    putYear(QStringLiteral("y1"), schoolOne, QStringLiteral("2026-27"), 2026);
    putYear(QStringLiteral("y2"), schoolOne, QStringLiteral("2027-28"), 2027);
    // Covers the same days as y1 but belongs to the other school, so it would appear among the
    // entries below if the choice were not limited to the school in effect.
    putYear(QStringLiteral("y3"), schoolTwo, QStringLiteral("2026-27 of two"), 2026);
    putClass(QStringLiteral("c1"), schoolOne, QStringLiteral("Class I"));
    open(QStringLiteral("/dashboard/structure/classes/new"), adminEmail, accountPassword);
    auto* classes = page<ClassFormScreen>();
    ASSERT_NE(classes, nullptr);
    EXPECT_EQ(classes->academicYearField()->entries(), (QStringList{"2027-28", "2026-27"})) << "newest first";
    // The field holds the record's id and shows its name, so "y1" here and "2026-27" on the next
    // line are the same choice. y2 heads the entries but lies ahead of today, which is why the
    // default cannot simply be the first entry.
    EXPECT_EQ(classes->academicYearField()->value(), QStringLiteral("y1")) << "the year of 1 June 2026";
    EXPECT_EQ(classes->academicYearField()->currentText(), QStringLiteral("2026-27"));
    EXPECT_EQ(classes->textField(QStringLiteral("Display Order"))->text(), QStringLiteral("1"));
    DropdownFieldBase* school = choiceField(*classes, QStringLiteral("School"));
    ASSERT_NE(school, nullptr);
    EXPECT_EQ(school->entries(), QStringList{"One School"});
    EXPECT_EQ(school->currentText(), QStringLiteral("One School"));
    // The school is shown so that the administrator can see where the class goes, but a disabled
    // box keeps it at the one entry.
    EXPECT_FALSE(school->comboBox()->isEnabled());
    EXPECT_TRUE(classes->switchField(QStringLiteral("Active"))->isChecked());

    // Digits only: a letter is refused with its message, not dropped; an emptied order is "Required".
    MorvikTextField* order = classes->textField(QStringLiteral("Display Order"));
    // Dropping the letter would turn 4a2 into 42 and save a number that nobody typed, so the text
    // has to stay in the field until the user corrects it.
    type(*order, QStringLiteral("4a2"));
    EXPECT_EQ(order->text(), QStringLiteral("4a2"));
    // The name is still empty at this press, so the unchanged location alone would not tell what
    // stopped the save; the message on the order field does.
    press(*classes->saveButton());
    EXPECT_EQ(order->errorText(), QStringLiteral("Display Order must contain digits only (no letters or symbols)"));
    EXPECT_EQ(location(), QStringLiteral("/dashboard/structure/classes/new")) << "not saved";
    type(*order, QString());
    press(*classes->saveButton());
    EXPECT_EQ(order->errorText(), QStringLiteral("Required"));

    // open has signed the administrator in; go changes the route within that session, so the class
    // put above is still there to be chosen.
    go(QStringLiteral("/dashboard/structure/sections/new"));
    auto* sections = page<SectionFormScreen>();
    EXPECT_EQ(sections->classField()->entries(), QStringList{"Class I"});
    // Unlike the year of a class, the class of a section is not chosen in advance, even when there
    // is just one. A section with a name alone is therefore refused on its class field.
    EXPECT_EQ(sections->classField()->value(), std::nullopt);
    type(*sections->textField(QStringLiteral("Name (e.g. A)")), QStringLiteral("A"));
    press(*sections->saveButton());
    EXPECT_EQ(sections->classField()->errorText(), QStringLiteral("Required"));
    EXPECT_TRUE(storedIds(collections::sections).isEmpty());
}

// The default dates are counted from the fixture's clock with its time of day: opened on 1 June
// 2027 at 10:00, the form ends on 31 May 2028 at 10:00, one day short of the same date. A picked
// day replaces the whole value and has midnight as its time.
TEST_F(StructureForms, ANewAcademicYearRunsAYearFromWhenTheFormOpenedAndPickedDaysReplaceItsDates) {
    ASSERT_TRUE(initialized);
    // The clock has to be set before open, because the dates are counted from the moment the form
    // opens and not from the save.
    clock->set(QDateTime(QDate(2027, 6, 1), QTime(10, 0)));
    open(QStringLiteral("/dashboard/structure/academic-years/new"), adminEmail, accountPassword);
    auto* form = page<AcademicYearFormScreen>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->startRow()->value(), QDateTime(QDate(2027, 6, 1), QTime(10, 0)));
    EXPECT_EQ(form->endRow()->value(), QDateTime(QDate(2028, 5, 31), QTime(10, 0)));
    EXPECT_EQ(form->endRow()->shownText(), QStringLiteral("2028-05-31"));

    // Selecting a day in the calendar is not yet a choice. After reject the row must still hold 1
    // June, although 1 July was selected in the dialog.
    DatePickerDialog* cancelled = form->startRow()->openPicker();
    cancelled->calendar()->setSelectedDate(QDate(2027, 7, 1));
    cancelled->reject();
    // Gives work queued by the closing dialog its turn, so that a late change of the value would
    // be seen by the next check.
    drainEvents();
    EXPECT_EQ(form->startRow()->value(), QDateTime(QDate(2027, 6, 1), QTime(10, 0)));

    DatePickerDialog* picked = form->endRow()->openPicker();
    // The picker's range is fixed and does not begin at the start date. That is what allows 31
    // March 2027 to be picked below as the end of a year that starts on 1 June 2027.
    EXPECT_EQ(picked->calendar()->minimumDate(), QDate(2000, 1, 1));
    EXPECT_EQ(picked->calendar()->maximumDate(), QDate(2100, 1, 1));
    picked->calendar()->setSelectedDate(QDate(2027, 3, 31));
    picked->accept();
    drainEvents();
    // The 10:00 of the default is gone: a picked day does not keep the time of the value it
    // replaces.
    EXPECT_EQ(form->endRow()->value(), QDateTime(QDate(2027, 3, 31), QTime(0, 0)));

    // An end before the start is saved as it stands.
    type(*form->textField(QStringLiteral("Name (e.g. 2025-2026)")), QStringLiteral("2027-28"));
    press(*form->saveButton());
    const QStringList years = storedIds(collections::academicYears);
    ASSERT_EQ(years.size(), 1);
    EXPECT_EQ(storedData(collections::academicYears, years.front())->value("endDate"),
              DocumentValue(Timestamp::fromDateTime(QDateTime(QDate(2027, 3, 31), QTime(0, 0)))));
}

// Save waits for the record, stays off after a failed load, and an edit updates the record it loaded.
TEST_F(StructureForms, EditModeSavesOnlyTheLoadedRecord) {
    ASSERT_TRUE(initialized);
    putYear(QStringLiteral("y1"), schoolOne, QStringLiteral("2026-27"), 2026);
    // Display order 3 differs from the 1 that a new class starts with, so reading 3 in the form
    // shows that it came from the record and not from the defaults.
    putClass(QStringLiteral("c1"), schoolOne, QStringLiteral("Class I"), 3);
    putClass(QStringLiteral("c2"), schoolTwo, QStringLiteral("Class of two"));
    open(QStringLiteral("/dashboard/home"), adminEmail, accountPassword);
    // Calls the router itself and leaves the queued events alone until drainEvents below. In that
    // gap the form exists without its record, which is when Save has to be off.
    router().go(QStringLiteral("/dashboard/structure/classes/c1"));
    auto* form = page<ClassFormScreen>();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->saveButton()->isEnabled()) << "nothing to save before the record has loaded";
    drainEvents();
    ASSERT_TRUE(form->saveButton()->isEnabled());
    EXPECT_EQ(form->textField(QStringLiteral("Name (e.g. Class 1)"))->text(), QStringLiteral("Class I"));
    EXPECT_EQ(form->textField(QStringLiteral("Display Order"))->text(), QStringLiteral("3"));
    // A class choice open on another screen follows the save.
    ConsumerScope elsewhere(*container);
    ClassSectionChoice choice;
    // Bound before the save, so the choice has already read "Class I"; it can show "Class One"
    // afterwards only if the save makes it read the classes again.
    bindClassSectionChoice(elsewhere, choice);
    EXPECT_EQ(choice.classField()->entries(), QStringList{"Class I"});
    type(*form->textField(QStringLiteral("Name (e.g. Class 1)")), QStringLiteral("Class One"));
    press(*form->saveButton());
    EXPECT_EQ(storedData(collections::classes, QStringLiteral("c1"))->value("name"),
              DocumentValue(QStringLiteral("Class One")));
    EXPECT_EQ(choice.classField()->entries(), QStringList{"Class One"});
    // Still c1 and c2: an edit that wrote a new record instead of updating c1 would make three.
    EXPECT_EQ(storedIds(collections::classes).size(), 2);
    EXPECT_EQ(location(), QStringLiteral("/dashboard/structure/classes"));

    // A class of another school or none at all cannot be read, and nothing can be saved from the defaults.
    go(QStringLiteral("/dashboard/structure/classes/c2"));
    EXPECT_FALSE(page<ClassFormScreen>()->saveButton()->isEnabled());
    EXPECT_FALSE(snackMessage().isEmpty());
    go(QStringLiteral("/dashboard/structure/classes/missing"));
    form = page<ClassFormScreen>();
    EXPECT_EQ(snackMessage(), QStringLiteral("Not found"));
    EXPECT_FALSE(form->saveButton()->isEnabled());
    // With a name typed, the form would have enough for a new class. The click does nothing
    // because Qt ignores click on a disabled button, so the count stays at two and no class made
    // of defaults appears.
    type(*form->textField(QStringLiteral("Name (e.g. Class 1)")), QStringLiteral("Copy"));
    form->saveButton()->click();
    drainEvents();
    EXPECT_EQ(storedIds(collections::classes).size(), 2);
}

// Outside a school the platform operator chooses the school by name; nothing is saved without one.
TEST_F(StructureForms, WithoutASchoolInEffectTheSchoolIsChosenByName) {
    ASSERT_TRUE(initialized);
    // open without an account runs as the platform operator, who is in no school. The field that
    // is fixed for an administrator is therefore a real choice here.
    open(QStringLiteral("/dashboard/structure/subjects/new"));
    auto* form = page<SubjectFormScreen>();
    ASSERT_NE(form, nullptr);
    DropdownFieldBase* school = choiceField(*form, QStringLiteral("School"));
    ASSERT_NE(school, nullptr);
    EXPECT_EQ(school->entries(), (QStringList{"One School", "Two School"})) << "newest first";
    // An index of -1 means that nothing is chosen. Starting on the first entry instead would put a
    // subject into One School without anyone having said so.
    EXPECT_EQ(school->currentIndex(), -1);
    type(*form->textField(QStringLiteral("Subject Name")), QStringLiteral("Maths"));
    type(*form->textField(QStringLiteral("Subject Code")), QStringLiteral("M"));
    press(*form->saveButton());
    EXPECT_EQ(school->errorText(), QStringLiteral("Required"));
    EXPECT_TRUE(storedIds(collections::subjects).isEmpty());
    ASSERT_TRUE(choose(*school, QStringLiteral("Two School")));
    press(*form->saveButton());
    const QStringList subjects = storedIds(collections::subjects);
    ASSERT_EQ(subjects.size(), 1);
    // The school is picked by its name, but the record refers to it by id.
    EXPECT_EQ(storedData(collections::subjects, subjects.front())->value("schoolId"), DocumentValue(schoolTwo));
}

// The clicks follow each other with no drainEvents between them, so the later ones arrive before
// the test has let the first save's queued work run. A form that started a save on each press
// would send the same class several times.
TEST_F(StructureForms, ADoubleClickOnSaveCreatesOneClass) {
    ASSERT_TRUE(initialized);
    putYear(QStringLiteral("y1"), schoolOne, QStringLiteral("2026-27"), 2026);
    open(QStringLiteral("/dashboard/structure/classes/new"), adminEmail, accountPassword);
    auto* form = page<ClassFormScreen>();
    ASSERT_NE(form, nullptr);
    type(*form->textField(QStringLiteral("Name (e.g. Class 1)")), QStringLiteral("Class I"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    QTest::mouseDClick(form->saveButton(), Qt::LeftButton);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(storedIds(collections::classes).size(), 1);
}

// A name the parent already holds (a class of the year, a section of the class, a subject of the school)
// and a year over another's days are refused on save with the reason; the form stays, nothing is stored.
TEST_F(StructureForms, TheSameNameTwiceOrAnOverlappingYearIsRefusedOnSave) {
    // The class is typed as "class i" against the stored "Class I", so the comparison ignores
    // case, while the message repeats the name as typed. The year differs by name, "2026-2027"
    // against "2026-27", and clashes by its days alone: its default start is today, which lies
    // inside y1.
    const struct {
        const char* name;
        const char* location;
        std::vector<Entry> entries;
        QString collection;
        const char* message;
    } cases[] = {
        {"a second class of the year",
         "/dashboard/structure/classes/new",
         {{"Name (e.g. Class 1)", "class i"}, {"Academic Year", "2026-27"}},
         collections::classes,
         "class i already exists in this academic year"},
        {"a second section of the class",
         "/dashboard/structure/sections/new",
         {{"Name (e.g. A)", "A"}, {"Class", "Class I"}},
         collections::sections,
         "Section A already exists in this class"},
        {"a year over the stored one's days",
         "/dashboard/structure/academic-years/new",
         {{"Name (e.g. 2025-2026)", "2026-2027"}},
         collections::academicYears,
         "These dates overlap academic year 2026-27"},
    };
    ASSERT_TRUE(initialized);
    putYear(QStringLiteral("y1"), schoolOne, QStringLiteral("2026-27"), 2026);
    putClass(QStringLiteral("c1"), schoolOne, QStringLiteral("Class I"));
    ASSERT_TRUE(inspector.collection(collections::sections)
                    .doc(QStringLiteral("s1"))
                    .set({{"schoolId", schoolOne}, {"classId", "c1"}, {"name", "A"}, {"active", true}}));
    // open signs the administrator in, which is needed for the first case alone; the later ones
    // move on with go in the same session.
    bool signedIn = false;
    for (const auto& c : cases) {
        // Taken anew in each pass, since each case looks at another collection.
        const QStringList before = storedIds(c.collection);
        if (signedIn)
            go(QString::fromLatin1(c.location));
        else
            open(QString::fromLatin1(c.location), adminEmail, accountPassword);
        signedIn = true;
        auto* form = page<StructureFormScreen>();
        ASSERT_NE(form, nullptr) << c.name;
        for (const Entry& entry : c.entries) {
            const QString label = QString::fromLatin1(entry.label);
            if (MorvikTextField* field = form->textField(label))
                type(*field, QString::fromLatin1(entry.text));
            else
                ASSERT_TRUE(choose(*choiceField(*form, label), QString::fromLatin1(entry.text))) << c.name;
        }
        press(*form->saveButton());
        EXPECT_EQ(snackMessage(), QString::fromLatin1(c.message)) << c.name;
        // Compares the pointer, not just the kind of form: one built anew after the refusal would
        // have lost what was typed.
        EXPECT_EQ(page<StructureFormScreen>(), form) << c.name << ": the form stays";
        EXPECT_EQ(storedIds(c.collection), before) << c.name;
    }
}

// A save the server cannot receive keeps the form as typed, says that nothing was saved, and can be tried
// again.
TEST_F(StructureForms, ASaveTheServerCannotReceiveKeepsTheFormAndSaysNothingWasSaved) {
    ASSERT_TRUE(initialized);
    // A year that covers today lets the class form start with its year chosen, so the name is all
    // that has to be typed.
    putYear(QStringLiteral("y1"), schoolOne, QStringLiteral("2026-27"), 2026);
    open(QStringLiteral("/dashboard/structure/classes/new"), adminEmail, accountPassword);
    auto* form = page<ClassFormScreen>();
    ASSERT_NE(form, nullptr);
    MorvikTextField& name = *form->textField(QStringLiteral("Name (e.g. Class 1)"));
    type(name, QStringLiteral("Class I"));
    // Set up after the form has opened, since a read made while opening could otherwise use up the
    // failure. With a count of 1 the first save fails and the second one goes through.
    backend->failNextOperations(
        1, QStringLiteral("unavailable"),
        QStringLiteral("The document server cannot be reached: connection to server at 127.0.0.1 failed"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    drainEvents();

    // The user gets this sentence and not the backend's own text, which speaks of a connection.
    EXPECT_EQ(snackMessage(), QStringLiteral("The server cannot be reached; nothing was saved. Try again."));
    // Fatal because name refers to a field of this form: if the form had been replaced, the next
    // line could read a field that is gone.
    ASSERT_EQ(page<ClassFormScreen>(), form);
    EXPECT_EQ(name.text(), QStringLiteral("Class I"));
    EXPECT_TRUE(form->saveButton()->isEnabled());
    EXPECT_TRUE(storedIds(collections::classes).isEmpty());

    // Nothing is typed again before the second press, so the stored class comes from what the form
    // kept.
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(storedIds(collections::classes).size(), 1);
}

// The school form in edit mode: the code cannot be changed and is saved back as stored, the rest as typed.
TEST_F(StructureForms, EditingASchoolKeepsItsCode) {
    ASSERT_TRUE(initialized);
    open(QStringLiteral("/dashboard/schools/s1"));
    auto* form = page<SchoolFormScreen>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->saveButton()->text(), QStringLiteral("Save changes"));
    // A stored school has the Active switch; the form for a new one does not, as fillNewSchool
    // checks.
    ASSERT_NE(form->switchField(QStringLiteral("Active")), nullptr);
    MorvikTextField* code = form->textField(QStringLiteral("School Code"));
    EXPECT_EQ(code->text(), QStringLiteral("ONE"));
    EXPECT_TRUE(code->lineEdit()->isReadOnly());
    // Read-only holds off the keyboard but not a call from code. With "TWO" in the field, a stored
    // "ONE" shows that the save does not take the code from what the field displays.
    code->setText(QStringLiteral("TWO"));
    // An edit stores the name with its outer spaces, whereas provisioning a new school trims them.
    type(*form->textField(QStringLiteral("School Name")), QStringLiteral(" One School "));
    press(*form->saveButton());
    const DocumentMap stored = *storedData(collections::schools, schoolOne);
    EXPECT_EQ(stored.value("schoolCode"), DocumentValue(QStringLiteral("ONE")));
    EXPECT_EQ(stored.value("schoolName"), DocumentValue(QStringLiteral(" One School ")));
    // The test does not touch the logo, so this catches a save that writes the edited fields and
    // loses the others.
    EXPECT_EQ(stored.value("logoUrl"), DocumentValue(QStringLiteral("logo.png")));
    EXPECT_EQ(location(), QStringLiteral("/dashboard/schools"));
}

// Takes a new school through the form that provisions a tenant. fillNewSchool leaves the form
// filled in but not saved. A test then calls provision to get the dialog, or presses Save itself
// when it expects a refusal, because provision would wait for a dialog that does not come.
class SchoolProvisioning : public StructureScreensTest {
protected:
    // Returns null when the page is not a school form, so callers must check the result.
    // GoogleTest's ASSERT macros need a function that returns void, hence EXPECT followed by an
    // early return. The spaces round the name are there for the trimming check on the stored
    // school.
    SchoolFormScreen* fillNewSchool(const QString& code) {
        open(QStringLiteral("/dashboard/schools/new"));
        auto* form = page<SchoolFormScreen>();
        EXPECT_NE(form, nullptr);
        if (!form) return nullptr;
        EXPECT_EQ(form->saveButton()->text(), QStringLiteral("Provision school tenant"));
        EXPECT_EQ(form->switchField(QStringLiteral("Active")), nullptr);
        type(*form->textField(QStringLiteral("School Name")), QStringLiteral("  Green Valley  "));
        type(*form->textField(QStringLiteral("School Code")), code);
        return form;
    }
    // Presses Save and waits for what the provisioning shows: its accounts' passwords are hashed on the pool.
    ProvisionedSchoolDialog* provision(SchoolFormScreen& form) {
        press(*form.saveButton());
        // Draining the queue once is not enough when work runs on other threads, so this keeps
        // handling events until the dialog is open. If the wait ends without one, the result is
        // null and the callers print the snack message, which gives the reason.
        testing::waitForEventsUntil([this] { return openDialog<ProvisionedSchoolDialog>() != nullptr; });
        return openDialog<ProvisionedSchoolDialog>();
    }
};

TEST_F(SchoolProvisioning, ShowsWhatWasMadeAndGoesToTheSchoolsOnceTheDialogCloses) {
    ASSERT_TRUE(initialized);
    // Shown and stored in another form than typed: " gv-1 " loses its spaces and its hyphen and is
    // put in capitals, which gives GV1 in the text below.
    SchoolFormScreen* form = fillNewSchool(QStringLiteral(" gv-1 "));
    ASSERT_NE(form, nullptr);
    auto* dialog = provision(*form);
    ASSERT_NE(dialog, nullptr) << snackMessage().toStdString();
    // The save counts as running until the dialog closes, so the form cannot send the same school
    // a second time while the result is being shown.
    EXPECT_EQ(form->saveButton()->text(), QStringLiteral("Saving…"));
    EXPECT_FALSE(form->saveButton()->isEnabled());

    const TenantProvisionResult& made = dialog->result();
    ASSERT_FALSE(made.adminTempPassword.isEmpty());
    // The part that the dialog's text and the copied text have in common. It stops before the
    // password line, the one place where the two differ.
    const QString lines = QStringLiteral("Provisioned: Green Valley\nSchool Code: GV1\nTenant ID: ") + made.tenantId +
                          QStringLiteral("\nSchool ID: ") + made.schoolId + QStringLiteral("\n\nAdmin Email: ") +
                          made.adminEmail;
    // Before the reveal button is clicked the mask stands where the password will be, so the whole
    // text can be compared without the password in it.
    EXPECT_EQ(dialog->shownText(), lines + QStringLiteral("\nTemp Password: ") + ProvisionedSchoolDialog::mask +
                                       QStringLiteral("\n(Force password change on first login)"));
    dialog->revealButton()->click();
    EXPECT_TRUE(dialog->shownText().contains(made.adminTempPassword));
    dialog->button(QStringLiteral("Copy"))->click();
    // Copied after the password has been revealed, and still without its line: what is on screen
    // does not decide what reaches the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), lines + QStringLiteral("\n(Force password change on first login)"));
    EXPECT_NE(openDialog<ProvisionedSchoolDialog>(), nullptr) << "Copy leaves the dialog open";

    // The request: trimmed, the platform's colours, the operator as its maker.
    const DocumentMap school = *storedData(collections::schools, made.schoolId);
    EXPECT_EQ(school.value("schoolName"), DocumentValue(QStringLiteral("Green Valley")));
    const DocumentMap tenant = *storedData(collections::saasTenants, made.tenantId);
    EXPECT_EQ(tenant.value("createdBy"), DocumentValue(operatorUid));
    const QuerySnapshot branding = *inspector.collection(collections::saasBranding).get();
    // Fatal, because begin() on an empty result must not be read. With exactly one record there,
    // it has to be the one of the new tenant.
    ASSERT_EQ(branding.size(), 1u);
    EXPECT_EQ(branding.begin()->data().value("primaryColor"), DocumentValue(QStringLiteral("#C9A227")));
    EXPECT_EQ(branding.begin()->data().value("accentColor"), DocumentValue(QStringLiteral("#1A1A2E")));

    // A click outside counts as an ordinary close, and the route changes to the schools from
    // there.
    clickOutside(*window);
    EXPECT_EQ(openDialog<ProvisionedSchoolDialog>(), nullptr);
    EXPECT_EQ(location(), QStringLiteral("/dashboard/schools"));
}

TEST_F(SchoolProvisioning, ManageTenantOpensTheTenantsPage) {
    ASSERT_TRUE(initialized);
    SchoolFormScreen* form = fillNewSchool(QStringLiteral("GV2"));
    ASSERT_NE(form, nullptr);
    auto* dialog = provision(*form);
    ASSERT_NE(dialog, nullptr) << snackMessage().toStdString();
    // Copied out before the click, since nothing should be read from the dialog once the click has
    // sent it away.
    const QString tenant = dialog->result().tenantId;
    dialog->button(QStringLiteral("Manage tenant"))->click();
    drainEvents();
    EXPECT_EQ(location(), QStringLiteral("/dashboard/saas/tenants/") + tenant);
}

// A refused provisioning says why, makes nothing and leaves the form as it was, ready to try again.
TEST_F(SchoolProvisioning, ARefusedCodeSaysWhyAndMakesNothing) {
    ASSERT_TRUE(initialized);
    // "one" becomes ONE, the code that s1 already has. "---" has nothing left once its hyphens are
    // dropped, so it is reported as missing and not as malformed.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("one"), QStringLiteral("School code \"ONE\" already exists")},
        {QStringLiteral("---"), QStringLiteral("School code is required")}};
    for (const auto& [code, message] : cases) {
        SchoolFormScreen* form = fillNewSchool(code);
        ASSERT_NE(form, nullptr);
        // Pressed directly instead of through provision, since a refusal opens no dialog to wait
        // for.
        press(*form->saveButton());
        EXPECT_EQ(openDialog<ProvisionedSchoolDialog>(), nullptr);
        EXPECT_EQ(snackMessage(), message);
        // The two schools that were there before, One School and Two School; a provisioning that
        // failed halfway could have left a third.
        EXPECT_EQ(storedIds(collections::schools).size(), 2);
        // The field keeps what was typed: "one" is not replaced by the "ONE" that the message
        // speaks of.
        EXPECT_EQ(form->textField(QStringLiteral("School Code"))->text(), code);
        EXPECT_TRUE(form->saveButton()->isEnabled());
        EXPECT_EQ(form->saveButton()->text(), QStringLiteral("Provision school tenant"));
    }
}

} // namespace
} // namespace morvik::testing
