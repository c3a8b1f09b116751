/*
 * Drives the ID card generator through its real page: records are stored with IdCardsHarness, the
 * page is opened by its location, and the rows are read from its IdCardPeopleModel. The tests
 * follow one path, from the signed-in user and the chosen type to the collection read, the people
 * listed, the card values they carry and the preview those values open. Records are mostly stored
 * before the page is opened; where something changes afterwards, drainEvents() has to run before
 * the page is looked at again. The chosen type, class and section live in idCardFilterProvider, so
 * some tests check both the page and the provider.
 */
#include "app/features/id_cards/presentation/screens/id_card_generator_screen.h"
#include "app/features/teachers/data/teacher_collections.h"

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/widgets/class_section_choice.h"
#include "app/features/id_cards/presentation/id_card_providers.h"
#include "app/features/id_cards/presentation/screens/id_card_preview_screen.h"
#include "app/features/id_cards/presentation/widgets/id_card_people_list.h"

#include "document_database/memory_document_database.h"
#include "id_cards_harness.h"
#include "support/class_section_choosing.h"

#include <gtest/gtest.h>

#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>

namespace morvik::testing {
namespace {

// Each listed row as "<name> / <ID line>".
QStringList idCardListedPeople(const IdCardGeneratorScreen& screen) {
    QStringList rows;
    // The rows are read from the model and not from the painted list, so rows scrolled out of
    // sight are included. data() without a role gives the display text, here the name.
    const IdCardPeopleModel& model = *screen.model();
    for (int row = 0; row < model.rowCount(); ++row)
        rows << model.index(row).data().toString() + " / " +
                    model.index(row).data(IdCardPeopleModel::subtitleRole).toString();
    return rows;
}

// Returns null when the location did not lead to the generator, so callers assert the pointer
// first. It stays good while that page is shown; after going elsewhere, call this again.
IdCardGeneratorScreen* openIdCardGenerator(IdCardsHarness& env) {
    env.go("/dashboard/id-cards/generate");
    return env.page<IdCardGeneratorScreen>();
}

// An ASSERT needs a function returning void and leaves just that function. When the type cannot be
// picked the test is marked failed but goes on, so the checks after the call may fail as well.
void chooseIdCardType(IdCardGeneratorScreen& screen, const QString& type) {
    ASSERT_TRUE(pickChoiceShown(*screen.typeField(), type));
}

// Every student of the school in effect, past any page of 20, and none of another school.
TEST(IdCardGeneratorScreen, ListsEveryStudentOfTheSchoolInEffect) {
    IdCardsHarness env;
    QStringList expected;
    for (int number = 1; number <= 45; ++number) {
        // The number is padded to two digits so that the ids sort as text in the same order as the
        // numbers: "st-02" comes before "st-10", while "st-2" would come after it. The 45 students
        // make two pages of 20 and a third of 5.
        const QString id = QStringLiteral("st-%1").arg(number, 2, 10, QLatin1Char('0'));
        env.storeStudent(id, QStringLiteral("Student"), QString::number(number), QStringLiteral("ADM-%1").arg(number));
        // One arg() call fills both places marked %1, giving "Student 7 / ID: ADM-7" for the
        // seventh.
        expected << QStringLiteral("Student %1 / ID: ADM-%1").arg(number);
    }
    // This pupil has the same admission number as the first student, so the school alone must keep
    // the record out.
    env.storeStudent("other", "Other", "School", "ADM-1", {}, idCardsOtherSchool);
    IdCardGeneratorScreen* screen = openIdCardGenerator(env);
    ASSERT_TRUE(screen);
    EXPECT_EQ(idCardListedPeople(*screen), expected);
    EXPECT_TRUE(screen->list()->isVisibleTo(screen));
}

// One record and the row it should give: type is what is picked on the page, collection is where
// the record is stored, and row has the form idCardListedPeople returns.
struct IdCardPeopleCase {
    const char* type;
    const char* collection;
    DocumentMap stored;
    const char* row;

