/*
 * Builds the leave form and hands its state back as a TeacherLeaveChoice. The constructor turns
 * `now` into the date limits and lays out the fields; from then on the widgets themselves hold
 * what was chosen, and a change of From passes through keepToOnOrAfterFrom() to keep To in step.
 * choice() reads the widgets at the moment it is called, so it needs the dialog to be still alive.
 */
#include "app/features/portals/presentation/teacher/teacher_leave_dialog.h"

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/core/utils/date_time_text.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

TeacherLeaveDialog::TeacherLeaveDialog(const QString& employeeName, const QDateTime& now, QWidget* parent)
    : FormDialog(QStringLiteral("Apply Leave"), maxWidth, parent), last_(now.date().addDays(daysAhead)) {
    auto* employee = new QLabel(QStringLiteral("Employee: ") + employeeName);
    employee->setObjectName(QStringLiteral("teacherLeaveEmployee"));
    QFont semiBold = employee->font();
    semiBold.setWeight(QFont::DemiBold);
    employee->setFont(semiBold);
    employee->setWordWrap(true);

    // An item's value is its index in LeaveTypeX::all(), and choice() looks the type up by that
    // index, so both have to use the same list in the same order.
    std::vector<DropdownItem<int>> types;
    const std::vector<LeaveType>& all = LeaveTypeX::all();
    for (size_t i = 0; i < all.size(); ++i)
        types.push_back({static_cast<int>(i), LeaveTypeX::label(all[i])});
    type_ = new AppDropdownField<int>({.label = QStringLiteral("Leave type"), .value = 0, .items = types});
    type_->setObjectName(QStringLiteral("teacherLeaveType"));

    auto* halfDayRow = new QWidget;
    auto* halfDayLayout = new QHBoxLayout(halfDayRow);
    halfDayLayout->setContentsMargins(0, 0, 0, 0);
    halfDayLayout->addWidget(new QLabel(QStringLiteral("Half day")), 1);
    halfDay_ = new ToggleSwitch(false);
    halfDay_->setObjectName(QStringLiteral("teacherLeaveHalfDay"));
    halfDayLayout->addWidget(halfDay_);

    from_ = new DateRow(QString(), now);
    from_->setObjectName(QStringLiteral("teacherLeaveFrom"));
    from_->setTextFormat([](const QDateTime& value) { return QStringLiteral("From ") + abbreviatedDateText(value); });
    from_->setRange(now.date().addDays(-daysBack), last_);
    to_ = new DateRow(QString(), now);
    to_->setObjectName(QStringLiteral("teacherLeaveTo"));
    to_->setTextFormat([](const QDateTime& value) { return QStringLiteral("To ") + abbreviatedDateText(value); });
    // Both rows start at `now`, so To starts level with From; its lower limit is today until From
    // changes, and From's date after that.
    to_->setRange(now.date(), last_);
    connect(from_, &DateRow::valueChanged, this, [this] { keepToOnOrAfterFrom(); });

    reason_ = new MorvikTextField({.label = QStringLiteral("Reason"), .maxLines = 3});
    reason_->setObjectName(QStringLiteral("teacherLeaveReason"));
    for (QWidget* field : std::initializer_list<QWidget*>{employee, type_, halfDayRow, from_, to_, reason_})
        content()->addWidget(field);
    addClosingButton(QStringLiteral("Cancel"), QDialog::Rejected);
    addClosingButton(QStringLiteral("Submit"), QDialog::Accepted);
}

void TeacherLeaveDialog::keepToOnOrAfterFrom() {
    // With To on 12 March, moving From to the 14th takes To to the 14th as well; moving From back
    // to the 10th leaves To alone and only lowers its limit.
    to_->setRange(from_->value().date(), last_);
    if (to_->value().date() < from_->value().date()) to_->setValue(from_->value());
}

TeacherLeaveChoice TeacherLeaveDialog::choice() const {
    // Without a selected value, index 0 stands in, which is the type the dropdown starts on.
    return {.type = LeaveTypeX::all()[static_cast<size_t>(type_->value().value_or(0))],
            .halfDay = halfDay_->isChecked(),
            .from = from_->value(),
            .to = to_->value(),
            .reason = reason_->text()};
}

} // namespace morvik
