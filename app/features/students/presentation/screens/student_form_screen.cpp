#include "app/features/students/presentation/screens/student_form_screen.h"

#include "app/core/offline/save_outcome_messages.h"
#include "app/core/presentation/centred_row.h"
#include "app/core/forms/input_formatter_service.h"
#include "app/core/forms/text_controller.h"
#include "app/core/forms/validation_engine.h"
#include "app/core/master_data/master_data_providers.h"
#include "app/core/presentation/forms/address_fields.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/forms/field_bindings.h"
#include "app/core/presentation/forms/numeric_field.h"
#include "app/core/presentation/forms/phone_field.h"
#include "app/core/presentation/forms/pin_code_field.h"
#include "app/core/presentation/label_style.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/responsive_form_row.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/document_upload_buttons.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/uuid.h"
#include "app/core/session/session_providers.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/core/presentation/forms/page_drafts.h"
#include "app/features/students/presentation/screens/student_form_draft.h"
#include "app/features/students/presentation/student_paths.h"
#include "app/features/students/presentation/student_providers.h"

#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

namespace {

using FormText = StudentFormText;

constexpr int identifierDigits = 20;
constexpr int aadhaarDigits = 12;
constexpr int pinDigits = 6;
const QString emptyChoiceText = QStringLiteral("\u2014");

std::size_t indexOf(StudentFormText text) {
    return static_cast<std::size_t>(text);
}

FieldValidator requiredAs(const QString& label) {
    return [label](const QString& text) { return ValidationEngine::required(text, label); };
}

FieldValidator optionalDigits(const QString& label) {
    return [label](const QString& text) { return ValidationEngine::optionalNumericId(text, label); };
}

std::optional<QString> optionalText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

bool isChosen(const std::optional<QString>& id) {
    return id && !id->isEmpty();
}

QWidget* pairRow(QWidget* first, QWidget* second) {
    return new ResponsiveFormRow({{first}, {second}});
}

QLabel* errorLine(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("fieldError"));
    label->setWordWrap(true);
    label->setContentsMargins(16, 0, 16, 0);
    const AppThemeData& theme = ActiveTheme::data();
    applyLabelStyle(*label, theme.font(TextRole::bodySmall), theme.input.errorBorder);
    return label;
}

// A choice whose list offers nothing: a read-only box showing a dash, with the reason under it.
QWidget* emptyChoice(const QString& label, const QString& reason) {
    auto* box = new MorvikTextField({.label = label, .validator = [reason](const QString&) { return reason; }});
    box->setObjectName(QStringLiteral("emptyChoice"));
    box->setText(emptyChoiceText);
    box->lineEdit()->setReadOnly(true);
    box->validate();
    return box;
}

QWidget* choiceError(const QString& prefix, const Failure& failure) {
    auto* label = errorLine(prefix + failure.toString());
    label->setObjectName(QStringLiteral("choiceError"));
    return label;
}

// The active records of a list that `keep` keeps, in the list's order, as dropdown items shown as
// `label` names each among those offered.
template <class Record, class Keep, class Label>
std::vector<DropdownItem<QString>> studentFormItems(const std::vector<Record>& records, Keep keep, Label label) {
    std::vector<Record> offered;
    for (const Record& record : records)
        if (record.active && keep(record)) offered.push_back(record);
    std::vector<DropdownItem<QString>> items;
    for (const Record& record : offered)
        items.push_back({record.id, label(record, offered)});
    return items;
}

// A section's name, followed by its class's where another section offered has the same name ("A (Class 5)").
QString studentFormSectionLabel(const Section& section, const std::vector<Section>& offered,
                                const AsyncValue<std::vector<ClassEntity>>& classes) {
    const bool shared = std::any_of(offered.begin(), offered.end(), [&section](const Section& other) {
        return other.id != section.id && other.name == section.name;
    });
    if (!shared) return section.name;
    if (const std::vector<ClassEntity>* list = classes.valueOrNull())
        for (const ClassEntity& entity : *list)
            if (entity.id == section.classId)
                return section.name + QStringLiteral(" (") + entity.name + QLatin1Char(')');
    return section.name;
}

