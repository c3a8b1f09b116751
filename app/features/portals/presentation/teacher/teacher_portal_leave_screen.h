#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/portals/presentation/teacher/teacher_leave_dialog.h"
#include "app/features/hr/domain/hr_employee.h"
#include "app/features/hr/domain/leave_records.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace morvik {

class ContentSlot;
class LazyRowList;
class ListRefresh;
struct AppUser;
struct TeacherLeaveChoice;

// The teacher portal's leave page: the signed-in teacher's leave balances and own requests, and the
// application for leave (with the employee record made on the first one).
class TeacherPortalLeaveScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int requestRowHeight = 96;

    explicit TeacherPortalLeaveScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // What either "Apply Leave" button does. Nothing with nobody signed in or while an application runs
    // (its dialog included).
    void apply();
    // The application's dialog while it is open, else null.
    TeacherLeaveDialog* dialog() const { return dialog_; }
    bool isBusy() const { return busy_; }
    bool isApplying() const { return applying_; }
    ListRefresh* refresh() const { return refresh_; }
    LazyRowList* requestList() const { return list_; }

private:
    void render();
    void renderBalances();
    void renderRequests();
    QWidget* buildRequestRow(int row) const;
    void retry();
    // The steps of one application after the employee list has loaded.
    void applyWith(const AppUser& user, const AsyncValue<std::vector<HrEmployee>>& loaded);
    void openDialog(const AppUser& user, const HrEmployee& employee);
    void submit(const AppUser& user, const HrEmployee& employee, const TeacherLeaveChoice& choice);
    void finishApplying();
    void setBusy(bool busy);
    void showMessage(const QString& message);

    ConsumerScope scope_;
    QLabel* name_;
    ContentSlot* balances_;
    ContentSlot* state_;
    LazyRowList* list_;
    QPushButton* floating_;
    ListRefresh* refresh_;
    std::vector<LeaveRequest> requests_;
    // From a press until the application ends (its dialog included); and while the request is written.
    bool applying_ = false;
    bool busy_ = false;
    Subscription employeesWait_;
    QPointer<TeacherLeaveDialog> dialog_;
};

} // namespace morvik
