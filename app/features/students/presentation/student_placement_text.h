#pragma once

#include <QtCore/QString>

#include <optional>

namespace morvik {

// A student's class and section as a person reads them, "Class 5 - A": the class's name, then the
// section's when it is known; a dash for a class whose name is not known.
QString studentPlacementText(const std::optional<QString>& className, const std::optional<QString>& sectionName);

} // namespace morvik
