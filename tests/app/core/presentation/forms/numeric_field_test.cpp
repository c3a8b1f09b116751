#include "app/core/presentation/forms/numeric_field.h"

#include "app/core/forms/text_controller.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

namespace morvik {
namespace {

TEST(NumericField, KeepsOnlyTheDigitsTypedOrPastedUpToItsLength) {
    TextController roll;
    QStringList changes;
    NumericField field({.label = QStringLiteral("Roll number"),
                        .controller = &roll,
                        .maxLength = 4,
                        .onChanged = [&](const QString& text) { changes << text; }});
    field.show();
    QTest::keyClicks(field.lineEdit(), QStringLiteral("1a2"));
    EXPECT_EQ(roll.text(), QStringLiteral("12"));
    field.lineEdit()->insert(QStringLiteral("-3 4-5")); // a paste
    EXPECT_EQ(roll.text(), QStringLiteral("1234"));
    EXPECT_EQ(field.lineEdit()->cursorPosition(), 4);
    QTest::keyClick(field.lineEdit(), Qt::Key_9);
    EXPECT_EQ(roll.text(), QStringLiteral("1234")) << "a full field refuses more";
    EXPECT_EQ(changes, (QStringList{"1", "12", "1234"}));
    EXPECT_TRUE(field.lineEdit()->inputMethodHints().testFlag(Qt::ImhDigitsOnly));
    EXPECT_TRUE(field.isEnabled());
}

TEST(NumericField, ItsRuleFollowsTheRequiredFlagUnlessAValidatorIsGiven) {
    TextController text;
    NumericField required({.label = QStringLiteral("Admission number"), .controller = &text, .required = true});
    NumericField optional({.label = QStringLiteral("Admission number"), .controller = &text});
    NumericField custom({.label = QStringLiteral("Seats"),
                         .controller = &text,
                         .validator = [](const QString& value) -> std::optional<QString> {
                             if (value == QStringLiteral("0")) return QStringLiteral("Seats must be more than 0");
                             return std::nullopt;
                         },
                         .required = true});
    for (QWidget* field : std::initializer_list<QWidget*>{&required, &optional, &custom})
        field->show();

    EXPECT_FALSE(required.validate());
    EXPECT_EQ(required.errorText(), QStringLiteral("Admission number is required"));
    EXPECT_TRUE(optional.validate());
    EXPECT_TRUE(custom.validate()) << "the given validator replaces the required rule";
    text.setText(QStringLiteral("0"));
    EXPECT_FALSE(custom.validate());
    EXPECT_EQ(custom.errorText(), QStringLiteral("Seats must be more than 0"));
    EXPECT_TRUE(required.validate());
}

} // namespace
} // namespace morvik
