/*
 * Blends colours for a change of theme: lerp applies lerpColor to each status colour with the same
 * t.
 */
#include "app/core/theme/erp_theme_extension.h"

#include <cmath>

namespace morvik {

QColor lerpColor(const QColor& a, const QColor& b, double t) {
    // Rounds to the nearest step instead of cutting off: from 10 to 20 at 0.25 gives 12.5, so 13.
    const auto channel = [t](int from, int to) { return static_cast<int>(std::lround(from + (to - from) * t)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                  channel(a.alpha(), b.alpha()));
}

ErpThemeExtension ErpThemeExtension::lerp(const ErpThemeExtension* other, double t) const {
    if (!other) return *this;
    const auto mix = [t](const QColor& a, const QColor& b) { return lerpColor(a, b, t); };
    // Filled by position, so the order must match the member declarations; all are QColor, and a
    // swapped pair would still compile.
    return {mix(success, other->success),     mix(successSoft, other->successSoft),
            mix(danger, other->danger),       mix(dangerSoft, other->dangerSoft),
            mix(warning, other->warning),     mix(warningSoft, other->warningSoft),
            mix(growth, other->growth),       mix(growthSoft, other->growthSoft),
            mix(decline, other->decline),     mix(declineSoft, other->declineSoft),
            mix(attention, other->attention), mix(attentionSoft, other->attentionSoft)};
}

} // namespace morvik
