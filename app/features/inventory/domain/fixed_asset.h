#pragma once

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/money.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// One entry of a school's fixed-asset register (`inventory_fixed_assets`, by its id). Nothing computes
// depreciation: `depreciationMethodPlaceholder` only names the method.
struct FixedAsset {
    QString id;
    QString schoolId;
    QString name;
    QString category = QStringLiteral("General");
    QString tagNumber;
    PreciseDateTime purchaseDate;
    Money purchaseValue;
    std::optional<QString> location;
    std::optional<QString> assignedTo;
    std::optional<QString> assignedType;
    std::optional<PreciseDateTime> warrantyExpiry;
    std::optional<PreciseDateTime> amcExpiry;
    QString status = QStringLiteral("Active");
    std::optional<QString> serialNumber;
    std::optional<QString> notes;
    QString depreciationMethodPlaceholder = QStringLiteral("straight_line_ready");

    bool operator==(const FixedAsset&) const = default;
};

} // namespace morvik
