/*
 * Checks a labelled text input whose options choose its editor, a one-line QLineEdit or a
 * QPlainTextEdit, and whose validator supplies the error text. No message appears until validate()
 * is called; a message then shown is worked out again on later changes until the text passes.
 * Other tests follow typed keys through the change and submit callbacks to the next field, and the
 * label as it moves from resting in the field to floating.
 */
#include "app/core/presentation/morvik_text_field.h"

#include "app/core/theme/theme_test_support.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace morvik {
namespace {

// Builds a validator that returns a message for blank text and nullopt for valid text. The label
// is captured by value because the validator outlives this call. Text is trimmed first, so three
// spaces under the label "Email" still give "Email is required".
FieldValidator required(const QString& label) {
    return [label](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty()) return label + QStringLiteral(" is required");
        return std::nullopt;
    };
}

TEST(MorvikTextField, ValidateShowsTheValidatorsMessageUntilTheTextIsValid) {
    MorvikTextField field({.label = QStringLiteral("Email"), .validator = required(QStringLiteral("Email"))});
    field.show();
    EXPECT_TRUE(field.errorText().isEmpty()) << "nothing before the form validates";
    EXPECT_FALSE(field.validate());
    EXPECT_EQ(field.errorText(), QStringLiteral("Email is required"));
    field.setText(QStringLiteral("admin@school.example"));
    EXPECT_TRUE(field.validate());
    EXPECT_TRUE(field.errorText().isEmpty());
    EXPECT_TRUE(MorvikTextField().validate()) << "no validator, always valid";
}

// Once shown, the message follows the text, typed or set by the program (a form filling the field): it
// goes when the text passes and comes back, changed, when it no longer does.
TEST(MorvikTextField, AShownMessageFollowsTheTextUntilItPasses) {
    // The empty case has to come first: empty text has size 0, which is not 6 either, and would
    // otherwise get the length message.
    const FieldValidator digits = [](const QString& text) -> std::optional<QString> {
        if (text.isEmpty()) return QStringLiteral("PIN is required");
        if (text.size() != 6) return QStringLiteral("PIN must be 6 digits");
        return std::nullopt;
    };
    MorvikTextField field({.label = QStringLiteral("PIN"), .validator = digits});
    field.show();
    field.setText(QStringLiteral("41"));
    EXPECT_EQ(field.errorText(), QString()) << "no message before the form validates";
    EXPECT_FALSE(field.validate());
    EXPECT_EQ(field.errorText(), QStringLiteral("PIN must be 6 digits"));
    field.setText(QString());
    EXPECT_EQ(field.errorText(), QStringLiteral("PIN is required"));
    field.setText(QStringLiteral("411001"));
    EXPECT_EQ(field.errorText(), QString());
    field.setText(QStringLiteral("4110"));
    EXPECT_EQ(field.errorText(), QString()) << "gone, it waits for the next validation";
    EXPECT_FALSE(field.validate());
    // The two keys take the text from four characters to six. After the first one there are five,
    // which still fail, so the message can go only with the second.
    QTest::keyClicks(field.lineEdit(), QStringLiteral("01"));
    EXPECT_EQ(field.errorText(), QString()) << "typed valid";
}

TEST(MorvikTextField, TheEditorFollowsTheOptions) {
    // Hiding the text wins over maxLines, as QPlainTextEdit has no password echo mode.
    const MorvikTextField password({.label = QStringLiteral("Password"), .obscureText = true, .maxLines = 4});
    ASSERT_NE(password.lineEdit(), nullptr) << "hidden text is a single line";
    EXPECT_EQ(password.lineEdit()->echoMode(), QLineEdit::Password);

    const MorvikTextField notes({.label = QStringLiteral("Remarks"), .maxLines = 3});
    // lineEdit() is null for a field of several lines, so code that works with both kinds should
    // go through editor().
    EXPECT_EQ(notes.lineEdit(), nullptr);
    EXPECT_NE(notes.plainTextEdit(), nullptr);

    const MorvikTextField digits(
        {.label = QStringLiteral("Roll number"), .inputHints = Qt::ImhDigitsOnly, .autocorrect = false});
    EXPECT_TRUE(digits.editor()->inputMethodHints().testFlag(Qt::ImhDigitsOnly));
    // Turning autocorrect off adds a flag to the caller's input hints and must not replace them,
    // which is why both flags are tested.
    EXPECT_TRUE(digits.editor()->inputMethodHints().testFlag(Qt::ImhNoPredictiveText));
    EXPECT_TRUE(digits.isEnabled());
}

TEST(MorvikTextField, EnterSubmitsAndNextMovesOnToTheFollowingField) {
    testing::ScopedAnimations off(false);
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    QString submitted;
    QStringList changes;
    auto* email = new MorvikTextField({.label = QStringLiteral("Email"),
                                       .inputAction = TextInputAction::next,
                                       .onSubmitted = [&](const QString& text) { submitted = text; },
                                       .onChanged = [&](const QString& text) { changes << text; }});
    auto* password = new MorvikTextField({.label = QStringLiteral("Password"), .obscureText = true});
    layout->addWidget(email);
    layout->addWidget(password);
    form.show();
    // Keyboard focus belongs to the active window, so the form is activated before focus is set
    // and read back.
    QApplication::setActiveWindow(&form);
    email->editor()->setFocus();
    QTest::keyClicks(email->editor(), QStringLiteral("ab"));
    QTest::keyClick(email->editor(), Qt::Key_Return);
    EXPECT_EQ(submitted, QStringLiteral("ab"));
    // One change is reported per typed character; Return submits without adding another.
    EXPECT_EQ(changes, (QStringList{"a", "ab"}));
    EXPECT_EQ(QApplication::focusWidget(), password->editor());
}

TEST(MorvikTextField, TheLabelRestsInAnEmptyFieldAndFloatsOnceItHasText) {
    testing::ScopedAnimations off(false);
    MorvikTextField field({.label = QStringLiteral("School code"), .hint = QStringLiteral("e.g. MVK01")});
    field.show();
    EXPECT_EQ(field.labelFloat(), 0);
    // The resting label takes the place where a placeholder would be drawn, so the editor gets the
    // hint only after the label has moved away.
    EXPECT_TRUE(field.lineEdit()->placeholderText().isEmpty()) << "the hint waits until the label floats";
    field.setText(QStringLiteral("MVK01"));
    EXPECT_EQ(field.labelFloat(), 1);
    EXPECT_EQ(field.lineEdit()->placeholderText(), QStringLiteral("e.g. MVK01"));
}

} // namespace
} // namespace morvik