    // GoogleTest finds this by argument lookup and prints it with the test's parameter; without it
    // a failure would show the bytes of the struct.
    friend void PrintTo(const IdCardPeopleCase& c, std::ostream* os) { *os << c.type << " " << c.row; }
};

class IdCardGeneratorPeople : public ::testing::TestWithParam<IdCardPeopleCase> {};

TEST_P(IdCardGeneratorPeople, ListsTheCollectionOfTheTypeWithNameAndNumber) {
    IdCardsHarness env;
    env.storePerson(QString::fromLatin1(GetParam().collection), "p-1", GetParam().stored);
    IdCardGeneratorScreen* screen = openIdCardGenerator(env);
    ASSERT_TRUE(screen);
    // The page opens on Student, so that type needs no picking, and its case also covers the list
    // as first shown.
    if (QString::fromLatin1(GetParam().type) != "Student")
        chooseIdCardType(*screen, QString::fromLatin1(GetParam().type));
    EXPECT_EQ(idCardListedPeople(*screen), QStringList{QString::fromUtf8(GetParam().row)});
}

// The cases walk through the fallbacks. A missing first or last name leaves the other without a
// stray space, both missing give "Unknown", and a teacher without an employeeId is listed under
// the document's id, p-1.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdCardGeneratorPeople,
    ::testing::Values(IdCardPeopleCase{"Student",
                                       "students",
                                       {{"firstName", "Asha"}, {"lastName", "Rao"}, {"admissionNumber", "ADM-9"}},
                                       "Asha Rao / ID: ADM-9"},
                      IdCardPeopleCase{"Teacher",
                                       "teachers",
                                       {{"firstName", "Meera"}, {"lastName", "Iyer"}, {"employeeId", "EMP-4"}},
                                       "Meera Iyer / ID: EMP-4"},
                      IdCardPeopleCase{"Teacher", "teachers", {{"firstName", "Ravi"}}, "Ravi / ID: p-1"},
                      IdCardPeopleCase{
                          "Staff", "staff", {{"lastName", "Menon"}, {"employeeId", "ST-2"}}, "Menon / ID: ST-2"},
                      IdCardPeopleCase{"Staff", "staff", {{"employeeId", "ST-3"}}, "Unknown / ID: ST-3"}));

// card is compared as a whole map, so a key too many fails the test just as a missing one does.
struct IdCardValuesCase {
    const char* type;
    const char* collection;
    DocumentMap stored;
    QMap<QString, QString> card;

