/*
 * Drives real admission and student screens inside a test harness to check the edit form of a
 * student who came out of an enquiry. One helper builds that student through the enquiry form and
 * the placement dialog, another opens its edit page, and two more send presses and keystrokes.
 * Both tests chain them in that order, and each starts from its own harness. The first test
 * completes the missing address fields, saves and compares the stored record; the second compares
 * labels and messages after a single press on Save.
 */
#include "app/features/admissions/presentation/screens/admission_details_screen.h"
#include "app/features/admissions/presentation/screens/admission_form_screen.h"
#include "app/features/admissions/presentation/widgets/admission_placement_dialog.h"

#include "app/core/forms/text_controller.h"
#include "app/core/master_data/master_data_providers.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/forms/pin_code_field.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/presentation/screens/student_form_screen.h"
#include "app/features/students/presentation/student_paths.h"

#include "admission_screens_harness.h"
#include "support/class_section_choosing.h"

#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

using FormText = StudentFormText;

// An enquiry typed into the enquiry form as a desk would, every field it asks filled, then confirmed
// into "Class 3", section "B": the student it made, as stored.
Student admittedStudent(AdmissionScreensHarness& env) {
    env.go(AdmissionPaths::dashboard);
    env.router().push(AdmissionPaths::create);
    drainEvents();
    auto* enquiry = env.page<AdmissionFormScreen>();
    EXPECT_NE(enquiry, nullptr);
    // The helper returns a value, so gtest's fatal ASSERT macros cannot be used here. Each failure
    // is recorded by an EXPECT and then leaves with an empty Student, which the tests recognise by
    // its empty id.
    if (!enquiry) return {};
    enquiry->field("First Name")->setText(QStringLiteral("Kiran"));
    enquiry->field("Last Name")->setText(QStringLiteral("Patil"));
    enquiry->field("Father Name")->setText(QStringLiteral("Suresh Patil"));
    enquiry->field("Mother Name")->setText(QStringLiteral("Meena Patil"));
    enquiry->field("Mobile")->setText(QStringLiteral("9876543210"));
    enquiry->field("Address")->setText(QStringLiteral("12 Hill Road"));
    enquiry->field("Class Applied For")->setText(QStringLiteral("Class 3"));
    enquiry->dateOfBirth()->setValue(QDateTime(QDate(2016, 5, 10), QTime(0, 0), Qt::LocalTime));
    EXPECT_TRUE(pickChoiceShown(*enquiry->gender(), QStringLiteral("Female")));
    admissionScreensClick(*enquiry->saveButton());
    const FailureOr<std::vector<Admission>> stored = env.stored();
    // Exactly one admission must be stored, so that front() below can only be the enquiry just
    // saved.
    EXPECT_TRUE(stored && stored->size() == 1u);
    if (!stored || stored->size() != 1u) return {};
    const Admission admission = stored->front();

    env.openDetails(admission);
    auto* details = env.page<AdmissionDetailsScreen>();
    EXPECT_NE(details, nullptr);
    if (!details) return {};
    admissionScreensClick(*details->stepButton("Confirm / Create Student"));
    auto* dialog = details->findChild<AdmissionPlacementDialog*>();
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return {};
    // Only the section is picked in the dialog. The class is expected to follow from the "Class 3"
    // typed in the enquiry, which the first test checks as c-3 with section s-3b.
    EXPECT_TRUE(pickChoiceShown(*dialog->sectionField(), QStringLiteral("B")));
    dialog->button(QStringLiteral("Create Student"))->click();
    drainEvents();
    // A failed read falls back to a default Admission, so the line compares a status instead of
    // reaching into an empty result.
    EXPECT_EQ(env.storedAdmission(admission.id).value_or(Admission{}).status, AdmissionStatus::approved);
    // The student is stored under the admission's own id, so no search by name is needed to find
    // it.
    auto document = env.service().collection(QStringLiteral("students")).doc(admission.id).get();
    EXPECT_TRUE(document && document->exists());
    if (!document || !document->exists()) return {};
    auto student = studentFromDocument(*document);
    EXPECT_TRUE(student);
    return student ? *student : Student{};
}

// The edit page of the student, through its route, once the program's master data is there.
StudentFormScreen* openAdmittedStudent(AdmissionScreensHarness& env, const Student& student) {
    // Pushed on top of the current page rather than replacing it, so a successful save has a page
    // to return to.
    env.router().push(StudentPaths::edit(student.id));
    drainEvents();
    // The wait polls the provider while events run; the drain after it lets the form take in what
    // arrived before a test reads it.
    EXPECT_TRUE(waitForEventsUntil([&] { return env.container().read(masterDataReadyProvider).hasValue(); }));
    drainEvents();
    // Qt gives keyboard focus to widgets of the active window, and the typing that follows relies
    // on it.
    QApplication::setActiveWindow(env.window.get());
    return env.page<StudentFormScreen>();
}

