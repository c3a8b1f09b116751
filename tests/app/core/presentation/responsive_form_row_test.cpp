/*
 * Checks the width rule that tells mobile from wider layouts, and the form row that follows it:
 * fields side by side from 650 pixels up, stacked below that. FormWindow puts the row in a layout
 * without margins, so the window's width is the row's width and a test can sit exactly on either
 * side of the limit.
 */
#include "app/core/presentation/responsive_form_row.h"

#include "app/core/presentation/responsive.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <limits>

namespace morvik {
namespace {

TEST(Responsive, BelowSixHundredFiftyIsMobileAndANonNumberIsNot) {
    EXPECT_TRUE(Responsive::isMobileWidth(649.9));
    EXPECT_FALSE(Responsive::isMobileWidth(650));
    // Ordered comparisons with NaN are false, so a rule of the form width < 650 gives the expected
    // answer, while !(width >= 650) would turn NaN into mobile.
    EXPECT_FALSE(Responsive::isMobileWidth(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(Responsive::isMobileWidth(std::numeric_limits<double>::infinity()));
}

// A window with one row of two fields.
struct FormWindow {
    QWidget window;
    QLineEdit* first = new QLineEdit;
    QLineEdit* second = new QLineEdit;
    ResponsiveFormRow* row = nullptr;

    explicit FormWindow(int width) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        row = new ResponsiveFormRow({{first}, {second}});
        layout->addWidget(row);
        // The stretch takes the spare height, so stacked fields are not pulled apart and their
        // distance is the gap alone.
        layout->addStretch();
        window.resize(width, 400);
        window.show();
    }
};

TEST(ResponsiveFormRow, AtSixHundredFiftyTheFieldsShareARow) {
    FormWindow form(650);
    EXPECT_FALSE(form.row->isStacked());
    EXPECT_EQ(form.first->y(), form.second->y());
    // QRect::right() is x + width - 1, the last pixel inside the field, hence the extra 1.
    EXPECT_EQ(form.second->x() - form.first->geometry().right() - 1, ResponsiveFormRow::gap);
    EXPECT_EQ(form.first->width(), form.second->width()) << "equal shares";
    EXPECT_EQ(form.second->geometry().right(), 649) << "no gap after the last field";
}

TEST(ResponsiveFormRow, AtSixHundredFortyNineTheyStackAtFullWidth) {
    FormWindow form(649);
    EXPECT_TRUE(form.row->isStacked());
    EXPECT_EQ(form.first->x(), form.second->x());
    EXPECT_EQ(form.first->width(), 649);
    EXPECT_EQ(form.second->y() - form.first->geometry().bottom() - 1, ResponsiveFormRow::gap);
}

TEST(ResponsiveFormRow, FollowsTheWindowAsItResizes) {
    FormWindow form(900);
    ASSERT_FALSE(form.row->isStacked());
    form.window.resize(500, 400);
    EXPECT_TRUE(form.row->isStacked());
    form.window.resize(700, 400);
    EXPECT_FALSE(form.row->isStacked());
}

TEST(ResponsiveFormRow, AFieldWithoutAShareKeepsItsNaturalWidthInARow) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* code = new QLineEdit;
    // This limit is wider than the 800 pixel window, so it cannot be what holds the field at its
    // natural width.
    code->setMaximumWidth(1000);
    auto* name = new QLineEdit;
    layout->addWidget(new ResponsiveFormRow({{code, 0}, {name, 1}}));
    window.resize(800, 200);
    window.show();
    EXPECT_EQ(code->width(), code->sizeHint().width());
    EXPECT_GT(name->width(), code->width());
}

TEST(ResponsiveFormRow, NoFieldsGiveAnEmptyRow) {
    ResponsiveFormRow row({});
    row.resize(300, 10);
    row.show();
    EXPECT_TRUE(row.isStacked());
    EXPECT_EQ(row.sizeHint().height(), 0);
}

} // namespace
} // namespace morvik
