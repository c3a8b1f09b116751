#pragma once

#include "app/features/hr/domain/hr_access.h"
#include "app/features/hr/domain/hr_employee.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace morvik {

class HrRepository;
class ProviderContainer;

// The pieces the HR screens share.

// The application's HR repository, or null while the document database is not open.
std::shared_ptr<HrRepository> hrRepositoryOf(ProviderContainer& container);
// The signed-in user's account id, "" with nobody signed in.
QString hrSignedInUid(ProviderContainer& container);
// Whether the signed-in user may write the records of `area`: the screens show their add and run buttons
// only then, so that nobody meets the service's refusal from a button the screen offered.
bool hrSignedInMayWrite(ProviderContainer& container, HrArea area);
// Whether the signed-in user's role holds `permission`, as the HR services require it of a decision (a
// leave's approval, a document's verification): the screens offer the decision only then.
bool hrSignedInHolds(ProviderContainer& container, AppPermission permission);
// Rows one under the other, separated by thin dividers, in a scrolling list.
QWidget* hrDividedList(const std::vector<QWidget*>& rows);
// The filter chips in one row that scrolls sideways when it is wider than the screen.
QWidget* hrChipRow(const std::vector<QWidget*>& chips);
// The school's employees for a dialog that picks one; none, after telling the screen why, while their
// list failed to load (a failed list is not an empty one) or holds nobody ("Add employees first").
std::optional<std::vector<HrEmployee>> hrEmployeesToPick(QWidget& screen, ProviderContainer& container);

} // namespace morvik
