/*
 * Drives the form that creates and edits a personnel record, run against each register in
 * registerTwins, so one test body covers differing tables. A test builds a harness, puts records
 * or failures into its fake store, navigates to the page, types and clicks, then reads what the
 * store received, where the router stands and what message was shown. The order matters: the store
 * is prepared before the page that loads from it opens, and each new harness starts with fresh
 * state. A second parameterized suite pairs the registers with a table of typed mobile numbers and
 * years of experience, and a plain test checks the parsing of years by itself.
 */
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"

#include "register_screens_harness.h"

#include <QtCore/QUuid>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

// The labels double as lookup keys for textField(), so a wording changed in the form has to change
// here too. Department and Designation are left out because just one kind of register has them;
// the tests append them where needed.
const QStringList registerFormSharedLabels{
    "Employee ID", "First Name", "Last Name",      "Qualification",    "Experience (Years)",
    "Mobile",      "Email",      "Emergency Name", "Emergency Number", "Emergency Relation"};

// The harness does not exist until make(), openNew() or openEdit() has run, so store(), form() and
// field() must come after one of them. The parameter picks the register, and the helpers read
// paths and role choices from its table instead of spelling them out.
class RegisterFormScreens : public ::testing::TestWithParam<RegisterTwin> {
protected:
    const PersonnelRegister& table() const { return GetParam().table(); }
    RegisterScreensStore& store() { return env->store(GetParam()); }
    // Decided by how the table describes a profession: with department and designation there are
    // two more text fields and no role choice, otherwise the role choice takes their place.
    bool teachers() const { return table().profession == PersonnelProfession::departmentAndDesignation; }
    QStringList textLabels() const {
        QStringList labels = registerFormSharedLabels;
        if (teachers())
            labels << "Department"
                   << "Designation";
        return labels;
    }

    // Calling this again within a test replaces the harness, and with it the store's records,
    // recorded writes and planned failures. Pointers taken from the former harness's pages must
    // not be used afterwards.
    void make(std::optional<AppUser> user = registerScreensUser(UserRole::schoolAdmin)) {
        env = std::make_unique<RegisterScreensHarness>(std::move(user));
    }
    // The new-record page, opened from the dashboard as its tile does.
    void openNew(std::optional<AppUser> user = registerScreensUser(UserRole::schoolAdmin)) {
        // The dashboard is visited first so that it is the page the form was opened from, which is
        // where a successful save is expected to lead back.
        make(std::move(user));
        env->go(table().hub);
        env->go(table().createPath());
        // A fatal assertion returns from the function it stands in, so a helper that uses one has
        // to return void.
        ASSERT_NE(form(), nullptr);
    }
    void openEdit(const PersonnelRecord& record) {
        make();
        // The record has to be in the store before the navigation below, because the edit page
        // looks it up by the id in its path as it opens.
        store().records = {record};
        env->go(table().editPath(record.id));
        ASSERT_NE(form(), nullptr);
    }
    RegisterFormScreen* form() { return env->page<RegisterFormScreen>(); }
    // Returns a reference, so a missing label is reported with EXPECT: the ASSERT macros cannot be
    // used in a function that returns a value. The label is printed to tell which lookup failed.
    MorvikTextField& field(const QString& label) {
        MorvikTextField* found = form()->textField(label);
        EXPECT_NE(found, nullptr) << label.toStdString();
        return *found;
    }
    // Every text `text`, but the mobile and the experience, which are checked, a valid number each.
    void fillAll(const QString& text) {
        // The two checked fields are filled first with the common text and then overwritten.
        // Reversing the order would leave a text such as "x" in them, and the form would refuse
        // the save.
        for (const QString& label : textLabels())
            field(label).setText(text);
        field("Mobile").setText(QStringLiteral("9876543210"));
        field("Experience (Years)").setText(QStringLiteral("4"));
    }
    void save() { registerScreensClick(*form()->saveButton()); }
    AppDropdownField<QString>* choice(const char* key) { return form()->choiceField(QString::fromLatin1(key)); }
    // Finds the button by object name, so the kind "Resume" looks for "uploadResume". The result
    // is null when the form has no such button.
    QPushButton* uploadButton(const QString& kind) {
        return form()->findChild<QPushButton*>(QStringLiteral("upload") + kind);
    }

