/*
 * Runs the PIN code field against a small master data set and watches the controllers it fills:
 * state, district and city. A known code of six digits finds its post offices, the first of them
 * fills the address, and the post office list is offered only when there is more than one. A code
 * that is short, malformed or unknown leaves the address alone. The fixture holds the controllers
 * and the data, and each test builds the field itself, so it can set the texts beforehand.
 */
#include "app/core/presentation/forms/pin_code_field.h"

#include "app/core/forms/text_controller.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/numeric_field.h"
#include "tests/app/core/master_data/master_data_fixture.h"

#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

namespace morvik {
namespace {

using testing::pinRow;

// A PIN code with two post offices in different districts, and one with a single post office.
class PinCodeFieldTest : public ::testing::Test {
protected:
    // The two offices of 110001 are kept apart by another code's row, and their order matters:
    // Connaught Place comes first, so its district, Central Delhi, is the one filled in.
    PinCodeFieldTest() {
        data.setDataset(master_data_keys::pincodes,
                        Json::array({pinRow("110001", "Delhi", "Central Delhi", "New Delhi", "Connaught Place S.O"),
                                     pinRow("560001", "Karnataka", "Bangalore", "Bangalore", "Bangalore G.P.O."),
                                     pinRow("110001", "Delhi", "New Delhi", "New Delhi", "New Delhi G.P.O.")}));
    }

    // Builds the field on the fixture's controllers as they stand at the call, so a test that
    // needs other starting texts must set them first. The window is activated because the line
    // edit can hold the focus only in an active window.
    PinCodeField& makeField() {
        field = std::make_unique<PinCodeField>(PinCodeControllers{&pin, &state, &district, &city}, data.service());
        field->show();
        QApplication::setActiveWindow(field.get());
        field->lineEdit()->setFocus();
        return *field;
    }

    QStringList address() const { return {state.text(), district.text(), city.text()}; }

    // Selecting first makes the typed text replace the old code; the keys still arrive one by one,
    // as from a user.
    static void type(PinCodeField& field, const QString& text) {
        field.lineEdit()->selectAll();
        QTest::keyClicks(field.lineEdit(), text);
    }