// The duplicate checks' search: the students of the school in effect that are not archived and that a
// search for the value finds, whatever the list screens filter.
StudentQueryParams duplicateSearch(const std::optional<QString>& schoolId, const QString& value, qint64 limit) {
    StudentQueryParams params;
    params.schoolId = schoolId;
    params.searchQuery = value;
    params.limit = limit;
    return params;
}

// Every student the search finds: a page that comes back full may have left some out, so the search is
// asked again for twice as many until a page comes back short.
FailureOr<std::vector<Student>> everyMatch(StudentRepository& repository, const std::optional<QString>& schoolId,
                                           const QString& value) {
    for (qint64 limit = StudentFormScreen::duplicateSearchPage;; limit *= 2) {
        auto page = repository.getStudents(duplicateSearch(schoolId, value, limit));
        if (!page) return page.failure();
        if (static_cast<qint64>(page->size()) < limit) return page;
    }
}

// The stored text of a field that keeps digits only, with what the field keeps of it; none for the others.
std::optional<std::pair<QString, InputFilters>> digitsOnlyText(const Student& student, StudentFormText text) {
    const auto of = [](const std::optional<QString>& value, InputFilters filters) {
        return std::optional(std::pair(value.value_or(QString()), std::move(filters)));
    };
    switch (text) {
    case FormText::rollNumber:
        return of(student.rollNumber, InputFormatterService::numeric());
    case FormText::penNumber:
        return of(student.penNumber, InputFormatterService::numeric(identifierDigits));
    case FormText::schoolRegisterNumber:
        return of(student.schoolRegisterNumber, InputFormatterService::numeric(identifierDigits));
    case FormText::nicNumber:
        return of(student.nicNumber, InputFormatterService::numeric(identifierDigits));
    case FormText::aadhaarNumber:
        return of(student.aadhaarNumber, InputFormatterService::numeric(aadhaarDigits));
    case FormText::mobile:
        return of(student.mobile, InputFormatterService::phone());
    case FormText::pincode:
        return of(student.pincode, InputFormatterService::numeric(pinDigits));
    default:
        return std::nullopt;
    }
}

// The academic session of the class with `id` in a loaded list; empty when it is not there.
QString studentFormYearOf(const AsyncValue<std::vector<ClassEntity>>& classes, const QString& id) {
    if (const std::vector<ClassEntity>* list = classes.valueOrNull())
        for (const ClassEntity& entity : *list)
            if (entity.id == id) return entity.academicYearId;
    return QString();
}

struct IdentifierCheck {
    StudentFormText text;
    QString label;
    const std::optional<QString> Student::*field;
};

} // namespace

StudentFormScreen::StudentFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), id_(std::move(id)), newId_(newUuidV4()),
      opened_(container.read(clockProvider)->now()), masterData_(container.read(masterDataServiceProvider)),
      gender_(QStringLiteral("Male")) {
    setObjectName(QStringLiteral("studentFormScreen"));
    for (TextController*& controller : controllers_)
        controller = new TextController(QString(), this);
    controller(FormText::country).setText(QStringLiteral("India"));

    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addLayout(makeCentredRow(buildForm()));
    scaffold->column()->addStretch();

    // The repository and the list the form feeds stay while it is open, as if the list lay beneath it.
    scope_.watch(studentRepositoryProvider, [](const auto&) {});
    scope_.watch(academicYearListProvider, [this](const auto&) { showChoices(); });
    scope_.watch(classListProvider, [this](const auto&) { showChoices(); });
    scope_.watch(sectionListProvider, [this](const auto&) { showChoices(); });
    scope_.watch(masterDataReadyProvider, [this](const auto&) { showAddress(); });
    // Back from a page pushed over it, the form is as it was left.
    const std::optional<StudentFormDraft> draft =
        container_.read(pageDraftsProvider)->take<StudentFormDraft>(*container_.read(appRouterProvider));
    if (draft) restore(*draft);
    showChoices();
    showAddress();

    if (!id_ || loaded_) return;
    // Nothing may be saved before the record is known: saving the empty form would make a second record.
    setSaving(false);
    QTimer::singleShot(0, this, [this] { load(); });
}

