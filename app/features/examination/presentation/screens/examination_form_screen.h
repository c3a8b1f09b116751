#pragma once

#include "app/core/presentation/forms/record_form_screen.h"
#include "app/features/examination/domain/examination.h"

#include <optional>

class QLabel;

namespace morvik {

class ChoiceChecklist;
class ClassSectionChoice;
class DateRow;
template <class T> class AppDropdownField;

// Creates an examination, or edits the one of the id found in the school's examination list (which the
// form waits for; without such an examination it says "Examination not found" and saves nothing). Every
// field a new examination needs is asked for, the class, section and subjects chosen by name; max and passing
// marks that are not whole numbers are taken as 100 and 40, and nothing is saved unless the maximum is
// above 0 and the passing marks lie within it.
class ExaminationFormScreen final : public RecordFormScreen {
    Q_OBJECT

public:
    static inline const QDate firstDay{2020, 1, 1};
    static inline const QDate lastDay{2030, 1, 1};

    ExaminationFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent = nullptr);

    DateRow* startDateRow() const { return start_; }
    DateRow* endDateRow() const { return end_; }
    AppDropdownField<QString>* termField() const { return term_; }
    AppDropdownField<ExamType>* typeField() const { return type_; }
    ClassSectionChoice* classSectionChoice() const { return classSection_; }
    // The school's academic years by name; the examination stores the chosen year's name.
    AppDropdownField<QString>* academicYearField() const { return academicYear_; }
    // The school's subjects by name, ticked in the order the examination lists them.
    ChoiceChecklist* subjectsChoice() const { return subjects_; }
    // "Required" under the subjects while none is ticked after a save.
    QString subjectsErrorText() const;
    // The examination being edited, once found.
    const std::optional<Examination>& edited() const { return edited_; }

protected:
    FailureOr<void> loadRecord(const QString& id) override;
    FailureOr<void> saveRecord() override;
    void invalidateList() override {}
    void save() override;

private:
    void fill(const Examination& examination);
    void showSubjects();

    std::optional<Examination> edited_;
    MorvikTextField* name_;
    AppDropdownField<QString>* term_;
    MorvikTextField* maxMarks_;
    MorvikTextField* passingMarks_;
    DateRow* start_;
    DateRow* end_;
    AppDropdownField<ExamType>* type_;
    ClassSectionChoice* classSection_;
    AppDropdownField<QString>* academicYear_;
    ChoiceChecklist* subjects_;
    QLabel* subjectsError_;
};

} // namespace morvik
