/*
 * Drives the city, state, district and country fields as a user would, with real focus, key
 * presses and clicks. Each field is tied to a TextController that holds the form's text: typing or
 * taking a suggestion writes to it, and setting it rewrites the field. Suggestions come from the
 * fixture's master data service and arrive through the event loop, so the tests wait for them
 * before checking. The controllers are declared before the fields that point to them and so
 * outlive them.
 */
#include "app/core/presentation/forms/address_fields.h"

#include "app/core/forms/text_controller.h"
#include "tests/app/core/master_data/master_data_fixture.h"

#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {
namespace {

using testing::namedRows;

class AddressFieldsTest : public ::testing::Test {
protected:
    AddressFieldsTest() {
        data.setDataset(master_data_keys::cities, namedRows({"Nagpur", "Pune", "Rampur", "Puri"}));
        // States carry a name and a code, and districts refer to both, so the district test can
        // give its state as "Kerala" or as "KA".
        data.setDataset(master_data_keys::states,
                        Json::array({{{"name", "Karnataka"}, {"code", "KA"}}, {{"name", "Kerala"}, {"code", "KL"}}}));
        data.setDataset(master_data_keys::districts,
                        Json::array({{{"name", "Bagalkot"}, {"stateCode", "KA"}, {"state", "Karnataka"}},
                                     {{"name", "Alappuzha"}, {"stateCode", "KL"}, {"state", "Kerala"}},
                                     {{"name", "Kannur"}, {"stateCode", "KL"}, {"state", "Kerala"}}}));
    }

    // Shows the field in its own window and gives it focus, as a user clicking into it would.
    template <class Field> Field& focused(std::unique_ptr<Field>& field) {
        field->show();
        // A line edit gets keyboard focus only in the active window, so the window is activated
        // before setFocus().
        QApplication::setActiveWindow(field.get());
        field->lineEdit()->setFocus();
        return *field;
    }

    // Waits for the list to appear and returns false if it does not, so callers must assert the
    // result.
    static bool offered(const SearchableDropdown& field) {
        return testing::waitForEventsUntil([&] { return field.suggestionsShown(); });
    }

    testing::ConsoleCapture console;
    testing::MasterDataFixture data;
};

TEST_F(AddressFieldsTest, TypingOffersSuggestionsOnceMasterDataIsThereAndEnterTakesTheFirst) {
    TextController city;
    auto field = std::make_unique<CityField>(&city, data.service());
    focused(field);
    ASSERT_TRUE(offered(*field)) << "gaining focus offers the first names";
    EXPECT_EQ(field->suggestions(), (QStringList{"Nagpur", "Pune", "Rampur", "Puri"}));

    QTest::keyClicks(field->lineEdit(), QStringLiteral("pu"));
    // Names that begin with the typed text come first, then those that merely contain it, each
    // group in the order of the data. For "pu" that is Pune and Puri, then Nagpur and Rampur, and
    // letter case is ignored.
    const QStringList matches{"Pune", "Puri", "Nagpur", "Rampur"};
    ASSERT_TRUE(testing::processEventsUntil([&] { return field->suggestions() == matches; }))
        << field->suggestions().join(", ").toStdString();
    EXPECT_EQ(city.text(), QStringLiteral("pu")) << "every edit reaches the form";

    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    // An open popup receives the keys, so Return is sent there and not to the line edit. No row
    // was picked, so the first one, Pune, is taken.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
    EXPECT_EQ(city.text(), QStringLiteral("Pune"));
    EXPECT_EQ(field->text(), QStringLiteral("Pune"));
}

// A press beside the open suggestions, delivered to the window as the system delivers it, closes them
// and is the press of what lies under it: a button beside the field is clicked by that one press. A
// click on a suggestion still takes it.
TEST_F(AddressFieldsTest, APressBesideTheOpenSuggestionsReachesWhatItPressed) {
    TextController city;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* field = new CityField(&city, data.service());
    auto* save = new QPushButton(QStringLiteral("Save"));
    // The layout makes the field and the button children of window, which deletes them; that is
    // why they are plain pointers here.
    column->addWidget(field);
    column->addStretch();
    column->addWidget(save);
    window.resize(400, 600);
    window.show();
    QApplication::setActiveWindow(&window);
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("pu"));
    ASSERT_TRUE(offered(*field));
    int clicks = 0;
    QObject::connect(save, &QPushButton::clicked, [&clicks] { ++clicks; });

    // The click goes to the native window, not to the button, so it passes through Qt's popup
    // handling first. Clicking the button widget directly would reach it even if the open list
    // swallowed presses. mapTo() turns the button's centre into window coordinates.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, save->mapTo(&window, save->rect().center()));
    testing::drainEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(clicks, 1) << "the press that closed the suggestions clicked the button";
    EXPECT_EQ(city.text(), QStringLiteral("pu")) << "nothing was taken";

