/*
 * Builds the add and edit forms for schools, academic years, classes, sections and subjects. Each
 * constructor lays out its rows and calls finish last; loadRecord copies a stored record into the
 * fields and keeps it in `loaded_`, saveRecord makes a record from the fields, and invalidateList
 * drops the provider values that the change made stale. In four of the forms `loaded_` decides
 * between updating and creating. The school form has its own save: an edit goes to the repository
 * at once, while a new school goes to the provisioner, whose answer arrives later and is shown in
 * a dialog that picks the next page.
 */
#include "app/features/school_structure/presentation/structure_form_screens.h"

#include "app/core/async/future_outcome.h"

#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/forms/numeric_field.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/uuid.h"
#include "app/core/session/session_providers.h"
#include "app/core/tenancy/tenancy_providers.h"
#include "app/features/school_structure/presentation/structure_paths.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/school_structure/presentation/widgets/delete_dialog.h"
#include "app/features/school_structure/presentation/widgets/provisioned_school_dialog.h"
#include "app/features/school_structure/presentation/widgets/structure_choice_fields.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// A display order has at most this many digits, so that it always reads as a whole number.
constexpr int displayOrderDigits = 9;
// An academic year's default length.
constexpr qint64 yearSeconds = 365LL * 24 * 60 * 60;

} // namespace

// The school in effect is read once here, so one form works with the same answer from its layout
// to its loading.
StructureFormScreen::StructureFormScreen(ProviderContainer& container, std::optional<QString> id, QString listRoute,
                                         QWidget* parent)
    : RecordFormScreen(container, std::move(id), std::move(listRoute), parent),
      schoolInEffect_(container.read(effectiveSchoolIdProvider)) {}

// Returns the inner text field, not the row, because loadRecord and saveRecord work on the text.
// Nine digits allow at most 999999999, well within a qint64.
MorvikTextField* StructureFormScreen::addDisplayOrderField() {
    const QString label = QStringLiteral("Display Order");
    auto* numeric =
        new NumericField({.label = label, .maxLength = displayOrderDigits, .validator = requiredFieldCheck()});
    // The numeric row must already own its text field when its constructor returns, as the next
    // line uses the result directly.
    auto* field = numeric->findChild<MorvikTextField*>();
    field->setText(QStringLiteral("1"));
    addCheckedRow(numeric, label, field);
    return field;
}

// The field is captured by pointer for its check, so it has to live as long as the form's rows do.
AppDropdownField<QString>* StructureFormScreen::addChoice(AppDropdownField<QString>* field) {
    addCheckedRow(field, [field] { return field->validate(); });
    return field;
}

AppDropdownField<QString>* StructureFormScreen::addSchoolChoice() {
    return addChoice(schoolChoiceField(container_, scope_, schoolInEffect_));
}

// With a school in effect the choice keeps what addSchoolChoice gave it, and the stored id is not
// copied in. Without one, the record's own school is selected.
void StructureFormScreen::showSchool(AppDropdownField<QString>& field, const QString& stored) const {
    if (!schoolInEffect_) field.setValue(stored);
}

// "007" reads as 7. Text that is not a whole number reads as 0, so the row's check has to run
// before this value is used.
qint64 StructureFormScreen::displayOrderOf(const MorvikTextField& field) const {
    return field.text().toLongLong();
}

AcademicYearFormScreen::AcademicYearFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent)
    : StructureFormScreen(container, std::move(id), StructurePaths::academicYears, parent) {
    name_ = addTextField(QStringLiteral("Name (e.g. 2025-2026)"), QString());
    school_ = addSchoolChoice();
    // One clock reading serves both dates, so they lie exactly 365 days apart: 1 April 2025 gives
    // 1 April 2026. Across a leap day the end falls one date earlier, so 1 June 2027 gives 31 May
    // 2028.
    const QDateTime opened = container.read(clockProvider)->now();
    start_ = new DateRow(QStringLiteral("Start Date"), opened);
    end_ = new DateRow(QStringLiteral("End Date"), opened.addSecs(yearSeconds));
    addRow(start_);
    addRow(end_);
    active_ = addSwitch(QStringLiteral("Active"), true);
    finish(QStringLiteral("Save"));
}