    // Picks the entry as a person does.
    static void choose(AppDropdownField<QString>& field, const QString& entry) {
        // An entry that is not offered gives -1 and stops here, before the combo box would be told
        // to select nothing.
        const int index = int(field.entries().indexOf(entry));
        ASSERT_GE(index, 0) << entry.toStdString();
        // Setting the index from code does not make a combo box emit activated(), which Qt keeps
        // for a choice by the user. The signal is therefore emitted by hand after the index is
        // set, so a listener sees the new entry.
        field.comboBox()->setCurrentIndex(index);
        Q_EMIT field.comboBox()->activated(index);
    }

    std::unique_ptr<RegisterScreensHarness> env;
};

// Separates an empty text from a blank one: two spaces count as filled in and reach the record
// unchanged, while a field never typed in is reported as missing.
TEST_P(RegisterFormScreens, OnlyEmptyTextsAreMissingAndBlanksAreSavedAsTyped) {
    openNew();
    field("First Name").setText(QStringLiteral("  "));
    save();
    EXPECT_TRUE(store().created.empty()) << "nothing is sent while a field is missing";
    // The one field holding blanks must show no error while the others all say "Required", Mobile
    // and Experience among them, so missing fields are reported together and not one at a time.
    for (const QString& label : textLabels())
        EXPECT_EQ(field(label).errorText(), label == "First Name" ? QString() : QStringLiteral("Required"))
            << label.toStdString();
    EXPECT_EQ(env->location(), table().createPath());

    // The same page is used again after the refusal, which also shows that a refused save leaves
    // the form able to save. The mobile and the experience get real numbers, since blanks are
    // refused there.
    fillAll(QStringLiteral("  "));
    save();
    ASSERT_EQ(store().created.size(), 1u);
    EXPECT_EQ(store().created[0].firstName, QStringLiteral("  "));
    EXPECT_EQ(store().created[0].emergencyContactRelation, QStringLiteral("  "));
}

// Fills in the text fields alone, so whatever else the record holds comes from the form's own
// start values.
TEST_P(RegisterFormScreens, ANewRecordGetsTheStartValuesAndThePageCloses) {
    openNew();
    fillAll(QStringLiteral("x"));
    // The trailing space must survive in the name, while the blanks around the 0 below are dropped
    // by the number parsing and give 0 years.
    field("First Name").setText(QStringLiteral("Meera "));
    field("Experience (Years)").setText(QStringLiteral(" 0 "));
    save();
    ASSERT_EQ(store().created.size(), 1u);
    const PersonnelRecord& created = store().created[0];
    EXPECT_EQ(created.firstName, QStringLiteral("Meera "));
    EXPECT_EQ(created.gender, QStringLiteral("Male"));
    EXPECT_EQ(created.employmentStatus, QStringLiteral("Full-Time"));
    // A register without the role choice leaves the role empty; the other one starts at "Office
    // Staff", so a record saved untouched still has a role.
    EXPECT_EQ(created.role, teachers() ? QString() : QStringLiteral("Office Staff"));
    EXPECT_EQ(created.country, QStringLiteral("India"));
    EXPECT_TRUE(created.address.isEmpty() && created.city.isEmpty() && created.state.isEmpty() &&
                created.pincode.isEmpty());
    EXPECT_FALSE(created.dateOfBirth) << "nobody gave a date of birth";
    // The clock is read again after the save, so this equality needs the harness's clock to stand
    // still between opening the page and this line.
    EXPECT_EQ(created.joiningDate.dateTime, env->formClock().now()) << "the time the page was opened";
    EXPECT_EQ(created.experienceYears, 0);
    EXPECT_TRUE(created.active);
    EXPECT_FALSE(created.archived);
    EXPECT_FALSE(created.middleName || created.alternateMobile || created.photoUrl || created.createdAt ||
                 created.updatedAt);
    EXPECT_TRUE(created.assignedSubjectIds.isEmpty() && created.assignedClassIds.isEmpty());
    // An id that cannot be parsed becomes a null QUuid, whose version is not Random. The one check
    // therefore covers both the format and the random kind of the id.
    EXPECT_EQ(QUuid::fromString(created.id).version(), QUuid::Random);
    EXPECT_EQ(env->location(), table().hub) << "back to the dashboard it was opened from";
}

