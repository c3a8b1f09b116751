#pragma once

#include "app/features/students/domain/student.h"

#include <QtWidgets/QFrame>

#include <functional>
#include <optional>

class QAbstractButton;
class QComboBox;
class QPushButton;

namespace morvik {

class ToggleSwitch;

// The drawer's pending choices: none stands for "All" (gender, category) and "None" (sort field).
struct StudentFilterChoices {
    std::optional<QString> gender;
    std::optional<QString> category;
    std::optional<QString> sortBy;
    bool ascending = true;

    bool operator==(const StudentFilterChoices&) const = default;
    static StudentFilterChoices of(const StudentQueryParams& params);
    // `params` with these choices and the first page.
    StudentQueryParams appliedTo(StudentQueryParams params) const;
};

// "Advanced Filters" at the end edge of the student list: gender, category, sort field and direction.
// It starts from the list's parameters; "Reset" only changes its own choices, "Apply" hands them on and
// closes it. Closing it otherwise drops them.
class StudentFiltersDrawer final : public QFrame {
    Q_OBJECT

public:
    static constexpr int drawerWidth = 320;

    StudentFiltersDrawer(const StudentQueryParams& current, std::function<void(const StudentFilterChoices&)> onApply,
                         std::function<void()> onClose, QWidget* parent = nullptr);

    StudentFilterChoices choices() const;
    QComboBox* genderChoice() const { return gender_; }
    QComboBox* categoryChoice() const { return category_; }
    QComboBox* sortChoice() const { return sort_; }
    ToggleSwitch* ascendingSwitch() const { return ascending_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* applyButton() const { return apply_; }
    QAbstractButton* closeButton() const { return close_; }

private:
    void present(const StudentFilterChoices& choices);

    QComboBox* gender_;
    QComboBox* category_;
    QComboBox* sort_;
    ToggleSwitch* ascending_;
    QPushButton* reset_;
    QPushButton* apply_;
    QAbstractButton* close_;
};

} // namespace morvik
