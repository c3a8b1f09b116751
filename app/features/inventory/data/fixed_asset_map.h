#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/inventory/domain/fixed_asset.h"

namespace morvik {

class DocumentSnapshot;

// The stored form of a fixed asset: its sixteen keys in order, an absent value as null, dates as ISO-8601
// text of the local time and the purchase value in rupees.
Json fixedAssetToMap(const FixedAsset& asset);

// A stored asset with the document's own id: a missing or null field takes its default (a purchase date
// that is no date the time of reading, an expiry that is no date none); a field of another type fails.
FailureOr<FixedAsset> fixedAssetFromDocument(const DocumentSnapshot& document, const PreciseDateTime& readAt);

} // namespace morvik