    friend void PrintTo(const IdCardValuesCase& c, std::ostream* os) { *os << c.type; }
};

class IdCardGeneratorValues : public ::testing::TestWithParam<IdCardValuesCase> {};

// A listed person carries to the preview what their record stores of their card, and nothing it does not.
TEST_P(IdCardGeneratorValues, CarriesWhatTheRecordStoresOfTheCard) {
    IdCardsHarness env;
    env.storePerson(QString::fromLatin1(GetParam().collection), "p-1", GetParam().stored);
    IdCardGeneratorScreen* screen = openIdCardGenerator(env);
    ASSERT_TRUE(screen);
    if (QString::fromLatin1(GetParam().type) != "Student")
        chooseIdCardType(*screen, QString::fromLatin1(GetParam().type));
    // The size is asserted first because front() needs at least one person.
    ASSERT_EQ(screen->model()->people().size(), 1u);
    EXPECT_EQ(screen->model()->people().front().card, GetParam().card);
}

// Keys are renamed on the way to the card: fatherName becomes parentName, a student's mobile and a
// teacher's phone both become contact, and employeeId goes under admissionNumber. Class and
// section stay ids, c10 and s10a. The date 2011-03-04T00:00:00 becomes 04-Mar-2011. The staff case
// stores an empty classId, which must leave the class key out and not carry an empty value.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdCardGeneratorValues,
    ::testing::Values(
        IdCardValuesCase{"Student",
                         "students",
                         {{"firstName", "Asha"},
                          {"lastName", "Rao"},
                          {"admissionNumber", "ADM-9"},
                          {"classId", "c10"},
                          {"sectionId", "s10a"},
                          {"fatherName", "Ravi Rao"},
                          {"mobile", "9812345678"},
                          {"bloodGroup", "B+"},
                          {"dateOfBirth", "2011-03-04T00:00:00"},
                          {"address", "12 MG Road, Pune"},
                          {"photoUrl", "file:///photos/asha.png"}},
                         {{"id", "p-1"},
                          {"admissionNumber", "ADM-9"},
                          {"name", "Asha Rao"},
                          {"type", "Student"},
                          {"class", "c10"},
                          {"section", "s10a"},
                          {"parentName", "Ravi Rao"},
                          {"contact", "9812345678"},
                          {"bloodGroup", "B+"},
                          {"dob", "04-Mar-2011"},
                          {"address", "12 MG Road, Pune"},
                          {"photo", "file:///photos/asha.png"}}},
        IdCardValuesCase{"Teacher",
                         "teachers",
                         {{"firstName", "Meera"}, {"employeeId", "EMP-4"}, {"designation", "PGT"}, {"phone", "0201"}},
                         {{"id", "p-1"},
                          {"admissionNumber", "EMP-4"},
                          {"name", "Meera"},
                          {"type", "Teacher"},
                          {"designation", "PGT"},
                          {"contact", "0201"}}},
        IdCardValuesCase{"Staff",
                         "staff",
                         {{"employeeId", "ST-3"}, {"classId", ""}},
                         {{"id", "p-1"}, {"admissionNumber", "ST-3"}, {"name", "Unknown"}, {"type", "Staff"}}}));

TEST(IdCardGeneratorScreen, SaysSoWhenThereIsNobody) {
    IdCardsHarness env;
    // The store is not empty here, so the message has to come from leaving out the other school's
    // student.
    env.storeStudent("other", "Other", "School", "ADM-1", {}, idCardsOtherSchool);
    IdCardGeneratorScreen* screen = openIdCardGenerator(env);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->listMessage(), "No records found.");
}

struct IdCardReachCase {
    const char* name;
    std::optional<AppUser> user;
    QStringList rows;

    friend void PrintTo(const IdCardReachCase& c, std::ostream* os) { *os << c.name; }
};

class IdCardGeneratorReach : public ::testing::TestWithParam<IdCardReachCase> {};

// Without a school in effect only the super administrator reads, and then every school.
TEST_P(IdCardGeneratorReach, ListsTheSchoolsTheUserReaches) {
    IdCardsHarness env(GetParam().user);
    env.storeStudent("a-1", "Asha", "Rao", "ADM-1");
    env.storeStudent("b-1", "Bala", "Nair", "ADM-2", {}, idCardsOtherSchool);
    IdCardGeneratorScreen* screen = openIdCardGenerator(env);
    ASSERT_TRUE(screen);
    EXPECT_EQ(idCardListedPeople(*screen), GetParam().rows);
    // No rows could also mean a failed read; the message tells that the read succeeded and found
    // nobody.
    if (GetParam().rows.isEmpty()) EXPECT_EQ(screen->listMessage(), "No records found.");
}

// The first four users have a school in effect or are the super administrator. The last has
// neither and must get an empty list, not the records of both schools. A super administrator with
// a school set is held to that school like anyone else.
INSTANTIATE_TEST_SUITE_P(
    Users, IdCardGeneratorReach,
    ::testing::Values(IdCardReachCase{"school administrator", idCardsUser(), {"Asha Rao / ID: ADM-1"}},
                      IdCardReachCase{"other school's principal",
                                      idCardsUser(UserRole::principal, idCardsOtherSchool),
                                      {"Bala Nair / ID: ADM-2"}},
                      IdCardReachCase{"super administrator without a school",
                                      idCardsUser(UserRole::superAdmin, std::nullopt),
                                      {"Asha Rao / ID: ADM-1", "Bala Nair / ID: ADM-2"}},
                      IdCardReachCase{"super administrator previewing a school",
                                      idCardsUser(UserRole::superAdmin, idCardsOtherSchool),
                                      {"Bala Nair / ID: ADM-2"}},
                      IdCardReachCase{"school administrator without a school",
                                      idCardsUser(UserRole::schoolAdmin, std::nullopt),
                                      {}}));

