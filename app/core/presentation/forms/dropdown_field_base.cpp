/*
 * Builds the label, list and error line that a typed dropdown fills through its subclass. Entries
 * and selection are set from above by index with the box's signals blocked, while a user's choice
 * travels the other way through entryChosen. The error line stays hidden until showMessage gets a
 * message, and fonts and colours are applied again on each theme change.
 */
#include "app/core/presentation/forms/dropdown_field_base.h"

#include "app/core/presentation/forms/focus_wheel_combo_box.h"
#include "app/core/theme/active_theme.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

DropdownFieldBase::DropdownFieldBase(const QString& label, QWidget* parent)
    : QWidget(parent), label_(new QLabel(label, this)), box_(new FocusWheelComboBox(this)), error_(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(label_);
    layout->addWidget(box_);
    error_->setObjectName(QStringLiteral("fieldError"));
    error_->setWordWrap(true);
    error_->setContentsMargins(16, 0, 16, 0);
    error_->hide();
    layout->addWidget(error_);
    // The width follows a minimum content length instead of the longest entry, so long texts do
    // not widen the form.
    box_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // `activated` comes only from user interaction, unlike `currentIndexChanged`, so setting the
    // index in code does not report a choice.
    connect(box_, qOverload<int>(&QComboBox::activated), this, [this](int index) { entryChosen(index); });
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &DropdownFieldBase::applyTheme);
    applyTheme();
}

QString DropdownFieldBase::label() const {
    return label_->text();
}

int DropdownFieldBase::currentIndex() const {
    return box_->currentIndex();
}

QString DropdownFieldBase::currentText() const {
    // Index -1 means no selection and gives an empty text.
    return box_->currentIndex() < 0 ? QString() : box_->currentText();
}

QStringList DropdownFieldBase::entries() const {
    QStringList texts;
    for (int i = 0; i < box_->count(); ++i)
        texts << box_->itemText(i);
    return texts;
}

QString DropdownFieldBase::errorText() const {
    // isHidden tells whether the label itself was hidden, so a message is still reported while the
    // whole form is not on screen.
    return error_->isHidden() ? QString() : error_->text();
}

void DropdownFieldBase::setEntries(const QStringList& texts, int current) {
    // Clearing and refilling moves the current index, and adding to an empty box selects its first
    // entry. The blocker hides these steps from listeners, and the last call sets the wanted
    // index, where -1 removes that automatic selection.
    const QSignalBlocker quiet(box_);
    box_->clear();
    box_->addItems(texts);
    box_->setCurrentIndex(current);
}

void DropdownFieldBase::setCurrentIndex(int index) {
    const QSignalBlocker quiet(box_);
    box_->setCurrentIndex(index);
}

bool DropdownFieldBase::showMessage(const std::optional<QString>& message) {
    error_->setText(message.value_or(QString()));
    error_->setVisible(message.has_value());
    // The result doubles as the validation result: no message means valid. A present but empty
    // message still counts as a failure.
    return !message.has_value();
}

void DropdownFieldBase::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    label_->setFont(theme.font(TextRole::bodySmall));
    QPalette labelColors = label_->palette();
    labelColors.setColor(QPalette::WindowText, theme.input.label);
    label_->setPalette(labelColors);
    box_->setFont(theme.font(TextRole::bodyLarge));
    error_->setFont(theme.font(TextRole::bodySmall));
    QPalette errorColors = error_->palette();
    errorColors.setColor(QPalette::WindowText, theme.input.errorBorder);
    error_->setPalette(errorColors);
}

} // namespace morvik
