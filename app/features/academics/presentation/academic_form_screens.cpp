#include "app/features/academics/presentation/academic_form_screens.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/features/academics/presentation/academic_paths.h"
#include "app/features/academics/presentation/academic_providers.h"

#include <QtWidgets/QAbstractButton>

namespace morvik {

namespace {

constexpr qint64 daySeconds = 24 * 60 * 60;
constexpr qint64 termSeconds = 180 * daySeconds;
constexpr qint64 examSeconds = 10 * daySeconds;

// The form's outcome without the record, which the list reads again.
template <class Record> FailureOr<void> outcomeOf(const FailureOr<Record>& saved) {
    if (!saved) return saved.failure();
    return {};
}

} // namespace

TermFormScreen::TermFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent)
    : RecordFormScreen(container, std::move(id), AcademicPaths::terms, parent) {
    const QDateTime opened = container.read(clockProvider)->now();
    start_ = PreciseDateTime(opened);
    end_ = PreciseDateTime(opened.addSecs(termSeconds));
    newYearId_ = QString::number(opened.date().year()).rightJustified(4, QLatin1Char('0'));
    name_ = addTextField(QStringLiteral("Term Name"), QString());
    active_ = addSwitch(QStringLiteral("Active"), true);
    finish(QStringLiteral("Save Term"));
}

FailureOr<void> TermFormScreen::loadRecord(const QString& id) {
    FailureOr<Term> term = container_.read(academicRepositoryProvider)->getTermById(id);
    if (!term) return term.failure();
    name_->setText(term->name);
    start_ = term->startDate;
    end_ = term->endDate;
    active_->setChecked(term->active);
    loaded_ = *term;
    return {};
}

FailureOr<void> TermFormScreen::saveRecord() {
    const Term term{.id = loaded_ ? loaded_->id : QString(),
                    .academicYearId = loaded_ ? loaded_->academicYearId : newYearId_,
                    .name = name_->text(),
                    .startDate = start_,
                    .endDate = end_,
                    .active = active_->isChecked(),
                    .archived = loaded_ && loaded_->archived};
    const std::shared_ptr<AcademicRepository> repository = container_.read(academicRepositoryProvider);
    return outcomeOf(loaded_ ? repository->updateTerm(term) : repository->createTerm(term));
}

void TermFormScreen::invalidateList() {
    container_.invalidate(termListProvider);
}

ExamFormScreen::ExamFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent)
    : RecordFormScreen(container, std::move(id), AcademicPaths::exams, parent) {
    const QDateTime opened = container.read(clockProvider)->now();
    start_ = PreciseDateTime(opened);
    end_ = PreciseDateTime(opened.addSecs(examSeconds));
    name_ = addTextField(QStringLiteral("Exam Name"), QString());
    description_ = addTextField(QStringLiteral("Description"), QString());
    active_ = addSwitch(QStringLiteral("Active"), true);
    finish(QStringLiteral("Save Exam"));
}

FailureOr<void> ExamFormScreen::loadRecord(const QString& id) {
    FailureOr<Exam> exam = container_.read(academicRepositoryProvider)->getExamById(id);
    if (!exam) return exam.failure();
    name_->setText(exam->name);
    description_->setText(exam->description);
    start_ = exam->startDate;
    end_ = exam->endDate;
    active_->setChecked(exam->active);
    loaded_ = *exam;
    return {};
}

FailureOr<void> ExamFormScreen::saveRecord() {
    const Exam exam{.id = loaded_ ? loaded_->id : QString(),
                    .termId = loaded_ ? loaded_->termId : QStringLiteral("term_1"),
                    .name = name_->text(),
                    .startDate = start_,
                    .endDate = end_,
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
