/*
 * Shows the employees as a list that can be searched and filtered, and opens the dialogs that
 * create, link, join and relieve them. The search text, the status choice and the employees
 * provider all lead to render(), which filters the loaded list and builds the rows again. A row's
 * menu hands an action name and a copy of the employee to runAction(), which opens a dialog or
 * writes through the repository at once. No method here invalidates the provider or edits the rows
 * after a write: changes come back through the watch on the provider. The dialogs do not block, so
 * their work is done in button handlers that hold copies.
 */
#include "app/features/hr/presentation/hr_employees_screen.h"

#include "app/core/errors/failure.h"
#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/utils/date_time_text.h"
#include "app/features/hr/data/hr_repository.h"
#include "app/features/hr/presentation/hr_providers.h"
#include "app/features/hr/presentation/hr_screen_parts.h"

#include "morvik/platform/clock.h"

#include <QtCore/QSet>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The position in this array is the value of the status drop-down and the filter's argument: 2
// stands for resigned, and -1, which is outside the array, for all. The constructor's loop counts
// these six entries by number, so a new status needs both places changed.
constexpr EmployeeStatus employeeStatuses[] = {EmployeeStatus::active,      EmployeeStatus::probation,
                                               EmployeeStatus::resigned,    EmployeeStatus::terminated,
                                               EmployeeStatus::transferred, EmployeeStatus::onLeave};
// Positions serve as the drop-down's values here too. Entry 0, permanent, is the add dialog's
// default, and the loop there counts the seven entries by number.
constexpr EmploymentType employmentTypes[] = {
    EmploymentType::permanent, EmploymentType::contract, EmploymentType::partTime, EmploymentType::temporary,
    EmploymentType::intern,    EmploymentType::guest,    EmploymentType::custom};
// Added to the moment the add dialog was opened: an employee entered on 1 March has a probation
// that ends on 30 May.
constexpr int probationDays = 90;

// Builds two lines, and a third only when there is at least one tag, so a plain record leaves no
// blank line. An employee linked to teacher T7 whose joining is verified gets "Teacher:T7 ·
// Joined✓" as the third line.
QString employeeSubtitle(const HrEmployee& e) {
    QString text = e.employeeCode + QStringLiteral(" · ") + e.designation + QStringLiteral(" · ") + e.department +
                   QStringLiteral("\nJoined ") + abbreviatedDateText(e.joiningDate) + QStringLiteral(" · ") +
                   e.employmentLabel();
    QStringList tags;
    // An ID that is set but empty counts as no link.
    if (e.teacherId && !e.teacherId->isEmpty()) tags << QStringLiteral("Teacher:") + *e.teacherId;
    if (e.staffId && !e.staffId->isEmpty()) tags << QStringLiteral("Staff:") + *e.staffId;
    if (e.joiningVerified) tags << QStringLiteral("Joined✓");
    if (e.relievingApproved) tags << QStringLiteral("Relieved✓");
    if (!tags.isEmpty()) text += QLatin1Char('\n') + tags.join(QStringLiteral(" · "));
    return text;
}

// Keeps an employee who passes both tests, in the order of the given list. The search ignores case
// and outer spaces and looks in the name, the code and the department: " ACA " becomes "aca" and
// finds the department "Academics". A blank search and a negative status each let everyone
// through; any other status must be a valid position in employeeStatuses.
std::vector<HrEmployee> filteredEmployees(const std::vector<HrEmployee>& all, const QString& search, int status) {
    const QString needle = search.trimmed().toLower();
    std::vector<HrEmployee> kept;
    for (const HrEmployee& e : all) {
        if (!needle.isEmpty() && !e.fullName().toLower().contains(needle) &&
            !e.employeeCode.toLower().contains(needle) && !e.department.toLower().contains(needle))
            continue;
        if (status >= 0 && e.status != employeeStatuses[status]) continue;
        kept.push_back(e);
    }
    return kept;
}

// A text field, or a drop-down of the active masters' names when there are any.
struct HrMasterChoice {
    // masterChoice() sets exactly one of the two pointers. value() goes to the text field when
    // there is no list, so it must not be called on a choice that was never filled.
    MorvikTextField* text = nullptr;
    AppDropdownField<QString>* list = nullptr;

    // Trimmed in both cases, so the caller need not know which widget is behind it; a drop-down
    // without a selection gives an empty text.
    QString value() const { return (list ? list->value().value_or(QString()) : text->text()).trimmed(); }
};