// A failed lookup returns before any field is touched. On success `loaded_` is set last, and from
// then on saveRecord updates this record instead of creating one.
FailureOr<void> AcademicYearFormScreen::loadRecord(const QString& id) {
    FailureOr<AcademicYear> year = container_.read(academicYearRepositoryProvider)->getAcademicYearById(id);
    if (!year) return year.failure();
    name_->setText(year->name);
    showSchool(*school_, year->schoolId);
    start_->setValue(year->startDate);
    end_->setValue(year->endDate);
    active_->setChecked(year->active);
    loaded_ = *year;
    return {};
}

FailureOr<void> AcademicYearFormScreen::saveRecord() {
    // `loaded_` settles both the id here and the call below, and the two must agree: a fresh id
    // sent to the update would name no stored record. An unset school choice is passed on as an
    // empty id.
    const AcademicYear year{.id = loaded_ ? loaded_->id : newUuidV4(),
                            .schoolId = school_->value().value_or(QString()),
                            .name = name_->text(),
                            .startDate = start_->value(),
                            .endDate = end_->value(),
                            .active = active_->isChecked()};
    auto repository = container_.read(academicYearRepositoryProvider);
    const FailureOr<AcademicYear> saved =
        loaded_ ? repository->updateAcademicYear(year) : repository->createAcademicYear(year);
    // The stored record in the answer is dropped, since the caller needs only success or failure;
    // the lists fetch it again after invalidateList.
    if (!saved) return saved.failure();
    return {};
}

// Years are held by two providers, one for the register's list and one for the choice fields of
// other forms. Leaving out the second would keep a renamed year under its old name in the class
// form.
void AcademicYearFormScreen::invalidateList() {
    container_.invalidate(academicYearListProvider);
    container_.invalidate(academicYearChoicesProvider);
}

ClassFormScreen::ClassFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent)
    : StructureFormScreen(container, std::move(id), StructurePaths::classes, parent) {
    name_ = addTextField(QStringLiteral("Name (e.g. Class 1)"), QString());
    school_ = addSchoolChoice();
    academicYear_ = addChoice(academicYearChoiceField(container, scope_));
    // Only a new class is given a preset year; when editing, loadRecord supplies the stored one.
    // The time is made local before its date is taken, because the day can differ: 20:00 UTC on 31
    // March is already 1 April at UTC+5:30.
    if (!isEditing())
        academicYear_->setValue(
            academicYearHolding(container, container.read(clockProvider)->now().toLocalTime().date()));
    displayOrder_ = addDisplayOrderField();
    active_ = addSwitch(QStringLiteral("Active"), true);
    finish(QStringLiteral("Save"));
}

// The display order goes into the field as plain digits, the form displayOrderOf reads back, so an
// untouched value is saved unchanged.
FailureOr<void> ClassFormScreen::loadRecord(const QString& id) {
    FailureOr<ClassEntity> entity = container_.read(classRepositoryProvider)->getClassById(id);
    if (!entity) return entity.failure();
    name_->setText(entity->name);
    showSchool(*school_, entity->schoolId);
    academicYear_->setValue(entity->academicYearId);
    displayOrder_->setText(QString::number(entity->displayOrder));
    active_->setChecked(entity->active);
    loaded_ = *entity;
    return {};
}

