/*
 * Asks for a class and a section and hands them back as one placement. The choice widget holds the
 * selection, fed through the scope; the dialog itself stores none and reads it when placement() is
 * called. Accepting goes through confirm(), so the caller runs the dialog and then reads
 * placement().
 */
#include "app/features/admissions/presentation/widgets/admission_placement_dialog.h"

#include "app/core/presentation/widgets/class_section_choice.h"
#include "app/features/school_structure/presentation/widgets/structure_choice_fields.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

AdmissionPlacementDialog::AdmissionPlacementDialog(ProviderContainer& container, const Admission& admission,
                                                   const std::optional<QString>& namedClassId, QWidget* parent)
    : FormDialog(QStringLiteral("Class and Section"), maxWidth, parent), scope_(container),
      // Of a class's one section that is the one; of several, none is assumed.
      choice_(new ClassSectionChoice({.classLabel = QStringLiteral("Class *"),
                                      .sectionLabel = QStringLiteral("Section *"),
                                      .classRequired = QStringLiteral("Class is required"),
                                      .sectionRequired = QStringLiteral("Section is required"),
                                      .assumeOnlySection = true})) {
    auto* note = new QLabel(QStringLiteral("Choose where %1 %2 is enrolled (applied for \"%3\").")
                                .arg(admission.firstName, admission.lastName, admission.classAppliedFor));
    note->setWordWrap(true);
    content()->addWidget(note);
    bindClassSectionChoice(scope_, *choice_);
    // Only the class is preselected, and only if the admission names one; the section is left to
    // the rule set above.
    choice_->choose(namedClassId, std::nullopt);
    content()->addWidget(choice_);

    addClosingButton(QStringLiteral("Cancel"), Rejected);
    addButton(QStringLiteral("Create Student"), [this] { confirm(); });
}

AppDropdownField<QString>* AdmissionPlacementDialog::classField() const {
    return choice_->classField();
}

AppDropdownField<QString>* AdmissionPlacementDialog::sectionField() const {
    return choice_->sectionField();
}

std::optional<AdmissionPlacement> AdmissionPlacementDialog::placement() const {
    const std::optional<QString> classId = choice_->classId();
    const std::optional<QString> sectionId = choice_->sectionId();
    // A class without a section is no placement, so a half-made choice gives none.
    if (!classId || !sectionId) return std::nullopt;
    return AdmissionPlacement{*classId, *sectionId};
}

void AdmissionPlacementDialog::confirm() {
    // When validation fails the dialog stays open with the selection kept.
    if (choice_->validate()) accept();
}

} // namespace morvik
