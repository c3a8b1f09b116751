#pragma once

#include "app/core/forms/input_formatter_service.h"

class QLineEdit;

namespace morvik {

class TextController;

// Keeps a line edit and the form's controller of its text alike: the edit starts with the controller's
// text, every change of the edit is written to the controller, and a text the form sets on the controller
// replaces the edit's (its caret then moves to the end). Either may go first.
void bindTextController(QLineEdit* edit, TextController* controller);

// Applies the filters to every edit the user types or pastes into the line edit, before anyone hears of
// it; the caret stays after the characters kept before it.
void installInputFilters(QLineEdit* edit, InputFilters filters);

} // namespace morvik
