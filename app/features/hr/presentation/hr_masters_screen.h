#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

class QPushButton;
class QTabWidget;

namespace morvik {

class ContentSlot;
class FormDialog;

// The school's departments and designations, each with its active switch, and the built-in employment
// types; the floating button adds to the tab shown, and it and the switches are offered only to a user who
// may write that master.
class HrMastersScreen final : public QWidget {
    Q_OBJECT

public:
    explicit HrMastersScreen(ProviderContainer& container, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return tabs_; }
    QPushButton* addButton() const { return add_; }
    // The new-department and new-designation dialogs, opened (what the floating button does).
    FormDialog* openDepartmentDialog();
    FormDialog* openDesignationDialog();

private:
    void followTab(int index);
    void report(const QString& saved, const QString& failure);

    ConsumerScope scope_;
    QTabWidget* tabs_;
    ContentSlot* departments_;
    ContentSlot* designations_;
    QPushButton* add_;
    bool managesDepartments_;
    bool managesDesignations_;
};

} // namespace morvik
