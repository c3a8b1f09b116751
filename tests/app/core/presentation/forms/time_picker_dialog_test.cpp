/*
 * Opens the time dialog and closes it by OK, Cancel or Escape, checking the dialog's result and,
 * after OK, the time it returns. Times are handled to the minute: seconds in the initial time are
 * dropped.
 */
#include "app/core/presentation/forms/time_picker_dialog.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>

namespace morvik {
namespace {

TEST(TimePickerDialog, OffersHoursAndMinutesFromTheInitialTimeAndOkAcceptsTheChosenOne) {
    TimePickerDialog picker(QTime(9, 15, 42));
    EXPECT_EQ(picker.timeEdit()->displayFormat(), "HH:mm");
    EXPECT_EQ(picker.selectedTime(), QTime(9, 15)) << "the seconds are not offered";
    picker.timeEdit()->setTime(QTime(18, 5));
    // open returns at once, where exec would block in its own event loop, so the test can go on to
    // press the button.
    picker.open();
    picker.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.selectedTime(), QTime(18, 5));
}

TEST(TimePickerDialog, CancelAndEscapeCloseItRejected) {
    // Both ways out must end in the same state, and the trace names the one that failed.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        TimePickerDialog picker(QTime(7, 30));
        picker.open();
        if (escape) {
            QTest::keyClick(&picker, Qt::Key_Escape);
        } else {
            picker.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        }
        EXPECT_FALSE(picker.isVisible());
        EXPECT_EQ(picker.result(), QDialog::Rejected);
    }
}

} // namespace
} // namespace morvik