// The year and the school come from separate choices, and this method does not compare them; a
// refusal by the repository is returned as the failure.
FailureOr<void> ClassFormScreen::saveRecord() {
    const ClassEntity entity{.id = loaded_ ? loaded_->id : newUuidV4(),
                             .schoolId = school_->value().value_or(QString()),
                             .academicYearId = academicYear_->value().value_or(QString()),
                             .name = name_->text(),
                             .displayOrder = displayOrderOf(*displayOrder_),
                             .active = active_->isChecked()};
    auto repository = container_.read(classRepositoryProvider);
    const FailureOr<ClassEntity> saved = loaded_ ? repository->updateClass(entity) : repository->createClass(entity);
    if (!saved) return saved.failure();
    return {};
}

// The second provider feeds the class choice of the section form, which would otherwise go on
// offering the old set of classes.
void ClassFormScreen::invalidateList() {
    container_.invalidate(classListProvider);
    container_.invalidate(classChoicesProvider);
}

// There is no school row here, because a section has no school id of its own and belongs to one
// through its class.
SectionFormScreen::SectionFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent)
    : StructureFormScreen(container, std::move(id), StructurePaths::sections, parent) {
    name_ = addTextField(QStringLiteral("Name (e.g. A)"), QString());
    class_ = addChoice(classChoiceField(container, scope_));
    active_ = addSwitch(QStringLiteral("Active"), true);
    finish(QStringLiteral("Save"));
}

FailureOr<void> SectionFormScreen::loadRecord(const QString& id) {
    FailureOr<Section> section = container_.read(sectionRepositoryProvider)->getSectionById(id);
    if (!section) return section.failure();
    name_->setText(section->name);
    class_->setValue(section->classId);
    active_->setChecked(section->active);
    loaded_ = *section;
    return {};
}

// Without a chosen class the id is empty. The repository accepts a section only for a class of the
// school in effect, so its refusal comes back from here as a failure.
FailureOr<void> SectionFormScreen::saveRecord() {
    const Section section{.id = loaded_ ? loaded_->id : newUuidV4(),
                          .classId = class_->value().value_or(QString()),
                          .name = name_->text(),
                          .active = active_->isChecked()};
    auto repository = container_.read(sectionRepositoryProvider);
    const FailureOr<Section> saved = loaded_ ? repository->updateSection(section) : repository->createSection(section);
    if (!saved) return saved.failure();
    return {};
}

void SectionFormScreen::invalidateList() {
    container_.invalidate(sectionListProvider);
    container_.invalidate(sectionChoicesProvider);
}

// A new subject starts as compulsory and active, with display order 1; loadRecord replaces these
// starting values when editing.
SubjectFormScreen::SubjectFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent)
    : StructureFormScreen(container, std::move(id), StructurePaths::subjects, parent) {
    name_ = addTextField(QStringLiteral("Subject Name"), QString());
    code_ = addTextField(QStringLiteral("Subject Code"), QString());
    school_ = addSchoolChoice();
    displayOrder_ = addDisplayOrderField();
    optional_ = addSwitch(QStringLiteral("Optional Subject"), false);
    active_ = addSwitch(QStringLiteral("Active"), true);
    finish(QStringLiteral("Save"));
}

FailureOr<void> SubjectFormScreen::loadRecord(const QString& id) {
    FailureOr<Subject> subject = container_.read(subjectRepositoryProvider)->getSubjectById(id);
    if (!subject) return subject.failure();
    name_->setText(subject->name);
    code_->setText(subject->code);
    showSchool(*school_, subject->schoolId);
    displayOrder_->setText(QString::number(subject->displayOrder));
    optional_->setChecked(subject->optional);
    active_->setChecked(subject->active);
    loaded_ = *subject;
    return {};
}

// The name and code are stored as typed, without trimming.
FailureOr<void> SubjectFormScreen::saveRecord() {
    const Subject subject{.id = loaded_ ? loaded_->id : newUuidV4(),
                          .schoolId = school_->value().value_or(QString()),
                          .name = name_->text(),
                          .code = code_->text(),
                          .displayOrder = displayOrderOf(*displayOrder_),
                          .optional = optional_->isChecked(),
                          .active = active_->isChecked()};
    auto repository = container_.read(subjectRepositoryProvider);
    const FailureOr<Subject> saved = loaded_ ? repository->updateSubject(subject) : repository->createSubject(subject);
    if (!saved) return saved.failure();
    return {};
}