// Blanks around the digits are allowed, but a sign, a fraction, a unit or nothing but blanks gives
// no value. The last entry has twenty digits and exceeds the largest qint64, 9223372036854775807,
// so it must give none instead of a wrapped number.
TEST(RegisterFormExperience, IsAWholeNumberOfYearsOrNone) {
    const std::vector<std::pair<QString, std::optional<qint64>>> cases{{"12", 12},
                                                                       {" 12 ", 12},
                                                                       {"0", 0},
                                                                       {"abc", std::nullopt},
                                                                       {"3.5", std::nullopt},
                                                                       {"   ", std::nullopt},
                                                                       {"7 years", std::nullopt},
                                                                       {"-5", std::nullopt},
                                                                       {"+5", std::nullopt},
                                                                       {"99999999999999999999", std::nullopt}};
    for (const auto& [typed, years] : cases)
        EXPECT_EQ(personnelExperienceYears(typed), years) << typed.toStdString();
}

// Checks the entries offered, the one selected at the start and the one saved after a choice, so
// an entry shown but not written to the record would be noticed.
TEST_P(RegisterFormScreens, TheChoicesStartAndSaveAsChosen) {
    openNew();
    ASSERT_NE(choice("Gender"), nullptr);
    ASSERT_NE(choice("Employment Status"), nullptr);
    EXPECT_EQ(choice("Gender")->entries(), (QStringList{"Male", "Female"}));
    EXPECT_EQ(choice("Gender")->currentText(), QStringLiteral("Male"));
    EXPECT_EQ(choice("Employment Status")->entries(), (QStringList{"Full-Time", "Part-Time", "Contract"}));
    if (teachers()) {
        // The choice is absent here, not merely empty or hidden, so looking it up gives null.
        EXPECT_EQ(choice("Role"), nullptr);
    } else {
        ASSERT_NE(choice("Role"), nullptr);
        EXPECT_EQ(choice("Role")->entries(), table().roles);
        EXPECT_EQ(choice("Role")->currentText(), QStringLiteral("Office Staff"));
        choose(*choice("Role"), QStringLiteral("Driver"));
    }
    choose(*choice("Gender"), QStringLiteral("Female"));
    choose(*choice("Employment Status"), QStringLiteral("Contract"));
    // Only text fields are written by this call, so the choices made above stay as they are.
    fillAll(QStringLiteral("x"));
    save();
    ASSERT_EQ(store().created.size(), 1u);
    EXPECT_EQ(store().created[0].gender, QStringLiteral("Female"));
    EXPECT_EQ(store().created[0].employmentStatus, QStringLiteral("Contract"));
    if (!teachers()) {
        EXPECT_EQ(store().created[0].role, QStringLiteral("Driver"));
    }
}

// A suite of its own lets these tests run for the staff register alone. The tests of the base
// fixture are not repeated, because googletest registers them under the base's name.
class StaffRoleRecords : public RegisterFormScreens {};

// Every account whose home is the staff portal can have its staff record: the form offers its role by the
// role's label and saves it so.
TEST_P(StaffRoleRecords, EveryStaffAccountRoleIsOfferedByItsLabelAndSaved) {
    const std::vector<std::pair<UserRole, QString>> accounts{{UserRole::accountant, "Accountant"},
                                                             {UserRole::receptionist, "Receptionist"},
                                                             {UserRole::librarian, "Librarian"},
                                                             {UserRole::transportManager, "Transport Manager"},
                                                             {UserRole::inventoryManager, "Inventory Manager"},
                                                             {UserRole::hrManager, "HR Manager"}};
    for (const auto& [role, label] : accounts) {
        // Each account gets a new harness, so the store holds no earlier record and the count of
        // one below is right for every pass.
        openNew();
        ASSERT_NE(choice("Role"), nullptr);
        EXPECT_EQ(choice("Role")->entries(),
                  (QStringList{"Office Staff", "Accountant", "Receptionist", "Librarian", "Transport Manager",
                               "Inventory Manager", "HR Manager", "Driver", "Peon", "Cleaner", "Security Guard"}));
        EXPECT_EQ(choice("Role")->currentText(), QStringLiteral("Office Staff"));
        // Ties the label written in this table to the one the accounts use, so the form's entry
        // and the account's label cannot drift apart unnoticed.
        EXPECT_EQ(userRoleLabel(role), label);
        choose(*choice("Role"), label);
        fillAll(QStringLiteral("x"));
        save();
        ASSERT_EQ(store().created.size(), 1u) << label.toStdString();
        EXPECT_EQ(store().created[0].role, label);
    }
}

INSTANTIATE_TEST_SUITE_P(Staff, StaffRoleRecords, ::testing::Values(staffTwin), registerTwinName);