StudentFormDraft StudentFormScreen::draft() const {
    StudentFormDraft draft{.newId = newId_,
                           .opened = opened_,
                           .texts = {},
                           .gender = gender_,
                           .dateOfBirth = dateOfBirth_->value(),
                           .classId = classId_,
                           .sectionId = sectionId_,
                           .academicYearId = academicYearId_,
                           .loaded = loaded_};
    for (const TextController* text : controllers_)
        draft.texts.push_back(text->text());
    return draft;
}

void StudentFormScreen::restore(const StudentFormDraft& draft) {
    newId_ = draft.newId;
    opened_ = draft.opened;
    for (std::size_t i = 0; i < controllers_.size() && i < draft.texts.size(); ++i)
        controllers_[i]->setText(draft.texts[i]);
    gender_ = draft.gender;
    genderField_->setValue(gender_);
    dateOfBirth_->setValue(draft.dateOfBirth);
    classId_ = draft.classId;
    sectionId_ = draft.sectionId;
    academicYearId_ = draft.academicYearId;
    loaded_ = draft.loaded;
}

QString StudentFormScreen::ownerId() const {
    if (loaded_) return loaded_->id;
    return id_ ? *id_ : newId_;
}

QString StudentFormScreen::entered(StudentFormText text) const {
    const QString shown = controller(text).text();
    if (loaded_) {
        // A stored number a digits-only field cannot show as it is (a roll number "12A", a mobile "+91 ...")
        // stays as stored while the field shows what it kept of it: opening and saving a student changes
        // nothing more.
        if (const auto stored = digitsOnlyText(*loaded_, text);
            stored && shown == applyInputFilters(stored->second, QString(), stored->first))
            return stored->first.trimmed();
    }
    return shown.trimmed();
}

QString StudentFormScreen::title() const {
    return title_->text();
}

TextController& StudentFormScreen::controller(StudentFormText text) const {
    return *controllers_[indexOf(text)];
}

QString StudentFormScreen::errorText(StudentFormText text) const {
    const MorvikTextField* field = fields_[indexOf(text)];
    return field ? field->errorText() : QString();
}

MorvikTextField* StudentFormScreen::textField(StudentFormText text) const {
    return fields_[indexOf(text)];
}

QWidget* StudentFormScreen::academicPart() const {
    return choices_->content();
}

QString StudentFormScreen::dateOfBirthError() const {
    return dateOfBirthError_->isHidden() ? QString() : dateOfBirthError_->text();
}

