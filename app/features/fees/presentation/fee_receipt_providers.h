#pragma once

#include "app/core/state/provider_container.h"

#include <QtCore/QString>

namespace morvik {

// The name a fee receipt is headed by: the school name of the school in effect, "Morvik School" when that
// school's record cannot be read or names none.
extern const Provider<QString> feeReceiptSchoolNameProvider;

} // namespace morvik
