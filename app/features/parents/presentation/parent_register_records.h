#pragma once

#include "app/core/presentation/registers/register_records.h"
#include "app/features/parents/domain/parent.h"

namespace morvik {

// The parent register as its details and form pages read and write it.
const RegisterRecords<Parent>& parentRegisterRecords();

} // namespace morvik