QWidget* StudentFormScreen::buildForm() {
    auto* form = new QWidget;
    // As wide as the page allows, up to the maximum, and centred.
    form->setMaximumWidth(maxFormWidth);
    form->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    const auto bound = [this](MorvikTextField* field, StudentFormText text) {
        bindTextController(field->lineEdit(), &controller(text));
        fields_[indexOf(text)] = field;
        return field;
    };
    const auto textField = [&](const QString& label, StudentFormText text, FieldValidator validator = {}) {
        return bound(new MorvikTextField({.label = label, .validator = std::move(validator)}), text);
    };
    const auto numeric = [&](NumericFieldOptions options, StudentFormText text) {
        options.controller = &controller(text);
        auto* field = new NumericField(std::move(options));
        fields_[indexOf(text)] = field->findChild<MorvikTextField*>();
        return field;
    };

    title_ = new QLabel(id_ ? QStringLiteral("Edit Student") : QStringLiteral("Create Student"));
    title_->setObjectName(QStringLiteral("formTitle"));
    applyLabelStyle(*title_, ActiveTheme::data().font(TextRole::headlineSmall), ActiveTheme::data().colors.onSurface);
    column->addWidget(title_);

    column->addWidget(sectionHeading(QStringLiteral("Academic")));
    choices_ = new ContentSlot;
    column->addWidget(choices_);

    column->addWidget(sectionHeading(QStringLiteral("Personal Info")));
    const QString admission = QStringLiteral("Admission Number");
    const QString roll = QStringLiteral("Roll Number");
    // A school's admission numbers take letters and signs too ("GPS-2026-001"): kept as typed.
    column->addWidget(
        pairRow(textField(admission + QStringLiteral(" *"), FormText::admissionNumber, requiredAs(admission)),
                numeric({.label = roll, .validator = optionalDigits(roll)}, FormText::rollNumber)));
    column->addWidget(
        pairRow(textField(QStringLiteral("First Name"), FormText::firstName, requiredAs(QStringLiteral("First Name"))),
                textField(QStringLiteral("Last Name"), FormText::lastName, requiredAs(QStringLiteral("Last Name")))));
    genderField_ = new AppDropdownField<QString>({.label = QStringLiteral("Gender"),
                                                  .value = gender_,
                                                  .items = {{QStringLiteral("Male"), QStringLiteral("Male")},
                                                            {QStringLiteral("Female"), QStringLiteral("Female")},
                                                            {QStringLiteral("Other"), QStringLiteral("Other")}},
                                                  .onChanged = [this](const QString& gender) { gender_ = gender; }});
    // Entered by the user: there is no date of birth to assume.
    auto* birth = new QWidget;
    auto* birthColumn = new QVBoxLayout(birth);
    birthColumn->setContentsMargins(0, 0, 0, 0);
    birthColumn->setSpacing(4);
    dateOfBirth_ = new DateRow(QStringLiteral("Date of Birth *"), QDateTime());
    dateOfBirth_->setObjectName(QStringLiteral("dateOfBirth"));
    birthColumn->addWidget(dateOfBirth_);
    dateOfBirthError_ = errorLine(QStringLiteral("Date of Birth is required"));
    dateOfBirthError_->hide();
    birthColumn->addWidget(dateOfBirthError_);
    column->addWidget(pairRow(genderField_, birth));

    column->addWidget(sectionHeading(QStringLiteral("Government / School IDs")));
    const QString pen = QStringLiteral("PEN Number");
    const QString register_ = QStringLiteral("School Register Number (SR)");
    const QString nic = QStringLiteral("NIC Number");
    column->addWidget(pairRow(
        numeric({.label = pen, .maxLength = identifierDigits, .validator = optionalDigits(pen)}, FormText::penNumber),
        numeric({.label = register_, .maxLength = identifierDigits, .validator = optionalDigits(register_)},
                FormText::schoolRegisterNumber)));
    column->addWidget(pairRow(
        numeric({.label = nic, .maxLength = identifierDigits, .validator = optionalDigits(nic)}, FormText::nicNumber),
        numeric({.label = QStringLiteral("Aadhaar"),
                 .maxLength = aadhaarDigits,
                 .validator = [](const QString& text) { return ValidationEngine::aadhaar12(text); }},
                FormText::aadhaarNumber)));

    column->addWidget(sectionHeading(QStringLiteral("Parents / Contact")));
    column->addWidget(pairRow(
        textField(QStringLiteral("Father Name"), FormText::fatherName, requiredAs(QStringLiteral("Father Name"))),
        textField(QStringLiteral("Mother Name"), FormText::motherName, requiredAs(QStringLiteral("Mother Name")))));
    phone_ = new PhoneField(&controller(FormText::mobile), QStringLiteral("Mobile"));
    fields_[indexOf(FormText::mobile)] = phone_->findChild<MorvikTextField*>();
    column->addWidget(phone_);
    auto* email =
        bound(new MorvikTextField({.label = QStringLiteral("Email"),
                                   .validator = [](const QString& text) { return ValidationEngine::email(text); },
                                   .inputHints = Qt::ImhEmailCharactersOnly}),
              FormText::email);
    connect(email->lineEdit(), &QLineEdit::textEdited, email, [email] { email->validate(); });
    column->addWidget(email);

    column->addWidget(sectionHeading(QStringLiteral("Address (offline master data)")));
    address_ = new ContentSlot;
    column->addWidget(address_);

    column->addWidget(sectionHeading(QStringLiteral("Documents & Media")));
    column->addWidget(new DocumentUploadButtons(
        {{QStringLiteral("Profile Photo"), QStringLiteral("photo_camera"), QStringLiteral("ProfilePhoto")},
         {QStringLiteral("Aadhaar Card"), QStringLiteral("badge"), QStringLiteral("AadhaarCard")},
         {QStringLiteral("Birth Certificate"), QStringLiteral("child_care"), QStringLiteral("BirthCertificate")}},
        [this](const QString& kind) { openUpload(kind); }));

    save_ =
        new MorvikPrimaryButton(QStringLiteral("Save Student"), {.onPressed = [this] { save(); }, .fullWidth = true});
    save_->setObjectName(QStringLiteral("saveButton"));
    column->addWidget(save_);
    return form;
}