    testing::ConsoleCapture console;
    testing::MasterDataFixture data;
    // The address starts out in Goa, which no row of the data contains, so a filled address can't
    // be mistaken for an untouched one. The controllers are declared before the field, so they are
    // destroyed after it and the pointers it was given stay valid.
    TextController pin, state{QStringLiteral("Goa")}, district{QStringLiteral("North Goa")},
        city{QStringLiteral("Panaji")};
    std::unique_ptr<PinCodeField> field;
};

TEST_F(PinCodeFieldTest, TheSixthDigitFillsTheAddressAndAPostOfficeChosenRefillsIt) {
    PinCodeField& field = makeField();
    ASSERT_TRUE(data.load());
    testing::drainEvents();

    type(field, QStringLiteral("11000"));
    EXPECT_EQ(address(), (QStringList{"Goa", "North Goa", "Panaji"})) << "five digits look nothing up";
    EXPECT_TRUE(field.postOfficeField()->isHidden());

    // The sixth digit alone sets off the look-up, with no validate call or Enter.
    QTest::keyClick(field.lineEdit(), Qt::Key_1);
    EXPECT_EQ(pin.text(), QStringLiteral("110001"));
    EXPECT_EQ(address(), (QStringList{"Delhi", "Central Delhi", "New Delhi"})) << "from the first post office";
    ASSERT_FALSE(field.postOfficeField()->isHidden());
    EXPECT_EQ(field.postOfficeField()->label(), QStringLiteral("Post Office"));
    EXPECT_EQ(field.postOfficeField()->entries(), (QStringList{"Connaught Place S.O", "New Delhi G.P.O."}));
    EXPECT_EQ(field.postOfficeField()->currentText(), QStringLiteral("Connaught Place S.O"));

    // State and city are the same for both offices, so the change of district from Central Delhi
    // to New Delhi is what shows the refill.
    QTest::keyClick(field.postOfficeField()->comboBox(), Qt::Key_Down);
    EXPECT_EQ(field.selectedPostOffice(), QStringLiteral("New Delhi G.P.O."));
    EXPECT_EQ(address(), (QStringList{"Delhi", "New Delhi", "New Delhi"}));

    type(field, QStringLiteral("560001"));
    EXPECT_EQ(address(), (QStringList{"Karnataka", "Bangalore", "Bangalore"}));
    EXPECT_TRUE(field.postOfficeField()->isHidden()) << "one post office needs no choice";
    EXPECT_EQ(field.selectedPostOffice(), QStringLiteral("Bangalore G.P.O."));
}

TEST_F(PinCodeFieldTest, ACodeMasterDataDoesNotKnowLeavesTheAddressAsItIs) {
    PinCodeField& field = makeField();
    ASSERT_TRUE(data.load());
    type(field, QStringLiteral("110001"));
    // The unknown code clears the records and the chosen office of 110001, but the address already
    // filled from it stays.
    type(field, QStringLiteral("999999"));
    EXPECT_EQ(address(), (QStringList{"Delhi", "Central Delhi", "New Delhi"}));
    EXPECT_FALSE(field.selectedPostOffice().has_value());
    EXPECT_TRUE(field.records().empty());
    EXPECT_TRUE(field.postOfficeField()->isHidden());
}

TEST_F(PinCodeFieldTest, TypedLettersAreRefusedWithTheirMessageAndTheCodeIsCheckedOnValidation) {
    PinCodeField& field = makeField();
    ASSERT_TRUE(data.load());
    // Seven characters are typed and the last 0 is refused, as the limit counts letters and
    // symbols too.
    type(field, QStringLiteral("1a1-000"));
    EXPECT_EQ(pin.text(), QStringLiteral("1a1-00")) << "kept in sight, at most six characters";
    EXPECT_EQ(field.pinField()->errorText(),
              QStringLiteral("PIN code must contain digits only (no letters or symbols)"));
    EXPECT_FALSE(field.validate());
    EXPECT_TRUE(field.records().empty()) << "no look-up of a code that is not one";
    field.lineEdit()->selectAll();
    QTest::keyClicks(field.lineEdit(), QStringLiteral("11000"));
    EXPECT_FALSE(field.validate());
    EXPECT_EQ(field.pinField()->errorText(), QStringLiteral("PIN code must be exactly 6 digits"));
    // After "11000" the 1 completes the code and the 7 is refused, so the text validates as
    // 110001.
    QTest::keyClicks(field.lineEdit(), QStringLiteral("17"));
    EXPECT_EQ(pin.text(), QStringLiteral("110001")) << "at most six digits";
    EXPECT_TRUE(field.validate());
}

// Opening a record shows the post offices of its code; the address the record holds stays as saved, and
// only fields it left blank are filled.
TEST_F(PinCodeFieldTest, AnOpenedRecordShowsItsPostOfficesAndKeepsItsAddress) {
    // The saved district is that of the second office, so a fill from the first one would show up
    // as Central Delhi. Only the city is blank, and it becomes New Delhi.
    pin.setText(QStringLiteral("110001"));
    state.setText(QStringLiteral("Delhi"));
    district.setText(QStringLiteral("New Delhi"));
    city.setText(QString());
    PinCodeField& field = makeField();
    EXPECT_TRUE(field.records().empty()) << "nothing before master data is loaded";

    // The test doesn't load the data itself; the records arrive while events are processed, and
    // the field must then look up the code it was opened with.
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return !field.records().empty(); }));
    EXPECT_EQ(field.records().size(), 2u);
    EXPECT_FALSE(field.postOfficeField()->isHidden());
    EXPECT_EQ(address(), (QStringList{"Delhi", "New Delhi", "New Delhi"}));
}

} // namespace
} // namespace morvik
