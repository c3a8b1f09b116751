/*
 * Checks the date row together with the calendar dialog it opens: which day the dialog starts on,
 * which range it offers and how the chosen day moves when the year or month changes. The row's
 * value changes only when OK is pressed, so the tests read the dialog's selected date and the
 * row's value separately.
 */
#include "app/core/presentation/forms/date_row.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>

#include <memory>

namespace morvik {
namespace {

// A fixed day keeps the expected limits independent of the clock.
const QDate dateRowToday(2026, 7, 1);

// Opens the year box of the picker's calendar and types `year` into it, ending with Enter.
void dateRowTypeYear(DatePickerDialog& picker, const QString& year) {
    // These object names are the ones QCalendarWidget gives its own inner year button and spin
    // box, so the look-up depends on Qt keeping them. A failed ASSERT here returns from this
    // helper only, and the calling test goes on.
    auto* button = picker.calendar()->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    auto* box = picker.calendar()->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible()) << "the year box opens on the year";
    // With the old year selected, the typed digits replace it instead of joining it.
    box->selectAll();
    QTest::keyClicks(box, year);
    QTest::keyClick(box, Qt::Key_Return);
}

TEST(DateRow, ADateOfBirthOpensTenYearsBackAndOffersNoDayFromToday) {
    DateRow row(QStringLiteral("Date of Birth *"), QDateTime());
    // With today as 2026-07-01, the range ends on 2026-06-30 and starts a hundred years back, on
    // 1926-07-01.
    row.limitToBirthDates(dateRowToday);
    DatePickerDialog* picker = row.openPicker();
    EXPECT_EQ(picker->selectedDate(), QDate(2016, 7, 1)) << "no date held: ten years before today";
    EXPECT_EQ(picker->calendar()->maximumDate(), QDate(2026, 6, 30)) << "yesterday is the last day offered";
    EXPECT_EQ(picker->calendar()->minimumDate(), QDate(1926, 7, 1));
    picker->reject();

    row.setValue(QDateTime(QDate(2012, 3, 4), QTime(0, 0), Qt::LocalTime));
    picker = row.openPicker();
    EXPECT_EQ(picker->selectedDate(), QDate(2012, 3, 4)) << "a date held opens on itself";
    picker->reject();
}

TEST(DateRow, APlainRowOpensOnTodayWhileItHoldsNoDate) {
    DateRow row(QStringLiteral("Date"), QDateTime());
    DatePickerDialog* picker = row.openPicker();
    EXPECT_EQ(picker->selectedDate(), QDate::currentDate());
    picker->reject();
}

TEST(DatePickerDialog, AYearTypedInTheYearBoxTakesAndEnterKeepsTheCalendarOpen) {
    DateRow row(QStringLiteral("Date of Birth *"), QDateTime());
    row.limitToBirthDates(dateRowToday);
    DatePickerDialog* picker = row.openPicker();
    // The picker opened on 2016-07-01, so typing 2015 moves only the year.
    dateRowTypeYear(*picker, QStringLiteral("2015"));
    EXPECT_TRUE(picker->isVisible()) << "Enter in the year box does not close the calendar";
    EXPECT_EQ(picker->selectedDate(), QDate(2015, 7, 1)) << "the same day of the typed year";
    EXPECT_FALSE(row.value().isValid()) << "nothing taken before OK";
    // OK hands the day to the row as local midnight.
    picker->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(row.value(), QDateTime(QDate(2015, 7, 1), QTime(0, 0), Qt::LocalTime));
}

// The chosen day follows the month shown: the same day, or the month's last where it is shorter, within
// the range.
TEST(DatePickerDialog, TheChosenDayFollowsTheMonthShown) {
    const struct {
        const char* name;
        QDate initial;
        int year;
        int month;
        QDate chosen;
    } cases[] = {
        {"the same day of another month", QDate(2014, 5, 20), 2014, 9, QDate(2014, 9, 20)},
        {"the last day of a shorter month", QDate(2016, 1, 31), 2016, 2, QDate(2016, 2, 29)},
        {"another year", QDate(2014, 5, 20), 2010, 5, QDate(2010, 5, 20)},
        {"kept within the range", QDate(2026, 5, 31), 2026, 6, QDate(2026, 6, 15)},
    };
    for (const auto& c : cases) {
        DatePickerDialog picker(c.initial, nullptr, QDate(2000, 1, 1), QDate(2026, 6, 15));
        // Only the page shown is changed here, and the picker moves the selection itself. From
        // 2016-01-31 to February gives the 29th, as 2016 is a leap year; from 2026-05-31 to June
        // would give the 30th, but the range ends on the 15th.
        picker.calendar()->setCurrentPage(c.year, c.month);
        EXPECT_EQ(picker.selectedDate(), c.chosen) << c.name;
    }
}

} // namespace
} // namespace morvik
