/*
 * Joins the two names with " - "; without a class name the dash is returned even when a section is
 * given.
 */
#include "app/features/students/presentation/student_placement_text.h"

namespace morvik {

QString studentPlacementText(const std::optional<QString>& className, const std::optional<QString>& sectionName) {
    if (!className) return QStringLiteral("\u2014");
    if (!sectionName) return *className;
    return *className + QStringLiteral(" - ") + *sectionName;
}

} // namespace morvik
