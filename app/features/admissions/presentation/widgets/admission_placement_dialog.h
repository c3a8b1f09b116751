#pragma once

#include "app/core/presentation/form_dialog.h"
#include "app/features/admissions/presentation/admission_placement.h"

#include <optional>

namespace morvik {

template <class T> class AppDropdownField;

// "Class and Section": where the student that an approval makes is enrolled, chosen by name from the
// school's classes and the chosen class's sections, starting from the class the admission names.
// "Create Student" closes it only with both chosen, else the message shows under the empty field.
class AdmissionPlacementDialog final : public FormDialog {
    Q_OBJECT

public:
    static constexpr int maxWidth = 440;

    AdmissionPlacementDialog(AdmissionPlacementChoices choices, const Admission& admission, QWidget* parent = nullptr);

    // The chosen class and section; none until both are chosen.
    std::optional<AdmissionPlacement> placement() const;

    AppDropdownField<QString>* classField() const { return class_; }
    AppDropdownField<QString>* sectionField() const { return section_; }

private:
    void showSectionsOf(const QString& classId);
    void confirm();

    AdmissionPlacementChoices choices_;
    AppDropdownField<QString>* class_;
    AppDropdownField<QString>* section_;
};

} // namespace morvik