QWidget* StudentFormScreen::buildAddress() {
    auto* part = new QWidget;
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* street =
        new MorvikTextField({.label = QStringLiteral("Address"), .validator = requiredAs(QStringLiteral("Address"))});
    bindTextController(street->lineEdit(), &controller(FormText::address));
    fields_[indexOf(FormText::address)] = street;
    column->addWidget(street);

    pinCode_ = new PinCodeField({&controller(FormText::pincode), &controller(FormText::state),
                                 &controller(FormText::district), &controller(FormText::city)},
                                *masterData_);
    fields_[indexOf(FormText::pincode)] = pinCode_->pinField()->findChild<MorvikTextField*>();
    column->addWidget(pinCode_);

    const auto addressField = [this](SearchableDropdown* field, StudentFormText text) {
        fields_[indexOf(text)] = field->findChild<MorvikTextField*>();
        return field;
    };
    city_ = new CityField(&controller(FormText::city), *masterData_);
    state_ = new StateField(&controller(FormText::state), *masterData_);
    district_ = new DistrictField(&controller(FormText::district), &controller(FormText::state), *masterData_);
    country_ = new CountryField(&controller(FormText::country), *masterData_);
    column->addWidget(pairRow(addressField(city_, FormText::city), addressField(state_, FormText::state)));
    column->addWidget(pairRow(addressField(district_, FormText::district), addressField(country_, FormText::country)));
    return part;
}

void StudentFormScreen::showAddress() {
    address_->setContent(buildAddress());
}

