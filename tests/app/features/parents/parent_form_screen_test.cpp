/*
 * Drives the parent form as a user would, by typing into its fields and pressing Save, and then
 * checks the stored document, the route and the messages. A table describes each field once and
 * serves both the layout test and the required-field test. New parents are made from the "new"
 * route; edits first load a stored parent, and Save stays disabled until that has succeeded. The
 * later tests cover this waiting, a failed load, a second press during a save and a save that
 * fails. The number of saves is read from the harness's parent repository, which also offers a
 * hook that runs while a save is under way.
 */
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/responsive_form_row.h"
#include "app/features/parents/presentation/screens/parent_details_screen.h"
#include "app/features/parents/presentation/screens/parent_form_screen.h"

#include "parent_screens_harness.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <map>

namespace morvik::testing {
namespace {

// Every field of the form in order by its record field, with its label, whether an empty text is
// refused, and the row it shares with another field (0: a row of its own).
struct ParentFormFieldCase {
    // The name by which textField() finds the field. Labels cannot serve for this, since
    // Occupation, Mobile and Email each occur for both father and mother.
    const char* field;
    const char* label;
    bool required;
    // The number only groups fields that must have the same row widget; its size says nothing
    // about position.
    int sharedRow;
};

const std::vector<ParentFormFieldCase> parentFormFields{
    {"parentId", "Parent ID", true, 0},
    {"fatherName", "Father Name", true, 1},
    {"fatherOccupation", "Occupation", false, 1},
    {"fatherMobile", "Mobile", false, 2},
    {"fatherEmail", "Email", false, 2},
    {"motherName", "Mother Name", true, 3},
    {"motherOccupation", "Occupation", false, 3},
    {"motherMobile", "Mobile", false, 4},
    {"motherEmail", "Email", false, 4},
    {"primaryContactName", "Contact Name", false, 5},
    {"primaryContactNumber", "Contact Number", true, 5},
    {"address", "Address Line", true, 0},
    {"city", "City", true, 6},
    {"state", "State", true, 6},
    {"pincode", "Pincode", true, 7},
    {"country", "Country", false, 7},
};

class ParentFormScreenTest : public ::testing::Test {
protected:
    // Finds the form afresh on each call, so it must be the page on show. After a save that
    // navigates away, use env or the details page instead.
    ParentFormScreen& form() { return *env.page<ParentFormScreen>(); }
    MorvikTextField& field(const char* name) {
        MorvikTextField* found = form().textField(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    // Clears first because key clicks add to what is already there, such as the prefilled country
    // or a value from typeRequired().
    void type(const char* name, const QString& text) {
        field(name).lineEdit()->clear();
        QTest::keyClicks(field(name).lineEdit(), text);
    }
    // Every required field typed, the optional ones left as they are.
    void typeRequired() {
        type("parentId", QStringLiteral("P-100"));
        type("fatherName", QStringLiteral("Vikram Iyer"));
        type("motherName", QStringLiteral("Leela Iyer"));
        type("primaryContactNumber", QStringLiteral("9800000000"));
        type("address", QStringLiteral("4 Hill Street"));
        type("city", QStringLiteral("Chennai"));
        type("state", QStringLiteral("TN"));
        type("pincode", QStringLiteral("600001"));
    }
    // Clicks through the harness helper, and the tests check the outcome straight afterwards with
    // no drainEvents of their own. Where the button is expected to be disabled they call click()
    // on it directly.
    void save() { parentScreensClick(*form().saveButton()); }
    // The one parent stored, or a test failure.
    QString onlyStoredId() {
        // An EXPECT does not stop the test, so with nothing stored value(0) hands back an empty id
        // instead of reading past the end of the list.
        const QStringList ids = env.storedIds();
        EXPECT_EQ(ids.size(), 1) << ids.join(u',').toStdString();
        return ids.value(0);
    }

    ParentScreensHarness env;
};

TEST_F(ParentFormScreenTest, LaysOutTheFieldsBySectionAndRow) {
    env.go(QStringLiteral("/dashboard/parents/new"));
    QStringList headings;
    for (const QLabel* heading : form().findChildren<QLabel*>(QStringLiteral("sectionHeading")))
        headings << heading->text();
    EXPECT_EQ(headings, (QStringList{"System Details", "Father Details", "Mother Details",
                                     "Primary Contact (Emergency/SMS)", "Address Details", "Documents & Media"}));
    // Remembers the row widget first seen for each row number, so that later fields with that
    // number can be compared with it.
    std::map<int, QWidget*> rowOf;
    for (const ParentFormFieldCase& c : parentFormFields) {
        MorvikTextField& shown = field(c.field);
        EXPECT_EQ(shown.lineEdit()->accessibleName(), QString::fromLatin1(c.label)) << c.field;
        auto* row = qobject_cast<ResponsiveFormRow*>(shown.parentWidget());
        // Checks both directions: a field with a row number must sit in a ResponsiveFormRow, and
        // one with 0 must not. The cast gives null for another kind of parent widget.
        EXPECT_EQ(row != nullptr, c.sharedRow != 0) << c.field;
        if (c.sharedRow == 0) continue;
        // emplace leaves an existing entry alone. motherName puts its row under 3;
        // motherOccupation then finds that entry and must have the same widget as its parent.
        const auto [at, first] = rowOf.emplace(c.sharedRow, row);
        if (!first) {
            EXPECT_EQ(at->second, row) << c.field << " shares its row";
        }
    }
    EXPECT_EQ(rowOf.size(), 7u);
    QStringList documents;
    // The form has other push buttons too, Save among them, so the upload buttons are picked by
    // the start of their object name.
    for (const QPushButton* button : form().findChildren<QPushButton*>())
        if (button->objectName().startsWith(QStringLiteral("upload"))) documents << button->text();
    EXPECT_EQ(documents,
              (QStringList{"Profile Photo", "Aadhaar Card", "ID Proof", "Address Proof", "Family Documents"}));
    for (QPushButton* button : form().findChildren<QPushButton*>())
        if (button->objectName().startsWith(QStringLiteral("upload"))) parentScreensClick(*button);
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/parents/new")) << "the document buttons start nothing";
    EXPECT_EQ(form().saveButton()->text(), QStringLiteral("Save Parent"));
}

TEST_F(ParentFormScreenTest, ShowsRequiredUnderEachEmptyRequiredFieldAndSavesNothing) {
    env.go(QStringLiteral("/dashboard/parents/new"));
    ASSERT_NE(env.page<ParentFormScreen>(), nullptr);
    EXPECT_EQ(field("country").text(), QStringLiteral("India"));
    // Country is the one field filled in advance. Emptying it makes every field empty and shows
    // that an empty optional field brings no error.
    field("country").lineEdit()->clear();
    for (const ParentFormFieldCase& c : parentFormFields)
        EXPECT_EQ(field(c.field).errorText(), QString()) << c.field << ": nothing is checked before Save";
    save();
    for (const ParentFormFieldCase& c : parentFormFields)
        EXPECT_EQ(field(c.field).errorText(), c.required ? QStringLiteral("Required") : QString()) << c.field;
    // Counts calls to save, so this shows that the refused form never reached the repository, not
    // merely that nothing was stored.
    EXPECT_EQ(env.parents().saves, 0);
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/parents/new"));
}

TEST_F(ParentFormScreenTest, KeepsTextsAsTypedBlanksIncludedAndReturnsToTheHub) {
    env.go(QStringLiteral("/dashboard/parents/new"));
    typeRequired();
    // The outer blanks must survive, so neither the form nor the save may trim.
    type("fatherName", QStringLiteral("  Vikram  "));
    type("city", QStringLiteral(" "));
    type("motherMobile", QStringLiteral("98 765"));
    save();
    const QString id = onlyStoredId();
    const DocumentMap data = env.storedData(id);
    EXPECT_EQ(data.value("fatherName"), DocumentValue("  Vikram  "));
    EXPECT_EQ(data.value("city"), DocumentValue(" ")) << "a text of blanks counts as filled";
    EXPECT_EQ(data.value("motherMobile"), DocumentValue("98 765"));
    // The form writes the empty text, not an absent value, for optional fields left empty. The
    // details page shows the two differently, as the next test checks.
    EXPECT_EQ(data.value("fatherOccupation"), DocumentValue("")) << "an empty optional field is the empty text";
    EXPECT_EQ(data.value("country"), DocumentValue("India"));
    EXPECT_EQ(data.value("linkedStudentIds"), DocumentValue(DocumentList{}));
    EXPECT_EQ(data.value("active"), DocumentValue(true));
    EXPECT_EQ(data.value("archived"), DocumentValue(false));
    // The school is not typed anywhere in the form; it is added on the way to the database.
    EXPECT_EQ(data.value("schoolId"), DocumentValue("A"));
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/parents"));
}

TEST_F(ParentFormScreenTest, AnEmptyOccupationShowsEmptyOnTheDetailsAndAnAbsentOneNA) {
    env.go(QStringLiteral("/dashboard/parents/new"));
    typeRequired();
    save();
    // Must be read before the second parent is stored, since onlyStoredId() expects exactly one.
    const QString typed = onlyStoredId();
    // This parent bypasses the form, so its optional fields are absent instead of empty.
    env.store(sampleParent(QStringLiteral("pa-absent")), {{"archived", false}});

    struct Case {
        QString id;
        QString shown;
    };
    // The parent saved by the form must show blanks and the one stored directly "N/A", for the
    // same seven details: three under each of two sections, and the contact name.
    for (const Case& c : {Case{typed, QString()}, Case{QStringLiteral("pa-absent"), QStringLiteral("N/A")}}) {
        env.go(QStringLiteral("/dashboard/parents/") + c.id);
        ParentDetailsScreen* details = env.page<ParentDetailsScreen>();
        ASSERT_NE(details, nullptr);
        for (const char* section : {"Father Info", "Mother Info"})
            for (const char* label : {"Occupation", "Mobile", "Email"})
                EXPECT_EQ(details->detailValue(QString::fromLatin1(section), QString::fromLatin1(label)), c.shown)
                    << c.id.toStdString() << " " << section << " " << label;
        EXPECT_EQ(details->detailValue("Primary / Emergency Contact", "Contact Name"), c.shown);
    }
}

TEST_F(ParentFormScreenTest, AnEditKeepsTheLinksActiveAndCreatedAtAndWritesArchivedFalse) {
    // The stored values are chosen to differ from what a new parent would get: links present,
    // active false, archived true and another country. A save that rebuilt the record from the
    // fields alone would therefore show.
    Parent stored = sampleParent(QStringLiteral("pa-5"));
    stored.linkedStudentIds = {QStringLiteral("st-2"), QStringLiteral("st-1")};
    stored.active = false;
    stored.archived = true;
    stored.fatherOccupation = QStringLiteral("Engineer");
    stored.country = QStringLiteral("Nepal");
    // The extra 250 microseconds would be lost if createdAt passed through a plain QDateTime on
    // its way through the edit.
    stored.createdAt = PreciseDateTime(QDateTime(QDate(2025, 4, 1), QTime(10, 30), Qt::LocalTime), 250);
    env.store(stored);
    env.go(QStringLiteral("/dashboard/parents/pa-5/edit"));
    // The loaded record is what the save builds on for values that have no field, so the test
    // stops here if it did not arrive whole.
    ASSERT_EQ(form().loadedRecord<Parent>(), stored);
    EXPECT_EQ(field("fatherOccupation").text(), QStringLiteral("Engineer"));
    EXPECT_EQ(field("motherOccupation").text(), QString()) << "an absent field fills as the empty text";
    EXPECT_EQ(field("country").text(), QStringLiteral("Nepal"));

    type("fatherName", QStringLiteral("Ravi K Rao"));
    save();
    EXPECT_EQ(env.storedIds(), QStringList{"pa-5"}) << "the edit changes the parent, it makes none";
    const DocumentMap data = env.storedData(QStringLiteral("pa-5"));
    EXPECT_EQ(data.value("fatherName"), DocumentValue("Ravi K Rao"));
    EXPECT_EQ(data.value("linkedStudentIds"),
              DocumentValue(DocumentList{DocumentValue("st-2"), DocumentValue("st-1")}));
    // Active has no field in the form and must be carried over from the loaded record. Archived is
    // treated differently: it was true, and the save writes false.
    EXPECT_EQ(data.value("active"), DocumentValue(false));
    EXPECT_EQ(data.value("archived"), DocumentValue(false));
    // createdAt is written back as ISO text with its microseconds, while updatedAt takes the
    // server's time.
    EXPECT_EQ(data.value("createdAt"), DocumentValue(*isoDateTimeText(stored.createdAt)));
    EXPECT_EQ(data.value("updatedAt"), DocumentValue(parentScreensServerTime));
    // The mother's occupation was absent before the edit. Saving any change turns such fields into
    // empty texts.
    EXPECT_EQ(data.value("motherOccupation"), DocumentValue(""));
    EXPECT_EQ(data.value("schoolId"), DocumentValue("A"));
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/parents/pa-5"));
    ASSERT_NE(env.page<ParentDetailsScreen>(), nullptr);
    EXPECT_EQ(env.page<ParentDetailsScreen>()->detailValue("Father Info", "Name"), QStringLiteral("Ravi K Rao"))
        << "the details read the parent again";
}

TEST_F(ParentFormScreenTest, InEditModeSaveWaitsForTheRecord) {
    env.store(sampleParent(QStringLiteral("pa-5")));
    // Navigates without draining events, so the form is open while its record is still on the way.
    env.router().go(QStringLiteral("/dashboard/parents/pa-5/edit"));
    ASSERT_NE(env.page<ParentFormScreen>(), nullptr);
    EXPECT_FALSE(form().saveButton()->isEnabled()) << "disabled before the record has arrived";
    // Typing is possible before the record arrives, but it is lost when the record fills the
    // fields.
    typeRequired();
    // In Qt, click() on a disabled button does nothing, so the count of saves stays at 0.
    form().saveButton()->click();
    EXPECT_EQ(env.parents().saves, 0);
    drainEvents();
    EXPECT_TRUE(form().saveButton()->isEnabled());
    // P-100 was typed above; P-001 is the stored parent's code.
    EXPECT_EQ(field("parentId").text(), QStringLiteral("P-001")) << "the record replaces what was typed";
}

TEST_F(ParentFormScreenTest, AFailedLoadShowsItsMessageAndSaveStaysDisabled) {
    // No parent is stored under this id, so the load fails and the form keeps the values of an
    // empty one, the country included.
    env.go(QStringLiteral("/dashboard/parents/gone/edit"));
    EXPECT_EQ(env.snackMessage(), QStringLiteral("Parent not found"));
    EXPECT_FALSE(form().saveButton()->isEnabled());
    EXPECT_EQ(field("country").text(), QStringLiteral("India"));
    // Every required field is filled, so the checks on empty fields cannot be what prevents the
    // save. Only the disabled button does, and without it the form might create a new parent from
    // an edit route.
    typeRequired();
    form().saveButton()->click();
    drainEvents();
    EXPECT_EQ(env.parents().saves, 0);
    EXPECT_TRUE(env.storedIds().isEmpty()) << "no second parent";
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/parents/gone/edit"));
}

TEST_F(ParentFormScreenTest, SaveIsDisabledWhileASaveRunsAndEnabledAgainAfterAFailure) {
    env.go(QStringLiteral("/dashboard/parents/new"));
    typeRequired();
    // The hook adds one entry on each save. Exactly one false at the end shows both that the
    // button was disabled during the save and that a single save ran.
    std::vector<bool> enabledWhileSaving;
    // Runs inside the repository's save, when the form has sent its data but has no answer yet.
    env.parents().whileSaving = [this, &enabledWhileSaving] {
        enabledWhileSaving.push_back(form().saveButton()->isEnabled());
        // A second press reaching the form during the save (once, so a fault cannot recurse).
        if (enabledWhileSaving.size() == 1) form().saveButton()->click();
    };
    save();
    EXPECT_EQ(enabledWhileSaving, std::vector<bool>{false});
    EXPECT_EQ(env.parents().saves, 1);
    const QString id = onlyStoredId();
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/parents"));

    // Deleted while being edited: the update fails, says why, and the form can be saved again.
    env.parents().whileSaving = {};
    env.go(QStringLiteral("/dashboard/parents/") + id + QStringLiteral("/edit"));
    ASSERT_TRUE(form().saveButton()->isEnabled());
    // The parent is removed only after the form has loaded it. Removed earlier, it would make the
    // load fail and leave Save disabled, which is another case.
    ASSERT_TRUE(env.stored().doc(id).remove());
    type("city", QStringLiteral("Madurai"));
    save();
    // The count includes the failed attempt: one for the new parent and one for this update.
    EXPECT_EQ(env.parents().saves, 2);
    EXPECT_FALSE(env.snackMessage().isEmpty());
    EXPECT_TRUE(form().saveButton()->isEnabled());
    // The typed text stays in the form after the failure, so the user can try again without
    // entering it once more.
    EXPECT_EQ(field("city").text(), QStringLiteral("Madurai"));
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/parents/") + id + QStringLiteral("/edit"));
    // The failed update must not bring the deleted parent back as a new document.
    EXPECT_TRUE(env.storedIds().isEmpty());
}

} // namespace
} // namespace morvik::testing
