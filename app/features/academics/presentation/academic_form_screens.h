#pragma once

#include "app/core/presentation/forms/record_form_screen.h"
#include "app/features/academics/domain/academic_records.h"

#include <optional>

namespace morvik {

// Creates a term (no id) or edits the term with the id: its name and whether it is active. A new term
// runs from the moment the form opened for 180 days and is filed under the current calendar year; an
// edited one keeps its span, year and archived flag.
class TermFormScreen final : public RecordFormScreen {
    Q_OBJECT

public:
    TermFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent = nullptr);

protected:
    FailureOr<void> loadRecord(const QString& id) override;
    FailureOr<void> saveRecord() override;
    void invalidateList() override;

private:
    MorvikTextField* name_;
    QAbstractButton* active_;
    PreciseDateTime start_;
    PreciseDateTime end_;
    QString newYearId_;
    std::optional<Term> loaded_;
};

// Creates or edits an exam: its name, description and whether it is active. A new exam runs from the
// moment the form opened for 10 days under the term "term_1"; an edited one keeps its span, term and
// archived flag.
class ExamFormScreen final : public RecordFormScreen {
    Q_OBJECT

public:
    ExamFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent = nullptr);

protected:
    FailureOr<void> loadRecord(const QString& id) override;
    FailureOr<void> saveRecord() override;
    void invalidateList() override;

private:
    MorvikTextField* name_;
    MorvikTextField* description_;
    QAbstractButton* active_;
    PreciseDateTime start_;
    PreciseDateTime end_;
    std::optional<Exam> loaded_;
};

} // namespace morvik
