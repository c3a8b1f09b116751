#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/hr/data/hr_repository.h"
#include "app/features/hr/domain/leave_records.h"

#include <QtWidgets/QWidget>

#include <optional>

class QPushButton;

namespace morvik {

class ContentSlot;
class FormDialog;
class ListRefresh;
struct HrLeaveApplication;

// The leave requests of the signed-in user's reach, by status chip (each chip reads its status from the
// database), a page at a time with "Load more" under a full page, with the decisions on pending rows and
// the application on behalf of an employee.
class HrLeaveScreen final : public QWidget {
    Q_OBJECT

public:
    explicit HrLeaveScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // Chooses a chip: none for "All". The list starts again from its first page.
    void setFilter(std::optional<LeaveRequestStatus> status);
    // Asks for one page more of the chosen chip's requests.
    void loadMore();
    // Starts the application: the dialog, opened, or null after "Add employees first".
    FormDialog* apply();
    void decide(const LeaveRequest& request, LeaveRequestStatus status);
    ListRefresh* refresh() const { return refresh_; }

private:
    void render();
    void retry();
    // Follows the list of the current query.
    void watchList();
    // Applies for the leave; false (with the reason shown) when it was refused.
    bool submit(const HrLeaveApplication& application);

    ConsumerScope scope_;
    LeaveListQuery query_;
    Subscription listWatch_;
    std::vector<QPushButton*> chips_;
    ContentSlot* list_;
    ListRefresh* refresh_;
};

} // namespace morvik
