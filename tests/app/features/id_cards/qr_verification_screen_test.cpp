/*
 * Opens the card verification screen by its route, enters text as a user would and compares the
 * labels on show with an expected result. A test builds its own harness, stores the students, goes
 * to the route, sets the field, triggers the lookup and drains the event loop; only then are the
 * labels read. shownIdCardVerification reduces the visible labels to one plain value, so a single
 * comparison covers heading, name, number and placement together. The parameterised cases cover
 * how text becomes an admission number; the separate tests cover blank text, the Enter key, a
 * failed read and the user's school.
 */
#include "app/features/id_cards/presentation/screens/qr_verification_screen.h"

#include "app/core/presentation/morvik_text_field.h"

#include "document_database/memory_document_database.h"
#include "id_cards_harness.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace morvik::testing {
namespace {

// What the result card shows: its heading (when verified) and the value of each row.
struct ShownIdCardVerification {
    bool verifiedHeading = false;
    QString name;
    QString admissionNumber;
    QString placement;

    // Compares all four fields, so a case also fails when a row it expects to be empty shows
    // something.
    bool operator==(const ShownIdCardVerification&) const = default;
    // GoogleTest finds this by argument lookup and prints a mismatch as, say, "verified Asha Rao |
    // ADM-1 | Class 10 - A".
    friend void PrintTo(const ShownIdCardVerification& s, std::ostream* os) {
        *os << (s.verifiedHeading ? "verified " : "") << s.name.toStdString() << " | "
            << s.admissionNumber.toStdString() << " | " << s.placement.toStdString();
    }
};

ShownIdCardVerification shownIdCardVerification(const QrVerificationScreen& screen) {
    ShownIdCardVerification shown;
    const QStringList texts = idCardLabelTexts(screen);
    // The list holds only visible labels, and contains matches a whole text, so a hidden heading
    // leaves this false.
    shown.verifiedHeading = texts.contains("Verified Successfully");
    // The value labels share one object name; the accessible name tells which row each belongs to.
    // Hidden ones are skipped, so with no result on show the fields stay empty.
    for (const QLabel* value : screen.findChildren<QLabel*>(QStringLiteral("verificationValue"))) {
        if (!value->isVisibleTo(&screen)) continue;
        if (value->accessibleName() == "Name:") shown.name = value->text();
        if (value->accessibleName() == "Admission No:") shown.admissionNumber = value->text();
        if (value->accessibleName() == "Class/Section:") shown.placement = value->text();
    }
    return shown;
}

void pressIdCardVerify(QrVerificationScreen& screen) {
    screen.findChild<QPushButton*>(QStringLiteral("verifyButton"))->click();
    // The result is read from the labels right after this call, so pending events must run first.
    drainEvents();
}

// The school's students: one placed in Class 10 A, one without class or section, one whose admission
// number holds a "|"; another school's student under a number the school does not use.
void storeVerifiedStudents(IdCardsHarness& env) {
    env.storeClasses();
    env.storeStudent("st-1", "Asha", "Rao", "ADM-1", {{"classId", "c10"}, {"sectionId", "s10a"}});
    // With an empty last name the screen is expected to show "Vikram", with no trailing space.
    env.storeStudent("st-2", "Vikram", "", "ADM-2");
    env.storeStudent("st-3", "Dev", "Kumar", "ADM|3", {{"classId", "c9"}, {"sectionId", "s9a"}});
    // x and y match no class or section stored by storeClasses.
    env.storeStudent("b-1", "Bala", "Nair", "ADM-9", {{"classId", "x"}, {"sectionId", "y"}}, idCardsOtherSchool);
}

struct IdCardVerificationCase {
    const char* name;
    const char* text;
    ShownIdCardVerification shown;