// Loads a record whose hidden fields carry telling values, changes one name and compares the
// update field by field. A form that built a new record from its visible fields would lose the
// middle name, the photo or the assignments here.
TEST_P(RegisterFormScreens, AnEditedRecordKeepsWhatTheFormDoesNotShow) {
    PersonnelRecord record = registerScreensRecord("e1", "Anita", "Rao");
    record.middleName = QStringLiteral("K");
    record.alternateMobile = QStringLiteral("9111111111");
    record.photoUrl = QStringLiteral("file:///photos/e1.png");
    record.createdAt = PreciseDateTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4)), 5);
    record.updatedAt = PreciseDateTime(QDateTime(QDate(2021, 1, 2), QTime(3, 4)));
    // Differs from the value a new record gets, so an edit that fell back to the start values
    // would show.
    record.active = false;
    // Shapes the record to fit its register: assignments go with department and designation, and
    // the other register has neither of those two fields.
    if (teachers()) {
        record.assignedSubjectIds = {"math", "phy"};
        record.assignedClassIds = {"c9"};
    } else {
        record.department.clear();
        record.designation.clear();
    }
    // Values outside the choices stay as loaded.
    record.gender = QStringLiteral("Other");
    record.role = teachers() ? QString() : QStringLiteral("Gardener");
    openEdit(record);
    ASSERT_TRUE(form()->loadedRecord<PersonnelRecord>());
    EXPECT_EQ(field("First Name").text(), QStringLiteral("Anita"));
    EXPECT_EQ(field("Experience (Years)").text(), QStringLiteral("7"));
    EXPECT_EQ(choice("Gender")->currentText(), QStringLiteral("Other"));
    // The unknown value is added behind the usual two, so the box can show it and the save can
    // send it back unchanged.
    EXPECT_EQ(choice("Gender")->entries(), (QStringList{"Male", "Female", "Other"}));
    if (!teachers()) {
        EXPECT_EQ(choice("Role")->currentText(), QStringLiteral("Gardener"));
    }

    // The only change typed in, so any other difference in the sent record would come from the
    // form itself.
    field("First Name").setText(QStringLiteral("Anitha"));
    save();
    ASSERT_EQ(store().updated.size(), 1u);
    // An edit must go out as an update under the same id; a create here would leave two records
    // for one person.
    EXPECT_TRUE(store().created.empty());
    PersonnelRecord expected = record;
    expected.firstName = QStringLiteral("Anitha");
    expected.updatedAt.reset();
    PersonnelRecord sent = store().updated[0];
    sent.fullName = expected.fullName; // the record's conversion says it, not the form
    EXPECT_EQ(sent.id, expected.id);
    EXPECT_EQ(sent.middleName, expected.middleName);
    EXPECT_EQ(sent.alternateMobile, expected.alternateMobile);
    EXPECT_EQ(sent.photoUrl, expected.photoUrl);
    EXPECT_EQ(sent.createdAt, expected.createdAt);
    // The loaded record had this time set, yet the update goes out without it, unlike createdAt,
    // which is passed through.
    EXPECT_FALSE(sent.updatedAt);
    EXPECT_EQ(sent.active, false);
    EXPECT_EQ(sent.address, expected.address);
    EXPECT_EQ(sent.city, expected.city);
    EXPECT_EQ(sent.state, expected.state);
    EXPECT_EQ(sent.country, expected.country);
    EXPECT_EQ(sent.pincode, expected.pincode);
    EXPECT_EQ(sent.dateOfBirth, expected.dateOfBirth);
    EXPECT_EQ(sent.joiningDate, expected.joiningDate);
    EXPECT_EQ(sent.assignedSubjectIds, expected.assignedSubjectIds);
    EXPECT_EQ(sent.assignedClassIds, expected.assignedClassIds);
    EXPECT_EQ(sent.gender, QStringLiteral("Other"));
    EXPECT_EQ(sent.role, expected.role);
    EXPECT_EQ(sent.firstName, QStringLiteral("Anitha"));
    EXPECT_EQ(env->location(), table().detailsPath("e1")) << "back to the record's details";
}

