/*
 * Follows a phone field from untouched to a full number, checking the controller's text and how
 * the error message and the note below the field take turns. Errors appear from the first edit,
 * while an untouched empty field complains only when validated.
 */
#include "app/core/presentation/forms/phone_field.h"

#include "app/core/forms/text_controller.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

namespace morvik {
namespace {

TEST(PhoneField, ChecksItselfFromTheFirstEditAndTakesTenDigitsAtMost) {
    TextController phone;
    PhoneField field(&phone, QStringLiteral("Father's mobile"));
    field.show();
    EXPECT_TRUE(field.errorText().isEmpty()) << "nothing before the user types";
    EXPECT_EQ(field.noteText(), QStringLiteral("Exactly 10 digits"));

    // The space is dropped before it reaches the controller, leaving four digits, too few for the
    // rule.
    QTest::keyClicks(field.lineEdit(), QStringLiteral("98 76"));
    EXPECT_EQ(phone.text(), QStringLiteral("9876"));
    EXPECT_EQ(field.errorText(), QStringLiteral("Mobile number must be exactly 10 digits"));
    EXPECT_TRUE(field.noteText().isEmpty()) << "the message takes the note's place";

    // Seven more digits would make eleven; the tenth completes the number and the final 9 is
    // refused.
    QTest::keyClicks(field.lineEdit(), QStringLiteral("5432109"));
    EXPECT_EQ(phone.text(), QStringLiteral("9876543210"));
    EXPECT_TRUE(field.errorText().isEmpty());
    EXPECT_EQ(field.noteText(), QStringLiteral("Exactly 10 digits"));
    EXPECT_TRUE(field.lineEdit()->inputMethodHints().testFlag(Qt::ImhDialableCharactersOnly));
}

TEST(PhoneField, AnEmptyNumberFailsWhenTheFormValidates) {
    TextController phone;
    PhoneField field(&phone, QStringLiteral("Mobile"));
    field.show();
    EXPECT_FALSE(field.validate());
    EXPECT_EQ(field.errorText(), QStringLiteral("Mobile number is required"));
    phone.setText(QStringLiteral("9876543210"));
    EXPECT_TRUE(field.validate());
}

} // namespace
} // namespace morvik
