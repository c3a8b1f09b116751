/*
 * Fills and saves the two record forms on top of RecordFormScreen. Each constructor adds its rows
 * and ends with finish; loadRecord copies a stored record into the fields and keeps it in loaded_,
 * and saveRecord builds a record from the fields. loaded_ decides between update and create and
 * supplies what the fields can't hold, such as the archived flag. invalidateList then drops the
 * cached list that the record belongs to. The exam form also follows the term list to offer its
 * choices.
 */
#include "app/features/academics/presentation/academic_form_screens.h"

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/features/academics/presentation/academic_paths.h"
#include "app/features/academics/presentation/academic_providers.h"
#include "app/features/school_structure/presentation/widgets/structure_choice_fields.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>

namespace morvik {

namespace {

// One day is 86,400 seconds, so the 180 days of a term come to 15,552,000 seconds and the 10 days
// of an exam to 864,000.
constexpr qint64 daySeconds = 24 * 60 * 60;
constexpr qint64 termSeconds = 180 * daySeconds;
constexpr qint64 examSeconds = 10 * daySeconds;

// The form's outcome without the record, which the list reads again.
template <class Record> FailureOr<void> outcomeOf(const FailureOr<Record>& saved) {
    // The base class wants only success or failure, so one template serves both record types.
    if (!saved) return saved.failure();
    return {};
}

// A date picked on a row, or the stored one (to the microsecond) where the row still shows it.
PreciseDateTime academicDateOf(const DateRow& row, const std::optional<PreciseDateTime>& stored) {
    // QDateTime stops at milliseconds. A stored 08:00:00.123456 reaches the row as 08:00:00.123,
    // and saving the row's value would turn it into .123000 although nobody touched the date.
    // Returning the stored value while both still agree keeps the last digits; a newly picked date
    // has none to keep.
    if (stored && stored->dateTime == row.value()) return *stored;
    return PreciseDateTime(row.value());
}

} // namespace

TermFormScreen::TermFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent)
    : RecordFormScreen(container, std::move(id), AcademicPaths::terms, parent) {
    // The clock is read once, so the start and the end count from the same instant: a form opened
    // on 1 March offers 28 August as the end.
    const QDateTime opened = container.read(clockProvider)->now();
    name_ = addTextField(QStringLiteral("Term Name"), QString());
    academicYear_ = academicYearChoiceField(container, scope_);
    addCheckedRow(academicYear_, [this] { return academicYear_->validate(); });
    // The academic year is looked up by the local calendar day: at 23:30 UTC, a desk two hours
    // ahead is already on the next day. An edited term gets its year from loadRecord instead.
    if (!isEditing()) academicYear_->setValue(academicYearHolding(container, opened.toLocalTime().date()));
    startRow_ = new DateRow(QStringLiteral("Start Date"), opened);
    endRow_ = new DateRow(QStringLiteral("End Date"), opened.addSecs(termSeconds));
    addRow(startRow_);
    addRow(endRow_);
    active_ = addSwitch(QStringLiteral("Active"), true);
    finish(QStringLiteral("Save Term"));
}

// The fields are touched only after the read has succeeded, so a failed read leaves the form as it
// was and returns the repository's failure.
FailureOr<void> TermFormScreen::loadRecord(const QString& id) {
    FailureOr<Term> term = container_.read(academicRepositoryProvider)->getTermById(id);
    if (!term) return term.failure();
    name_->setText(term->name);
    academicYear_->setValue(term->academicYearId);
    startRow_->setValue(term->startDate.dateTime);
    endRow_->setValue(term->endDate.dateTime);
    active_->setChecked(term->active);
    // From here on saveRecord updates this record instead of creating one, and compares the date
    // rows with its dates.
    loaded_ = *term;
    return {};
}

FailureOr<void> TermFormScreen::saveRecord() {
    // A new term goes out with an empty id, and a year left unchosen becomes an empty string. The
    // archived flag has no field on the form, so it is carried over from the loaded term; without
    // that, saving an edit would clear it.
    const Term term{.id = loaded_ ? loaded_->id : QString(),
                    .academicYearId = academicYear_->value().value_or(QString()),
                    .name = name_->text(),
                    .startDate = academicDateOf(*startRow_, loaded_ ? std::optional(loaded_->startDate) : std::nullopt),
                    .endDate = academicDateOf(*endRow_, loaded_ ? std::optional(loaded_->endDate) : std::nullopt),
                    .active = active_->isChecked(),
                    .archived = loaded_ && loaded_->archived};
    const std::shared_ptr<AcademicRepository> repository = container_.read(academicRepositoryProvider);
    return outcomeOf(loaded_ ? repository->updateTerm(term) : repository->createTerm(term));
}