    field->lineEdit()->setFocus();
    // Typing on has to bring the list back after the press has closed it.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("r"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return field->suggestionsShown(); }));
    auto* list = qobject_cast<QAbstractItemView*>(QApplication::activePopupWidget());
    ASSERT_NE(list, nullptr);
    const QModelIndex first = list->model()->index(0, 0);
    // An item view takes its mouse events on the viewport, and visualRect() is in the viewport's
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
    testing::drainEvents();
    EXPECT_EQ(city.text(), first.data().toString());
    // Still one: the click on the suggestion did not pass through to the button.
    EXPECT_EQ(clicks, 1);
}

TEST_F(AddressFieldsTest, TheFormsTextReplacesTheFieldsAndRequiredFieldsSayWhatIsMissing) {
    TextController city(QStringLiteral("Nashik")), state, country;
    auto cityField = std::make_unique<CityField>(&city, data.service());
    StateField stateField(&state, data.service());
    CountryField countryField(&country, data.service());
    cityField->show();
    stateField.show();
    countryField.show();
    EXPECT_EQ(cityField->text(), QStringLiteral("Nashik")) << "the field starts with the form's text";
    city.setText(QStringLiteral("Mumbai"));
    EXPECT_EQ(cityField->text(), QStringLiteral("Mumbai"));
    // The cursor goes to the end of the new text, after the six letters of "Mumbai".
    EXPECT_EQ(cityField->lineEdit()->cursorPosition(), 6);

    // Spaces alone count as missing, so a required field cannot be satisfied by blanks.
    city.setText(QStringLiteral("  "));
    EXPECT_FALSE(cityField->validate());
    EXPECT_EQ(cityField->errorText(), QStringLiteral("City is required"));
    EXPECT_FALSE(stateField.validate());
    EXPECT_EQ(stateField.errorText(), QStringLiteral("State is required"));
    EXPECT_FALSE(countryField.validate());
    EXPECT_EQ(countryField.errorText(), QStringLiteral("Country is required"));
    country.setText(QStringLiteral("India"));
    EXPECT_TRUE(countryField.validate());
}

TEST_F(AddressFieldsTest, DistrictsFollowTheStateFieldAtTheMomentOfTyping) {
    TextController district, state(QStringLiteral("Kerala"));
    auto field = std::make_unique<DistrictField>(&district, &state, data.service());
    focused(field);
    QTest::keyClicks(field->lineEdit(), QStringLiteral("a"));
    ASSERT_TRUE(testing::waitForEventsUntil([&] {
        // Both are districts of Kerala: Alappuzha begins with "a" and Kannur contains it. Bagalkot
        // contains it too but belongs to Karnataka.
        return field->suggestions() == QStringList{"Alappuzha", "Kannur"};
    }));

    state.setText(QStringLiteral("KA"));
    // The edit makes the field look its suggestions up again, now with the new state. It also
    // empties the text, so every district of KA matches, which is Bagalkot alone.
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    ASSERT_TRUE(testing::processEventsUntil([&] { return field->suggestions() == QStringList{"Bagalkot"}; }));

    state.setText(QString());
    QTest::keyClicks(field->lineEdit(), QStringLiteral("k"));
    ASSERT_TRUE(testing::processEventsUntil([&] {
        // Kannur begins with "k" and Bagalkot contains it, so they come from two states; Alappuzha
        // has no "k".
        return field->suggestions() == QStringList{"Kannur", "Bagalkot"};
    })) << "a blank state: every district";
    EXPECT_TRUE(field->validate()) << "the district is optional";
}

TEST_F(AddressFieldsTest, WithoutMasterDataThereAreNoSuggestionsAndAnyTextIsTaken) {
    // A second fixture is needed because the shared one is filled in its constructor.
    testing::MasterDataFixture empty; // no files at all
    TextController city;
    auto field = std::make_unique<CityField>(&city, empty.service());
    focused(field);
    QTest::keyClicks(field->lineEdit(), QStringLiteral("Nashik"));
    // Waiting for the load to end gives the check its meaning: before that, the list would be
    // empty in any case. The events drained next let a late suggestion show itself.
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return empty.cache.loaded(); }));
    testing::drainEvents();
    EXPECT_TRUE(field->suggestions().isEmpty());
    EXPECT_FALSE(field->suggestionsShown());
    EXPECT_EQ(city.text(), QStringLiteral("Nashik"));
    // A required city only has to be filled in; it need not be a name from the master data.
    EXPECT_TRUE(field->validate());
}

} // namespace
} // namespace morvik
