#pragma once

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/widgets/class_section_choice.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>

// Header only: the tests that choose a class and a section by name, and their screenshot programs.
namespace morvik::testing {

// Picks the entry shown as `text` as a person would; false when the field does not offer it.
inline bool pickChoiceShown(AppDropdownField<QString>& field, const QString& text) {
    const int index = field.entries().indexOf(text);
    if (index < 0 || !field.comboBox()->isEnabled()) return false;
    field.comboBox()->setCurrentIndex(index);
    Q_EMIT field.comboBox()->activated(index);
    drainEvents();
    return true;
}

// Chooses the class and then the section shown under these names.
inline void chooseClassAndSection(ClassSectionChoice& choice, const QString& className, const QString& sectionName) {
    EXPECT_TRUE(pickChoiceShown(*choice.classField(), className))
        << className.toStdString() << " among " << choice.classField()->entries().join(", ").toStdString();
    EXPECT_TRUE(pickChoiceShown(*choice.sectionField(), sectionName))
        << sectionName.toStdString() << " among " << choice.sectionField()->entries().join(", ").toStdString();
}

} // namespace morvik::testing
