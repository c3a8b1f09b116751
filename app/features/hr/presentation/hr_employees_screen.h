#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/hr/domain/hr_employee.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QToolButton;

namespace morvik {

class ContentSlot;
class FormDialog;
class MorvikTextField;
template <class T> class AppDropdownField;

// The employee register: search, status filter, one row per employee with its workflows and quick
// actions, and the add dialog.
class HrEmployeesScreen final : public QWidget {
    Q_OBJECT

public:
    explicit HrEmployeesScreen(ProviderContainer& container, QWidget* parent = nullptr);

    MorvikTextField* search() const { return search_; }
    // -1 for all statuses, else the status's position.
    AppDropdownField<int>* statusFilter() const { return status_; }
    // The dialogs, opened (what the floating button and the row menus do).
    FormDialog* openAddDialog();
    FormDialog* openLinkDialog(const HrEmployee& employee);
    FormDialog* openJoiningDialog(const HrEmployee& employee);
    FormDialog* openRelievingDialog(const HrEmployee& employee);
    // A row menu's action by its value ("joining", "relieving", "link", "active", "promote", "resign").
    void runAction(const QString& action, const HrEmployee& employee);

private:
    void render();
    // A row's menu of its workflows and quick actions.
    QToolButton* employeeActionsButton(const HrEmployee& employee);

    ConsumerScope scope_;
    MorvikTextField* search_;
    AppDropdownField<int>* status_;
    ContentSlot* list_;
};

// The first code "EMP<n>" from `millis` modulo 100000 upwards that no employee holds.
QString hrFreeEmployeeCode(qint64 millis, const std::vector<HrEmployee>& employees);
// A checklist key as its label: "clearanceIt" -> "Clearance It".
QString hrChecklistLabel(const QString& key);

} // namespace morvik
