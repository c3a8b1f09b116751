#include "app/core/presentation/registers/register_form_screen.h"

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/page_drafts.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/document_upload_buttons.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/state/clock_provider.h"

#include "morvik/platform/clock.h"

#include <QtCore/QUuid>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

namespace morvik {

namespace {

// What the form holds while a page pushed over it is shown.
struct PersonnelFormDraft {
    std::vector<std::pair<QString, QString>> texts;
    QString gender;
    QString status;
    QString role;
    QDateTime opened;
    std::optional<PersonnelRecord> loaded;
};

const QString personnelStartCountry = QStringLiteral("India");

QDateTime personnelStartBirthDate() {
    return QDateTime(QDate(1990, 1, 1), QTime(0, 0));
}

// The choices, with `value` after them when it is not one of them (a stored value the form keeps).
std::vector<DropdownItem<QString>> personnelChoiceItems(const QStringList& choices, const QString& value) {
    std::vector<DropdownItem<QString>> items;
    for (const QString& choice : choices)
        items.push_back({choice, choice});
    if (!choices.contains(value)) items.push_back({value, value});
    return items;
}

} // namespace

qint64 personnelExperienceYears(const QString& text) {
    bool whole = false;
    const qint64 years = text.trimmed().toLongLong(&whole);
    return whole ? years : 0;
}

RegisterFormScreen::RegisterFormScreen(ProviderContainer& container, const PersonnelRegister& table,
                                       std::optional<QString> id, QWidget* parent)
    // Closed, the form shows the page beneath it: the record's details, or the dashboard for a new one.
    : RecordFormScreen(container, id, id ? table.detailsPath(*id) : table.hub, parent), table_(table),
      roleValue_(table.roles.value(0)), opened_(container.read(clockProvider)->now()) {
    const auto heading = [this](const QString& text) { addRow(sectionHeading(text, headingSize)); };

    heading(QStringLiteral("Personal Info"));
    MorvikTextField* employeeId = text(QStringLiteral("Employee ID"));
    addCheckedRow(employeeId, QStringLiteral("Employee ID"), employeeId);
    addPair(text(QStringLiteral("First Name")), text(QStringLiteral("Last Name")));
    gender_ = addChoice(QStringLiteral("Gender"), {QStringLiteral("Male"), QStringLiteral("Female")}, &genderValue_);

    heading(QStringLiteral("Professional Details"));
    if (table_.profession == PersonnelProfession::role)
        role_ = addChoice(QStringLiteral("Role"), table_.roles, &roleValue_);
    else
        addPair(text(QStringLiteral("Department")), text(QStringLiteral("Designation")));
    MorvikTextField* experience = text(QStringLiteral("Experience (Years)"));
    experience->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    addPair(text(QStringLiteral("Qualification")), experience);
    status_ = addChoice(QStringLiteral("Employment Status"),
                        {QStringLiteral("Full-Time"), QStringLiteral("Part-Time"), QStringLiteral("Contract")},
                        &statusValue_);

    heading(QStringLiteral("Contact & Emergency"));
    addPair(text(QStringLiteral("Mobile")), text(QStringLiteral("Email")));
    addPair(text(QStringLiteral("Emergency Name")), text(QStringLiteral("Emergency Number")));
    MorvikTextField* relation = text(QStringLiteral("Emergency Relation"));
    addCheckedRow(relation, QStringLiteral("Emergency Relation"), relation);

    heading(QStringLiteral("Documents & Media"));
    addRow(new DocumentUploadButtons(
        {{QStringLiteral("Profile Photo"), QStringLiteral("photo_camera"), QStringLiteral("ProfilePhoto")},
         {QStringLiteral("Aadhaar Card"), QStringLiteral("badge"), QStringLiteral("AadhaarCard")},
         {QStringLiteral("Resume"), QStringLiteral("description"), QStringLiteral("Resume")},
         {QStringLiteral("Qualification Certificates"), QStringLiteral("school"),
          QStringLiteral("QualificationCertificates")},
         {QStringLiteral("Experience Certificates"), QStringLiteral("work"), QStringLiteral("ExperienceCertificates")},
         {QStringLiteral("Police Verification"), QStringLiteral("local_police"), QStringLiteral("PoliceVerification")},
         {QStringLiteral("Joining Documents"), QStringLiteral("folder"), QStringLiteral("JoiningDocuments")}},
        [this](const QString& kind) { openUpload(kind); }));
    finish(table_.texts.saveLabel);
    // Across the whole form.
    saveButton()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    restoreDraft();
}

void RegisterFormScreen::restoreDraft() {
    std::optional<PersonnelFormDraft> draft =
        container_.read(pageDraftsProvider)->take<PersonnelFormDraft>(*container_.read(appRouterProvider));
    if (!draft) return;
    for (const auto& [label, typed] : draft->texts)
        if (MorvikTextField* field = textField(label)) field->setText(typed);
    genderValue_ = draft->gender;
    statusValue_ = draft->status;
    roleValue_ = draft->role;
    opened_ = draft->opened;
    loaded_ = std::move(draft->loaded);
    restored_ = loaded_.has_value();
    showChoices();
}

MorvikTextField* RegisterFormScreen::text(const QString& label) {
    auto* field = new MorvikTextField({.label = label, .validator = requiredFieldCheck()});
    field->lineEdit()->setAccessibleName(label);
    texts_.emplace_back(label, field);
    return field;
}

// Side by side at equal width, whatever the window's width.
void RegisterFormScreen::addPair(MorvikTextField* first, MorvikTextField* second) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(first, 1, Qt::AlignTop);
    layout->addWidget(second, 1, Qt::AlignTop);
    addCheckedRow(row, {{first->lineEdit()->accessibleName(), first}, {second->lineEdit()->accessibleName(), second}});
}

