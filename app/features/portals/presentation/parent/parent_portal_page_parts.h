#pragma once

#include "app/core/state/async_value.h"
#include "app/features/students/domain/student.h"

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace morvik {

class ProviderContainer;

// What the parent portal's list pages share.

// Reads the parent's children and their records again.
std::function<void()> parentPortalRefresh(ProviderContainer& container);

// The name of the child a page shows, above its list (inserted first in `column`); hidden while no child
// is known.
QLabel* parentPortalChildHeading(QVBoxLayout& column);
void showParentPortalChild(QLabel& heading, const AsyncValue<std::optional<Student>>& child);

} // namespace morvik
