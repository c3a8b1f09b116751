/*
 * Builds the enquiry form in its constructor and turns what it holds into a stored admission when
 * the save button is pressed. Text fields are kept in a map under their labels, while the date of
 * birth and the gender have members of their own; typed() gathers all three sources into one
 * record. The path of a save is validation, newEnquiry(), the admissions notifier, and then the
 * router to leave the page. The date of birth has its own error label, which both save() and later
 * edits of the date update.
 */
#include "app/features/admissions/presentation/screens/admission_form_screen.h"

#include "app/core/forms/validation_engine.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/label_style.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/features/admissions/presentation/admission_paths.h"
#include "app/features/admissions/presentation/admission_providers.h"
#include "morvik/platform/clock.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Each constant is both the label on screen and the key in fields_, so the constructor, typed()
// and save() must share it. They are read as Latin-1, so keep the text to that.
const char* const admissionFirstName = "First Name";
const char* const admissionLastName = "Last Name";
const char* const admissionFatherName = "Father Name";
const char* const admissionMotherName = "Mother Name";
const char* const admissionMobile = "Mobile";
const char* const admissionAddress = "Address";
const char* const admissionClassApplied = "Class Applied For";

} // namespace

AdmissionFormScreen::AdmissionFormScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), chosenGender_(QStringLiteral("Male")) {
    setObjectName(QStringLiteral("admissionFormScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("admissionForm"));
    form->setMaximumWidth(maxFormWidth);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Adds one labelled field at the end of the column, so the order of the calls is the order on
    // screen. Without a validator the field takes any text, an empty one included.
    const auto addField = [this, column](const char* label, FieldValidator validator = {},
                                         Qt::InputMethodHints hints = Qt::ImhNone) {
        auto* field = new MorvikTextField(
            {.label = QString::fromLatin1(label), .validator = std::move(validator), .inputHints = hints});
        // The map only refers to the field; adding it to the column makes the form widget its
        // parent and owner. A label must be used once, since emplace keeps the first entry for a
        // key.
        fields_.emplace(QString::fromLatin1(label), field);
        column->addWidget(field);
    };
    // The child's name: an enquiry without one names nobody.
    addField(admissionFirstName, [](const QString& text) {
        return ValidationEngine::required(text, QString::fromLatin1(admissionFirstName));
    });
    for (const char* label : {admissionLastName, admissionFatherName, admissionMotherName})
        addField(label);

    // Entered by the user: there is no date of birth to assume.
    dateOfBirth_ = new DateRow(QStringLiteral("Date of Birth *"), QDateTime());
    dateOfBirth_->setObjectName(QStringLiteral("dateOfBirth"));
    column->addWidget(dateOfBirth_);
    // This text is replaced by showDateOfBirthProblem() before the label is first shown there.
    dateOfBirthError_ = new QLabel(QStringLiteral("Date of Birth is required"));
    dateOfBirthError_->setObjectName(QStringLiteral("fieldError"));
    dateOfBirthError_->setContentsMargins(16, 0, 16, 0);
    applyLabelStyle(*dateOfBirthError_, ActiveTheme::data().font(TextRole::bodySmall),
                    ActiveTheme::data().input.errorBorder);
    dateOfBirthError_->hide();
    column->addWidget(dateOfBirthError_);
    // This limit is set once, as the form is built. The check reads the clock again, so a form
    // left open past midnight is judged by the new day.
    dateOfBirth_->limitToBirthDates(container_.read(clockProvider)->now().date());
    connect(dateOfBirth_, &DateRow::valueChanged, this, [this] {
        // The date is judged again on a change only while its message is up, so nobody is told off
        // before the first save. isHidden() asks about the label itself; isVisible() would also be
        // false while the window is not shown.
        if (!dateOfBirthError_->isHidden()) showDateOfBirthProblem();
    });
    // typed() reads chosenGender_, not the dropdown. It starts as "Male", so an untouched dropdown
    // is saved as that.
    gender_ = new AppDropdownField<QString>({.label = QStringLiteral("Gender"),
                                             .value = chosenGender_,
                                             .items = {{QStringLiteral("Male"), QStringLiteral("Male")},
                                                       {QStringLiteral("Female"), QStringLiteral("Female")},
                                                       {QStringLiteral("Other"), QStringLiteral("Other")}},
                                             .onChanged = [this](const QString& gender) { chosenGender_ = gender; }});
    column->addWidget(gender_);

    addField(admissionMobile, ValidationEngine::phone, Qt::ImhDialableCharactersOnly);
    for (const char* label : {admissionAddress, admissionClassApplied})
        addField(label);

    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 12, 0, 0);
    row->setSpacing(12);
    save_ = new IconPushButton(ButtonKind::filled, QStringLiteral("save"), QStringLiteral("Save Enquiry"),
                               [this] { save(); });
    save_->setObjectName(QStringLiteral("saveEnquiry"));
    print_ = new IconPushButton(ButtonKind::outlined, QStringLiteral("print"), QStringLiteral("Print Enquiry"), [this] {
        showSnackBar(*this, QStringLiteral("Preparing document for desktop/web printing..."));
    });
    print_->setObjectName(QStringLiteral("printEnquiry"));
    row->addWidget(save_);
    row->addWidget(print_);
    row->addStretch();
    column->addWidget(buttons);

    auto* centred = new QHBoxLayout;
    centred->addStretch();
    // The form takes the width up to its maximum, and the stretches on both sides share the rest:
    // a row of 1000 pixels leaves about 200 on each side of the 600.
    centred->addWidget(form, 1);
    centred->addStretch();
    scaffold->column()->addLayout(centred);
    scaffold->column()->addStretch();
}

// The label must match exactly: "first name" finds nothing.
MorvikTextField* AdmissionFormScreen::field(const QString& label) const {
    const auto found = fields_.find(label);
    return found == fields_.end() ? nullptr : found->second;
}

EnquiryFields AdmissionFormScreen::typed() const {
    // The lookup is not checked for null, so each label used here must have been added by the
    // constructor.
    const auto text = [this](const char* label) { return field(QString::fromLatin1(label))->text(); };
    return {.firstName = text(admissionFirstName),
            .lastName = text(admissionLastName),
            .fatherName = text(admissionFatherName),
            .motherName = text(admissionMotherName),
            .dateOfBirth = dateOfBirth_->value().date(),
            .gender = chosenGender_,
            .mobile = text(admissionMobile),
            .address = text(admissionAddress),
            .classAppliedFor = text(admissionClassApplied)};
}

// With no date chosen the value's date is null, and it goes to the validator as it is.
std::optional<QString> AdmissionFormScreen::dateOfBirthProblem(const QDate& today) const {
    return ValidationEngine::dateOfBirth(dateOfBirth_->value().date(), today);
}

bool AdmissionFormScreen::showDateOfBirthProblem() {
    const std::optional<QString> problem = dateOfBirthProblem(container_.read(clockProvider)->now().date());
    dateOfBirthError_->setText(problem.value_or(QString()));
    dateOfBirthError_->setVisible(problem.has_value());
    return !problem;
}

// Runs on the button's click and either leaves the form open with a message or leaves the page.
void AdmissionFormScreen::save() {
    const Clock& clock = *container_.read(clockProvider);
    // All three checks run before the test below, so each problem shows at once. Joined with &&
    // they would stop at the first failure and hide the others.
    const bool birthValid = showDateOfBirthProblem();
    const bool nameValid = field(QString::fromLatin1(admissionFirstName))->validate();
    const bool mobileValid = field(QString::fromLatin1(admissionMobile))->validate();
    if (!nameValid || !birthValid || !mobileValid) return;
    const Admission enquiry = newEnquiry(typed(), clock.now());
    // Disabled before the call, so a second click cannot store the same enquiry twice while the
    // first is under way.
    save_->setEnabled(false);
    // The screen may be destroyed before create() returns; the pointer then turns null, and no
    // member may be touched after that.
    QPointer<AdmissionFormScreen> self(this);
    const FailureOr<Admission> saved = container_.notifier(admissionsProvider).create(enquiry);
    if (!self) return;
    if (!saved) {
        save_->setEnabled(true);
        showSnackBar(*this, saved.failure().message);
        return;
    }
    // Save stays disabled: the form closes, back to the page below it (the dashboard it opened from).
    const std::shared_ptr<AppRouter> router = container_.read(appRouterProvider);
    // When pop() reports that it did not go back, the dashboard is opened instead.
    if (!router->pop()) router->go(AdmissionPaths::dashboard);
}

} // namespace morvik
