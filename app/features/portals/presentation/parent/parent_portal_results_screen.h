#pragma once

#include "app/core/state/async_value.h"
#include "app/features/portals/presentation/shared/portal_list_screen.h"
#include "app/features/students/domain/student.h"

#include <optional>
#include <vector>

class QLabel;

namespace morvik {

template <class T> class AppDropdownField;

// The chosen child's report cards, under the child's name; the "Child" dropdown chooses the child (the
// choice the timetable page follows too).
class ParentPortalResultsScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit ParentPortalResultsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    QLabel* childName() const { return childName_; }
    AppDropdownField<QString>* childChooser() const { return chooser_; }

private:
    void showChooser(const AsyncValue<std::optional<Student>>& child);

    QLabel* childName_;
    AppDropdownField<QString>* chooser_;
    AsyncValue<std::vector<Student>> children_ = AsyncValue<std::vector<Student>>::loading();
};

} // namespace morvik