// Unlike the forms above, only the list is dropped: no choice provider for subjects is used in
// these forms.
void SubjectFormScreen::invalidateList() {
    container_.invalidate(subjectListProvider);
}

// The label is kept in a member because provision replaces the button's text while it works and
// has to put the same words back after a failure.
SchoolFormScreen::SchoolFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent)
    : StructureFormScreen(container, std::move(id), StructurePaths::schoolsArea, parent),
      saveLabel_(isEditing() ? QStringLiteral("Save changes") : QStringLiteral("Provision school tenant")) {
    name_ = addTextField(QStringLiteral("School Name"), QString(), true);
    code_ = addTextField(QStringLiteral("School Code"), QString(), true);
    // The code names the school at sign-in and is unique by provisioning: an edit keeps it.
    if (isEditing()) code_->lineEdit()->setReadOnly(true);
    // These rows are added with addRow, without a check, so any of them may be left empty. The
    // second argument is the starting text, which loadRecord overwrites when editing.
    const auto optionalField = [this](const QString& label, const QString& text) {
        auto* field = new MorvikTextField({.label = label});
        field->setText(text);
        addRow(field);
        return field;
    };
    board_ = optionalField(QStringLiteral("Board"), QStringLiteral("CBSE"));
    address_ = optionalField(QStringLiteral("Address"), QString());
    city_ = optionalField(QStringLiteral("City"), QString());
    state_ = optionalField(QStringLiteral("State"), QString());
    country_ = optionalField(QStringLiteral("Country"), QStringLiteral("India"));
    pincode_ = optionalField(QStringLiteral("Pincode"), QString());
    phone_ = optionalField(QStringLiteral("Phone"), QString());
    email_ = optionalField(QStringLiteral("Email"), QString());
    principal_ = optionalField(QStringLiteral("Principal Name"), QString());
    // The switch exists only when editing. loadRecord and saveRecord use it without a test, so
    // neither may be called on a form for a new school.
    if (isEditing()) active_ = addSwitch(QStringLiteral("Active"), true);
    finish(saveLabel_);
}

FailureOr<void> SchoolFormScreen::loadRecord(const QString& id) {
    FailureOr<School> school = container_.read(schoolRepositoryProvider)->getSchoolById(id);
    if (!school) return school.failure();
    name_->setText(school->schoolName);
    code_->setText(school->schoolCode);
    board_->setText(school->board);
    address_->setText(school->address);
    city_->setText(school->city);
    state_->setText(school->state);
    country_->setText(school->country);
    pincode_->setText(school->pincode);
    phone_->setText(school->phone);
    email_->setText(school->email);
    principal_->setText(school->principalName);
    active_->setChecked(school->active);
    loaded_ = *school;
    return {};
}

// Nothing is marked as saving until the checks pass. A failed edit shows its message and frees the
// form for another try; a successful one leaves while still busy. Provisioning returns here at
// once and ends the busy state itself.
void SchoolFormScreen::save() {
    if (!validateAll()) return;
    setSaving(true);
    if (!isEditing()) {
        provision();
        return;
    }
    const FailureOr<void> saved = saveRecord();
    if (!saved) {
        showMessage(saved.failure().message);
        setSaving(false);
        return;
    }
    invalidateList();
    leave();
}

