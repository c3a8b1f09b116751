#pragma once

#include "app/core/presentation/form_dialog.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/admissions/presentation/admission_placement.h"

#include <optional>

namespace morvik {

class ClassSectionChoice;
template <class T> class AppDropdownField;

// "Class and Section": where the student that an approval makes is enrolled, chosen by name from the
// school's classes and the chosen class's sections, starting from the class the admission names.
// "Create Student" closes it only with both chosen, else the message shows under the empty field.
class AdmissionPlacementDialog final : public FormDialog {
    Q_OBJECT

public:
    static constexpr int maxWidth = 440;

    AdmissionPlacementDialog(ProviderContainer& container, const Admission& admission,
                             const std::optional<QString>& namedClassId, QWidget* parent = nullptr);

    // The chosen class and section; none until both are chosen.
    std::optional<AdmissionPlacement> placement() const;

    AppDropdownField<QString>* classField() const;
    AppDropdownField<QString>* sectionField() const;

private:
    void confirm();

    ConsumerScope scope_;
    ClassSectionChoice* choice_;
};

} // namespace morvik