// Without the record an update has nothing to name and a save would make another record: the page
// says why and offers no save.
TEST_P(RegisterFormScreens, AnEditPageWhoseRecordFailsToLoadRefusesToSave) {
    make();
    // Set before navigating, since the load happens when the page opens.
    store().failLoads = ServerFailure(QStringLiteral("unavailable"));
    env->go(table().editPath("e1"));
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(env->snackMessage(), QStringLiteral("unavailable"));
    EXPECT_FALSE(form()->saveButton()->isEnabled());
    // With valid entries in the text fields, a missing value cannot be what stops the save; what
    // remains is the disabled button, on which a click has no effect.
    fillAll(QStringLiteral("x"));
    save();
    EXPECT_TRUE(store().created.empty());
    EXPECT_TRUE(store().updated.empty());
    EXPECT_EQ(env->location(), table().editPath("e1"));

    // The second way to have no record: the load itself works but the id is unknown, and the
    // message is the register's own text instead of the failure's.
    make();
    env->go(table().editPath("nobody"));
    EXPECT_EQ(env->snackMessage(), QString::fromLatin1(GetParam().notFound));
    EXPECT_FALSE(form()->saveButton()->isEnabled());
}

// The typed text, the location and the enabled button together mean the user can try again without
// entering anything twice.
TEST_P(RegisterFormScreens, AFailedSaveShowsItsMessageAndKeepsThePage) {
    openNew();
    fillAll(QStringLiteral("x"));
    // Only writes fail from here on; the page has already opened as usual.
    store().failWrites = ServerFailure(QStringLiteral("Permission denied: manage"));
    save();
    EXPECT_EQ(env->snackMessage(), QStringLiteral("Permission denied: manage"));
    EXPECT_EQ(env->location(), table().createPath());
    EXPECT_EQ(field("Email").text(), QStringLiteral("x"));
    EXPECT_TRUE(form()->saveButton()->isEnabled());
}

