#pragma once

#include "app/features/attendance/presentation/screens/attendance_marking_screen.h"

namespace morvik {

// The students of the chosen class and section of the school in effect, all of them, in roll order.
class StudentAttendanceScreen final : public AttendanceMarkingScreen {
    Q_OBJECT

public:
    explicit StudentAttendanceScreen(ProviderContainer& container, QWidget* parent = nullptr);

protected:
    FailureOr<std::vector<AttendancePerson>> fetch() override;
};

} // namespace morvik
