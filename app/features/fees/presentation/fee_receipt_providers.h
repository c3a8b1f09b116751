#pragma once

#include "app/core/state/provider_container.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// The name a fee receipt is headed by: the school name of the school in effect, "Morvik School" when that
// school's record cannot be read or names none.
extern const Provider<QString> feeReceiptSchoolNameProvider;

// The folder a saved receipt goes to: the user's documents folder, none when the platform names none.
extern const Provider<std::optional<QString>> feeReceiptFolderProvider;

} // namespace morvik