// The exam form takes its term choices from the same provider, so a saved term reaches that field
// too.
void TermFormScreen::invalidateList() {
    container_.invalidate(termListProvider);
}

ExamFormScreen::ExamFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent)
    : RecordFormScreen(container, std::move(id), AcademicPaths::exams, parent) {
    const QDateTime opened = container.read(clockProvider)->now();
    name_ = addTextField(QStringLiteral("Exam Name"), QString());
    description_ = addTextField(QStringLiteral("Description"), QString());
    // The validator answers the error text, or nothing when the choice is acceptable.
    term_ = new AppDropdownField<QString>(
        {.label = QStringLiteral("Term"), .validator = [](const std::optional<QString>& value) {
             return value ? std::nullopt : std::optional<QString>(QStringLiteral("Required"));
         }});
    addCheckedRow(term_, [this] { return term_->validate(); });
    // The watch covers later changes of the list, and the direct call shows the state it is in
    // now. Both need term_, so the field has to be created before them.
    scope_.watch(termListProvider, [this](const auto&) { showTerms(); });
    showTerms();
    startRow_ = new DateRow(QStringLiteral("Start Date"), opened);
    endRow_ = new DateRow(QStringLiteral("End Date"), opened.addSecs(examSeconds));
    addRow(startRow_);
    addRow(endRow_);
    active_ = addSwitch(QStringLiteral("Active"), true);
    finish(QStringLiteral("Save Exam"));
}

// The school's terms by name, keeping the one chosen; a failed read says so in the field.
void ExamFormScreen::showTerms() {
    const AsyncValue<std::vector<Term>> terms = container_.read(termListProvider);
    // Read before setItems replaces the items, so that the choice can be handed back together with
    // the new ones.
    const std::optional<QString> chosen = term_->value();
    if (terms.hasError()) {
        term_->setItems({}, std::nullopt);
        term_->comboBox()->setPlaceholderText(QStringLiteral("Error: ") + terms.failure().message);
        return;
    }
    std::vector<DropdownItem<QString>> items;
    if (terms.hasValue())
        for (const Term& term : terms.value())
            items.push_back({term.id, term.name});
    // Clears an earlier loading or error text once the terms are there.
    term_->comboBox()->setPlaceholderText(terms.hasValue() ? QString() : QStringLiteral("Loading..."));
    term_->setItems(std::move(items), chosen);
}

FailureOr<void> ExamFormScreen::loadRecord(const QString& id) {
    FailureOr<Exam> exam = container_.read(academicRepositoryProvider)->getExamById(id);
    if (!exam) return exam.failure();
    name_->setText(exam->name);
    description_->setText(exam->description);
    // The term is set by id without waiting for the term list; when the list changes later,
    // showTerms hands the field's value back with the new items.
    term_->setValue(exam->termId);
    startRow_->setValue(exam->startDate.dateTime);
    endRow_->setValue(exam->endDate.dateTime);
    active_->setChecked(exam->active);
    loaded_ = *exam;
    return {};
}

// Works as in the term form: loaded_ supplies the id, the archived flag and the exact dates, and
// picks update over create.
FailureOr<void> ExamFormScreen::saveRecord() {
    const Exam exam{.id = loaded_ ? loaded_->id : QString(),
                    .termId = term_->value().value_or(QString()),
                    .name = name_->text(),
                    .startDate = academicDateOf(*startRow_, loaded_ ? std::optional(loaded_->startDate) : std::nullopt),
                    .endDate = academicDateOf(*endRow_, loaded_ ? std::optional(loaded_->endDate) : std::nullopt),
                    .description = description_->text(),
                    .active = active_->isChecked(),
                    .archived = loaded_ && loaded_->archived};
    const std::shared_ptr<AcademicRepository> repository = container_.read(academicRepositoryProvider);
    return outcomeOf(loaded_ ? repository->updateExam(exam) : repository->createExam(exam));
}

void ExamFormScreen::invalidateList() {
    container_.invalidate(examListProvider);
}

} // namespace morvik
