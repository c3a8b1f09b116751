#pragma once

#include "app/features/attendance/presentation/screens/attendance_marking_screen.h"

namespace morvik {

// Every active staff member of the school in effect.
class StaffAttendanceScreen final : public AttendanceMarkingScreen {
    Q_OBJECT

public:
    explicit StaffAttendanceScreen(ProviderContainer& container, QWidget* parent = nullptr);

protected:
    FailureOr<std::vector<AttendancePerson>> fetch() override;
};

} // namespace morvik