// With names the first one is preselected and the fallback goes unused; without names the fallback
// is typed into a free text field, with a hint on where to create masters. Both widgets get the
// same object name, so a lookup by name works in either case.
HrMasterChoice masterChoice(FormDialog& dialog, const QString& label, const QStringList& names, const QString& fallback,
                            const QString& name) {
    HrMasterChoice choice;
    if (!names.isEmpty()) {
        std::vector<DropdownItem<QString>> items;
        for (const QString& n : names)
            items.push_back({n, n});
        choice.list =
            new AppDropdownField<QString>({.label = label, .value = names.front(), .items = std::move(items)});
        choice.list->setObjectName(name);
        dialog.content()->addWidget(choice.list);
        return choice;
    }
    choice.text = new MorvikTextField({.label = label});
    choice.text->setObjectName(name);
    choice.text->setText(fallback);
    dialog.content()->addWidget(choice.text);
    auto* help = new QLabel(QStringLiteral("Create masters under HR → Masters"));
    dialog.content()->addWidget(help);
    return choice;
}

MorvikTextField* employeeField(FormDialog& dialog, const QString& label, const QString& name,
                               const QString& help = {}) {
    auto* field = new MorvikTextField({.label = label});
    field->setObjectName(name);
    dialog.content()->addWidget(field);
    if (!help.isEmpty()) dialog.content()->addWidget(new QLabel(help));
    return field;
}

// Turns a blank field into "no value" instead of an empty ID: " T7 " gives "T7", and three spaces
// give nothing.
std::optional<QString> presentText(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

// One check row per item of a working copy of the checklist.
void addChecklistRows(FormDialog& dialog, const std::shared_ptr<Checklist>& working) {
    // A tick changes the shared working copy only; the stored checklist stays as it is until one
    // of the dialog's buttons writes the copy.
    for (size_t i = 0; i < working->size(); ++i) {
        auto* row = new QCheckBox(hrChecklistLabel((*working)[i].key));
        row->setChecked((*working)[i].done);
        // The handler finds its item by position, so the checklist must not be shortened or
        // reordered while the dialog is open. Its own hold on the pointer keeps the copy alive as
        // long as the row exists.
        QObject::connect(row, &QCheckBox::toggled, row, [working, i](bool on) { (*working)[i].done = on; });
        dialog.content()->addWidget(row);
    }
}

} // namespace

// Proposes a code from the last five digits of the clock and counts up past the codes in use:
// 1700000012345 gives EMP12345, or EMP12346 when that is held. Numbers are not padded, so a
// remainder of 42 gives EMP42, and counting on from a held EMP99999 leads to EMP100000. Only the
// employees passed in are considered.
QString hrFreeEmployeeCode(qint64 millis, const std::vector<HrEmployee>& employees) {
    QSet<QString> held;
    for (const HrEmployee& e : employees)
        held.insert(e.employeeCode);
    qint64 number = millis % 100000;
    // Ends after at most one step for each held code, as the number only grows.
    while (held.contains(QStringLiteral("EMP") + QString::number(number)))
        ++number;
    return QStringLiteral("EMP") + QString::number(number);
}

// Splits a camel-case key into words: "idCardIssued" becomes "Id Card Issued". Only the letters A
// to Z start a new word; digits and other letters stay attached. A key is expected to begin with a
// small letter, since a leading capital would put a space in front of the label.
QString hrChecklistLabel(const QString& key) {
    QString label;
    for (const QChar c : key) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) label += QLatin1Char(' ');
        label += c;
    }
    // The test is needed because an empty text has no first character to change.
    if (!label.isEmpty()) label[0] = label[0].toUpper();
    return label;
}

