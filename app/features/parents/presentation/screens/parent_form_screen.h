#pragma once

#include "app/core/presentation/registers/register_form_screen.h"

namespace morvik {

// Creates a parent (no id) or edits the parent with the id: sixteen text fields by section (the required
// ones "Required" when empty, texts kept as typed, an empty optional one as the empty text), the
// document buttons (which start nothing) and "Save Parent". In edit mode Save waits for the record:
// disabled until it has loaded, and still after a failed load, so that no save before it arrives makes
// a second parent. A save disables it until its outcome.
class ParentFormScreen final : public RegisterFormScreen {
    Q_OBJECT

public:
    ParentFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent = nullptr);
};

} // namespace morvik
