#pragma once

#include "app/core/presentation/forms/record_form_screen.h"
#include "app/features/academics/domain/academic_records.h"

#include <optional>

namespace morvik {

template <class T> class AppDropdownField;
class DateRow;

// Creates a term (no id) or edits the term with the id: its name, its academic year (chosen by name), its
// span and whether it is active. A new term starts as running from the moment the form opened for 180
// days in the academic year of that day; an edited one keeps its archived flag.
class TermFormScreen final : public RecordFormScreen {
    Q_OBJECT

public:
    TermFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent = nullptr);

    AppDropdownField<QString>* academicYearField() const { return academicYear_; }
    DateRow* startRow() const { return startRow_; }
    DateRow* endRow() const { return endRow_; }

protected:
    FailureOr<void> loadRecord(const QString& id) override;
    FailureOr<void> saveRecord() override;
    void invalidateList() override;

private:
    MorvikTextField* name_;
    AppDropdownField<QString>* academicYear_;
    DateRow* startRow_;
    DateRow* endRow_;
    QAbstractButton* active_;
    std::optional<Term> loaded_;
};

// Creates or edits an exam: its name, description, term (chosen by name among the school's terms), span
// and whether it is active. A new exam starts as running from the moment the form opened for 10 days;
// an edited one keeps its archived flag.
class ExamFormScreen final : public RecordFormScreen {
    Q_OBJECT

public:
    ExamFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent = nullptr);

    AppDropdownField<QString>* termField() const { return term_; }
    DateRow* startRow() const { return startRow_; }
    DateRow* endRow() const { return endRow_; }

protected:
    FailureOr<void> loadRecord(const QString& id) override;
    FailureOr<void> saveRecord() override;
    void invalidateList() override;

private:
    void showTerms();

    MorvikTextField* name_;
    MorvikTextField* description_;
    AppDropdownField<QString>* term_;
    DateRow* startRow_;
    DateRow* endRow_;
    QAbstractButton* active_;
    std::optional<Exam> loaded_;
};

} // namespace morvik
