/*
 * Turns a fixed asset into its stored map and back. Writing fills in every key, with null for an
 * absent optional value; reading takes each field through one strict reader, puts in the defaults
 * on the way and asks that reader once, at the end, whether the fields were of the right type.
 * Both directions must agree on the keys and on dates being text, so a key changed in one function
 * has to change in the other.
 */
#include "app/features/inventory/data/fixed_asset_map.h"

#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// The key stays in the map with a null instead of being left out; fixedAssetDate reads that null
// back as no date.
Json fixedAssetTimeOrNull(const std::optional<PreciseDateTime>& time) {
    return time ? Json(toStd(isoDateTimeText(*time))) : Json(nullptr);
}

// A date kept as text: none when absent, null or not a date; text is the only type it may have.
std::optional<PreciseDateTime> fixedAssetDate(DocumentFieldReader& fields, const char* key) {
    const std::optional<QString> text = fields.optionalText(key);
    return text ? parsePreciseIsoDateTime(*text) : std::nullopt;
}

} // namespace

Json fixedAssetToMap(const FixedAsset& asset) {
    return Json{{"id", toStd(asset.id)},
                {"schoolId", toStd(asset.schoolId)},
                {"name", toStd(asset.name)},
                {"category", toStd(asset.category)},
                {"tagNumber", toStd(asset.tagNumber)},
                {"purchaseDate", toStd(isoDateTimeText(asset.purchaseDate))},
                {"purchaseValue", asset.purchaseValue.rupees()},
                {"location", textOrNull(asset.location)},
                {"assignedTo", textOrNull(asset.assignedTo)},
                {"assignedType", textOrNull(asset.assignedType)},
                {"warrantyExpiry", fixedAssetTimeOrNull(asset.warrantyExpiry)},
                {"amcExpiry", fixedAssetTimeOrNull(asset.amcExpiry)},
                {"status", toStd(asset.status)},
                {"serialNumber", textOrNull(asset.serialNumber)},
                {"notes", textOrNull(asset.notes)},
                {"depreciationMethodPlaceholder", toStd(asset.depreciationMethodPlaceholder)}};
}

FailureOr<FixedAsset> fixedAssetFromDocument(const DocumentSnapshot& document, const PreciseDateTime& readAt) {
    DocumentFieldReader fields(document.data(), FieldReadMode::strict);
    FixedAsset asset;
    asset.id = document.id();
    asset.schoolId = fields.optionalText("schoolId").value_or(QString());
    asset.name = fields.optionalText("name").value_or(QString());
    asset.category = fields.optionalText("category").value_or(QStringLiteral("General"));
    asset.tagNumber = fields.optionalText("tagNumber").value_or(QString());
    // The fallback is the caller's moment, not the clock, so reading the same document twice with
    // one readAt gives the same asset.
    asset.purchaseDate = fixedAssetDate(fields, "purchaseDate").value_or(readAt);
    // Stored as a plain number of rupees: 1250.5 becomes the Money of 1250.5 rupees, and a missing
    // value becomes zero.
    asset.purchaseValue = Money::fromRupees(fields.optionalNumber("purchaseValue").value_or(0.0));
    asset.location = fields.optionalText("location");
    asset.assignedTo = fields.optionalText("assignedTo");
    asset.assignedType = fields.optionalText("assignedType");
    asset.warrantyExpiry = fixedAssetDate(fields, "warrantyExpiry");
    asset.amcExpiry = fixedAssetDate(fields, "amcExpiry");
    asset.status = fields.optionalText("status").value_or(QStringLiteral("Active"));
    asset.serialNumber = fields.optionalText("serialNumber");
    asset.notes = fields.optionalText("notes");
    asset.depreciationMethodPlaceholder =
        fields.optionalText("depreciationMethodPlaceholder").value_or(QStringLiteral("straight_line_ready"));
    // A wrong type comes out only here, so an asset filled with defaults for such a field never
    // reaches the caller.
    return fields.result(std::move(asset));
}

} // namespace morvik