    // Makes GoogleTest describe a failing case by its name.
    friend void PrintTo(const IdCardVerificationCase& c, std::ostream* os) { *os << c.name; }
};

class QrVerification : public ::testing::TestWithParam<IdCardVerificationCase> {};

TEST_P(QrVerification, ShowsWhatTheStudentsOfTheSchoolSay) {
    IdCardsHarness env;
    storeVerifiedStudents(env);
    env.go("/dashboard/id-cards/verify");
    auto* screen = env.page<QrVerificationScreen>();
    ASSERT_TRUE(screen);
    screen->field()->setText(QString::fromUtf8(GetParam().text));
    pressIdCardVerify(*screen);
    EXPECT_EQ(shownIdCardVerification(*screen), GetParam().shown);
}

// Text of five or six parts between "|" is looked up by its second part; with two or four parts
// the whole text is the number. "st-9|ADM-1|Someone Else|12|Z" therefore looks up ADM-1 and shows
// Asha Rao, because the name comes from the stored student and not from the card's text. A miss
// puts "Not Found" in the name row and repeats the number looked up.
INSTANTIATE_TEST_SUITE_P(
    Cases, QrVerification,
    ::testing::Values(
        IdCardVerificationCase{"an admission number", "  ADM-1 ", {true, "Asha Rao", "ADM-1", "Class 10 - A"}},
        IdCardVerificationCase{"two parts are one number", "ADM|3", {true, "Dev Kumar", "ADM|3", "Class 9 - A"}},
        IdCardVerificationCase{"a card's text by its second part",
                               "st-9|ADM-1|Someone Else|12|Z",
                               {true, "Asha Rao", "ADM-1", "Class 10 - A"}},
        IdCardVerificationCase{"six parts", "x|ADM-2|a|b|c|d", {true, "Vikram", "ADM-2", "N/A - N/A"}},
        IdCardVerificationCase{"four parts are one number",
                               "st-1|ADM-1|Asha Rao|10",
                               {false, "Not Found", "st-1|ADM-1|Asha Rao|10", "N/A - N/A"}},
        IdCardVerificationCase{"an unknown number", "ADM-404", {false, "Not Found", "ADM-404", "N/A - N/A"}},
        IdCardVerificationCase{"another school's student", "ADM-9", {false, "Not Found", "ADM-9", "N/A - N/A"}}));

TEST(QrVerificationScreen, BlankTextDoesNothingAndKeepsTheResult) {
    IdCardsHarness env;
    storeVerifiedStudents(env);
    env.go("/dashboard/id-cards/verify");
    auto* screen = env.page<QrVerificationScreen>();
    ASSERT_TRUE(screen);
    screen->field()->setText("   ");
    pressIdCardVerify(*screen);
    EXPECT_FALSE(screen->result());
    EXPECT_EQ(shownIdCardVerification(*screen), ShownIdCardVerification{});

    screen->field()->setText("ADM-1");
    pressIdCardVerify(*screen);
    // A result is on show by now, and blank text must leave it there instead of clearing it.
    screen->field()->setText(" \t ");
    pressIdCardVerify(*screen);
    EXPECT_EQ(shownIdCardVerification(*screen), (ShownIdCardVerification{true, "Asha Rao", "ADM-1", "Class 10 - A"}));
}

TEST(QrVerificationScreen, EnterVerifiesToo) {
    IdCardsHarness env;
    storeVerifiedStudents(env);
    env.go("/dashboard/id-cards/verify");
    auto* screen = env.page<QrVerificationScreen>();
    ASSERT_TRUE(screen);
    screen->field()->setText("ADM-2");
    // The key goes to the line edit inside the field. The button helper is not used here, so the
    // events are drained by hand.
    QTest::keyClick(screen->field()->lineEdit(), Qt::Key_Return);
    drainEvents();
    EXPECT_EQ(shownIdCardVerification(*screen), (ShownIdCardVerification{true, "Vikram", "ADM-2", "N/A - N/A"}));
}

TEST(QrVerificationScreen, AFailedReadShowsTheError) {
    IdCardsHarness env;
    storeVerifiedStudents(env);
    env.go("/dashboard/id-cards/verify");
    auto* screen = env.page<QrVerificationScreen>();
    ASSERT_TRUE(screen);
    // Set after the page has opened, so the failure falls on the lookup and not on a read made
    // while opening.
    env.ruledBackend()->failNextOperations(1, "unavailable", "The database is down");
    screen->field()->setText("ADM-1");
    pressIdCardVerify(*screen);
    EXPECT_EQ(shownIdCardVerification(*screen),
              (ShownIdCardVerification{false, "Error: unavailable: The database is down", "ADM-1", "N/A - N/A"}));
}

// Without a school in effect a school's user looks nobody up; the super administrator finds any school's.
TEST(QrVerificationScreen, LooksUpWithinTheUsersReach) {
    {
        // This user has no school, so the harness gives none in effect, yet the students are still
        // stored under school-a. The block ends this harness before the next one is built.
        IdCardsHarness env(idCardsUser(UserRole::schoolAdmin, std::nullopt));
        storeVerifiedStudents(env);
        env.go("/dashboard/id-cards/verify");
        auto* screen = env.page<QrVerificationScreen>();
        ASSERT_TRUE(screen);
        screen->field()->setText("ADM-1");
        pressIdCardVerify(*screen);
        EXPECT_EQ(shownIdCardVerification(*screen),
                  (ShownIdCardVerification{false, "Not Found", "ADM-1", "N/A - N/A"}));
    }
    IdCardsHarness env(idCardsUser(UserRole::superAdmin, std::nullopt));
    storeVerifiedStudents(env);
    env.go("/dashboard/id-cards/verify");
    auto* screen = env.page<QrVerificationScreen>();
    ASSERT_TRUE(screen);
    // ADM-9 belongs to school-b, the number a school-a administrator is told is not found.
    screen->field()->setText("ADM-9");
    pressIdCardVerify(*screen);
    EXPECT_EQ(shownIdCardVerification(*screen).name, "Bala Nair");
}

} // namespace
} // namespace morvik::testing