void StudentFormScreen::showChoices() {
    struct Choice {
        QString label;
        QString errorPrefix;
        QString emptyReason;
        QString unchosen;
        std::optional<QString>* id;
        AppDropdownField<QString>** field;
    };
    const std::array<Choice, 3> choices{{
        {QStringLiteral("Academic Session"), QStringLiteral("Academic session error: "),
         QStringLiteral("Add academic sessions in Class Master"), QStringLiteral("Select session"), &academicYearId_,
         &academicYearField_},
        {QStringLiteral("Class"), QStringLiteral("Class Master error: "),
         QStringLiteral("No classes in Class Master \u2014 add classes first"), QStringLiteral("Select a class"),
         &classId_, &classField_},
        {QStringLiteral("Section"), QStringLiteral("Section error: "), QStringLiteral("No sections for selected class"),
         QStringLiteral("Select section"), &sectionId_, &sectionField_},
    }};
    const auto years = container_.read(academicYearListProvider);
    const auto classes = container_.read(classListProvider);
    const auto sections = container_.read(sectionListProvider);
    // Classes of the chosen academic session only (every class of the school while none is chosen, told
    // apart by their session); sections of the chosen class (every section while none is, told apart by
    // their class).
    const std::array<AsyncValue<std::vector<DropdownItem<QString>>>, 3> items{
        years.whenData([](const std::vector<AcademicYear>& list) {
            return studentFormItems(
                list, [](const AcademicYear&) { return true; },
                [](const AcademicYear& year, const std::vector<AcademicYear>&) { return year.name; });
        }),
        classes.whenData([&](std::vector<ClassEntity> list) {
            sortClasses(list);
            const std::vector<AcademicYear> named = years.valueOr({});
            return studentFormItems(
                list,
                [this](const ClassEntity& entity) {
                    return !isChosen(academicYearId_) || entity.academicYearId == *academicYearId_;
                },
                [&named](const ClassEntity& entity, const std::vector<ClassEntity>& offered) {
                    return classDisplayName(entity, offered, named);
                });
        }),
        sections.whenData([&](std::vector<Section> list) {
            sortSections(list);
            return studentFormItems(
                list, [this](const Section& section) { return !isChosen(classId_) || section.classId == *classId_; },
                [&classes](const Section& section, const std::vector<Section>& offered) {
                    return studentFormSectionLabel(section, offered, classes);
                });
        }),
    };

    auto* part = new QWidget;
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const Choice& choice = choices[i];
        *choice.field = nullptr;
        emptyChoices_[i] = false;
        items[i].when([&] { column->addWidget(thinProgressBar()); },
                      [&](const Failure& failure) { column->addWidget(choiceError(choice.errorPrefix, failure)); },
                      [&](const std::vector<DropdownItem<QString>>& offered) {
                          if (offered.empty()) {
                              emptyChoices_[i] = true;
                              column->addWidget(emptyChoice(choice.label, choice.emptyReason));
                              return;
                          }
                          std::function<void(const QString&)> onChanged = [id = choice.id](const QString& value) {
                              *id = value;
                          };
                          if (choice.id == &academicYearId_) {
                              onChanged = [this, classes](const QString& value) {
                                  academicYearId_ = value;
                                  // A class of another session is no choice in this one.
                                  if (isChosen(classId_) && studentFormYearOf(classes, *classId_) != value) {
                                      classId_.reset();
                                      sectionId_.reset();
                                  }
                                  showChoices();
                              };
                          }
                          if (choice.id == &classId_) {
                              onChanged = [this](const QString& value) {
                                  classId_ = value;
                                  sectionId_.reset();
                                  // The sections follow the class at once.
                                  showChoices();
                              };
                          }
                          const QString unchosen = choice.unchosen;
                          *choice.field = new AppDropdownField<QString>(
                              {.label = choice.label + QStringLiteral(" *"),
                               .value = *choice.id,
                               .items = offered,
                               .onChanged = std::move(onChanged),
                               .validator = [unchosen](const std::optional<QString>& value) -> std::optional<QString> {
                                   if (!value) return unchosen;
                                   return std::nullopt;
                               }});
                          column->addWidget(*choice.field);
                      });
    }
    choices_->setContent(part);
}

void StudentFormScreen::load() {
    const FailureOr<Student> student = container_.read(studentRepositoryProvider)->getStudentById(*id_);
    if (!student) {
        showSnackBar(*this, student.failure().message);
        return;
    }
    fill(*student);
    loaded_ = *student;
    setSaving(false);
    showChoices();
    showAddress();
}