AppDropdownField<QString>* RegisterFormScreen::addChoice(const QString& label, const QStringList& choices,
                                                         QString* value) {
    auto* field = new AppDropdownField<QString>({.label = label,
                                                 .value = *value,
                                                 .items = personnelChoiceItems(choices, *value),
                                                 .onChanged = [value](const QString& chosen) { *value = chosen; }});
    addRow(field);
    choices_.push_back({field, choices});
    return field;
}

FailureOr<void> RegisterFormScreen::loadRecord(const QString& id) {
    if (restored_) return {};
    const FailureOr<PersonnelRecord> found = table_.data.byId(container_, id);
    if (!found) return found.failure();
    loaded_ = *found;
    fill(*loaded_);
    return {};
}

void RegisterFormScreen::fill(const PersonnelRecord& record) {
    const auto put = [this](const char* label, const QString& value) {
        if (MorvikTextField* field = textField(QString::fromLatin1(label))) field->setText(value);
    };
    put("Employee ID", record.employeeId);
    put("First Name", record.firstName);
    put("Last Name", record.lastName);
    put("Department", record.department);
    put("Designation", record.designation);
    put("Qualification", record.qualification);
    put("Experience (Years)", QString::number(record.experienceYears));
    put("Mobile", record.mobile);
    put("Email", record.email);
    put("Emergency Name", record.emergencyContactName);
    put("Emergency Number", record.emergencyContactNumber);
    put("Emergency Relation", record.emergencyContactRelation);
    genderValue_ = record.gender;
    statusValue_ = record.employmentStatus;
    roleValue_ = record.role;
    showChoices();
}

// Each choice with its value, an extra entry when the value is none of its own.
void RegisterFormScreen::showChoices() {
    const std::pair<AppDropdownField<QString>*, const QString*> shown[] = {
        {gender_, &genderValue_}, {status_, &statusValue_}, {role_, &roleValue_}};
    for (const auto& [field, value] : shown) {
        if (!field) continue;
        for (const Choice& choice : choices_)
            if (choice.field == field) field->setItems(personnelChoiceItems(choice.choices, *value), *value);
    }
}

PersonnelRecord RegisterFormScreen::entered() const {
    const auto typed = [this](const char* label) {
        const MorvikTextField* field = textField(QString::fromLatin1(label));
        return field ? field->text() : QString();
    };
    // What the page has no input for stays as loaded; a new record starts from the start values.
    PersonnelRecord record;
    if (loaded_) {
        record = *loaded_;
    } else {
        record.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        record.country = personnelStartCountry;
        record.dateOfBirth = PreciseDateTime(personnelStartBirthDate());
        record.joiningDate = PreciseDateTime(opened_);
    }
    record.employeeId = typed("Employee ID");
    record.firstName = typed("First Name");
    record.lastName = typed("Last Name");
    record.gender = genderValue_;
    record.department = typed("Department");
    record.designation = typed("Designation");
    if (table_.profession == PersonnelProfession::role) record.role = roleValue_;
    record.qualification = typed("Qualification");
    record.experienceYears = personnelExperienceYears(typed("Experience (Years)"));
    record.employmentStatus = statusValue_;
    record.mobile = typed("Mobile");
    record.email = typed("Email");
    record.emergencyContactName = typed("Emergency Name");
    record.emergencyContactNumber = typed("Emergency Number");
    record.emergencyContactRelation = typed("Emergency Relation");
    record.archived = false;
    record.updatedAt.reset();
    return record;
}

FailureOr<void> RegisterFormScreen::saveRecord() {
    return table_.data.save(container_, entered(), !loaded_.has_value());
}

void RegisterFormScreen::invalidateList() {
    table_.data.invalidateList(container_);
}

// An edit page files the documents under the edited record; a new record has no id yet, so its
// documents go under the signed-in user.
void RegisterFormScreen::openUpload(const QString& kind) {
    PersonnelFormDraft draft{.texts = {},
                             .gender = genderValue_,
                             .status = statusValue_,
                             .role = roleValue_,
                             .opened = opened_,
                             .loaded = loaded_};
    for (const auto& [label, field] : texts_)
        draft.texts.emplace_back(label, field->text());
    QString owner;
    if (recordId()) {
        owner = *recordId();
    } else if (const std::optional<AppUser> user = table_.data.signedInUser(container_)) {
        owner = user->uid;
    }
    AppRouter& router = *container_.read(appRouterProvider);
    container_.read(pageDraftsProvider)->keep(router, std::move(draft));
    router.push(documentUploadLocation(kind, owner));
}

} // namespace morvik