HrEmployeesScreen::HrEmployeesScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container) {
    auto* column = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    search_ = new MorvikTextField(
        {.label = QStringLiteral("Search name / code / department"), .prefixIcon = QStringLiteral("search")});
    search_->setObjectName(QStringLiteral("hrEmployeeSearch"));
    // Connected before the status field and the list slot are created, and render() uses both:
    // nothing may change the search text until the constructor has made them.
    connect(search_->lineEdit(), &QLineEdit::textChanged, this, &HrEmployeesScreen::render);
    std::vector<DropdownItem<int>> statuses{{-1, QStringLiteral("All")}};
    for (int i = 0; i < 6; ++i)
        statuses.push_back({i, EmployeeStatusX::label(employeeStatuses[i])});
    status_ = new AppDropdownField<int>({.label = QStringLiteral("Status"), .value = -1, .items = std::move(statuses)});
    status_->setObjectName(QStringLiteral("hrEmployeeStatus"));
    // Connected after the drop-down has its items and its starting value, so filling it does not
    // call render().
    connect(status_->comboBox(), &QComboBox::currentIndexChanged, this, &HrEmployeesScreen::render);
    filters->addWidget(search_, 2);
    filters->addWidget(status_, 1);
    column->addLayout(filters);
    list_ = new ContentSlot;
    column->addWidget(list_, 1);
    auto* add = new FilledIconButton(QStringLiteral("person_add"), QStringLiteral("Add"), [this] { openAddDialog(); });
    add->setObjectName(QStringLiteral("hrEmployeeAdd"));
    // Decided once, when the screen is built; render() asks the same question again for the row
    // menus.
    add->setVisible(hrSignedInMayWrite(container, HrArea::employees));
    column->addWidget(add, 0, Qt::AlignRight);

    scope_.watch(hrEmployeesProvider, [this](const auto&) { render(); });
    // Kept loaded for the add dialog's active masters.
    scope_.watch(hrActiveDepartmentsProvider, [](const auto&) {});
    scope_.watch(hrActiveDesignationsProvider, [](const auto&) {});
    render();
}

// The order of the checks matters: an error is told first, then a list without a value shows as
// busy, and only then is value() read.
void HrEmployeesScreen::render() {
    const AsyncValue<std::vector<HrEmployee>> employees = scope_.container().read(hrEmployeesProvider);
    if (employees.hasError()) return list_->setContent(centredMessage(failureText(employees.failure())));
    if (!employees.hasValue()) return list_->setContent(centredBusyIndicator());
    // No selection in the status field is treated like "All".
    const std::vector<HrEmployee> shown =
        filteredEmployees(employees.value(), search_->text(), status_->value().value_or(-1));
    // The same message stands for a school without employees and for a filter that matches none.
    if (shown.empty())
        return list_->setContent(new ErpEmptyState({.icon = QStringLiteral("people"),
                                                    .title = QStringLiteral("No employees"),
                                                    .message = QStringLiteral("Add staff to begin HR operations.")}));
    std::vector<QWidget*> rows;
    // Every entry of a row's menu changes the employee's record: the menu shows to those who may.
    const bool mayChange = hrSignedInMayWrite(scope_.container(), HrArea::employees);
    for (const HrEmployee& e : shown) {
        // A null button gives a row without a menu for users who may only read.
        QToolButton* menuButton = mayChange ? employeeActionsButton(e) : nullptr;
        // The avatar takes the first letter of the first name, with "?" when that name is empty.
        rows.push_back(
            new ListTile({.leading = letterAvatar(e.firstName.isEmpty() ? QStringLiteral("?") : e.firstName.left(1)),
                          .title = e.fullName(),
                          .subtitle = employeeSubtitle(e),
                          .trailing = menuButton,
                          .dense = true}));
    }
    list_->setContent(hrDividedList(rows));
}

// Pairs an internal name with each label. The names must match the ones compared in runAction(),
// where an unknown name does nothing.
QToolButton* HrEmployeesScreen::employeeActionsButton(const HrEmployee& e) {
    auto* menuButton = new QToolButton;
    menuButton->setObjectName(QStringLiteral("hrEmployeeActions"));
    menuButton->setText(QStringLiteral("⋮"));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    // The button is the menu's parent because QToolButton::setMenu() does not take ownership;
    // without a parent the menu would outlive its row.
    auto* menu = new QMenu(menuButton);
    for (const auto& [value, label] :
         std::initializer_list<std::pair<const char*, const char*>>{{"joining", "Joining workflow"},
                                                                    {"relieving", "Relieving workflow"},
                                                                    {"link", "Link teacher/staff"},
                                                                    {"active", "Mark active"},
                                                                    {"promote", "Promotion (title)"},
                                                                    {"resign", "Quick resignation"}}) {
        QAction* action = menu->addAction(QString::fromUtf8(label));
        action->setData(QString::fromLatin1(value));
        // The employee is captured by value, as it stood when the row was drawn, since the
        // filtered list it comes from ends with render().
        connect(action, &QAction::triggered, this,
                [this, e, value = QString::fromLatin1(value)] { runAction(value, e); });
    }
    menuButton->setMenu(menu);
    return menuButton;
}

