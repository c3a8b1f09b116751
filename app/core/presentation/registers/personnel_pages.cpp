/*
 * Describes the form, details and hub tiles of a personnel register as lists of fields, rows and
 * tiles, which it hands to the shared register helpers. The form and details choose between a role
 * and a department with designation by the register's profession. Form fields are tied to the
 * record through member pointers, so one entry both shows and stores a value. The photo and
 * document rows are the exception, made here as widgets. The form plan keeps a reference to the
 * table, which must outlive it.
 */
#include "app/core/presentation/registers/personnel_pages.h"

#include "app/core/forms/validation_engine.h"
#include "app/core/presentation/registers/personnel_register.h"
#include "app/core/presentation/registers/register_details_screen.h"
#include "app/core/presentation/widgets/document_upload_buttons.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/photo_avatar.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"

#include "morvik/platform/clock.h"

#include <QtCore/QUuid>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

using PersonnelField = RegisterFormField<PersonnelRecord>;
using PersonnelRow = RegisterDetailRow<PersonnelRecord>;

// Also sets the size of the holder and the place of the camera button, so changing it moves all
// three together.
constexpr int personnelAvatarRadius = 60;
const QString personnelDocumentCategory = QStringLiteral("Staff");

// The label and icon are shown, the kind goes into the upload location. The kinds are not
// interchangeable with the strings in personnelFormPlan's document list: the Aadhaar card is
// "Aadhaar" here and "AadhaarCard" there.
struct PersonnelDocumentRow {
    const char* label;
    const char* icon;
    const char* kind;
};

const PersonnelDocumentRow personnelDocumentRows[] = {
    {"Aadhaar Card", "badge", "Aadhaar"},
    {"Resume", "description", "Resume"},
    {"Qualification Certificates", "school", "Qualification"},
    {"Experience Certificates", "work", "Experience"},
    {"Police Verification", "local_police", "PoliceVerification"},
    {"Joining Documents", "folder", "JoiningDocuments"},
};

PersonnelField personnelText(const char* label, QString PersonnelRecord::*member, RegisterFieldCheck check = {}) {
    return {.shape = {.label = QString::fromLatin1(label), .check = std::move(check)}, .bind = boundText(member)};
}

PersonnelField personnelChoice(const char* label, QString PersonnelRecord::*member, QStringList choices) {
    return {.shape = {.label = QString::fromLatin1(label), .choices = std::move(choices)}, .bind = boundText(member)};
}

// Checked after the required check: the mobile through the program's phone rule, the experience as a
// whole number of years.
std::optional<QString> personnelMobileCheck(const QString& text) {
    return ValidationEngine::phone(text);
}

std::optional<QString> personnelExperienceCheck(const QString& text) {
    // The parser used for storing decides first, so what passes the check is also what can be
    // stored. For other text numeric supplies the message, and if it finds no fault, as it may
    // with a digit string too large for qint64, the fallback still rejects it.
    if (personnelExperienceYears(text)) return std::nullopt;
    return ValidationEngine::numeric(text, QStringLiteral("Experience"), true)
        .value_or(QStringLiteral("Experience must be a whole number of years"));
}

PersonnelField personnelExperience() {
    return {.shape = {.label = QStringLiteral("Experience (Years)"), .check = personnelExperienceCheck, .digits = true},
            .bind = {[](const PersonnelRecord& record) { return QString::number(record.experienceYears); },
                     [](PersonnelRecord& record, const QString& text) {
                         // Text that does not parse is stored as 0 without a message; the check
                         // above is what reports it.
                         record.experienceYears = personnelExperienceYears(text).value_or(0);
                     }}};
}