void StudentFormScreen::fill(const Student& student) {
    const auto set = [this](StudentFormText text, const QString& value) { controller(text).setText(value); };
    const auto setOptional = [&](StudentFormText text, const std::optional<QString>& value) {
        set(text, value.value_or(QString()));
    };
    set(FormText::admissionNumber, student.admissionNumber);
    setOptional(FormText::rollNumber, student.rollNumber);
    set(FormText::firstName, student.firstName);
    set(FormText::lastName, student.lastName);
    gender_ = student.gender;
    genderField_->setValue(student.gender);
    dateOfBirth_->setValue(student.dateOfBirth.dateTime);
    set(FormText::fatherName, student.fatherName);
    set(FormText::motherName, student.motherName);
    set(FormText::mobile, student.mobile);
    setOptional(FormText::email, student.email);
    set(FormText::address, student.address);
    set(FormText::city, student.city);
    set(FormText::state, student.state);
    set(FormText::country, student.country);
    set(FormText::pincode, student.pincode);
    setOptional(FormText::aadhaarNumber, student.aadhaarNumber);
    setOptional(FormText::penNumber, student.penNumber);
    setOptional(FormText::schoolRegisterNumber, student.schoolRegisterNumber);
    setOptional(FormText::nicNumber, student.nicNumber);
    classId_ = student.classId;
    sectionId_ = student.sectionId;
    academicYearId_ = student.academicYearId;
}

void StudentFormScreen::setSaving(bool saving) {
    saving_ = saving;
    save_->setEnabled(!saving && (!id_ || loaded_));
}

void StudentFormScreen::save() {
    if (saving_ || (id_ && !loaded_)) return;
    setSaving(true);
    // Save stays disabled once the form has left: it is closing.
    if (!runSave()) setSaving(false);
}

bool StudentFormScreen::validateAll() {
    bool valid = true;
    const auto check = [&valid](bool passed) { valid = passed && valid; };
    for (const StudentFormText text :
         {FormText::admissionNumber, FormText::rollNumber, FormText::firstName, FormText::lastName, FormText::penNumber,
          FormText::schoolRegisterNumber, FormText::nicNumber, FormText::aadhaarNumber, FormText::fatherName,
          FormText::motherName, FormText::email, FormText::address, FormText::city, FormText::state, FormText::country})
        check(fields_[indexOf(text)]->validate());
    check(phone_->validate());
    check(pinCode_->validate());
    const ValidationEngine::Message birthProblem =
        ValidationEngine::dateOfBirth(dateOfBirth_->value().date(), container_.read(clockProvider)->now().date());
    dateOfBirthError_->setText(birthProblem.value_or(QString()));
    dateOfBirthError_->setVisible(birthProblem.has_value());
    check(!birthProblem);
    check(validateChoices());
    return valid;
}

// A choice whose list offers nothing cannot pass: its box says why.
bool StudentFormScreen::validateChoices() {
    bool valid = true;
    for (AppDropdownField<QString>* field : {academicYearField_, classField_, sectionField_})
        if (field) valid = field->validate() && valid;
    for (const bool empty : emptyChoices_)
        if (empty) valid = false;
    return valid;
}

bool StudentFormScreen::runSave() {
    if (!validateAll()) return false;
    const auto refuse = [this](const QString& message) {
        showSnackBar(*this, message);
        return false;
    };
    if (!isChosen(classId_)) return refuse(QStringLiteral("Select a class from Class Master"));
    if (!isChosen(academicYearId_)) return refuse(QStringLiteral("Select an academic session"));
    if (!isChosen(sectionId_)) return refuse(QStringLiteral("Select a section"));

    const std::shared_ptr<StudentRepository> repository = container_.read(studentRepositoryProvider);
    if (const auto message = duplicateMessage(*repository)) return refuse(*message);

    const Student student = studentFromFields();
    const FailureOr<Student> saved = loaded_ ? repository->updateStudent(student) : repository->createStudent(student);
    if (!saved) return refuse(saveFailureMessage(container_, saved.failure()));
    container_.invalidate(studentListProvider);
    if (const auto notice = savedOnDeskNotice(container_)) showSnackBar(*this, *notice);
    leave();
    return true;
}