TEST(IdCardGeneratorScreen, AFailedReadShowsItsErrorNotAnEmptyList) {
    IdCardsHarness env;
    // A student is stored before the backend is cut off, so there is something to list and an
    // empty list would be a wrong answer. The backend must be unreachable before the page opens,
    // as the page reads on opening.
    env.storeStudent("a-1", "Asha", "Rao", "ADM-1");
    env.ruledBackend()->setUnreachable(true);
    IdCardGeneratorScreen* screen = openIdCardGenerator(env);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->listMessage().startsWith("Error: unavailable")) << screen->listMessage().toStdString();
}

TEST(IdCardGeneratorScreen, FollowsTheStoredStudents) {
    IdCardsHarness env;
    IdCardGeneratorScreen* screen = openIdCardGenerator(env);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->listMessage(), "No records found.");
    // The student is stored while the page is open and the page is not opened again, so the row
    // can appear only if the list follows the collection.
    env.storeStudent("a-1", "Asha", "Rao", "ADM-1");
    drainEvents();
    EXPECT_EQ(idCardListedPeople(*screen), QStringList{"Asha Rao / ID: ADM-1"});
}

// Class and section are chosen from the school's lists; away on the teachers and back, they are as chosen.
TEST(IdCardGeneratorScreen, TypeSwitchKeepsTheChosenClassAndSection) {
    IdCardsHarness env;
    env.storeClasses();
    env.storeStudent("a-1", "Asha", "Rao", "ADM-1");
    env.storePerson(collections::teachers, "t-1", {{"firstName", "Meera"}, {"lastName", "Iyer"}, {"employeeId", "E1"}});
    IdCardGeneratorScreen* screen = openIdCardGenerator(env);
    ASSERT_TRUE(screen);
    ClassSectionChoice& choice = *screen->classSection();
    ASSERT_TRUE(choice.isVisibleTo(screen));
    chooseClassAndSection(choice, "Class 10", "B");

    chooseIdCardType(*screen, "Teacher");
    EXPECT_FALSE(choice.isVisibleTo(screen));
    EXPECT_EQ(idCardListedPeople(*screen), QStringList{"Meera Iyer / ID: E1"});

    chooseIdCardType(*screen, "Student");
    EXPECT_TRUE(choice.isVisibleTo(screen));
    EXPECT_EQ(choice.className(), "Class 10");
    EXPECT_EQ(choice.sectionName(), "B");
    EXPECT_EQ(idCardListedPeople(*screen), QStringList{"Asha Rao / ID: ADM-1"});
    // The page shows names while the filter holds ids: "Class 10" and "B" are kept as c10 and
    // s10b. Both are checked, since either could be lost on its own while the teachers are shown.
    const IdCardFilterState filter = env.container().read(idCardFilterProvider);
    EXPECT_EQ(filter.value("type"), "Student");
    EXPECT_EQ(filter.value("class"), "c10");
    EXPECT_EQ(filter.value("section"), "s10b");
}

TEST(IdCardGeneratorScreen, FilterStartsAgainOnTheNextOpening) {
    IdCardsHarness env;
    IdCardGeneratorScreen* screen = openIdCardGenerator(env);
    ASSERT_TRUE(screen);
    chooseIdCardType(*screen, "Staff");
    // Leaving for another page is what must end the filter's state. Opening the generator again
    // then gives a new page, so the old pointer is replaced and not used again.
    env.go("/dashboard/home");
    screen = openIdCardGenerator(env);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->typeField()->value(), "Student");
    EXPECT_EQ(env.container().read(idCardFilterProvider).value("type"), "Student");
}