// A press on Save as the window system delivers it: to the window, where an open list takes it first.
void pressSave(AdmissionScreensHarness& env, StudentFormScreen& form) {
    QWidget* save = form.saveButton();
    // The press below goes to a point in the window, so Save must really be in view there. Every
    // scroll area around the button is scrolled, from the innermost outwards, and only then is the
    // position mapped.
    for (QWidget* up = save; up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) scroll->ensureWidgetVisible(save);
    QTest::mouseClick(env.window->windowHandle(), Qt::LeftButton, {},
                      save->mapTo(env.window.get(), save->rect().center()));
    drainEvents();
}

void typeInto(QLineEdit* edit, const QString& text) {
    // This ends typeInto alone: the calling test records the failure and carries on.
    ASSERT_NE(edit, nullptr);
    // The click focuses the field and the text then arrives key by key, so the form reacts as it
    // does to a user, which a plain setText would not show.
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClicks(edit, text);
    drainEvents();
}

// The fields the enquiry does not ask (PIN code, city, state, country) are marked and, pressed empty,
// say what to fill; the PIN code fills city and state, whose messages go; the country typed leaves its
// suggestions open, and the one press on Save that follows saves the student: the enquiry's values with
// the address completed.
TEST(AdmittedStudentForm, SavesOnTheFirstPressOnceTheFieldsTheEnquiryLackedAreFilled) {
    AdmissionScreensHarness env;
    const Student admitted = admittedStudent(env);
    ASSERT_FALSE(admitted.id.isEmpty());
    EXPECT_EQ(admitted.firstName, QStringLiteral("Kiran"));
    EXPECT_EQ(admitted.lastName, QStringLiteral("Patil"));
    EXPECT_EQ(admitted.fatherName, QStringLiteral("Suresh Patil"));
    EXPECT_EQ(admitted.motherName, QStringLiteral("Meena Patil"));
    EXPECT_EQ(admitted.mobile, QStringLiteral("9876543210"));
    EXPECT_EQ(admitted.address, QStringLiteral("12 Hill Road"));
    EXPECT_EQ(admitted.gender, QStringLiteral("Female"));
    EXPECT_EQ(admitted.dateOfBirth.dateTime.date(), QDate(2016, 5, 10));
    EXPECT_TRUE(admitted.admissionNumber.startsWith(QStringLiteral("ADM-")));
    EXPECT_EQ(admitted.classId, QStringLiteral("c-3"));
    EXPECT_EQ(admitted.sectionId, QStringLiteral("s-3b"));
    EXPECT_EQ(admitted.academicYearId, QStringLiteral("ay-1"));

    StudentFormScreen* form = openAdmittedStudent(env, admitted);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->loadedStudent().has_value());
    const QString edit = StudentPaths::edit(admitted.id);
    pressSave(env, *form);
    // Fatal, because the checks below read the form, which must still be the open page.
    ASSERT_EQ(env.location(), edit) << "nothing is saved with the address incomplete";
    EXPECT_EQ(form->errorText(FormText::pincode), QStringLiteral("PIN code is required"));
    EXPECT_EQ(form->errorText(FormText::city), QStringLiteral("City is required"));
    EXPECT_EQ(form->errorText(FormText::state), QStringLiteral("State is required"));
    EXPECT_EQ(form->errorText(FormText::country), QStringLiteral("Country is required"));

    // City and state are never typed in this test, so their values and their vanished messages can
    // only come from the form's reaction to 411001.
    typeInto(form->pinCodeField()->lineEdit(), QStringLiteral("411001"));
    EXPECT_EQ(form->controller(FormText::city).text(), QStringLiteral("Pune City"));
    EXPECT_EQ(form->controller(FormText::state).text(), QStringLiteral("Maharashtra"));
    for (const FormText filled : {FormText::pincode, FormText::city, FormText::state})
        EXPECT_EQ(form->errorText(filled), QString()) << "a filled field says nothing is missing";
    typeInto(form->textField(FormText::country)->lineEdit(), QStringLiteral("India"));
    EXPECT_EQ(form->errorText(FormText::country), QString());
    // Fatal, because without an open list the next press would pass without trying the case this
    // test is about.
    ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the country's suggestions are open";

    pressSave(env, *form);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_EQ(env.location(), AdmissionPaths::list) << "saved on the first press: back to the page below";
    auto stored = env.service().collection(QStringLiteral("students")).doc(admitted.id).get();
    ASSERT_TRUE(stored && stored->exists());
    const FailureOr<Student> saved = studentFromDocument(*stored);
    ASSERT_TRUE(saved);
    // The whole record is compared, so a save that drops or alters a value the test does not name,
    // such as the roll number, also fails. Only updatedAt is taken from the saved record, since
    // the save may set it anew.
    Student expected = admitted;
    expected.pincode = QStringLiteral("411001");
    expected.city = QStringLiteral("Pune City");
    expected.state = QStringLiteral("Maharashtra");
    expected.country = QStringLiteral("India");
    expected.updatedAt = saved->updatedAt;
    EXPECT_EQ(*saved, expected) << "the enquiry's values stay, the address is completed";
}