// The three dialog actions return first because each dialog gets the repository itself when it
// saves. The others write at once and end quietly when there is no repository.
void HrEmployeesScreen::runAction(const QString& action, const HrEmployee& employee) {
    if (action == QLatin1String("joining")) return (void)openJoiningDialog(employee);
    if (action == QLatin1String("relieving")) return (void)openRelievingDialog(employee);
    if (action == QLatin1String("link")) return (void)openLinkDialog(employee);
    const std::shared_ptr<HrRepository> repository = hrRepositoryOf(scope_.container());
    if (!repository) return;
    // The quick actions show no message either way; the list follows the change.
    if (action == QLatin1String("active")) (void)repository->updateEmployeeStatus(employee.id, EmployeeStatus::active);
    // A resignation also passes the clock's present time, which marking as active does not.
    if (action == QLatin1String("resign"))
        (void)repository->updateEmployeeStatus(employee.id, EmployeeStatus::resigned,
                                               scope_.container().read(clockProvider)->now());
    // Promotion saves a whole record, not a single field: the employee as drawn in the row, with
    // the status set to active and "(Sr.)" added to the designation. "Teacher" becomes "Teacher
    // (Sr.)"; promoting again leaves that text alone, because the mark is looked for first.
    if (action == QLatin1String("promote")) {
        HrEmployeeChanges changes;
        changes.status = EmployeeStatus::active;
        if (!employee.designation.contains(QStringLiteral("(Sr.)")))
            changes.designation = employee.designation + QStringLiteral(" (Sr.)");
        (void)repository->saveEmployee(employee.copyWith(changes));
    }
}

