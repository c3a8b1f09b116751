#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QHBoxLayout;
class QVariantAnimation;

namespace morvik {

// Checks a field's text: nothing when it is valid, otherwise the message to show under the field.
using FieldValidator = std::function<std::optional<QString>(const QString& text)>;

// What Enter does after the submit action: nothing more, or move on to the next field.
enum class TextInputAction { done, next };

struct MorvikTextFieldOptions {
    QString label{};
    QString hint{};
    FieldValidator validator{};
    bool obscureText = false;
    // The kind of text the field takes ("keyboard type"): digits, e-mail, phone and so on.
    Qt::InputMethodHints inputHints = Qt::ImhNone;
    TextInputAction inputAction = TextInputAction::done;
    std::function<void(const QString&)> onSubmitted{};
    // A Material icon name shown before the text.
    QString prefixIcon{};
    // A button after the text (a visibility toggle, a clear button); the field takes ownership.
    QAbstractButton* suffixButton = nullptr;
    bool autocorrect = true;
    // More than 1 gives a field that grows up to that many lines (never for hidden text).
    int maxLines = 1;
    std::function<void(const QString&)> onChanged{};
};

// The common labelled text field: a filled rounded box whose label rests in the field while it is empty
// and floats above the text once it has focus or text. The validator's message shows under the box
// after `validate`, and follows each change of the text from then on until it goes. Always enabled; it takes focus only
// when the user (or the screen) gives it.
class MorvikTextField final : public QWidget {
    Q_OBJECT

public:
    explicit MorvikTextField(MorvikTextFieldOptions options = {}, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    QString label() const;
    // The field keeps the room it made for its first label: change the label only of a field built with one.
    void setLabel(const QString& label);

    // Runs the validator on the current text and shows its message (or clears it); true when valid.
    bool validate();
    // The message under the field, empty when none shows.
    QString errorText() const;

    // The editing widget, to give it focus or chain it: a QLineEdit, or a QPlainTextEdit for several lines.
    QWidget* editor() const;
    QLineEdit* lineEdit() const { return lineEdit_; }
    QPlainTextEdit* plainTextEdit() const { return plainTextEdit_; }
    // 0 with the label resting in the field, 1 with it floating above the text.
    double labelFloat() const { return labelFloat_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildEditor();
    void textEdited();
    void submitted();
    void focusNextField();
    void fitLines();
    void updateLabelPosition();
    void applyTheme();
    QRectF boxRect() const;
    int editorTop() const;

    MorvikTextFieldOptions options_;
    QLineEdit* lineEdit_ = nullptr;
    QPlainTextEdit* plainTextEdit_ = nullptr;
    QHBoxLayout* row_ = nullptr;
    QLabel* error_ = nullptr;
    QVariantAnimation* floatAnimation_;
    double labelFloat_ = 0;
    bool focused_ = false;
};

} // namespace morvik