// Every field of the admitted student's form: its label (" *" where it must be filled) and the message a
// press on Save shows under it, empty where the enquiry filled it or it may stay empty.
TEST(AdmittedStudentForm, MarksTheFieldsToFillAndSaysWhatEachLacks) {
    // One row per text field. An empty message means no error is expected, and it matches a null
    // QString too, because Qt compares null and empty strings as equal.
    struct FieldCase {
        FormText text;
        const char* label;
        const char* message;
    };
    // Only the four address fields the enquiry lacks expect a message. Rows such as "Roll Number"
    // have neither star nor message: they may stay empty.
    const FieldCase texts[] = {
        {FormText::admissionNumber, "Admission Number *", ""},
        {FormText::rollNumber, "Roll Number", ""},
        {FormText::firstName, "First Name *", ""},
        {FormText::lastName, "Last Name *", ""},
        {FormText::penNumber, "PEN Number", ""},
        {FormText::schoolRegisterNumber, "School Register Number (SR)", ""},
        {FormText::nicNumber, "NIC Number", ""},
        {FormText::aadhaarNumber, "Aadhaar", ""},
        {FormText::fatherName, "Father Name *", ""},
        {FormText::motherName, "Mother Name *", ""},
        {FormText::mobile, "Mobile *", ""},
        {FormText::email, "Email", ""},
        {FormText::address, "Address *", ""},
        {FormText::pincode, "PIN Code *", "PIN code is required"},
        {FormText::city, "City *", "City is required"},
        {FormText::state, "State *", "State is required"},
        {FormText::district, "District", ""},
        {FormText::country, "Country *", "Country is required"},
    };
    AdmissionScreensHarness env;
    const Student admitted = admittedStudent(env);
    ASSERT_FALSE(admitted.id.isEmpty());
    StudentFormScreen* form = openAdmittedStudent(env, admitted);
    ASSERT_NE(form, nullptr);
    // The messages are read after this press, with nothing typed beforehand, so they show the form
    // just as the admission left it.
    pressSave(env, *form);
    ASSERT_EQ(env.location(), StudentPaths::edit(admitted.id));
    for (const FieldCase& c : texts) {
        // Adds the row's label to a failure message, as the checks in the loop look alike for
        // every row.
        SCOPED_TRACE(c.label);
        MorvikTextField* box = form->textField(c.text);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->label(), QString::fromLatin1(c.label));
        EXPECT_EQ(box->errorText(), QString::fromLatin1(c.message));
    }
    // Built only now because its rows hold pointers taken from the open form. Gender has no star
    // although it is filled: the enquiry gave "Female", but the form does not demand it.
    const struct {
        AppDropdownField<QString>* field;
        const char* label;
    } choices[] = {{form->academicYearField(), "Academic Session *"},
                   {form->classField(), "Class *"},
                   {form->sectionField(), "Section *"},
                   {form->genderField(), "Gender"}};
    for (const auto& c : choices) {
        SCOPED_TRACE(c.label);
        ASSERT_NE(c.field, nullptr);
        EXPECT_EQ(c.field->label(), QString::fromLatin1(c.label));
        EXPECT_EQ(c.field->errorText(), QString()) << "chosen by the admission";
    }
    // The row's label is looked for among all QLabel children, so the check depends neither on
    // their number nor on their order. On failure the texts found are printed.
    QStringList dateLabels;
    for (const QLabel* label : form->dateOfBirthRow()->findChildren<QLabel*>())
        dateLabels << label->text();
    EXPECT_TRUE(dateLabels.contains(QStringLiteral("Date of Birth *"))) << dateLabels.join(", ").toStdString();
    EXPECT_EQ(form->dateOfBirthError(), QString()) << "the enquiry's date of birth";
}

} // namespace
} // namespace morvik::testing