// Fields as typed; the code and the logo as stored.
FailureOr<void> SchoolFormScreen::saveRecord() {
    // The record is built whole, so a field left out here would be saved with its default.
    // `loaded_` must be set, which needs an earlier successful loadRecord.
    const School school{.id = loaded_->id,
                        .schoolCode = loaded_->schoolCode,
                        .schoolName = name_->text(),
                        .board = board_->text(),
                        .address = address_->text(),
                        .city = city_->text(),
                        .state = state_->text(),
                        .country = country_->text(),
                        .pincode = pincode_->text(),
                        .phone = phone_->text(),
                        .email = email_->text(),
                        .principalName = principal_->text(),
                        .logoUrl = loaded_->logoUrl,
                        .active = active_->isChecked()};
    const FailureOr<School> saved = container_.read(schoolRepositoryProvider)->updateSchool(school);
    if (!saved) return saved.failure();
    return {};
}

// Called after an edit and also after provisioning, since both change what the school list and the
// school choices show.
void SchoolFormScreen::invalidateList() {
    container_.invalidate(schoolListProvider);
    container_.invalidate(schoolChoicesProvider);
}

void SchoolFormScreen::provision() {
    saveButton()->setText(QStringLiteral("Saving…"));
    // The way back from each failure below: it shows the message, then restores the label and the
    // busy state so that the user can submit again. Success does not pass through it.
    const auto finishWith = [this](const QString& message) {
        showMessage(message);
        saveButton()->setText(saveLabel_);
        setSaving(false);
    };
    const std::shared_ptr<const SchoolProvisioner> provisioner = container_.read(schoolProvisionerProvider);
    if (!provisioner) return finishWith(QStringLiteral("The document database is not open"));
    const std::optional<AppUser> user = container_.read(signedInUserProvider);
    // Without a signed-in user the request carries no creator, rather than an empty id.
    const std::optional<QString> uid = user ? std::optional(user->uid) : std::nullopt;
    // Every typed text is trimmed first, so a code entered as " AB12 " is sent as "AB12".
    const TenantProvisionRequest request{.schoolName = name_->text().trimmed(),
                                         .schoolCode = code_->text().trimmed(),
                                         .board = board_->text().trimmed(),
                                         .address = address_->text().trimmed(),
                                         .city = city_->text().trimmed(),
                                         .state = state_->text().trimmed(),
                                         .country = country_->text().trimmed(),
                                         .pincode = pincode_->text().trimmed(),
                                         .phone = phone_->text().trimmed(),
                                         .email = email_->text().trimmed(),
                                         .principalName = principal_->text().trimmed(),
                                         .primaryColor = primaryColor,
                                         .accentColor = accentColor,
                                         .createdBy = uid};
    // The method returns as soon as the work has been handed over. The handler keeps its own copy
    // of finishWith, because the local one is gone by the time the answer arrives.
    whenFinished<FailureOr<TenantProvisionResult>>(
        provisioner->provisionSchool(request), this,
        [this, finishWith](const QFuture<FailureOr<TenantProvisionResult>>& finished) {
            const FailureOr<TenantProvisionResult> result = futureAnswer(finished);
            if (!result) return finishWith(result.failure().message);
            // The school exists by now, so the lists are dropped before the dialog opens and do
            // not depend on how it is closed.
            invalidateList();
            showResult(*result);
        });
}

// The form stays busy until the dialog has closed and the form has moved on.
void SchoolFormScreen::showResult(const TenantProvisionResult& result) {
    dialog_ = new ProvisionedSchoolDialog(result, this);
    // Qt deletes the dialog after it closes, so nothing may use it beyond the handler below.
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog_, &QDialog::finished, this, [this] {
        // The choice and the tenant id are copied out before the pointer is cleared and before the
        // router moves on, which may take this form and its dialog away.
        const bool manage = dialog_->manageChosen();
        const QString tenant = dialog_->result().tenantId;
        dialog_ = nullptr;
        AppRouter& router = *container_.read(appRouterProvider);
        // Choosing to manage opens the new tenant's own page under the tenants path; closing the
        // dialog in another way leads to the schools list.
        router.go(manage ? StructurePaths::child(StructurePaths::tenants, tenant) : StructurePaths::schoolsArea);
    });
    showDismissible(*dialog_);
}

} // namespace morvik