class IdCardGeneratorWidth : public ::testing::TestWithParam<int> {};

// In a wide window the button shows its text, in a narrow one its icon; either opens the card of its row.
// A click on a row's body chooses it: "Preview & Print" opens the cards of the chosen rows, or of everyone
// listed when nobody is chosen.
TEST_P(IdCardGeneratorWidth, OpensTheCardsOfTheChosenPeople) {
    IdCardsHarness env(idCardsUser(), {GetParam(), 760});
    env.storeStudent("a-1", "Asha", "Rao", "ADM-1");
    env.storeStudent("a-2", "Vikram", "Das", "ADM-2");
    IdCardGeneratorScreen* screen = openIdCardGenerator(env);
    ASSERT_TRUE(screen);
    // The row's button is reached by position: visualRect() gives the row in the viewport's
    // coordinates, generateButtonRect() places the button inside it, and the click therefore goes
    // to the viewport and not to the list.
    const QRect second = screen->list()->visualRect(screen->model()->index(1));
    QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {},
                      IdCardPersonDelegate::generateButtonRect(second).center());
    drainEvents();
    ASSERT_TRUE(env.page<IdCardPreviewScreen>());
    EXPECT_EQ(idCardNames(*env.page<IdCardPreviewScreen>()), QStringList{"Vikram Das"});
    // The preview lies on top of the generator, which stays below it to go back to; the
    // dashboard's tiles leave a stack of one instead.
    EXPECT_EQ(env.router().stack().size(), 2u);

    // Returns the names on the preview, or a text in brackets telling which step went wrong. An
    // ASSERT cannot be used in a lambda that returns a value, and this way the comparison shows
    // the reason.
    const auto previewFromGenerator = [&env](const std::vector<int>& clickedRows) -> QStringList {
        IdCardGeneratorScreen* generator = openIdCardGenerator(env);
        if (!generator) return {"(no generator)"};
        for (int row : clickedRows) {
            const QRect rect = generator->list()->visualRect(generator->model()->index(row));
            // The point 60 to the right and 10 down from the row's corner has to lie on its body,
            // clear of the button; on the button it would open a card, which the page check below
            // reports.
            QTest::mouseClick(generator->list()->viewport(), Qt::LeftButton, {}, rect.topLeft() + QPoint(60, 10));
        }
        drainEvents();
        if (env.page<IdCardGeneratorScreen>() != generator) return {"(a row's body left the list)"};
        // In a button's text Qt reads a single ampersand as a shortcut mark, so the shown "Preview
        // & Print" is stored with two.
        for (QPushButton* button : generator->findChildren<QPushButton*>())
            if (button->text() == "Preview && Print") button->click();
        drainEvents();
        const IdCardPreviewScreen* preview = env.page<IdCardPreviewScreen>();
        return preview ? idCardNames(*preview) : QStringList{"(no preview)"};
    };
    EXPECT_EQ(previewFromGenerator({0}), QStringList{"Asha Rao"});
    // Vikram is clicked first, yet the cards come in the order of the list. Each call also starts
    // with nobody chosen: had Asha's choice from the call before been kept, this click on row 0
    // would have taken it back.
    EXPECT_EQ(previewFromGenerator({1, 0}), QStringList({"Asha Rao", "Vikram Das"}));
    // The second click on the row takes its choice back, so nobody is chosen and both cards are
    // opened.
    EXPECT_EQ(previewFromGenerator({0, 0}), QStringList({"Asha Rao", "Vikram Das"})) << "chosen and left again";
}

INSTANTIATE_TEST_SUITE_P(Widths, IdCardGeneratorWidth, ::testing::Values(1000, 600));

} // namespace
} // namespace morvik::testing
