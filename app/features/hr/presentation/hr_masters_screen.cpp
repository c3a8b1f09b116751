/*
 * Shows departments and designations as lists with an active switch per record, beside a fixed
 * list of employment types, in three tabs. Provider values pass through one row builder shared by
 * both masters, and the switches and Save buttons write through the repository. Nothing here edits
 * the rows after a write: they are rebuilt when a provider delivers a new value. The two manage
 * permissions are read once, at construction, and decide which switches work and on which tabs the
 * add button appears.
 */
#include "app/features/hr/presentation/hr_masters_screen.h"

#include "app/core/errors/failure.h"
#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/core/session/session_providers.h"
#include "app/features/hr/data/hr_repository.h"
#include "app/features/hr/presentation/hr_providers.h"
#include "app/features/hr/presentation/hr_screen_parts.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The wording shared by both masters' subtitles.
QString activeText(bool active) {
    return active ? QStringLiteral("Active") : QStringLiteral("Inactive");
}

// The masters' rows; `switchTo` is empty for a user who may not change them, whose switches only show.
template <class Record>
QWidget* hrMasterRows(const std::vector<Record>& records, const ErpEmptyStateOptions& empty,
                      const std::function<QString(const Record&)>& subtitle,
                      const std::function<void(const Record&, bool)>& switchTo) {
    // An empty state takes the place of the list, so callers always get a widget they can show.
    if (records.empty()) return new ErpEmptyState(empty);
    std::vector<QWidget*> rows;
    // Works for any record type with a `name` and an `active` flag; what else a row tells comes
    // from the `subtitle` callback.
    for (const Record& record : records) {
        auto* toggle = new ToggleSwitch(record.active);
        toggle->setObjectName(QStringLiteral("hrMasterSwitch"));
        toggle->setEnabled(static_cast<bool>(switchTo));
        // The signal comes from clicks and not from setting the state in code, so building a row
        // does not write. Record and callback are copied because the rows outlive this call, and
        // the toggle as context ends the connection along with the row.
        if (switchTo)
            QObject::connect(toggle, &QAbstractButton::clicked, toggle,
                             [switchTo, record](bool on) { switchTo(record, on); });
        rows.push_back(
            new ListTile({.title = record.name, .subtitle = subtitle(record), .trailing = toggle, .dense = true}));
    }
    return hrDividedList(rows);
}

// Built once from the types it is given and not followed afterwards. The rows have no switch, as
// the types are not records to be edited here.
QWidget* employmentTypesTab(const std::vector<EmploymentType>& types) {
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    auto* note = new QLabel(QStringLiteral("Built-in employment types (catalog). Select on employee form; use Custom "
                                           "for school-specific labels."));
    note->setWordWrap(true);
    column->addWidget(note);
    std::vector<QWidget*> rows;
    for (EmploymentType type : types)
        rows.push_back(new ListTile({.leading = iconLabel(QStringLiteral("work"), 24),
                                     .title = EmploymentTypeX::label(type),
                                     .subtitle = EmploymentTypeX::name(type),
                                     .dense = true}));
    column->addWidget(hrDividedList(rows), 1);
    return tab;
}

// Adds the field to the dialog and returns it so the caller can read it on Save. The pointer is
// good for as long as the dialog lives.
MorvikTextField* hrDialogField(FormDialog& dialog, const QString& label, const QString& name) {
    auto* field = new MorvikTextField({.label = label});
    field->setObjectName(name);
    dialog.content()->addWidget(field);
    return field;
}

// False when nobody is signed in, so such a session sees the masters without being able to change
// them.
bool hrMastersMay(ProviderContainer& container, AppPermission permission) {
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    return user && user->hasPermission(permission);
}

} // namespace