std::vector<RegisterFormSection<PersonnelRecord>> personnelFormSections(const PersonnelRegister& table) {
    using R = PersonnelRecord;
    // Each inner list is one line of the form. With a role the section opens with a single Role
    // choice, otherwise with Department and Designation together on one line; qualification,
    // experience and status follow in both cases.
    std::vector<RegisterFormLine<R>> professional;
    if (table.profession == PersonnelProfession::role)
        professional.push_back({personnelChoice("Role", &R::role, table.roles)});
    else
        professional.push_back(
            {personnelText("Department", &R::department), personnelText("Designation", &R::designation)});
    professional.push_back({personnelText("Qualification", &R::qualification), personnelExperience()});
    professional.push_back(
        {personnelChoice("Employment Status", &R::employmentStatus,
                         {QStringLiteral("Full-Time"), QStringLiteral("Part-Time"), QStringLiteral("Contract")})});
    return {
        {QStringLiteral("Personal Info"),
         {{personnelText("Employee ID", &R::employeeId)},
          {personnelText("First Name", &R::firstName), personnelText("Last Name", &R::lastName)},
          {personnelChoice("Gender", &R::gender, {QStringLiteral("Male"), QStringLiteral("Female")})}}},
        {QStringLiteral("Professional Details"), std::move(professional)},
        {QStringLiteral("Contact & Emergency"),
         {{personnelText("Mobile", &R::mobile, personnelMobileCheck), personnelText("Email", &R::email)},
          {personnelText("Emergency Name", &R::emergencyContactName),
           personnelText("Emergency Number", &R::emergencyContactNumber)},
          {personnelText("Emergency Relation", &R::emergencyContactRelation)}}},
    };
}

// The photo with, on the staff page, the upload button at its lower right.
QWidget* personnelAvatar(ProviderContainer& container, const PersonnelRecord& record, bool withUpload) {
    auto* photo = new PhotoAvatar(record.photoUrl, personnelAvatarRadius, 64);
    photo->setObjectName(QStringLiteral("profileAvatar"));
    if (!withUpload) return photo;
    // The photo and button overlap, which a box layout would not allow, so they are placed by hand
    // in a fixed square of 120 by 120 pixels. The camera gets its parent after the photo and
    // therefore lies on top of it.
    auto* holder = new QWidget;
    holder->setFixedSize(personnelAvatarRadius * 2, personnelAvatarRadius * 2);
    photo->setParent(holder);
    photo->setGeometry(0, 0, personnelAvatarRadius * 2, personnelAvatarRadius * 2);
    const ColorScheme& colors = ActiveTheme::data().colors;
    QToolButton* camera = iconToolButton(QStringLiteral("photo_camera"), QStringLiteral("Upload photo"),
                                         QStringLiteral("photoButton"), colors.onPrimary);
    camera->setParent(holder);
    constexpr int cameraSize = 36;
    camera->setFixedSize(cameraSize, cameraSize);
    // A radius of half the side, 18 for 36, makes the square button a circle. HexArgb keeps the
    // colour's alpha in the style sheet.
    camera->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }")
                              .arg(colors.primary.name(QColor::HexArgb))
                              .arg(cameraSize / 2));
    // 120 - 36 puts the top left corner at 84, 84, so the button ends flush with the holder's
    // lower right corner.
    camera->move(personnelAvatarRadius * 2 - cameraSize, personnelAvatarRadius * 2 - cameraSize);
    // The id is copied because the record is a reference that may be gone by the time of a click;
    // the button as context ends the connection with it.
    QObject::connect(camera, &QToolButton::clicked, camera, [&container, owner = record.id] {
        container.read(appRouterProvider)
            ->push(documentUploadLocation(personnelDocumentCategory, QStringLiteral("ProfilePhoto"), owner));
    });
    return holder;
}

