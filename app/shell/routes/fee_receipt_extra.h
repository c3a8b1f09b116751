#pragma once

#include "app/features/fees/presentation/fee_receipt_extra.h"
#include "app/shell/routes/route_arguments.h"

#include <any>

namespace morvik {

// Reads the receipt from the navigation's extra object, a QVariantMap whose values are already of the kinds the
// page shows (texts, and the amount as a real number); throws RouteArgumentError when it is not a map, or when a
// key is missing or holds a value of another kind.
FeeReceiptExtra feeReceiptExtraFrom(const std::any& extra);

} // namespace morvik
