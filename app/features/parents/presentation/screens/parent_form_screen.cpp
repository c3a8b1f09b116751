#include "app/features/parents/presentation/screens/parent_form_screen.h"

#include "app/core/presentation/centred_row.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/responsive_form_row.h"
#include "app/core/presentation/widgets/document_upload_buttons.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/parents/presentation/parent_paths.h"
#include "app/features/parents/presentation/parent_providers.h"

#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

const QString parentFormCountry = QStringLiteral("India");

// Blanks count as text: only an empty field is missing.
std::optional<QString> parentFieldRequired(const QString& text) {
    if (text.isEmpty()) return QStringLiteral("Required");
    return std::nullopt;
}

FailureOr<Parent> noParentRegister() {
    return ServerFailure(QStringLiteral("No parent register"));
}

} // namespace

ParentFormScreen::ParentFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent)
    : QWidget(parent), container_(container), id_(std::move(id)), column_(nullptr) {
    setObjectName(QStringLiteral("parentFormScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("parentForm"));
    form->setMaximumWidth(maxFormWidth);
    column_ = new QVBoxLayout(form);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(16);
    scaffold->column()->addLayout(makeCentredRow(form));
    scaffold->column()->addStretch();

    const auto required = [this](const QString& label, const QString& name) { return addField(label, name, true); };
    const auto optional = [this](const QString& label, const QString& name) { return addField(label, name, false); };
    addSection(QStringLiteral("System Details"), {{required(QStringLiteral("Parent ID"), QStringLiteral("parentId"))}});
    addSection(QStringLiteral("Father Details"),
               {{required(QStringLiteral("Father Name"), QStringLiteral("fatherName")),
                 optional(QStringLiteral("Occupation"), QStringLiteral("fatherOccupation"))},
                {optional(QStringLiteral("Mobile"), QStringLiteral("fatherMobile")),
                 optional(QStringLiteral("Email"), QStringLiteral("fatherEmail"))}});
    addSection(QStringLiteral("Mother Details"),
               {{required(QStringLiteral("Mother Name"), QStringLiteral("motherName")),
                 optional(QStringLiteral("Occupation"), QStringLiteral("motherOccupation"))},
                {optional(QStringLiteral("Mobile"), QStringLiteral("motherMobile")),
                 optional(QStringLiteral("Email"), QStringLiteral("motherEmail"))}});
    addSection(QStringLiteral("Primary Contact (Emergency/SMS)"),
               {{optional(QStringLiteral("Contact Name"), QStringLiteral("primaryContactName")),
                 required(QStringLiteral("Contact Number"), QStringLiteral("primaryContactNumber"))}});
    addSection(QStringLiteral("Address Details"),
               {{required(QStringLiteral("Address Line"), QStringLiteral("address"))},
                {required(QStringLiteral("City"), QStringLiteral("city")),
                 required(QStringLiteral("State"), QStringLiteral("state"))},
                {required(QStringLiteral("Pincode"), QStringLiteral("pincode")),
                 optional(QStringLiteral("Country"), QStringLiteral("country"))}});
    field(QStringLiteral("country"))->setText(parentFormCountry);

    column_->addWidget(sectionHeading(QStringLiteral("Documents & Media"), headingSize));
    // The parent register keeps no documents: the buttons are shown and start nothing.
    column_->addWidget(new DocumentUploadButtons(
        {{QStringLiteral("Profile Photo"), QStringLiteral("photo_camera"), QStringLiteral("ProfilePhoto")},
         {QStringLiteral("Aadhaar Card"), QStringLiteral("badge"), QStringLiteral("AadhaarCard")},
         {QStringLiteral("ID Proof"), QStringLiteral("contact_page"), QStringLiteral("IdProof")},
         {QStringLiteral("Address Proof"), QStringLiteral("home"), QStringLiteral("AddressProof")},
         {QStringLiteral("Family Documents"), QStringLiteral("folder"), QStringLiteral("FamilyDocuments")}},
        {}));

    save_ =
        new MorvikPrimaryButton(QStringLiteral("Save Parent"), {.onPressed = [this] { save(); }, .fullWidth = true});
    save_->setObjectName(QStringLiteral("saveButton"));
    column_->addWidget(save_);
    updateSaveButton();
    if (id_) QTimer::singleShot(0, this, [this] { load(); });
}

MorvikTextField* ParentFormScreen::addField(const QString& label, const QString& recordField, bool required) {
    MorvikTextFieldOptions options{.label = label};
    if (required) options.validator = parentFieldRequired;
    auto* field = new MorvikTextField(std::move(options));
    field->setObjectName(recordField);
    field->lineEdit()->setAccessibleName(label);
    fields_.emplace_back(recordField, field);
    return field;
}

void ParentFormScreen::addSection(const QString& heading, const std::vector<std::vector<MorvikTextField*>>& rows) {
    column_->addWidget(sectionHeading(heading, headingSize));
    for (const std::vector<MorvikTextField*>& row : rows) {
        if (row.size() == 1) {
            column_->addWidget(row.front());
            continue;
        }
        std::vector<ResponsiveFormRow::Field> shared;
        for (MorvikTextField* field : row)
            shared.push_back({field});
        column_->addWidget(new ResponsiveFormRow(std::move(shared)));
    }
}

MorvikTextField* ParentFormScreen::field(const QString& recordField) const {
    for (const auto& [name, field] : fields_)
        if (name == recordField) return field;
    return nullptr;
}

void ParentFormScreen::load() {
    const std::shared_ptr<ParentRepository> repository = container_.read(parentRepositoryProvider);
    const FailureOr<Parent> parent = repository ? repository->getParentById(*id_) : noParentRegister();
    if (!parent) {
        // Save stays disabled: without the record a save would make a second parent.
        showSnackBar(*this, parent.failure().message);
        return;
    }
    loaded_ = *parent;
    fill(*loaded_);
    updateSaveButton();
}

void ParentFormScreen::fill(const Parent& parent) {
    const auto put = [this](const char* name, const QString& text) { field(QString::fromLatin1(name))->setText(text); };
    const auto putOptional = [&put](const char* name, const std::optional<QString>& text) {
        put(name, text.value_or(QString()));
    };
    put("parentId", parent.parentId);
    put("fatherName", parent.fatherName);
    putOptional("fatherOccupation", parent.fatherOccupation);
    putOptional("fatherMobile", parent.fatherMobile);
    putOptional("fatherEmail", parent.fatherEmail);
    put("motherName", parent.motherName);
    putOptional("motherOccupation", parent.motherOccupation);
    putOptional("motherMobile", parent.motherMobile);
    putOptional("motherEmail", parent.motherEmail);
    putOptional("primaryContactName", parent.primaryContactName);
    put("primaryContactNumber", parent.primaryContactNumber);
    put("address", parent.address);
    put("city", parent.city);
    put("state", parent.state);
    put("pincode", parent.pincode);
    put("country", parent.country);
}

Parent ParentFormScreen::entered() const {
    const auto text = [this](const char* name) { return field(QString::fromLatin1(name))->text(); };
    // An optional field left empty is kept as the empty text, not as absent.
    const auto optionalText = [&text](const char* name) { return std::optional<QString>(text(name)); };
    Parent parent;
    if (loaded_) {
        parent.id = loaded_->id;
        parent.linkedStudentIds = loaded_->linkedStudentIds;
        parent.active = loaded_->active;
        parent.createdAt = loaded_->createdAt;
    }
    parent.parentId = text("parentId");
    parent.fatherName = text("fatherName");
    parent.fatherOccupation = optionalText("fatherOccupation");
    parent.fatherMobile = optionalText("fatherMobile");
    parent.fatherEmail = optionalText("fatherEmail");
    parent.motherName = text("motherName");
    parent.motherOccupation = optionalText("motherOccupation");
    parent.motherMobile = optionalText("motherMobile");
    parent.motherEmail = optionalText("motherEmail");
    parent.primaryContactName = optionalText("primaryContactName");
    parent.primaryContactNumber = text("primaryContactNumber");
    parent.address = text("address");
    parent.city = text("city");
    parent.state = text("state");
    parent.pincode = text("pincode");
    parent.country = text("country");
    parent.archived = false;
    return parent;
}

void ParentFormScreen::save() {
    if (saving_ || (id_ && !loaded_)) return;
    bool valid = true;
    for (const auto& [name, field] : fields_)
        valid = field->validate() && valid;
    if (!valid) return;

    saving_ = true;
    updateSaveButton();
    const std::shared_ptr<ParentRepository> repository = container_.read(parentRepositoryProvider);
    const Parent parent = entered();
    const FailureOr<Parent> saved = !repository ? noParentRegister()
                                    : loaded_   ? repository->updateParent(parent)
                                                : repository->createParent(parent);
    if (!saved) {
        saving_ = false;
        updateSaveButton();
        showSnackBar(*this, saved.failure().message);
        return;
    }
    // Save stays disabled: the form closes, back to the page it lies in.
    container_.invalidate(parentListProvider);
    container_.read(appRouterProvider)->go(id_ ? ParentPaths::details(*id_) : ParentPaths::hub);
}

void ParentFormScreen::updateSaveButton() {
    save_->setEnabled(!saving_ && (!id_ || loaded_));
}

} // namespace morvik