// Administrators may upload; for everyone else each row's button reads "Restricted" and is disabled.
QWidget* personnelDocuments(ProviderContainer& container, const PersonnelRecord& record) {
    // Read once while the rows are built, so a change of user does not alter rows already made.
    // Nobody signed in means no upload.
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    const bool mayUpload = user && (user->role == UserRole::superAdmin || user->hasAdminAccess());
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const PersonnelDocumentRow& document : personnelDocumentRows) {
        // Without the right to upload, press stays empty as well as the button being disabled, so
        // no action is attached to the row.
        std::function<void()> press;
        if (mayUpload) {
            press = [&container, kind = QString::fromLatin1(document.kind), owner = record.id] {
                container.read(appRouterProvider)->push(documentUploadLocation(personnelDocumentCategory, kind, owner));
            };
        }
        auto* button =
            new IconPushButton(ButtonKind::outlined, QStringLiteral("upload_file"),
                               mayUpload ? QStringLiteral("Upload") : QStringLiteral("Restricted"), std::move(press));
        button->setEnabled(mayUpload);
        column->addWidget(
            registerDocumentRow(QString::fromLatin1(document.icon), QString::fromLatin1(document.label), button));
    }
    return rows;
}

std::vector<RegisterDetailSection<PersonnelRecord>> personnelDetailSections(const PersonnelRegister& table) {
    using R = PersonnelRecord;
    // The member pointer is captured by value, since the row keeps the function after this one has
    // returned.
    const auto text = [](const char* label, QString R::*member) {
        return PersonnelRow{QString::fromLatin1(label), [member](const R& record) { return record.*member; }};
    };
    std::vector<PersonnelRow> professional;
    // Same switch as in personnelFormSections: a profession other than role falls into the
    // department branch there, here and in PersonnelRegister::listDetail.
    if (table.profession == PersonnelProfession::role) {
        professional.push_back(text("Role", &R::role));
    } else {
        professional.push_back(text("Department", &R::department));
        professional.push_back(text("Designation", &R::designation));
    }
    professional.push_back(text("Qualification", &R::qualification));
    // The unit stays plural: "1 Years".
    professional.push_back({QStringLiteral("Experience"), [](const R& record) {
                                return QString::number(record.experienceYears) + QStringLiteral(" Years");
                            }});
    professional.push_back({QStringLiteral("Joining Date"),
                            [](const R& record) { return calendarDateText(record.joiningDate.dateTime); }});
    professional.push_back(text("Status", &R::employmentStatus));
    std::vector<RegisterDetailSection<R>> sections{
        {QStringLiteral("Professional Info"), std::move(professional)},
        // The country is not shown; the separators stay when parts are empty.
        {QStringLiteral("Personal Info"),
         {text("Gender", &R::gender),
          {QStringLiteral("Date of Birth"),
           [](const R& record) {
               // An unset date of birth gives an empty text; the test must come before the
               // optional is dereferenced.
               return record.dateOfBirth ? calendarDateText(record.dateOfBirth->dateTime) : QString();
           }},
          text("Mobile", &R::mobile),
          text("Email", &R::email),
          {QStringLiteral("Address"),
           [](const R& record) {
               // Address A, city B, state C and pincode 1 read "A, B, C - 1".
               return record.address + QStringLiteral(", ") + record.city + QStringLiteral(", ") + record.state +
                      QStringLiteral(" - ") + record.pincode;
           }}}},
        {QStringLiteral("Emergency Contact"),
         {text("Name", &R::emergencyContactName), text("Relation", &R::emergencyContactRelation),
          text("Number", &R::emergencyContactNumber)}},
    };
    // This section has no rows: its content comes from the widget builder personnelDocuments.
    if (table.documentsOnDetails)
        sections.push_back({QStringLiteral("Documents & Verification"), {}, personnelDocuments});
    return sections;
}

} // namespace

std::optional<qint64> personnelExperienceYears(const QString& text) {
    const QString trimmed = text.trimmed();
    // The digit test comes before the conversion because toLongLong accepts a sign, so "-3" or
    // "+5" would get through.
    if (!ValidationEngine::isDigits(trimmed)) return std::nullopt;
    bool whole = false;
    const qint64 years = trimmed.toLongLong(&whole);
    // All digits can still overflow: 9223372036854775807 is the largest value, and one more clears
    // the flag and gives none. Within the range, " 07 " gives 7.
    return whole ? std::optional<qint64>(years) : std::nullopt;
}

