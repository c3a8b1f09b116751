#include "app/features/admissions/presentation/widgets/admission_placement_dialog.h"

#include "app/core/presentation/forms/app_dropdown_field.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

AdmissionPlacementDialog::AdmissionPlacementDialog(AdmissionPlacementChoices choices, const Admission& admission,
                                                   QWidget* parent)
    : FormDialog(QStringLiteral("Class and Section"), maxWidth, parent), choices_(std::move(choices)) {
    auto* note = new QLabel(QStringLiteral("Choose where %1 %2 is enrolled (applied for \"%3\").")
                                .arg(admission.firstName, admission.lastName, admission.classAppliedFor));
    note->setWordWrap(true);
    content()->addWidget(note);

    std::vector<DropdownItem<QString>> classItems;
    for (const ClassEntity& entity : choices_.classesInOrder())
        classItems.push_back({entity.id, choices_.classLabel(entity)});
    const std::optional<ClassEntity> named = choices_.namedClass(admission);
    const std::optional<QString> namedId = named ? std::optional<QString>(named->id) : std::nullopt;
    class_ =
        new AppDropdownField<QString>({.label = QStringLiteral("Class *"),
                                       .value = namedId,
                                       .items = std::move(classItems),
                                       .onChanged = [this](const QString& classId) { showSectionsOf(classId); },
                                       .validator = [](const std::optional<QString>& value) -> std::optional<QString> {
                                           if (!value) return QStringLiteral("Class is required");
                                           return std::nullopt;
                                       }});
    class_->setObjectName(QStringLiteral("placementClass"));
    content()->addWidget(class_);
    section_ =
        new AppDropdownField<QString>({.label = QStringLiteral("Section *"),
                                       .validator = [](const std::optional<QString>& value) -> std::optional<QString> {
                                           if (!value) return QStringLiteral("Section is required");
                                           return std::nullopt;
                                       }});
    section_->setObjectName(QStringLiteral("placementSection"));
    content()->addWidget(section_);
    if (namedId) showSectionsOf(*namedId);

    addClosingButton(QStringLiteral("Cancel"), Rejected);
    addButton(QStringLiteral("Create Student"), [this] { confirm(); });
}

void AdmissionPlacementDialog::showSectionsOf(const QString& classId) {
    std::vector<DropdownItem<QString>> items;
    for (const Section& section : choices_.sectionsOf(classId))
        items.push_back({section.id, section.name});
    // The only section is the one; of several, none is assumed.
    const std::optional<QString> only = items.size() == 1 ? std::optional<QString>(items.front().value) : std::nullopt;
    section_->setItems(std::move(items), only);
}

std::optional<AdmissionPlacement> AdmissionPlacementDialog::placement() const {
    const std::optional<QString> classId = class_->value();
    const std::optional<QString> sectionId = section_->value();
    if (!classId || !sectionId) return std::nullopt;
    return AdmissionPlacement{*classId, *sectionId};
}

void AdmissionPlacementDialog::confirm() {
    const bool classChosen = class_->validate();
    const bool sectionChosen = section_->validate();
    if (classChosen && sectionChosen) accept();
}

} // namespace morvik
