/*
 * Checks a department or designation name after trimming, so " A " counts as one character and is
 * too short.
 */
#include "app/features/hr/domain/hr_masters.h"

namespace morvik {

std::optional<QString> hrMasterNameProblem(const QString& kind, const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return kind + QStringLiteral(" name is required");
    if (trimmed.size() < 2) return kind + QStringLiteral(" name is too short");
    return std::nullopt;
}

} // namespace morvik
