/*
 * Drives the dropdown field over int values the way a user would, with wheel turns and the Down
 * key on its combo box, and the way a form would, with setValue and validate. A shared options
 * helper supplies three entries, a required rule and an optional recorder, so each test can
 * compare the field's value with what was reported through onChanged. The two differ on purpose: a
 * choice by the user is reported, a value set in code is not.
 */
#include "app/core/presentation/forms/app_dropdown_field.h"

#include <gtest/gtest.h>

#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace morvik {
namespace {

using ClassField = AppDropdownField<int>;

// Entries run from 1 to 3. With no recorder given, the change callback still runs but stores
// nothing, and the validator refuses only a missing value.
ClassField::Options classes(std::optional<int> value, std::vector<int>* chosen = nullptr) {
    return {
        .label = QStringLiteral("Class"),
        .value = value,
        .items = {{1, QStringLiteral("Class I")}, {2, QStringLiteral("Class II")}, {3, QStringLiteral("Class III")}},
        .onChanged =
            [chosen](const int& value) {
                if (chosen) chosen->push_back(value);
            },
        .validator = [](const std::optional<int>& value) -> std::optional<QString> {
            if (!value) return QStringLiteral("Class is required");
            return std::nullopt;
        }};
}

// Turns the wheel one notch down over the field's list box; whether the box took the turn (a turn it
// leaves goes on to the page under it, which scrolls).
bool dropdownWheelDown(QComboBox& box) {
    const QPointF at(box.width() / 2.0, box.height() / 2.0);
    // An angle delta of -120 is one ordinary wheel notch downwards. The event is sent straight to
    // the box, so its accepted flag afterwards tells who kept the turn.
    QWheelEvent wheel(at, box.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&box, &wheel);
    return wheel.isAccepted();
}

// The wheel changes the entry only while the list box has the focus; otherwise the box leaves the turn
// to the page and nothing is chosen. The wheel itself gives no focus.
TEST(AppDropdownField, TheWheelChangesTheEntryOnlyWhileTheBoxHasTheFocus) {
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    std::vector<int> chosen;
    auto* field = new ClassField(classes(1, &chosen));
    // A second focusable widget holds the focus first, so the box starts without it.
    auto* other = new QWidget;
    other->setFocusPolicy(Qt::StrongFocus);
    column->addWidget(field);
    column->addWidget(other);
    page.show();
    // hasFocus is true only inside the active window, so the page has to be active before any
    // focus check.
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());

    QComboBox& box = *field->comboBox();
    EXPECT_EQ(box.focusPolicy(), Qt::StrongFocus) << "the wheel gives no focus";
    EXPECT_FALSE(dropdownWheelDown(box)) << "the turn is left to the page";
    EXPECT_EQ(field->value(), std::optional<int>(1)) << "scrolling past it leaves the entry";
    EXPECT_TRUE(chosen.empty());
    EXPECT_FALSE(box.hasFocus());

    box.setFocus();
    ASSERT_TRUE(box.hasFocus());
    EXPECT_TRUE(dropdownWheelDown(box));
    EXPECT_EQ(field->value(), std::optional<int>(2)) << "with the focus, the wheel chooses";
    EXPECT_EQ(chosen, std::vector<int>{2});
}

TEST(AppDropdownField, AValueNotAmongTheItemsShowsNoSelection) {
    // 7 matches none of the entries 1 to 3, so the index is -1 and the value is empty, which is
    // what makes the required rule fail.
    ClassField field(classes(7));
    field.show();
    EXPECT_EQ(field.currentIndex(), -1);
    EXPECT_FALSE(field.value().has_value());
    EXPECT_FALSE(field.validate());
    EXPECT_EQ(field.errorText(), QStringLiteral("Class is required"));
    field.setValue(2);
    EXPECT_EQ(field.currentText(), QStringLiteral("Class II"));
    EXPECT_TRUE(field.validate());
    EXPECT_TRUE(field.errorText().isEmpty());
}

TEST(AppDropdownField, ChoosingAnEntryGivesTheFormItsValue) {
    std::vector<int> chosen;
    ClassField field(classes(1, &chosen));
    field.show();
    EXPECT_EQ(field.entries(), (QStringList{"Class I", "Class II", "Class III"}));
    EXPECT_EQ(field.currentText(), QStringLiteral("Class I"));
    // Down moves from entry 1 to entry 2 and is reported once.
    QTest::keyClick(field.comboBox(), Qt::Key_Down);
    EXPECT_EQ(chosen, std::vector<int>{2});
    EXPECT_EQ(field.value(), 2);
    field.setValue(1);
    EXPECT_EQ(chosen, std::vector<int>{2}) << "a value set by the form is not a choice";
}

} // namespace
} // namespace morvik
