#include "app/core/presentation/forms/app_dropdown_field.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>

namespace morvik {
namespace {

using ClassField = AppDropdownField<int>;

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

TEST(AppDropdownField, AValueNotAmongTheItemsShowsNoSelection) {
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
    QTest::keyClick(field.comboBox(), Qt::Key_Down);
    EXPECT_EQ(chosen, std::vector<int>{2});
    EXPECT_EQ(field.value(), 2);
    field.setValue(1);
    EXPECT_EQ(chosen, std::vector<int>{2}) << "a value set by the form is not a choice";
}

} // namespace
} // namespace morvik
