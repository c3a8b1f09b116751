/*
 * Keeps the pending filter and sort choices of the student list in a drawer and hands them out on
 * "Apply". The entry tables fill the combo boxes, whose item data carry the values; present()
 * writes choices into the widgets and choices() reads them back, so the widgets themselves hold
 * the pending state. StudentFilterChoices::of takes the choices out of the query parameters, and
 * appliedTo puts them into a full set again.
 */
#include "app/features/students/presentation/widgets/student_filters_drawer.h"

#include "app/core/presentation/widgets/labelled_choice.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/material_icons.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// One line of a combo box: the text shown and the value kept as its item data, which may differ,
// as "Admission Date" and "admissionDate" do.
struct Entry {
    const char* shown;
    const char* value; // null: none
};

// The entry without a value must stay first in each table, because select() falls back to index 0.
const Entry genders[] = {{"All", nullptr}, {"Male", "Male"}, {"Female", "Female"}};
const Entry categories[] = {{"All", nullptr}, {"General", "General"}, {"OBC", "OBC"}, {"SC", "SC"}, {"ST", "ST"}};
const Entry sortFields[] = {
    {"None", nullptr}, {"Name", "name"}, {"Admission Date", "admissionDate"}, {"Roll Number", "rollNumber"}};

// A null value becomes an invalid QVariant rather than an empty text; selected() relies on this to
// return nullopt.
template <std::size_t N> void fill(QComboBox& box, const Entry (&entries)[N]) {
    for (const Entry& entry : entries)
        box.addItem(QString::fromLatin1(entry.shown),
                    entry.value ? QVariant(QString::fromLatin1(entry.value)) : QVariant());
}

// A value the box does not offer (a gender "Other" set elsewhere) shows as the first entry.
void select(QComboBox& box, const std::optional<QString>& value) {
    // Looks up the item data, not the text shown: in the sort box "rollNumber" gives 3, while an
    // unknown value gives -1, which becomes 0 below.
    const int index = value ? box.findData(*value) : 0;
    box.setCurrentIndex(index < 0 ? 0 : index);
}

std::optional<QString> selected(const QComboBox& box) {
    const QVariant data = box.currentData();
    if (!data.isValid()) return std::nullopt;
    return data.toString();
}

// The returned box is still empty; the caller fills it.
QComboBox* labelled(QVBoxLayout& column, const QString& label, const QString& name) {
    auto* choice = new LabelledChoice(label);
    choice->comboBox()->setObjectName(name);
    column.addWidget(choice);
    return choice->comboBox();
}

} // namespace

StudentFilterChoices StudentFilterChoices::of(const StudentQueryParams& params) {
    return {params.gender, params.category, params.sortBy, params.sortAscending};
}

// Works on its own copy and leaves the other parameters, such as the school, as they were. The
// offset goes back to 0 because a position in the old result means nothing in the new one: an
// offset of 40 could lie past the end of a narrower list.
StudentQueryParams StudentFilterChoices::appliedTo(StudentQueryParams params) const {
    params.gender = gender;
    params.category = category;
    params.sortBy = sortBy;
    params.sortAscending = ascending;
    params.offset = 0;
    return params;
}

StudentFiltersDrawer::StudentFiltersDrawer(const StudentQueryParams& current,
                                           std::function<void(const StudentFilterChoices&)> onApply,
                                           std::function<void()> onClose, QWidget* parent)
    : QFrame(parent), ascending_(new ToggleSwitch(true)), reset_(new QPushButton(QStringLiteral("Reset"))),
      apply_(new QPushButton(QStringLiteral("Apply"))), close_(new QToolButton) {
    setObjectName(QStringLiteral("studentFiltersDrawer"));
    setFixedWidth(drawerWidth);
    const ColorScheme& colors = ActiveTheme::data().colors;
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#studentFiltersDrawer { background: %1; border-left: 1px solid %2; }")
                      .arg(colors.surface.name(QColor::HexArgb), colors.outlineVariant.name(QColor::HexArgb)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    auto* heading = new QHBoxLayout;
    heading->addWidget(sectionHeading(QStringLiteral("Advanced Filters"), 18), 1);
    close_->setObjectName(QStringLiteral("drawerClose"));
    close_->setToolTip(QStringLiteral("Close"));
    // The member is declared as a QAbstractButton, which has no auto-raise; the cast holds because
    // the initializer list creates a QToolButton.
    static_cast<QToolButton*>(close_)->setAutoRaise(true);
    close_->setIcon(MaterialIcons::icon(QStringLiteral("close"), 20, colors.onSurface, colors.outline));
    heading->addWidget(close_);
    column->addLayout(heading);

    gender_ = labelled(*column, QStringLiteral("Gender"), QStringLiteral("genderChoice"));
    fill(*gender_, genders);
    category_ = labelled(*column, QStringLiteral("Category"), QStringLiteral("categoryChoice"));
    fill(*category_, categories);
    sort_ = labelled(*column, QStringLiteral("Sort By"), QStringLiteral("sortChoice"));
    fill(*sort_, sortFields);
    auto* direction = new QHBoxLayout;
    direction->addWidget(new QLabel(QStringLiteral("Ascending")), 1);
    ascending_->setObjectName(QStringLiteral("ascendingSwitch"));
    direction->addWidget(ascending_);
    column->addLayout(direction);
    column->addStretch();

    auto* buttons = new QHBoxLayout;
    reset_->setProperty("buttonStyle", QStringLiteral("outlined"));
    apply_->setProperty("buttonStyle", QStringLiteral("filled"));
    buttons->addWidget(reset_, 1);
    buttons->addWidget(apply_, 1);
    column->addLayout(buttons);

    // Must come after the boxes are filled, since select() looks the values up among their
    // entries.
    present(StudentFilterChoices::of(current));
    connect(reset_, &QPushButton::clicked, this, [this] { present(StudentFilterChoices{}); });
    // The choices are read at the click, so the callback gets what the widgets show then. The
    // drawer does not close itself; that is left to the callbacks.
    connect(apply_, &QPushButton::clicked, this, [this, onApply = std::move(onApply)] {
        if (onApply) onApply(choices());
    });
    connect(close_, &QAbstractButton::clicked, this, [onClose = std::move(onClose)] {
        if (onClose) onClose();
    });
}

StudentFilterChoices StudentFiltersDrawer::choices() const {
    return {selected(*gender_), selected(*category_), selected(*sort_), ascending_->isChecked()};
}

void StudentFiltersDrawer::present(const StudentFilterChoices& choices) {
    select(*gender_, choices.gender);
    select(*category_, choices.category);
    select(*sort_, choices.sortBy);
    ascending_->setChecked(choices.ascending);
}

} // namespace morvik
