/*
 * Types into a numeric field and compares three things: the text in its controller, the message
 * shown and the result of validate. Length is enforced while typing by refusing extra characters,
 * whereas characters that are not digits are kept and reported. The tests also pin how the rules
 * combine: a given validator stands in for the required rule, and the digits check still applies
 * after it.
 */
#include "app/core/presentation/forms/numeric_field.h"

#include "app/core/forms/text_controller.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

namespace morvik {
namespace {

TEST(NumericField, KeepsWhatIsTypedOrPastedUpToItsLength) {
    TextController roll;
    QStringList changes;
    NumericField field({.label = QStringLiteral("Roll number"),
                        .controller = &roll,
                        .maxLength = 4,
                        .onChanged = [&](const QString& text) { changes << text; }});
    field.show();
    QTest::keyClicks(field.lineEdit(), QStringLiteral("12"));
    // The whole insert is one edit: "12" plus "345" is cut to "1234" and reported once, so the
    // list of changes holds no "123".
    field.lineEdit()->insert(QStringLiteral("345")); // a paste
    EXPECT_EQ(roll.text(), QStringLiteral("1234"));
    EXPECT_EQ(field.lineEdit()->cursorPosition(), 4);
    // The refused key leaves the text as it was, so it adds no entry to the changes either.
    QTest::keyClick(field.lineEdit(), Qt::Key_9);
    EXPECT_EQ(roll.text(), QStringLiteral("1234")) << "a full field refuses more";
    EXPECT_EQ(changes, (QStringList{"1", "12", "1234"}));
    EXPECT_TRUE(field.lineEdit()->inputMethodHints().testFlag(Qt::ImhDigitsOnly));
    EXPECT_TRUE(field.isEnabled());
}

// A letter or symbol typed stays in sight with the message under the field, which goes once the text
// is digits again; whatever rule the field is given, digits only is checked after it.
TEST(NumericField, ALetterTypedShowsItsMessageAtOnceAndItGoesWhenMended) {
    const struct {
        const char* name;
        bool required;
        bool givenRule;
        const char* typed;
        const char* message;
    } cases[] = {
        {"a letter", false, false, "1a", "Display Order must contain digits only (no letters or symbols)"},
        {"a minus sign", false, false, "-3", "Display Order must contain digits only (no letters or symbols)"},
        {"a space between digits", true, false, "1 2",
         "Display Order must contain digits only (no letters or symbols)"},
        {"letters under a rule of its own", true, true, "ab",
         "Display Order must contain digits only (no letters or symbols)"},
        {"digits", true, false, "12", ""},
        {"digits under a rule of its own", true, true, "7", ""},
    };
    // The rule given here refuses only blank text, so "ab" passes it and the message expected can
    // come only from the digits check.
    for (const auto& c : cases) {
        TextController text;
        // An empty FieldValidator counts as none given, which leaves the field to its own rule and
        // the required flag.
        NumericField field({.label = QStringLiteral("Display Order"),
                            .controller = &text,
                            .maxLength = 5,
                            .validator = c.givenRule
                                             ? FieldValidator([](const QString& value) -> std::optional<QString> {
                                                   if (value.trimmed().isEmpty()) return QStringLiteral("Required");
                                                   return std::nullopt;
                                               })
                                             : FieldValidator(),
                            .required = c.required});
        field.show();
        QTest::keyClicks(field.lineEdit(), QString::fromLatin1(c.typed));
        // The space in "1 2" and the minus in "-3" stay in the controller, so the user can see
        // what the message is about.
        EXPECT_EQ(text.text(), QString::fromLatin1(c.typed)) << c.name << ": nothing is dropped unseen";
        EXPECT_EQ(field.errorText(), QString::fromLatin1(c.message)) << c.name << ": shown as typed";
        // validate must agree with the message already shown: true exactly for the cases that
        // expect no message.
        EXPECT_EQ(field.validate(), QString::fromLatin1(c.message).isEmpty()) << c.name;
        // Replacing everything with a single digit must clear the message without another call to
        // validate.
        field.lineEdit()->selectAll();
        QTest::keyClicks(field.lineEdit(), QStringLiteral("3"));
        EXPECT_EQ(field.errorText(), QString()) << c.name << ": the message goes once mended";
    }
}

TEST(NumericField, ItsRuleFollowsTheRequiredFlagUnlessAValidatorIsGiven) {
    TextController text;
    // The three fields share one controller, so a single setText below changes the text that each
    // of them checks.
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
    // The text is still empty and required is set, yet this passes, because the given rule refuses
    // nothing but "0".
    EXPECT_TRUE(custom.validate()) << "the given validator replaces the required rule";
    text.setText(QStringLiteral("0"));
    EXPECT_FALSE(custom.validate());
    EXPECT_EQ(custom.errorText(), QStringLiteral("Seats must be more than 0"));
    // "0" is a digit and not empty, which is enough for the required rule; only the custom field
    // refuses it.
    EXPECT_TRUE(required.validate());
}

} // namespace
} // namespace morvik