// Follows each case to the upload page and back. The owner in the address is the signed-in user
// "u1" for a new record, the record "e1" when editing, and is left out when nobody is signed in.
TEST_P(RegisterFormScreens, UploadButtonsOpenTheUploadPageForTheirKind) {
    struct Case {
        const char* name;
        bool editing;
        bool signedIn;
        const char* kind;
        QString uri;
    };
    const std::vector<Case> cases{
        {"new, photo", false, true, "ProfilePhoto",
         "/dashboard/documents/upload?category=Identity&kind=ProfilePhoto&ownerId=u1"},
        {"new, Aadhaar", false, true, "AadhaarCard",
         "/dashboard/documents/upload?category=Joining&kind=AadhaarCard&ownerId=u1"},
        {"new, signed out", false, false, "Resume", "/dashboard/documents/upload?category=Joining&kind=Resume"},
        {"edit, the record owns it", true, true, "QualificationCertificates",
         "/dashboard/documents/upload?category=Joining&kind=QualificationCertificates&ownerId=e1"},
    };
    for (const Case& c : cases) {
        if (c.editing) {
            openEdit(registerScreensRecord("e1", "Anita", "Rao"));
        } else {
            // Passing nullopt builds the harness with no user, which differs from calling
            // openNew() without an argument: that signs in a school admin.
            openNew(c.signedIn ? std::optional(registerScreensUser(UserRole::schoolAdmin)) : std::nullopt);
        }
        QStringList kinds;
        // The first six characters are the prefix "upload", so "uploadResume" becomes "Resume".
        // Comparing whole lists also catches an extra button or a changed order.
        for (QPushButton* button : form()->findChildren<QPushButton*>())
            if (button->objectName().startsWith(QStringLiteral("upload"))) kinds << button->objectName().mid(6);
        EXPECT_EQ(kinds, (QStringList{"ProfilePhoto", "AadhaarCard", "Resume", "QualificationCertificates",
                                      "ExperienceCertificates", "PoliceVerification", "JoiningDocuments"}));
        // Typed before leaving, so the check after the return can tell the same form from a newly
        // built one.
        field("Email").setText(QStringLiteral("typed@school.in"));
        ASSERT_NE(uploadButton(QString::fromLatin1(c.kind)), nullptr) << c.name;
        registerScreensClick(*uploadButton(QString::fromLatin1(c.kind)));
        EXPECT_EQ(env->uri(), c.uri) << c.name;
        // Leaves the upload page by going back, not by a new navigation; pending events are then
        // run before the form is looked up again.
        ASSERT_TRUE(env->router().pop());
        drainEvents();
        ASSERT_NE(form(), nullptr) << "the form lies under the upload page";
        EXPECT_EQ(field("Email").text(), QStringLiteral("typed@school.in")) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Twins, RegisterFormScreens, ::testing::ValuesIn(registerTwins), registerTwinName);

// What a typed mobile or experience makes of a save: refused with its message under the field and
// nothing saved, or saved as the number it is.
struct PersonnelEntryCase {
    // Becomes part of the test's name, with characters a test name may not hold replaced, so it
    // has to differ from case to case.
    const char* name;
    const char* label;
    const char* typed;
    // Null marks an entry that must be accepted; the test branches on this alone.
    const char* message; // none: saved
};

// The messages show which check answers first: "abc" is told about digits, not about its length,
// and "-5" fails for its sign. Twenty nines pass the digit check and are refused only because the
// number does not fit.
const PersonnelEntryCase personnelEntryCases[] = {
    {"letters are no mobile", "Mobile", "abc", "Mobile number must contain digits only (no letters or symbols)"},
    {"eight digits are too few", "Mobile", "98765432", "Mobile number must be exactly 10 digits"},
    {"eleven digits are too many", "Mobile", "98765432101", "Mobile number must be exactly 10 digits"},
    {"blanks are no mobile", "Mobile", "   ", "Mobile number is required"},
    {"ten digits are a mobile", "Mobile", "9876543210", nullptr},
    {"negative years", "Experience (Years)", "-5", "Experience must contain digits only (no letters or symbols)"},
    {"letters are no years", "Experience (Years)", "abc",
     "Experience must contain digits only (no letters or symbols)"},
    {"a fraction of a year", "Experience (Years)", "3.5",
     "Experience must contain digits only (no letters or symbols)"},
    {"blanks are no years", "Experience (Years)", "  ", "Experience is required"},
    {"too many years to count", "Experience (Years)", "99999999999999999999",
     "Experience must be a whole number of years"},
    {"whole years", "Experience (Years)", "12", nullptr},
    {"no experience yet", "Experience (Years)", "0", nullptr},
};

// Each test gets a pair of register and entry, so every entry is tried in both shapes of the form
// and a failure names the exact pair.
class RegisterFormEntries : public ::testing::TestWithParam<std::tuple<RegisterTwin, PersonnelEntryCase>> {};

TEST_P(RegisterFormEntries, RefuseWhatIsNoMobileOrNumberOfYears) {
    const auto& [twin, c] = GetParam();
    RegisterScreensHarness env;
    env.go(twin.table().createPath());
    auto* form = env.page<RegisterFormScreen>();
    ASSERT_NE(form, nullptr);
    QStringList labels = registerFormSharedLabels;
    if (twin.table().profession == PersonnelProfession::departmentAndDesignation)
        labels << "Department"
               << "Designation";
    for (const QString& label : labels)
        form->textField(label)->setText(QStringLiteral("x"));
    // Valid numbers go in first, and the entry under test then replaces one of them. Whatever
    // refuses the save can only be that one field.
    form->textField(QStringLiteral("Mobile"))->setText(QStringLiteral("9000000001"));
    form->textField(QStringLiteral("Experience (Years)"))->setText(QStringLiteral("1"));
    MorvikTextField* checked = form->textField(QString::fromLatin1(c.label));
    checked->setText(QString::fromLatin1(c.typed));
    registerScreensClick(*form->saveButton());

    const std::vector<PersonnelRecord>& created = env.store(twin).created;
    if (c.message) {
        EXPECT_EQ(checked->errorText(), QString::fromUtf8(c.message)) << c.name;
        EXPECT_TRUE(created.empty()) << c.name << ": nothing is saved";
        EXPECT_EQ(env.location(), twin.table().createPath()) << c.name;
        return;
    }
    ASSERT_EQ(created.size(), 1u) << c.name;
    EXPECT_EQ(env.location(), twin.table().hub) << c.name << ": saved, the form closes";
    // A mobile is kept as text and compared as typed, while the experience is stored as a number,
    // so "12" has to arrive as 12.
    if (QString::fromLatin1(c.label) == QLatin1String("Mobile")) {
        EXPECT_EQ(created[0].mobile, QString::fromLatin1(c.typed));
    } else {
        EXPECT_EQ(created[0].experienceYears, QString::fromLatin1(c.typed).toLongLong());
    }
}

INSTANTIATE_TEST_SUITE_P(Twins, RegisterFormEntries,
                         ::testing::Combine(::testing::ValuesIn(registerTwins),
                                            ::testing::ValuesIn(personnelEntryCases)),
                         [](const auto& info) {
                             // Googletest accepts only letters, digits and underscores in a
                             // parameterized test's name, so "whole years" ends as "whole_years".
                             // The cast matters because isalnum is undefined for a negative char.
                             std::string name =
                                 std::get<0>(info.param).name + std::string("_") + std::get<1>(info.param).name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

} // namespace
} // namespace morvik::testing