RegisterFormPlan personnelFormPlan(const PersonnelRegister& table) {
    auto form = std::make_shared<RegisterFormDescription<PersonnelRecord>>();
    form->look = {
        .saveLabel = table.texts.saveLabel,
        .documents = {{QStringLiteral("Profile Photo"), QStringLiteral("photo_camera"), QStringLiteral("ProfilePhoto")},
                      {QStringLiteral("Aadhaar Card"), QStringLiteral("badge"), QStringLiteral("AadhaarCard")},
                      {QStringLiteral("Resume"), QStringLiteral("description"), QStringLiteral("Resume")},
                      {QStringLiteral("Qualification Certificates"), QStringLiteral("school"),
                       QStringLiteral("QualificationCertificates")},
                      {QStringLiteral("Experience Certificates"), QStringLiteral("work"),
                       QStringLiteral("ExperienceCertificates")},
                      {QStringLiteral("Police Verification"), QStringLiteral("local_police"),
                       QStringLiteral("PoliceVerification")},
                      {QStringLiteral("Joining Documents"), QStringLiteral("folder"),
                       QStringLiteral("JoiningDocuments")}},
        .documentsUpload = true,
        // Closed, the form shows the page beneath it: the record's details, or the dashboard for a new one.
        .closedTo = [&table](const std::optional<QString>& id) { return id ? table.detailsPath(*id) : table.hub; }};
    form->sections = personnelFormSections(table);
    // What the page has no input for: a new record lives in India and joined when the page was opened;
    // it has no date of birth until one is given.
    form->fresh = [](ProviderContainer& container) {
        PersonnelRecord record;
        // The id is made here, before any save, so the new record has one from the start;
        // WithoutBraces leaves 36 characters.
        record.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        record.country = QStringLiteral("India");
        // The time comes from clockProvider and not from the system clock directly, so whatever
        // clock the container supplies decides the joining date.
        record.joiningDate = PreciseDateTime(container.read(clockProvider)->now());
        return record;
    };
    // Resets two fields the form does not edit: a record passed through here comes out active and
    // without an update time, whatever it held before.
    form->settle = [](PersonnelRecord& record) {
        record.archived = false;
        record.updatedAt.reset();
    };
    form->records = table.data.records;
    return registerFormPlan<PersonnelRecord>(std::move(form));
}

RegisterDetailsPlan personnelDetailsPlan(const PersonnelRegister& table) {
    auto details = std::make_shared<RegisterDetailsDescription<PersonnelRecord>>();
    details->loadError = table.texts.loadError;
    // The flag is copied, so this builder does not depend on the table. The same flag adds the
    // document section, so photo button and document rows appear together.
    details->avatar = [withUpload = table.documentsOnDetails](ProviderContainer& container,
                                                              const PersonnelRecord& record) {
        return personnelAvatar(container, record, withUpload);
    };
    details->name = [](const PersonnelRecord& record) { return record.fullName; };
    details->code = [](const PersonnelRecord& record) { return record.employeeId; };
    details->sections = personnelDetailSections(table);
    details->records = table.data.records;
    return registerDetailsPlan<PersonnelRecord>(std::move(details));
}

// Paths come from the register's own builders, so the tiles follow its hub.
std::vector<RegisterHubTile> personnelHubTiles(const PersonnelRegister& table) {
    return {{table.texts.activeTile, QStringLiteral("badge"), table.listPath()},
            {table.texts.addTile, QStringLiteral("person_add"), table.createPath()},
            {table.texts.archivedTile, QStringLiteral("archive"), table.archivedPath()}};
}

} // namespace morvik
