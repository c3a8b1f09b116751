#pragma once

#include "app/core/state/async_value.h"
#include "app/features/attendance/domain/attendance_record.h"
#include "app/features/portals/presentation/shared/portal_list_screen.h"
#include "app/features/students/domain/student.h"

#include <vector>

namespace morvik {

template <class T> class AppDropdownField;

// The attendance of every linked child, child after child (parentPortalAttendanceProvider), each row
// naming its child; the "Child" dropdown narrows it to one child ("All children" by default).
class ParentPortalAttendanceScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit ParentPortalAttendanceScreen(ProviderContainer& container, QWidget* parent = nullptr);

    AppDropdownField<QString>* childChooser() const { return chooser_; }

private:
    void render();

    AppDropdownField<QString>* chooser_;
    AsyncValue<std::vector<Student>> children_ = AsyncValue<std::vector<Student>>::loading();
    AsyncValue<std::vector<AttendanceRecord>> records_ = AsyncValue<std::vector<AttendanceRecord>>::loading();
    QString chosen_;
};

} // namespace morvik
