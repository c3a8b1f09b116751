/*
 * Shows a date in a row and lets a modal calendar replace it. A left click released inside the row
 * reaches openPicker, which builds a dialog from the row's value and range; accepting it passes
 * the chosen day to setValue, which stores it, rewrites the text and signals a real change. Inside
 * the dialog, page changes move the selected day along, and a flag shared by the event filter and
 * the key handler keeps Enter in the year box from closing it.
 */
#include "app/core/presentation/forms/date_row.h"

#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/utils/date_time_text.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

namespace morvik {

DatePickerDialog::DatePickerDialog(const QDate& initial, QWidget* parent, const QDate& first, const QDate& last)
    : QDialog(parent), calendar_(new QCalendarWidget(this)) {
    setWindowTitle(QStringLiteral("Select date"));
    setModal(true);
    calendar_->setDateRange(first, last);
    // An invalid initial date falls back to today, and either is then pulled into the range: with
    // the default range, 3 May 1995 opens on 1 January 2000. The clamp needs `first` not to be
    // after `last`.
    calendar_->setSelectedDate(std::clamp(initial.isValid() ? initial : QDate::currentDate(), first, last));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(calendar_, &QCalendarWidget::activated, this, &QDialog::accept);
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, &DatePickerDialog::followPage);
    // The year box is a child that the calendar creates itself, so it has to be searched for; the
    // filter sees its keys before it does.
    for (QSpinBox* year : calendar_->findChildren<QSpinBox*>())
        year->installEventFilter(this);
    auto* column = new QVBoxLayout(this);
    column->addWidget(calendar_);
    column->addWidget(buttons);
}

QDate DatePickerDialog::selectedDate() const {
    return calendar_->selectedDate();
}

bool DatePickerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Any other key clears the flag, so only an Enter that directly reaches the dialog next is
        // swallowed.
        yearEntered_ = key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    return QDialog::eventFilter(watched, event);
}

void DatePickerDialog::keyPressEvent(QKeyEvent* event) {
    // The exchange uses the flag up, so a later Enter pressed elsewhere accepts the dialog as
    // usual.
    if (std::exchange(yearEntered_, false)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The same day of the month shown (its last day where the month is shorter), within the range.
void DatePickerDialog::followPage(int year, int month) {
    const QDate chosen = calendar_->selectedDate();
    // Selecting a day can change the page and call this again; the second call stops here because
    // the selection already lies in the shown month.
    if (chosen.year() == year && chosen.month() == month) return;
    const QDate first(year, month, 1);
    // With 31 January chosen, paging to February 2023 gives min(31, 28), so the 28th; paging on to
    // March then keeps 28, not 31.
    const QDate day(year, month, std::min(chosen.isValid() ? chosen.day() : 1, first.daysInMonth()));
    calendar_->setSelectedDate(std::clamp(day, calendar_->minimumDate(), calendar_->maximumDate()));
}

DateRow::DateRow(const QString& label, const QDateTime& value, QWidget* parent)
    : QWidget(parent), value_(value), text_(new QLabel(this)) {
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(new QLabel(label, this));
    text_->setObjectName(QStringLiteral("dateText"));
    column->addWidget(text_);
    row->addLayout(column, 1);
    row->addWidget(iconLabel(QStringLiteral("calendar_today"), 24, {}, this));
    setValue(value);
}

void DateRow::setValue(const QDateTime& value) {
    // Compared before the assignment, and signalled last, so a listener that reads the row finds
    // the new value and text. The constructor passes the value already stored, which fills the
    // text without a signal.
    const bool changed = value != value_;
    value_ = value;
    text_->setText(shownText());
    if (changed) Q_EMIT valueChanged(value_);
}

QString DateRow::shownText() const {
    return format_ ? format_(value_) : calendarDateText(value_);
}

void DateRow::setRange(const QDate& first, const QDate& last) {
    first_ = first;
    last_ = last;
}

void DateRow::setOpensOn(const QDate& day) {
    opensOn_ = day;
}

void DateRow::limitToBirthDates(const QDate& today) {
    // For 10 May 2024 the range runs from 10 May 1924 to 9 May 2024, and the picker opens on 10
    // May 2014.
    setRange(today.addYears(-100), today.addDays(-1));
    setOpensOn(today.addYears(-10));
}

void DateRow::setTextFormat(std::function<QString(const QDateTime&)> format) {
    format_ = std::move(format);
    text_->setText(shownText());
}

DatePickerDialog* DateRow::openPicker() {
    auto* picker = new DatePickerDialog(value_.isValid() ? value_.date() : opensOn_, this, first_, last_);
    // The dialog deletes itself once closed, so a caller must not keep the returned pointer beyond
    // that. The deletion is deferred, which leaves the picker readable in the accepted handler.
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &QDialog::accepted, this,
            [this, picker] { setValue(QDateTime(picker->selectedDate(), QTime(0, 0), Qt::LocalTime)); });
    picker->open();
    return picker;
}

void DateRow::mouseReleaseEvent(QMouseEvent* event) {
    // A press dragged off the row before the release opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) openPicker();
    QWidget::mouseReleaseEvent(event);
}

} // namespace morvik
