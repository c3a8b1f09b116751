#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/hr/domain/leave_records.h"

#include <QtWidgets/QWidget>

#include <optional>

class QPushButton;

namespace morvik {

class ContentSlot;
class FormDialog;
class ListRefresh;
struct HrLeaveApplication;

// The leave requests of the signed-in user's reach, by status chip, with the decisions on pending rows
// and the application on behalf of an employee.
class HrLeaveScreen final : public QWidget {
    Q_OBJECT

public:
    explicit HrLeaveScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // Chooses a chip: none for "All".
    void setFilter(std::optional<LeaveRequestStatus> status);
    // Starts the application: the dialog, opened, or null after "Add employees first".
    FormDialog* apply();
    void decide(const LeaveRequest& request, LeaveRequestStatus status);
    ListRefresh* refresh() const { return refresh_; }

private:
    void render();
    void retry();
    // Applies for the leave; false (with the reason shown) when it was refused.
    bool submit(const HrLeaveApplication& application);

    ConsumerScope scope_;
    std::optional<LeaveRequestStatus> filter_;
    std::vector<QPushButton*> chips_;
    ContentSlot* list_;
    ListRefresh* refresh_;
};

} // namespace morvik
