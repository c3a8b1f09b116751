#pragma once

#include <QtGui/QColor>

namespace morvik {

// The theme's six status colour pairs: a strong colour and its soft companion (a tint or a deep shade).
struct ErpThemeExtension {
    QColor success, successSoft;
    QColor danger, dangerSoft;
    QColor warning, warningSoft;
    QColor growth, growthSoft;
    QColor decline, declineSoft;
    QColor attention, attentionSoft;

    // Without `other`, this extension; otherwise every colour blended towards other's at t (0 to 1), as a
    // change of theme passes through.
    ErpThemeExtension lerp(const ErpThemeExtension* other, double t) const;

    bool operator==(const ErpThemeExtension&) const = default;
};

// The colour a fraction t of the way from a to b, channel by channel (alpha too).
QColor lerpColor(const QColor& a, const QColor& b, double t);

} // namespace morvik