std::optional<QString> StudentFormScreen::duplicateMessage(StudentRepository& repository) const {
    const std::optional<QString> school = container_.read(effectiveSchoolIdProvider);
    const QString own = ownerId();

    const QString admission = entered(FormText::admissionNumber);
    if (!admission.isEmpty()) {
        const auto matches = everyMatch(repository, school, admission);
        if (!matches) return matches.failure().message;
        const QString wanted = admission.toLower();
        for (const Student& other : *matches)
            if (other.id != own && other.admissionNumber.trimmed().toLower() == wanted)
                return QStringLiteral("Admission Number already exists for another student");
    }

    const std::array<IdentifierCheck, 3> identifiers{{
        {FormText::penNumber, QStringLiteral("PEN Number"), &Student::penNumber},
        {FormText::schoolRegisterNumber, QStringLiteral("School Register Number"), &Student::schoolRegisterNumber},
        {FormText::nicNumber, QStringLiteral("NIC Number"), &Student::nicNumber},
    }};
    for (const IdentifierCheck& check : identifiers) {
        const QString value = entered(check.text);
        if (value.isEmpty()) continue;
        const auto matches = everyMatch(repository, school, value);
        if (!matches) return matches.failure().message;
        for (const Student& other : *matches)
            if (other.id != own && (other.*check.field).value_or(QString()).trimmed() == value)
                return ValidationEngine::duplicate(value, check.label);
    }
    return std::nullopt;
}

Student StudentFormScreen::studentFromFields() const {
    const auto text = [this](StudentFormText field) { return entered(field); };
    const auto optional = [this](StudentFormText field) { return optionalText(entered(field)); };
    const QDateTime now = container_.read(clockProvider)->now();
    // A date of birth left as it was keeps the instant the record holds, to the microsecond.
    const QDateTime born = dateOfBirth_->value();
    const PreciseDateTime dateOfBirth =
        loaded_ && loaded_->dateOfBirth.dateTime == born ? loaded_->dateOfBirth : PreciseDateTime(born);

    Student student = loaded_.value_or(Student{});
    student.id = ownerId();
    student.admissionNumber = text(FormText::admissionNumber);
    student.rollNumber = optional(FormText::rollNumber);
    student.firstName = text(FormText::firstName);
    student.lastName = text(FormText::lastName);
    student.gender = gender_;
    student.dateOfBirth = dateOfBirth;
    student.aadhaarNumber = optional(FormText::aadhaarNumber);
    student.penNumber = optional(FormText::penNumber);
    student.schoolRegisterNumber = optional(FormText::schoolRegisterNumber);
    student.nicNumber = optional(FormText::nicNumber);
    student.fatherName = text(FormText::fatherName);
    student.motherName = text(FormText::motherName);
    student.mobile = text(FormText::mobile);
    student.email = optional(FormText::email);
    student.address = text(FormText::address);
    student.city = text(FormText::city);
    student.state = text(FormText::state);
    student.country = text(FormText::country);
    student.pincode = text(FormText::pincode);
    student.academicYearId = *academicYearId_;
    student.classId = *classId_;
    student.sectionId = *sectionId_;
    student.updatedAt = PreciseDateTime(now);
    if (!loaded_) {
        student.schoolId = container_.read(effectiveSchoolIdProvider).value_or(QString());
        student.admissionDate = PreciseDateTime(opened_);
    }
    return student;
}

void StudentFormScreen::openUpload(const QString& kind) {
    // Pushed, with the entries kept for the form that comes back.
    const std::shared_ptr<AppRouter> router = container_.read(appRouterProvider);
    container_.read(pageDraftsProvider)->keep(*router, draft());
    router->push(documentUploadLocation(kind, ownerId()));
}

// Back to the page below, else to the student hub.
void StudentFormScreen::leave() {
    AppRouter& router = *container_.read(appRouterProvider);
    if (!router.pop()) router.go(StudentPaths::hub);
}

} // namespace morvik