// Both permissions are settled in the initialiser list because followTab() and the row builders
// below depend on them. A change of permissions shows only in a newly built screen.
HrMastersScreen::HrMastersScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), managesDepartments_(hrMastersMay(container, AppPermission::departmentManage)),
      managesDesignations_(hrMastersMay(container, AppPermission::designationManage)) {
    auto* column = new QVBoxLayout(this);
    column->addWidget(sectionHeading(QStringLiteral("HR Masters"), 20));
    tabs_ = new QTabWidget;
    // The two slots are placed in their tabs while still empty; the calls at the end of the
    // constructor fill them.
    departments_ = new ContentSlot;
    designations_ = new ContentSlot;
    // The order is fixed by use: the add button and followTab() take index 0 as departments and
    // index 1 as designations.
    tabs_->addTab(departments_, QStringLiteral("Departments"));
    tabs_->addTab(designations_, QStringLiteral("Designations"));
    tabs_->addTab(employmentTypesTab(container.read(hrEmploymentTypesProvider)), QStringLiteral("Employment types"));
    column->addWidget(tabs_, 1);
    add_ = new FilledIconButton(QStringLiteral("add"), QStringLiteral("Department"), [this] {
        // The else branch would also serve the third tab, but followTab() hides the button there.
        if (tabs_->currentIndex() == 0)
            openDepartmentDialog();
        else
            openDesignationDialog();
    });
    add_->setObjectName(QStringLiteral("hrMastersAdd"));
    column->addWidget(add_, 0, Qt::AlignRight);
    connect(tabs_, &QTabWidget::currentChanged, this, &HrMastersScreen::followTab);
    // The first tab became current before the signal was connected, so the starting state is set
    // by hand. Both lines must follow the making of add_, which followTab() changes.
    followTab(tabs_->currentIndex());

    // Used for the value at hand and for each later one, so the first display and the updates take
    // the same path.
    const auto showDepartments = [this](const AsyncValue<std::vector<HrDepartment>>& value) {
        showAsyncContent(*departments_, value, [this](const std::vector<HrDepartment>& records) {
            return hrMasterRows<HrDepartment>(
                records,
                {.icon = QStringLiteral("apartment"),
                 .title = QStringLiteral("No departments"),
                 .message = QStringLiteral("Create school-scoped departments for employees.")},
                [](const HrDepartment& d) {
                    // A department with code "SCI" reads "SCI · Active"; without a code just
                    // "Active", with no stray separator.
                    return d.code.isEmpty() ? activeText(d.active)
                                            : d.code + QStringLiteral(" · ") + activeText(d.active);
                },
                managesDepartments_
                    ? std::function<void(const HrDepartment&, bool)>([this](const HrDepartment& d, bool on) {
                          // The repository is looked up at the click, not when the row is built,
                          // so a row does not hold on to an old one. If there is none, no write is
                          // made.
                          if (auto repository = hrRepositoryOf(scope_.container()))
                              (void)repository->setDepartmentActive(d.id, on);
                      })
                    : nullptr);
        });
    };
    // The same path as for departments but under its own permission: a user may be able to switch
    // one master and only look at the other.
    const auto showDesignations = [this](const AsyncValue<std::vector<HrDesignation>>& value) {
        showAsyncContent(*designations_, value, [this](const std::vector<HrDesignation>& records) {
            return hrMasterRows<HrDesignation>(
                records,
                {.icon = QStringLiteral("badge"),
                 .title = QStringLiteral("No designations"),
                 .message = QStringLiteral("Create designations used on employee records.")},
                [](const HrDesignation& d) { return activeText(d.active); },
                managesDesignations_
                    ? std::function<void(const HrDesignation&, bool)>([this](const HrDesignation& d, bool on) {
                          if (auto repository = hrRepositoryOf(scope_.container()))
                              (void)repository->setDesignationActive(d.id, on);
                      })
                    : nullptr);
        });
    };
    scope_.watch(hrDepartmentsProvider, showDepartments);
    scope_.watch(hrDesignationsProvider, showDesignations);
    // Nothing is drawn from the active departments, hence the empty callback; the designation
    // dialog reads them when it opens.
    scope_.watch(hrActiveDepartmentsProvider, [](const auto&) {});
    // Puts up the present values at once, so the tabs do not stay blank until a provider changes.
    showDepartments(container.read(hrDepartmentsProvider));
    showDesignations(container.read(hrDesignationsProvider));
}

// The button adds to the tab shown, for a user who may write that master.
void HrMastersScreen::followTab(int index) {
    // Someone who manages only departments sees the button on tab 0 and loses it on tab 1. On the
    // employment types tab, or with no tab at all, neither half holds and it is hidden.
    add_->setVisible((index == 0 && managesDepartments_) || (index == 1 && managesDesignations_));
    add_->setText(index == 0 ? QStringLiteral("Department") : QStringLiteral("Designation"));
}

