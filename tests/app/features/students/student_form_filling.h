/*
 * Helpers that fill in and save the student form in tests by working its own controls. Text goes
 * in through the form's controllers, choices through its combo boxes, and the save is a real mouse
 * click followed by a run of the event loop. A test usually fills the form, spoils or replaces
 * single entries, then saves.
 */
#pragma once

#include "app/core/forms/text_controller.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/features/students/presentation/screens/student_form_screen.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>

namespace morvik::testing {

// Chooses the entry shown as `text`, as the user does.
inline void studentFormChoose(AppDropdownField<QString>* field, const QString& text) {
    // A failed ASSERT returns from this helper alone, so the calling test still runs on.
    ASSERT_NE(field, nullptr) << text.toStdString();
    const int index = int(field->entries().indexOf(text));
    ASSERT_GE(index, 0) << text.toStdString();
    field->comboBox()->setCurrentIndex(index);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so it is emitted here by
    // hand.
    Q_EMIT field->comboBox()->activated(index);
}

inline void studentFormSet(StudentFormScreen& form, StudentFormText text, const QString& value) {
    form.controller(text).setText(value);
}

// Midnight local time, well before the test clock's day, so it passes as a birth date.
inline const QDateTime studentFormBirth(QDate(2015, 3, 4), QTime(0, 0), Qt::LocalTime);

// Every required entry made, every choice chosen ("2026-27", "Class 5", "A"); the optional ones left empty.
inline void studentFormFillValid(StudentFormScreen& form, const QString& session = QStringLiteral("2026-27"),
                                 const QString& className = QStringLiteral("Class 5"),
                                 const QString& section = QStringLiteral("A")) {
    studentFormSet(form, StudentFormText::admissionNumber, "1001");
    studentFormSet(form, StudentFormText::firstName, "Asha");
    studentFormSet(form, StudentFormText::lastName, "Rao");
    studentFormSet(form, StudentFormText::fatherName, "Ravi Rao");
    studentFormSet(form, StudentFormText::motherName, "Mala Rao");
    studentFormSet(form, StudentFormText::mobile, "9876543210");
    studentFormSet(form, StudentFormText::address, "1 Lake Road");
    studentFormSet(form, StudentFormText::pincode, "411001");
    studentFormSet(form, StudentFormText::city, "Pune");
    studentFormSet(form, StudentFormText::state, "Maharashtra");
    form.dateOfBirthRow()->setValue(studentFormBirth);
    // The class goes before the section, because a class change clears the chosen section.
    studentFormChoose(form.academicYearField(), session);
    studentFormChoose(form.classField(), className);
    studentFormChoose(form.sectionField(), section);
}

inline void studentFormSave(StudentFormScreen& form) {
    // A disabled button ignores the click; the events are still drained.
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    drainEvents();
}

} // namespace morvik::testing