FormDialog* HrEmployeesScreen::openAddDialog() {
    ProviderContainer& container = scope_.container();
    // Taken once, when the dialog opens, and used for the proposed code, the joining date and the
    // end of probation, so the three agree however long the form stays open.
    const QDateTime now = container.read(clockProvider)->now();
    const AsyncValue<std::vector<HrEmployee>> loaded = container.read(hrEmployeesProvider);
    QStringList departments;
    for (const HrDepartment& d : container.read(hrActiveDepartmentsProvider))
        departments << d.name;
    QStringList designations;
    for (const HrDesignation& d : container.read(hrActiveDesignationsProvider))
        designations << d.name;

    auto* dialog = new FormDialog(QStringLiteral("New Employee"), 480, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    MorvikTextField* code = employeeField(*dialog, QStringLiteral("Employee code *"), QStringLiteral("hrCode"));
    // Only a proposal that the user can type over. Without a loaded list there are no codes to
    // compare with, and the number comes from the clock alone.
    code->setText(hrFreeEmployeeCode(now.toMSecsSinceEpoch(),
                                     loaded.hasError() ? std::vector<HrEmployee>() : loaded.valueOr({})));
    MorvikTextField* first = employeeField(*dialog, QStringLiteral("First name *"), QStringLiteral("hrFirstName"));
    MorvikTextField* last = employeeField(*dialog, QStringLiteral("Last name"), QStringLiteral("hrLastName"));
    MorvikTextField* email = employeeField(*dialog, QStringLiteral("Email"), QStringLiteral("hrEmail"));
    MorvikTextField* phone = employeeField(*dialog, QStringLiteral("Phone"), QStringLiteral("hrPhone"));
    const HrMasterChoice department = masterChoice(*dialog, QStringLiteral("Department *"), departments,
                                                   QStringLiteral("Academics"), QStringLiteral("hrDepartment"));
    const HrMasterChoice designation = masterChoice(*dialog, QStringLiteral("Designation *"), designations,
                                                    QStringLiteral("Teacher"), QStringLiteral("hrDesignation"));
    std::vector<DropdownItem<int>> types;
    for (int i = 0; i < 7; ++i)
        types.push_back({i, EmploymentTypeX::label(employmentTypes[i])});
    // Made before the type drop-down, whose handler needs it, but added to the layout after it, so
    // it appears beneath.
    auto* custom = new MorvikTextField({.label = QStringLiteral("Custom employment label")});
    custom->setObjectName(QStringLiteral("hrCustomLabel"));
    // Hidden at first to match the preselected type at position 0, which is not the custom one.
    custom->setVisible(false);
    auto* type =
        new AppDropdownField<int>({.label = QStringLiteral("Employment type"), .value = 0, .items = std::move(types)});
    type->setObjectName(QStringLiteral("hrEmploymentType"));
    // With the label field as the connection's context, the handler stops when that field is
    // destroyed.
    connect(type->comboBox(), &QComboBox::currentIndexChanged, custom, [custom, type] {
        custom->setVisible(employmentTypes[type->value().value_or(0)] == EmploymentType::custom);
    });
    dialog->content()->addWidget(type);
    dialog->content()->addWidget(custom);
    MorvikTextField* teacher =
        employeeField(*dialog, QStringLiteral("Teacher ID (optional link)"), QStringLiteral("hrTeacherId"),
                      QStringLiteral("Does not merge Teachers module"));
    MorvikTextField* staff = employeeField(*dialog, QStringLiteral("Staff ID (optional link)"),
                                           QStringLiteral("hrStaffId"), QStringLiteral("Does not merge Staff module"));
    dialog->addClosingButton(QStringLiteral("Cancel"), QDialog::Rejected);
    // A refused save leaves the dialog open with what was typed; only a stored employee closes it.
    dialog->addButton(QStringLiteral("Save"), [=, this] {
        const std::shared_ptr<HrRepository> repository = hrRepositoryOf(scope_.container());
        if (!repository) return showSnackBar(*this, documentDatabaseUnavailable().message);
        HrEmployee e;
        // The school is read when Save is pressed, not when the dialog opens.
        e.schoolId = scope_.container().read(effectiveSchoolIdProvider).value_or(QString());
        e.employeeCode = code->text().trimmed();
        e.firstName = first->text().trimmed();
        e.lastName = last->text().trimmed();
        e.email = email->text().trimmed();
        e.phone = phone->text().trimmed();
        e.department = department.value();
        e.designation = designation.value();
        e.joiningDate = now;
        // Each new employee starts on probation; the drop-down in the dialog sets the kind of
        // employment, not the status.
        e.status = EmployeeStatus::probation;
        e.employmentType = employmentTypes[type->value().value_or(0)];
        // Stored whatever the type is, so a label typed before switching away from the custom type
        // is sent along.
        e.customEmploymentLabel = custom->text().trimmed();
        // Asked of the record itself, so the employment type and the custom label must already be
        // set on it.
        e.contractType = e.employmentLabel();
        e.probationEndDate = now.addDays(probationDays);
        e.teacherId = presentText(teacher->text());
        e.staffId = presentText(staff->text());
        // Here empty() makes a checklist from the keys; it is not the usual test for an empty
        // container. The same holds for the relieving list and in the two checklist dialogs.
        e.joiningChecklist = joiningChecklistKeys.empty();
        e.relievingChecklist = relievingChecklistKeys.empty();
        // Whether the entries are acceptable is decided by this call, and its refusal is what the
        // user sees.
        const auto saved = repository->saveEmployee(e);
        if (!saved) return showSnackBar(*this, saved.failure().message);
        dialog->accept();
        showSnackBar(*this, QStringLiteral("Employee created with default leave balance"));
    });
    dialog->open();
    return dialog;
}

// Starts from the links the employee has now. On Save each field that is not blank is written,
// even if unchanged; a blank one makes no call, so emptying a field does not remove a link.
FormDialog* HrEmployeesScreen::openLinkDialog(const HrEmployee& employee) {
    auto* dialog = new FormDialog(QStringLiteral("Link Teacher / Staff"), 420, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    MorvikTextField* teacher =
        employeeField(*dialog, QStringLiteral("Teacher document ID"), QStringLiteral("hrLinkTeacher"));
    teacher->setText(employee.teacherId.value_or(QString()));
    MorvikTextField* staff = employeeField(*dialog, QStringLiteral("Staff document ID"), QStringLiteral("hrLinkStaff"));
    staff->setText(employee.staffId.value_or(QString()));
    dialog->addClosingButton(QStringLiteral("Cancel"), QDialog::Rejected);
    dialog->addClosingButton(QStringLiteral("Save"), QDialog::Accepted);
    // The fields can still be read here: a dialog with WA_DeleteOnClose is deleted later, from the
    // event loop, not while it emits accepted.
    connect(dialog, &QDialog::accepted, this, [this, teacher, staff, id = employee.id] {
        const std::shared_ptr<HrRepository> repository = hrRepositoryOf(scope_.container());
        if (!repository) return;
        if (const auto t = presentText(teacher->text())) (void)repository->linkTeacher(id, *t);
        if (const auto s = presentText(staff->text())) (void)repository->linkStaff(id, *s);
    });
    dialog->open();
    return dialog;
}

// Works on a copy of the employee's checklist, or on a new one made from the keys when the record
// has none. Close drops the ticks; both other buttons write them.
FormDialog* HrEmployeesScreen::openJoiningDialog(const HrEmployee& employee) {
    auto working = std::make_shared<Checklist>(employee.joiningChecklist.empty() ? joiningChecklistKeys.empty()
                                                                                 : employee.joiningChecklist);
    auto* dialog = new FormDialog(QStringLiteral("Joining — ") + employee.fullName(), 480, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    addChecklistRows(*dialog, working);
    if (employee.joiningVerified) {
        auto* verified = new QWidget;
        auto* row = new QHBoxLayout(verified);
        row->addWidget(iconLabel(QStringLiteral("verified"), 20, QColor(0x2e, 0x7d, 0x32)));
        row->addWidget(new QLabel(QStringLiteral("Joining verified")), 1);
        dialog->content()->addWidget(verified);
    }
    dialog->addClosingButton(QStringLiteral("Close"), QDialog::Rejected);
    const QString id = employee.id;
    // The dialog closes first and the write uses only captured copies. Its result is dropped, so
    // this button shows no message.
    dialog->addButton(QStringLiteral("Save checklist"), [this, dialog, working, id] {
        dialog->accept();
        if (auto repository = hrRepositoryOf(scope_.container()))
            (void)repository->updateJoiningChecklist(*working, id);
    });
    dialog->addButton(QStringLiteral("Verify joining"), [this, dialog, working, id] {
        dialog->accept();
        const std::shared_ptr<HrRepository> repository = hrRepositoryOf(scope_.container());
        if (!repository) return;
        // The extra true marks the joining as verified in the same call that stores the ticks, so
        // no separate save has to come before it.
        const auto verified = repository->updateJoiningChecklist(*working, id, true);
        showSnackBar(*this,
                     verified ? QStringLiteral("Joining verified · status set Active") : verified.failure().message);
    });
    dialog->open();
    return dialog;
}

// Built like the joining dialog, with one more step: a letter can be issued before or without
// approving the exit, since each button closes the dialog and acts on its own.
FormDialog* HrEmployeesScreen::openRelievingDialog(const HrEmployee& employee) {
    auto working = std::make_shared<Checklist>(employee.relievingChecklist.empty() ? relievingChecklistKeys.empty()
                                                                                   : employee.relievingChecklist);
    // Read when the dialog opens and passed with each checklist update, the plain save included,
    // not just with the approval.
    const QString approver = hrSignedInUid(scope_.container());
    auto* dialog = new FormDialog(QStringLiteral("Relieving — ") + employee.fullName(), 480, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    addChecklistRows(*dialog, working);
    dialog->addClosingButton(QStringLiteral("Close"), QDialog::Rejected);
    const QString id = employee.id;
    dialog->addButton(QStringLiteral("Save checklist"), [this, dialog, working, approver, id] {
        dialog->accept();
        if (auto repository = hrRepositoryOf(scope_.container()))
            (void)repository->updateRelievingChecklist(approver, *working, id);
    });
    // The name and school are copied beside the ID because the letter needs them and the employee
    // reference does not outlive this method.
    dialog->addButton(QStringLiteral("Issue letter"), [this, dialog, working, approver, id, name = employee.fullName(),
                                                       school = employee.schoolId] {
        dialog->accept();
        const std::shared_ptr<HrRepository> repository = hrRepositoryOf(scope_.container());
        if (!repository) return;
        (void)repository->updateRelievingChecklist(approver, *working, id);
        // Comes after the checklist update, so ticks made before pressing this button are sent as
        // well; the message reports only on the letter.
        const auto issued = repository->issueRelievingDocument(id, name, school);
        showSnackBar(*this, issued ? QStringLiteral("Relieving letter registered") : issued.failure().message);
    });
    dialog->addButton(QStringLiteral("Approve exit"), [this, dialog, working, approver, id] {
        dialog->accept();
        const std::shared_ptr<HrRepository> repository = hrRepositoryOf(scope_.container());
        if (!repository) return;
        // The final true approves the exit along with storing the ticks. The failure is read only
        // when the call was refused, as the message's condition ensures.
        const auto approved = repository->updateRelievingChecklist(approver, *working, id, true);
        showSnackBar(*this, approved ? QStringLiteral("Exit approved · status Resigned") : approved.failure().message);
    });
    dialog->open();
    return dialog;
}

} // namespace morvik
