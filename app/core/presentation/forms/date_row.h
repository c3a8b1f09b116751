#pragma once

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <functional>

class QCalendarWidget;
class QLabel;

namespace morvik {

// The calendar a date row opens: the dates from 1 January 2000 to 1 January 2100 (or the row's range), the
// row's day chosen.
// "OK" closes it accepted with the chosen day; "Cancel", Escape or the window's close change nothing. The
// chosen day follows the month and year shown, so a year typed in the year box (Enter takes it and keeps
// the calendar open) or a month paged to is the one "OK" gives.
class DatePickerDialog final : public QDialog {
    Q_OBJECT

public:
    static inline const QDate firstDate{2000, 1, 1};
    static inline const QDate lastDate{2100, 1, 1};

    explicit DatePickerDialog(const QDate& initial, QWidget* parent = nullptr, const QDate& first = firstDate,
                              const QDate& last = lastDate);

    QCalendarWidget* calendar() const { return calendar_; }
    QDate selectedDate() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followPage(int year, int month);

    QCalendarWidget* calendar_;
    // Enter was pressed in the year box: the year is taken, and the key does not close the calendar.
    bool yearEntered_ = false;
};

// A labelled row showing a date (year-month-day) with a calendar icon; a tap opens the date picker on its
// value, and a picked day replaces the value with local midnight of that day.
class DateRow final : public QWidget {
    Q_OBJECT

public:
    DateRow(const QString& label, const QDateTime& value, QWidget* parent = nullptr);

    QDateTime value() const { return value_; }
    void setValue(const QDateTime& value);
    QString shownText() const;
    // The days the picker offers, from `first` to `last`.
    void setRange(const QDate& first, const QDate& last);
    // The day the picker opens on while the row holds no date (else today).
    void setOpensOn(const QDate& day);
    // A date of birth: a day before `today`, within the last hundred years; the picker opens ten years back.
    void limitToBirthDates(const QDate& today);
    // How the row writes its value, in place of year-month-day.
    void setTextFormat(std::function<QString(const QDateTime&)> format);
    // Opens the picker (what a tap does); it closes by itself.
    DatePickerDialog* openPicker();

Q_SIGNALS:
    // A picked day or a new value set.
    void valueChanged(const QDateTime& value);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QDateTime value_;
    QDate first_ = DatePickerDialog::firstDate;
    QDate last_ = DatePickerDialog::lastDate;
    QDate opensOn_;
    std::function<QString(const QDateTime&)> format_;
    QLabel* text_;
};

} // namespace morvik
