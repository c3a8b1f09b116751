#pragma once

#include "app/core/state/async_value.h"
#include "app/features/students/domain/student.h"

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace morvik {

class ProviderContainer;
template <class T> class AppDropdownField;

// What the parent portal's list pages share.

// Reads the parent's children and their records again.
std::function<void()> parentPortalRefresh(ProviderContainer& container);

// The name of the child a page shows, above its list (inserted first in `column`); hidden while no child
// is known.
QLabel* parentPortalChildHeading(QVBoxLayout& column);
void showParentPortalChild(QLabel& heading, const AsyncValue<std::optional<Student>>& child);

// The "Child" dropdown of the parent's linked children by name (the value is the child's id), inserted
// first in `column`; `chosen` gets the child the parent picks. Hidden until the children are known.
AppDropdownField<QString>* parentPortalChildChooser(QVBoxLayout& column, std::function<void(const QString&)> chosen);
// Fills the chooser with `children` (and "All children", the empty id, first when `withAll`), `current`
// shown; hidden unless the children are known and there is one at least.
void showParentPortalChildren(AppDropdownField<QString>& chooser, const AsyncValue<std::vector<Student>>& children,
                              bool withAll, const QString& current);

} // namespace morvik
