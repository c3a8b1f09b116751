/*
 * Describes the parent form as data for the generic form screen: look, sections of bound fields, a
 * starting record and the way to the register. A field ties its label and key to a member of
 * Parent through boundText, so no code here copies text by hand. The finished plan goes to the
 * base class together with the optional id, which tells an edit from a new parent. A new member of
 * Parent needs a field here to be editable and a row in the details screen to be seen.
 */
#include "app/features/parents/presentation/screens/parent_form_screen.h"

#include "app/features/parents/presentation/parent_paths.h"
#include "app/features/parents/presentation/parent_register_records.h"

namespace morvik {

namespace {

// A field of the form under its record field's name (the labels "Occupation", "Mobile" and "Email"
// serve the father and the mother alike).
template <class Member>
RegisterFormField<Parent> parentFormField(const char* label, const char* key, Member member, bool required,
                                          QString start = {}) {
    // The member's type is left open so that one helper serves both plain and optional texts. The
    // start text is empty unless the caller gives one.
    return {.shape = {.label = QString::fromLatin1(label),
                      .key = QString::fromLatin1(key),
                      .required = required,
                      .start = std::move(start)},
            .bind = boundText(member)};
}

// Accepts plain text members only, so making a field required while its member is an optional does
// not compile.
RegisterFormField<Parent> requiredParentField(const char* label, const char* key, QString Parent::*member) {
    return parentFormField(label, key, member, true);
}

template <class Member>
RegisterFormField<Parent> optionalParentField(const char* label, const char* key, Member member) {
    return parentFormField(label, key, member, false);
}

RegisterFormPlan parentFormPlan() {
    auto form = std::make_shared<RegisterFormDescription<Parent>>();
    // The path after closing depends on the id: an edit returns to that parent's details, while a
    // new parent has no id to open and returns to the hub.
    form->look = {
        .saveLabel = QStringLiteral("Save Parent"),
        .maxWidth = 800,
        .pairs = RegisterFormPairs::stackWhenNarrow,
        // The parent register keeps no documents: the buttons are shown and start nothing.
        .documents = {{QStringLiteral("Profile Photo"), QStringLiteral("photo_camera"), QStringLiteral("ProfilePhoto")},
                      {QStringLiteral("Aadhaar Card"), QStringLiteral("badge"), QStringLiteral("AadhaarCard")},
                      {QStringLiteral("ID Proof"), QStringLiteral("contact_page"), QStringLiteral("IdProof")},
                      {QStringLiteral("Address Proof"), QStringLiteral("home"), QStringLiteral("AddressProof")},
                      {QStringLiteral("Family Documents"), QStringLiteral("folder"),
                       QStringLiteral("FamilyDocuments")}},
        .documentsUpload = false,
        .closedTo = [](const std::optional<QString>& id) { return id ? ParentPaths::details(*id) : ParentPaths::hub; }};
    using P = Parent;
    // Within a section the inner braces are rows of one or two fields: the father's name stands
    // beside his occupation, the Parent ID alone. Keys must differ even where labels repeat, hence
    // "fatherMobile" and "motherMobile". Country calls parentFormField directly because the two
    // shorter helpers pass no start text.
    form->sections = {
        {QStringLiteral("System Details"), {{requiredParentField("Parent ID", "parentId", &P::parentId)}}},
        {QStringLiteral("Father Details"),
         {{requiredParentField("Father Name", "fatherName", &P::fatherName),
           optionalParentField("Occupation", "fatherOccupation", &P::fatherOccupation)},
          {optionalParentField("Mobile", "fatherMobile", &P::fatherMobile),
           optionalParentField("Email", "fatherEmail", &P::fatherEmail)}}},
        {QStringLiteral("Mother Details"),
         {{requiredParentField("Mother Name", "motherName", &P::motherName),
           optionalParentField("Occupation", "motherOccupation", &P::motherOccupation)},
          {optionalParentField("Mobile", "motherMobile", &P::motherMobile),
           optionalParentField("Email", "motherEmail", &P::motherEmail)}}},
        {QStringLiteral("Primary Contact (Emergency/SMS)"),
         {{optionalParentField("Contact Name", "primaryContactName", &P::primaryContactName),
           requiredParentField("Contact Number", "primaryContactNumber", &P::primaryContactNumber)}}},
        {QStringLiteral("Address Details"),
         {{requiredParentField("Address Line", "address", &P::address)},
          {requiredParentField("City", "city", &P::city), requiredParentField("State", "state", &P::state)},
          {requiredParentField("Pincode", "pincode", &P::pincode),
           parentFormField("Country", "country", &P::country, false, QStringLiteral("India"))}}},
    };
    // A new parent: active, no linked students, no creation time; `createParent` gives it its id.
    form->fresh = [](ProviderContainer&) { return Parent{}; };
    // Changes the record in place: whatever was loaded or typed, it comes out active and without
    // an update time.
    form->settle = [](Parent& parent) {
        parent.archived = false;
        parent.updatedAt.reset();
    };
    form->records = parentRegisterRecords();
    // Hands over the description; nothing can be set on it through this pointer afterwards.
    return registerFormPlan<Parent>(std::move(form));
}

} // namespace

ParentFormScreen::ParentFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent)
    : RegisterFormScreen(container, parentFormPlan(), std::move(id), parent) {
    setObjectName(QStringLiteral("parentFormScreen"));
}

} // namespace morvik