// An empty `failure` stands for success, so callers pass an empty string when the save went
// through and the message otherwise.
void HrMastersScreen::report(const QString& saved, const QString& failure) {
    showSnackBar(*this, failure.isEmpty() ? saved : failure);
}

FormDialog* HrMastersScreen::openDepartmentDialog() {
    auto* dialog = new FormDialog(QStringLiteral("New Department"), 420, this);
    // The dialog deletes itself on closing, so callers may use the returned pointer only while it
    // is open.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    MorvikTextField* name = hrDialogField(*dialog, QStringLiteral("Name *"), QStringLiteral("hrMasterName"));
    MorvikTextField* code = hrDialogField(*dialog, QStringLiteral("Code"), QStringLiteral("hrMasterCode"));
    dialog->addClosingButton(QStringLiteral("Cancel"), QDialog::Rejected);
    // A refused save leaves the dialog open with what was typed.
    dialog->addButton(QStringLiteral("Save"), [this, dialog, name, code] {
        const std::shared_ptr<HrRepository> repository = hrRepositoryOf(scope_.container());
        // With no repository the user gets the message and the dialog stays open, since accept()
        // is not reached.
        if (!repository) return report(QString(), documentDatabaseUnavailable().message);
        // The text goes over as typed, with no check for an empty name here; the repository's
        // answer decides. The record is filled by position, so the order of values must follow the
        // struct's fields.
        const auto saved =
            repository->saveDepartment(HrDepartment{{}, {}, name->text(), code->text(), true, QString()});
        report(QStringLiteral("Department saved"), saved ? QString() : saved.failure().message);
        if (saved) dialog->accept();
    });
    dialog->open();
    // Lets the user type the name straight away; the focus goes to the line edit inside the field.
    name->editor()->setFocus();
    return dialog;
}

FormDialog* HrMastersScreen::openDesignationDialog() {
    // Read once at opening: a department added or switched off while the dialog is open does not
    // change its choices.
    const std::vector<HrDepartment> active = scope_.container().read(hrActiveDepartmentsProvider);
    auto* dialog = new FormDialog(QStringLiteral("New Designation"), 420, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    MorvikTextField* name = hrDialogField(*dialog, QStringLiteral("Name *"), QStringLiteral("hrMasterName"));
    MorvikTextField* code = hrDialogField(*dialog, QStringLiteral("Code"), QStringLiteral("hrMasterCode"));
    // Stays null when there are no active departments. The dialog then has no department field,
    // and a designation can still be saved.
    AppDropdownField<QString>* department = nullptr;
    if (!active.empty()) {
        // The id is the value and the name only the label, so two departments of the same name
        // stay distinct.
        std::vector<DropdownItem<QString>> items;
        for (const HrDepartment& d : active)
            items.push_back({d.id, d.name});
        // The first active department is chosen from the start; taking front() is valid because
        // the list was found not empty.
        department = new AppDropdownField<QString>(
            {.label = QStringLiteral("Department"), .value = active.front().id, .items = std::move(items)});
        department->setObjectName(QStringLiteral("hrDesignationDepartment"));
        dialog->content()->addWidget(department);
    }
    dialog->addClosingButton(QStringLiteral("Cancel"), QDialog::Rejected);
    // A refused save leaves the dialog open with what was typed.
    dialog->addButton(QStringLiteral("Save"), [this, dialog, name, code, department] {
        const std::shared_ptr<HrRepository> repository = hrRepositoryOf(scope_.container());
        if (!repository) return report(QString(), documentDatabaseUnavailable().message);
        // No field and a field without a value both give an empty id, so the record is saved with
        // no department in either case.
        const QString departmentId = department ? department->value().value_or(QString()) : QString();
        const auto saved = repository->saveDesignation(
            HrDesignation{{}, {}, name->text(), code->text(), true, departmentId, QString()});
        report(QStringLiteral("Designation saved"), saved ? QString() : saved.failure().message);
        // Closing depends on the save result alone; report() above has already told the user how
        // it went.
        if (saved) dialog->accept();
    });
    dialog->open();
    name->editor()->setFocus();
    return dialog;
}

} // namespace morvik
